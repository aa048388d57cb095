// Logbook file commands and the enabling of the menus.
#include "app/mainform.h"
#include "core/clock.h"
#include "core/prompts.h"
#include "core/tempfiles.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/logbookcopy.h"
#include "tools/formrestaurer.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {
// Shared by the new, open and save-as dialogs.
const QString kDbFilter = QStringLiteral("Fichiers db(*.db),|*.db");

// Each item is looked up by object name among the menu's children. A name with no matching item is
// skipped silently, so a misspelt name just leaves that item as it was.
void Enable(QMenu *menu, std::initializer_list<const char *> names, bool on)
{
    for (const char *name : names)
        if (QAction *item = menu->findChild<QAction *>(QLatin1String(name)))
            item->setEnabled(on);
}

// By identity first: a hard link, a bind mount or another letter case reach the same file under
// another name.
bool SamePath(const QString &a, const QString &b)
{
    // The absolute-path comparison still matches a relative path that names the same place.
    return SameFile(a, b) || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
} // namespace

// Only the file name appears in the title: a DBName ending in Club.db gives "Tavelrix [Club.db]".
// UpdateWelcome follows, so the session area switches with the same DatabaseOpen state.
void TMainForm::UpdateCaption()
{
    if (DatabaseOpen)
        setWindowTitle(QStringLiteral("Tavelrix [") + QFileInfo(m_settings.DBName).fileName() + QStringLiteral("]"));
    else
        setWindowTitle(QStringLiteral("Tavelrix"));
    UpdateWelcome();
}

bool TMainForm::OpenChosenDatabase(bool restoreView, bool backup)
{
    // On success the view is rebuilt in a fixed order: clear, caption, backup, extension tables,
    // period reset, weapon list, then either the remembered view or the first weapon.
    if (DataModule1->OpenDatabaseFile(m_settings.DBName)) {
        DatabaseOpen = true;
        ClearSessionView(); // the sessions of the logbook before go, and their count with them
        UpdateCaption();
        statusBar()->clearMessage(); // what was said of the logbook opened before
        if (backup)
            BackupOpenLogbook();
        // After the backup, so that it is the file as it was.
        QString detail;
        // A failure here is only reported in the status bar. DatabaseOpen stays true and the rest
        // of the opening goes on.
        if (!EnsureExtensions(*DataModule1, &detail))
            ShowStatus(QStringLiteral("Les tables complémentaires de Tavelrix n'ont pas pu être créées (") + detail +
                       QStringLiteral(") : le carnet est ouvert sans elles."));
        // The period is reset to the current year before the weapon list fills;
        // RestoreViewPreferences may then put back the remembered one.
        ComboBoxAffiche->setCurrentIndex(int(TPeriod::AnneeEnCours));
        FillWeaponGrid();
        // At start the view the user left is built at once, not the first weapon's before it.
        if (restoreView) {
            RestoreViewPreferences();
        } else if (GridArmes->RowCount() > 1) {
            GridArmes->SetRow(1);
            GridArmesClick();
        }
        // Reminders come once the view is built, so they show over the chosen weapon.
        ShowRemindersAtOpen();
        // Called last, after every fill that reads the logbook has run.
        DataModule1->EndRead();
        return true;
    }
    DatabaseOpen = false;
    // A lock may be brief and a damaged file may be mended: the logbook is tried again next time.
    const TOpenFailure failure = DataModule1->LastOpenFailure();
    // For any other failure DBName is cleared, so the file is not tried again.
    if (failure != TOpenFailure::Locked && failure != TOpenFailure::Damaged)
        m_settings.DBName.clear();
    UpdateCaption();
    // The grids are left as they were; the callers that need it clear them after a false return.
    StatusSessions->clear(); // the count of the logbook closed before must not stay
    return false;
}

void TMainForm::BackupOpenLogbook()
{
    // The logbook as it was opened, before anything changes it. A failing backup never keeps the
    // logbook from opening; the status bar says so.
    QString detail;
    // Zero turns automatic backups off. An empty value is the count that could not be read: the
    // backup is still made, but no older one is removed.
    const std::optional<int> keep = m_prefs.SauvegardesConservees;
    // An empty optional compares unequal to 0, so it does not stop the backup.
    if (keep == 0)
        return;
    // An empty returned path means failure, and detail then holds the reason.
    if (BackupLogbook(m_settings.DBName, BackupFolder(), keep, QDateTime::currentDateTime(), &detail).isEmpty()) {
        ShowStatus(QStringLiteral("Sauvegarde automatique impossible : ") + detail);
    } else if (!keep && !m_unreadableCountSaid) {
        // Said once a run: the backup was made, and none was removed.
        m_unreadableCountSaid = true;
        ShowStatus(QStringLiteral("Nombre de sauvegardes conservées illisible (« %1 ») dans Tavelrix-Preferences.cfg : "
                                  "aucune ancienne sauvegarde n'a été supprimée.")
                       .arg(m_prefs.SauvegardesTexte.trimmed()));
    }
}

// Example: with "A" shown, ShowStatus("B") shows "A — B". Each call restarts the 30-second timeout
// for the whole joined text.
void TMainForm::ShowStatus(const QString &text)
{
    // Several things may be said while a logbook opens: none hides another.
    const QString shown = statusBar()->currentMessage();
    statusBar()->showMessage(shown.isEmpty() ? text : shown + QStringLiteral(" — ") + text, 30000);
}

// Plain concatenation, so Datas must end with a separator; ScriptsDir is joined the same way
// below.
QString TMainForm::BackupFolder() const
{
    return m_settings.Datas + QStringLiteral("Sauvegardes");
}

void TMainForm::SweepBackupFolder()
{
    // The logbook's own folder is swept only while one is open, since DBName names it.
    SweepOwnTemporaries(BackupFolder(), 0);
    // A restore or copy killed half-way leaves its temporary beside the logbook it replaces.
    if (DatabaseOpen)
        SweepOwnTemporaries(QFileInfo(m_settings.DBName).absolutePath(), 0);
}

void TMainForm::ActionNewDataBaseExecute()
{
    const QString templateFile = ScriptsDir + QStringLiteral("DataBaseScript.db");
    // The template must exist as a file before the user is asked for a name.
    if (!QFileInfo(templateFile).isFile()) {
        Prompts().Error(QStringLiteral("Le fichier \"DataBaseScript.db\" n'a pas été trouvé dans le dossier des "
                                       "Scripts.\r\nUne réinstallation du programme pourra réparer ce fichier."));
        return;
    }
    const QString chosen = Prompts().SaveFileName(
        {QStringLiteral("Créer une nouvelle base de données"), kDbFilter, QStringLiteral("db"), m_settings.Datas, {}});
    if (chosen.isEmpty())
        return;
    // An existing name is refused, not replaced; the user must choose another.
    if (QFileInfo::exists(chosen)) {
        Prompts().Warning(
            QStringLiteral("La base de données \" ") + QFileInfo(chosen).fileName() +
            QStringLiteral(" \" existe déjà,\r\nveuillez changer de nom pour la nouvelle base de données."));
        return;
    }
    // The current logbook is closed and the view emptied before DBName changes. Nothing of the old
    // file stays shown once the name points to the new one.
    CloseConnection();
    ClearWeaponGrid();
    ClearSessionView();
    DatabaseOpen = false;
    m_settings.DBName = chosen;
    // Never over an existing file, even one that appeared since the check above.
    if (CopyLogbook(templateFile, m_settings.DBName, TReplace::Never) == TCopyResult::Ok) {
        // The fresh copy is opened like any logbook, automatic backup included.
        OpenChosenDatabase();
        return;
    }
    // The old logbook stays closed and DBName is cleared, so the window ends with no logbook open.
    Prompts().Error(QStringLiteral("Erreur de copie du fichier \"DataBaseScript.db\" vers sa nouvelle destination"));
    ClearWeaponGrid();
    ClearSessionView();
    DatabaseOpen = false;
    m_settings.DBName.clear();
    UpdateCaption();
    StatusSessions->clear();
}

void TMainForm::ActionOpenDatabaseExecute()
{
    const QString chosen = Prompts().OpenFileName(
        {QStringLiteral("Ouvrir une base de données"), kDbFilter, QStringLiteral("db"), m_settings.Datas, {}});
    if (chosen.isEmpty())
        return;
    // DBName is set first because OpenChosenDatabase reads it, and it may clear it on failure.
    m_settings.DBName = chosen;
    ClearWeaponGrid();
    ClearSessionView();
    DatabaseOpen = false;
    // Cleared again on failure, since OpenChosenDatabase leaves the grids alone when it fails.
    if (!OpenChosenDatabase()) {
        ClearWeaponGrid();
        ClearSessionView();
    }
}

void TMainForm::ActionOpenSampleExecute()
{
    // The shipped sample stays untouched: the user works on a copy in the data folder.
    const QString shipped = ScriptsDir + QStringLiteral("Exemple-Tavelrix.db");
    const QString copy = m_settings.Datas + QStringLiteral("Exemple-Tavelrix.db");
    // An existing copy is reused as it is, with the user's changes; only a missing one is copied.
    if (!QFileInfo::exists(copy)) {
        if (!QFileInfo(shipped).isFile() || CopyLogbook(shipped, copy, TReplace::Never) != TCopyResult::Ok) {
            Prompts().Error(QStringLiteral("Impossible de copier la base de données d'exemple dans le dossier ") +
                            m_settings.Datas);
            return;
        }
    }
    CloseConnection();
    ClearWeaponGrid();
    ClearSessionView();
    DatabaseOpen = false;
    m_settings.DBName = copy;
    OpenChosenDatabase();
}

void TMainForm::ActionSaveDataBaseExecute()
{
    if (!DatabaseOpen)
        return;
    const QString openName = QFileInfo(m_settings.DBName).fileName();
    // The proposed name puts today's date as day, month, four-digit year and a dash in front of
    // the open file's name.
    const QString proposed = Clock::Today().toString(QStringLiteral("ddMMyyyy-")) + openName;
    const QString chosen = Prompts().SaveFileName({QStringLiteral("Enregistrer la base de données sous..."), kDbFilter,
                                                   QStringLiteral("db"), m_settings.Datas, proposed});
    if (chosen.isEmpty())
        return;
    // Copying onto the open file itself is refused before any prompt about replacing.
    if (SamePath(chosen, m_settings.DBName)) {
        Prompts().Warning(QStringLiteral("Le nom et l'emplacement choisi est celui de la base de données ouverte !"));
        return;
    }
    // An existing target is replaced only after the user confirms.
    if (QFileInfo::exists(chosen) &&
        !Prompts().ConfirmYesCancel(QStringLiteral("La base de données \" ") + QFileInfo(chosen).fileName() +
                                    QStringLiteral(" \" existe déjà !\r\nRemplacer la base de données existante ?")))
        return;
    // The connection is closed before copying the file. Afterwards it is reconnected whether the
    // copy succeeded or not.
    if (DataModule1->Connected()) {
        CloseConnection();
        DatabaseOpen = false;
    }
    if (CopyLogbook(m_settings.DBName, chosen, TReplace::Allowed) == TCopyResult::Ok)
        Prompts().Information(QStringLiteral("La sauvegarde de la base de données est terminée."));
    else
        Prompts().Error(QStringLiteral("Impossible de sauvegarder la base de données."));
    try {
        // No transaction is started here: an idle logbook keeps no lock; the next write starts one.
        DataModule1->Connect(m_settings.DBName);
        DatabaseOpen = true;
        UpdateCaption();
    } catch (const TDbError &) {
        DataModule1->Disconnect();
        m_settings.DBName.clear();
        DatabaseOpen = false;
        UpdateCaption();
        ClearWeaponGrid();
        ClearSessionView();
        StatusSessions->clear();
        Prompts().Error(QStringLiteral("Impossible de reconnecter la base de données."));
    }
}

void TMainForm::ActionOptimiseDataBaseExecute()
{
    if (!DatabaseOpen)
        return;
    // On failure the compaction date in T_SYSTEM is left unchanged.
    if (!DataModule1->CompactDatabase()) {
        Prompts().Error(QStringLiteral("Une erreur s'est produite lors de l'optimisation de la base de données !"));
        return;
    }
    Prompts().Information(QStringLiteral("La base de données a été optimisée avec succès !"));
    DataModule1->Write(
        TWriteKind::Update, QStringLiteral("UPDATE T_SYSTEM SET F_datecompress = :datecompress"),
        [](TSqlQuery &q) { q.BindDate(QStringLiteral(":datecompress"), Clock::Today()); },
        QStringLiteral("Erreur mise à jour de la date d'optimisation : "));
}

void TMainForm::ActionRestoreBackupExecute()
{
    if (!DatabaseOpen)
        return;
    const QString logbook = m_settings.DBName;
    const QString name = QFileInfo(logbook).fileName();
    // Backups written before they carried the logbook's identity are offered too: the user chooses.
    const QList<TBackupFile> backups = BackupsOf(logbook, BackupFolder(), TLegacyBackups::Include);
    if (backups.isEmpty()) {
        Prompts().Information(QStringLiteral("Aucune sauvegarde du carnet « %1 » dans le dossier %2.")
                                  .arg(name, QDir::toNativeSeparators(BackupFolder())));
        return;
    }
    QString chosen;
    {
        // The dialog lives in its own block, so it is destroyed before the file work starts; only
        // the chosen path is kept.
        TFormRestaurer form(name, backups, this);
        if (form.exec() != QDialog::Accepted)
            return;
        chosen = form.ChosenPath();
    }
    if (chosen.isEmpty())
        return;
    // The chosen file is checked before anything is touched; Unreadable picks between the two
    // error texts.
    const TLogbookFileSummary summary = SummarizeLogbookFile(chosen, true);
    if (!summary.Problem.isEmpty()) {
        Prompts().Error(QStringLiteral("Le carnet « ") + QFileInfo(chosen).fileName() +
                        (summary.Unreadable ? QStringLiteral(" » ne peut pas être lu : ")
                                            : QStringLiteral(" » est endommagé ou incomplet : ")) +
                        summary.Problem);
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    if (!Prompts().ConfirmYesCancel(
            QStringLiteral("Remplacer le contenu du carnet « %1 » par la sauvegarde « %2 » ?")
                .arg(name, QFileInfo(chosen).fileName()) +
            crlf + crlf +
            QStringLiteral("L'état actuel du carnet sera d'abord sauvegardé : la restauration pourra être annulée en "
                           "restaurant cette nouvelle sauvegarde.")))
        return;
    // The state being replaced, kept whatever the count (nothing is removed here: the chosen backup
    // may be the oldest).
    QString detail;
    // An empty result stops the restore before the logbook is closed, so a failed safety backup
    // leaves everything as it was.
    const QString before = BackupLogbook(logbook, BackupFolder(), std::nullopt, QDateTime::currentDateTime(), &detail);
    if (before.isEmpty()) {
        Prompts().Error(QStringLiteral("L'état actuel du carnet n'a pas pu être sauvegardé, rien n'a été restauré : ") +
                        detail);
        return;
    }
    // The connection must be closed before the copy writes over the open logbook's file.
    CloseConnection();
    ClearWeaponGrid();
    ClearSessionView();
    DatabaseOpen = false;
    // detail is reused here, so on a copy failure it holds the copy's reason, not the backup's.
    const TCopyResult copied = CopyLogbook(chosen, logbook, TReplace::Allowed, &detail);
    // Reopened in either case: after a failed copy the logbook is as it was. The restored logbook
    // is a backup already, so opening it makes none.
    const bool opened = OpenChosenDatabase(false, false);
    if (copied != TCopyResult::Ok) {
        Prompts().Error(QStringLiteral("La sauvegarde n'a pas pu être restaurée : ") + detail);
        return;
    }
    // The message replaces, rather than adds to, anything shown while the logbook reopened.
    if (opened)
        statusBar()->showMessage(QStringLiteral("Sauvegarde « %1 » restaurée ; l'état précédent est dans « %2 ».")
                                     .arg(QFileInfo(chosen).fileName(), QFileInfo(before).fileName()),
                                 30000);
}

void TMainForm::ActionCloseDatabaseExecute()
{
    if (!DatabaseOpen)
        return;
    if (!Prompts().ConfirmYesCancel(
            QStringLiteral("Etes-vous sûr(e) de vouloir fermer la base de données actuellement ouverte ?")))
        return;
    CloseConnection();
    DatabaseOpen = false;
    // DBName is cleared, unlike a failed open of a locked or damaged file.
    m_settings.DBName.clear();
    UpdateCaption();
    ClearWeaponGrid();
    ClearSessionView();
    ComboBoxAffiche->setCurrentIndex(int(TPeriod::AnneeEnCours));
    StatusSessions->clear();
}

// The enabling rules: CondO needs an open logbook, CondW a weapon row past row 0, CondS a session
// row past row 0, and CondM two or more selected session rows.
bool TMainForm::CondO() const
{
    return DatabaseOpen;
}

bool TMainForm::CondW() const
{
    return DatabaseOpen && GridArmes->Row() > 0;
}

bool TMainForm::CondS() const
{
    return DatabaseOpen && GridSessions->Row() > 0;
}

bool TMainForm::CondM() const
{
    return DatabaseOpen && GridSelectedCount(GridSessions) >= 2;
}

void TMainForm::MenuFilesClick()
{
    // The statistics exports need only an open logbook; the session exports need a current session
    // row.
    Enable(MenuFiles,
           {"MenuSaveDataBase", "MenuOptimiseDataBase", "MenuRestoreBackup", "MenuCloseDataBase", "MenuExportStatsText",
            "MenuExportStatsPDF"},
           CondO());
    Enable(MenuFiles, {"MenuExportPDF", "MenuExportCSV"}, CondS());
}

void TMainForm::MenuEditionClick()
{
    // Replacing a value needs a multi-selection, while the best-score search follows the current
    // session row.
    Enable(MenuEdition, {"MenuReplaceValue"}, CondM());
    Enable(MenuEdition, {"MenuSearchBestScore"}, CondS());
}

void TMainForm::MenuArmesClick()
{
    Enable(MenuArmes, {"MenuAddArme"}, CondO());
    Enable(MenuArmes, {"MenuEditArme", "MenuIDelArme", "MenuShowArmeInfos", "MenuExportArmePDF", "MenuShowPhotoArme"},
           CondW());
}

void TMainForm::MenuSessionClick()
{
    Enable(MenuSession, {"MenuAddSession", "MenuAddSessionLikeLast", "MenuShowLineArme"}, CondW());
    Enable(MenuSession,
           {"MenuEditSession", "MenuDellSession", "MenuShowLineSession", "MenuShowLineMunition", "MenuShowLineEpreuve",
            "MenuShowLineOptique", "MenuShowLineStand", "MenuShowLinePhoto"},
           CondS());
    Enable(MenuSession, {"MenuDellMultiSessions"}, CondM());
}

void TMainForm::MenuOpticClick()
{
    Enable(MenuOptic, {"MenuShowOptique"}, CondO());
    Enable(MenuOptic, {"MenuShowOptiqueInfos"}, CondW());
}

void TMainForm::MenuMunitionsClick()
{
    Enable(MenuMunitions, {"MenuShowMunitions"}, CondO());
    Enable(MenuMunitions, {"MenuShowMunitionsInfos"}, CondW());
}

void TMainForm::MenuEpreuvesClick()
{
    Enable(MenuEpreuves, {"MenuShowEpreuve"}, CondO());
    Enable(MenuEpreuves, {"MenuInfosEpreuves"}, CondW());
}

void TMainForm::MenuStandsClick()
{
    Enable(MenuStands, {"MenuShowStands"}, CondO());
    Enable(MenuStands, {"MenuShowStandInfos"}, CondW());
}

void TMainForm::MenuItem5Click()
{
    Enable(MenuBlocNotes, {"MenuShowBlocNotes"}, CondO());
}

void TMainForm::MenuGraphiquesClick()
{
    Enable(MenuGraphiques, {"MenuShowGraphScores"}, CondO());
}

void TMainForm::MenuBalistiqueClick()
{
    Enable(MenuBalistique, {"MenuShowBalistique"}, CondO());
}

void TMainForm::MenuOutilsClick()
{
    // The calculator item is off while the calculator is open, and the updater while a logbook is
    // open. Converter and options are always on.
    Enable(MenuOutils, {"MenuShowCalc"}, !CalculatorOpen);
    Enable(MenuOutils, {"MenuDbUpdater"}, !DatabaseOpen);
    Enable(MenuOutils, {"MenuShowConvertisseur", "MenuShowOptions"}, true);
}

void TMainForm::PopupMenuGridArmePopup()
{
    Enable(PopupMenuGridArme, {"PopupMenuAddArme"}, CondO());
    Enable(PopupMenuGridArme,
           {"PopupMenuEditArme", "PopupMenuDellArme", "PopupMenuInfosArme", "PopupMenuExportArmePDF",
            "PopupMenuPhotoArme"},
           CondW());
}

void TMainForm::PopupMenuSessionsPopup()
{
    // Adding a session, even one like the last, needs only a current weapon, as in the Session
    // menu.
    Enable(PopupMenuSessions, {"PopupMenuAddSession", "PopupMenuAddSessionLikeLast", "PopupMenuInfoArme"}, CondW());
    Enable(PopupMenuSessions,
           {"PopupMenuEditSession", "PopupMenuDellSession", "PopupMenuSearchBestScore", "PopupMenuInfoMunitions",
            "PopupMenuInfoEpreuves", "PopupMenuInfosOptiques", "PopupMenuInfosStands", "PopupMenuShowLineSession",
            "PopupMenuExportAllSessionText", "PopupMenuExportAllSessionPdf", "PopupMenuShowPhoto"},
           CondS());
    Enable(PopupMenuSessions, {"PopupMenuReplaceValue"}, CondM());
}

void TMainForm::PopupMenuStatsPopup()
{
    // Both statistics exports depend only on an open logbook, as in the Files menu.
    Enable(PopupMenuStats, {"PopupMenuExportStatsTexte", "PopupMenuExportStatsPDF"}, CondO());
}
