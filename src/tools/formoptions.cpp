/*
 * Shows and edits the program options in a fixed-size tabbed dialog: a general tab, two tabs of
 * folder rows for reports and photos, and a reminders tab. Each folder row is recorded in m_rows
 * with its key, a pointer to the TAppSettings member it edits, its edit and its button, so
 * LoadSettings, SaveSettings, FolderEdit and FolderButton all walk one list. The Load methods fill
 * the controls from the caller's structures, the Save methods copy them back clamped to their
 * ranges, and each show of the dialog refreshes the database fields from T_SYSTEM.
 */
#include "tools/formoptions.h"

#include "core/dates.h"
#include "core/prompts.h"
#include "data/datamodule.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Static description of one folder row: Key is what FolderEdit and FolderButton match, Name builds
// the object names EditDir and ButtonDir followed by it, and Value points at the TAppSettings
// member the row loads from and saves to.
struct TFolderRowText {
    const char *Key;
    const char *Name; // the word after Edit/ButtonDir
    const char *Label;
    const char *DialogTitle;
    QString TAppSettings::*Value;
};

// Distance in pixels from the top of one folder row box to the top of the next on a tab.
constexpr int kFolderRowPitch = 52;

// In the order of the tabs.
const TFolderRowText kReports[] = {
    {"Rapports_Armes", "RapportsArmes", "Dossier des Rapports-Armes", "Sélectionner le dossier des rapports-Armes",
     &TAppSettings::Rapports_Armes},
    {"Rapports_Sessions", "RapportsSessions", "Dossier des Rapports-Sessions",
     "Sélectionner le dossier des rapports-Sessions", &TAppSettings::Rapports_Sessions},
    {"Rapports_Optiques", "RapportsOptiques", "Dossier des Rapports-Optiques",
     "Sélectionner le dossier des rapports-Optiques", &TAppSettings::Rapports_Optiques},
    {"Rapports_Munitions", "RapportsMunitions", "Dossier des Rapports-Munitions",
     "Sélectionner le dossier des rapports-Munitions", &TAppSettings::Rapports_Munitions},
    {"Rapports_Epreuves", "RapportsEpreuves", "Dossier des Rapports-Epreuves",
     "Sélectionner le dossier des rapports-Epreuves", &TAppSettings::Rapports_Epreuves},
    {"Rapports_Stands", "RapportsStands", "Dossier des Rapports-Stands de tir",
     "Sélectionner le dossier des rapports-Stands", &TAppSettings::Rapports_Stands},
    {"Rapports_Notes", "RapportsNotes", "Dossier des Rapports-Notes", "Sélectionner le dossier des rapports-Notes",
     &TAppSettings::Rapports_Notes},
    {"Rapports_Balistiques", "RapportsBalistiques", "Dossier des Rapports-Balistiques",
     "Sélectionner le dossier des rapports-Balistiques", &TAppSettings::Rapports_Balistiques},
    {"Rapports_Statistiques", "RapportsStatistiques", "Dossier des Rapports-Statistiques",
     "Sélectionner le dossier des rapports-Statistiques", &TAppSettings::Rapports_Statistiques},
};
// Same shape as the report table; its eight rows go into m_rows after the nine report rows.
const TFolderRowText kPhotos[] = {
    {"Photos_Armes", "PhotosArmes", "Dossier des Photos-Armes", "Sélectionner le dossier des photos-Armes",
     &TAppSettings::Photos_Armes},
    {"Photos_Sessions", "PhotosSessions", "Dossier des Photos-Sessions", "Sélectionner le dossier des photos-Sessions",
     &TAppSettings::Photos_Sessions},
    {"Photos_Optiques", "PhotosOptiques", "Dossier des Photos-Optiques", "Sélectionner le dossier des photos-Optiques",
     &TAppSettings::Photos_Optiques},
    {"Photos_Munitions", "PhotosMunitions", "Dossier des Photos-Munitions",
     "Sélectionner le dossier des photos-Munitions", &TAppSettings::Photos_Munitions},
    {"Photos_Epreuves", "PhotosEpreuves", "Dossier des Photoss-Epreuves", "Sélectionner le dossier des photos-Epreuves",
     &TAppSettings::Photos_Epreuves},
    {"Photos_Stands", "PhotosStands", "Dossier des Photos-Stands de tir", "Sélectionner le dossier des photos-Stands",
     &TAppSettings::Photos_Stands},
    {"Photos_Notes", "PhotosNotes", "Dossier des Photos-Notes", "Sélectionner le dossier des photos-Notes",
     &TAppSettings::Photos_Notes},
    {"Photos_Graphiques", "PhotosGraphiques", "Dossier des Photos-Graphiques",
     "Sélectionner le dossier des photos-Graphiques", &TAppSettings::Photos_Graphiques},
};

// Read-only, so a path changes only through its Changer button or LoadSettings, while its text can
// still be selected and copied.
QLineEdit *ReadOnlyEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}
} // namespace

// Builds the tabs in the order they appear; the databases folder row enters m_rows first, then the
// report rows, then the photo rows.
TFormOptions::TFormOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options du programme"));
    // The size is fixed, which is why the folder tabs place their rows at a fixed pitch instead of
    // letting the layout spread them.
    setFixedSize(559, 548);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6); // room for nine folder rows on a tab
    PageControlOptions = new QTabWidget;
    PageControlOptions->setObjectName(QStringLiteral("PageControlOptions"));
    col->addWidget(PageControlOptions, 1);

    BuildGeneralTab();
    BuildFolderTabs();
    BuildRemindersTab();
    BuildButtons(col);
}

// A folder row: label above a read-only edit with its "Changer" button.
std::pair<QLineEdit *, QPushButton *> TFormOptions::FolderRow(QGridLayout *grid, int row, const QString &label,
                                                              const QString &name, const QString &title)
{
    // Each row takes two grid rows: the label at row*2 spans both columns, and the edit and button
    // share row*2+1, so row 0 uses grid rows 0 and 1.
    grid->addWidget(new QLabel(label), row * 2, 0, 1, 2);
    QLineEdit *edit = ReadOnlyEdit(QStringLiteral("EditDir") + name);
    edit->setFixedWidth(432);
    auto *button = new QPushButton(QStringLiteral("Changer"));
    button->setObjectName(QStringLiteral("ButtonDir") + name);
    button->setFixedSize(85, 25);
    button->setToolTip(QStringLiteral("Parcourir à la recherche d'un dossier"));
    grid->addWidget(edit, row * 2 + 1, 0);
    grid->addWidget(button, row * 2 + 1, 1);
    // The edit and title are captured by value, so each button opens the picker with its own
    // caption and writes back to its own edit.
    connect(button, &QPushButton::clicked, this, [this, edit, title] { ChooseFolder(edit, title); });
    return std::pair{edit, button};
}

void TFormOptions::BuildGeneralTab()
{
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("TabGeneral"));
    auto *g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Nom et emplacement de la base de données actuellement ouverte")), 0, 0, 1,
                 2);
    EditDataBaseName = ReadOnlyEdit(QStringLiteral("EditDataBaseName"));
    ButtonGoDirDB = new QPushButton(QStringLiteral("Aller à"));
    ButtonGoDirDB->setObjectName(QStringLiteral("ButtonGoDirDB"));
    ButtonGoDirDB->setToolTip(QStringLiteral("Afficher le dossier contenant la base de données"));
    connect(ButtonGoDirDB, &QPushButton::clicked, this, &TFormOptions::ButtonGoDirDBClick);
    g->addWidget(EditDataBaseName, 1, 0);
    g->addWidget(ButtonGoDirDB, 1, 1);
    auto *dataGrid = new QGridLayout;
    // The databases folder is built as an ordinary folder row in its own nested grid and
    // registered in m_rows under the key "Datas" at the end of this method, so it loads and saves
    // like the report and photo folders.
    std::tie(EditDirDataBase, ButtonDirDataBase) =
        FolderRow(dataGrid, 0, QStringLiteral("Dossier des bases de données"), QStringLiteral("DataBase"),
                  QStringLiteral("Sélectionner le dossier des bases de données"));
    g->addLayout(dataGrid, 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Version de la base de données ouverte")), 3, 0, 1, 2);
    EditVersionDataBase = ReadOnlyEdit(QStringLiteral("EditVersionDataBase"));
    g->addWidget(EditVersionDataBase, 4, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Dernière optimisation de la base de données ouverte")), 5, 0, 1, 2);
    EditOptimisationDataBase = ReadOnlyEdit(QStringLiteral("EditOptimisationDataBase"));
    g->addWidget(EditOptimisationDataBase, 6, 0, 1, 2);
    CheckBoxTriSesssionsAsc = new QCheckBox(QStringLiteral("Trier la grille des sessions dans le sens ascendant"));
    CheckBoxTriSesssionsAsc->setObjectName(QStringLiteral("CheckBoxTriSesssionsAsc"));
    g->addWidget(CheckBoxTriSesssionsAsc, 7, 0, 1, 2);
    auto *sizeRow = new QHBoxLayout;
    SpinEditSizeNotes = new QSpinBox;
    SpinEditSizeNotes->setObjectName(QStringLiteral("SpinEditSizeNotes"));
    // The range 9 to 12 matches the clamp applied in SaveSettings.
    SpinEditSizeNotes->setRange(9, 12);
    sizeRow->addWidget(SpinEditSizeNotes);
    sizeRow->addWidget(new QLabel(QStringLiteral("Taille de la police du texte des notes et des fiches informations")),
                       1);
    g->addLayout(sizeRow, 8, 0, 1, 2);
    CheckExitAppli = new QCheckBox(QStringLiteral("Demander confirmation avant de quitter le programme"));
    CheckExitAppli->setObjectName(QStringLiteral("CheckExitAppli"));
    g->addWidget(CheckExitAppli, 9, 0, 1, 2);
    auto *backupRow = new QHBoxLayout;
    SpinEditSauvegardes = new QSpinBox;
    SpinEditSauvegardes->setObjectName(QStringLiteral("SpinEditSauvegardes"));
    // 0 means no backup; LoadPreferences may lower the minimum to -1 to show a count that could
    // not be read.
    SpinEditSauvegardes->setRange(0, kMaxBackups);
    backupRow->addWidget(SpinEditSauvegardes);
    auto *backupLabel = new QLabel(QStringLiteral("Sauvegardes automatiques conservées pour chaque base de données, "
                                                  "faites à chaque ouverture (0 : aucune)"));
    backupLabel->setWordWrap(true);
    backupLabel->setBuddy(SpinEditSauvegardes);
    backupRow->addWidget(backupLabel, 1);
    g->addLayout(backupRow, 10, 0, 1, 2);
    auto *alertRow = new QHBoxLayout;
    SpinEditAlerteEntretien = new QSpinBox;
    SpinEditAlerteEntretien->setObjectName(QStringLiteral("SpinEditAlerteEntretien"));
    // 0 to 100 percent, the same bounds SavePreferences clamps to.
    SpinEditAlerteEntretien->setRange(0, 100);
    SpinEditAlerteEntretien->setSuffix(QStringLiteral(" %"));
    alertRow->addWidget(SpinEditAlerteEntretien);
    auto *alertLabel = new QLabel(QStringLiteral("Avertir (en orange) d'un entretien proche à partir de ce "
                                                 "pourcentage de la limite (0 : jamais)"));
    alertLabel->setWordWrap(true);
    alertLabel->setBuddy(SpinEditAlerteEntretien);
    alertRow->addWidget(alertLabel, 1);
    g->addLayout(alertRow, 11, 0, 1, 2);
    g->setRowStretch(12, 1);
    PageControlOptions->addTab(general, QStringLiteral("Général"));
    m_rows.push_back({"Datas", &TAppSettings::Datas, EditDirDataBase, ButtonDirDataBase});
}

void TFormOptions::BuildRemindersTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabRappels"));
    auto *g = new QVBoxLayout(tab);
    CheckBoxRappelsOuverture = new QCheckBox(QStringLiteral("Afficher la liste des rappels à chaque ouverture d'un "
                                                            "carnet (toujours disponible dans le menu Rappels)"));
    CheckBoxRappelsOuverture->setObjectName(QStringLiteral("CheckBoxRappelsOuverture"));
    g->addWidget(CheckBoxRappelsOuverture);
    auto *daysRow = new QHBoxLayout;
    SpinEditRappelsJours = new QSpinBox;
    SpinEditRappelsJours->setObjectName(QStringLiteral("SpinEditRappelsJours"));
    // The upper bound is shared with SavePreferences through TPreferences::kMaxReminderDays.
    SpinEditRappelsJours->setRange(0, TPreferences::kMaxReminderDays);
    SpinEditRappelsJours->setSuffix(QStringLiteral(" jours"));
    daysRow->addWidget(SpinEditRappelsJours);
    auto *daysLabel = new QLabel(QStringLiteral("Délai d'avance des rappels : documents qui expirent, séances "
                                                "contrôlées dont le compte va baisser"));
    daysLabel->setWordWrap(true);
    daysLabel->setBuddy(SpinEditRappelsJours);
    daysRow->addWidget(daysLabel, 1);
    g->addLayout(daysRow);
    CheckBoxSeancesControlees =
        new QCheckBox(QStringLiteral("Suivre les séances contrôlées (première demande ou règle du club)"));
    CheckBoxSeancesControlees->setObjectName(QStringLiteral("CheckBoxSeancesControlees"));
    g->addWidget(CheckBoxSeancesControlees);
    auto *explain = new QLabel(QStringLiteral(
        "Une première demande d'autorisation en catégorie B demande trois séances contrôlées dans les douze "
        "derniers mois, espacées d'au moins deux mois ; beaucoup de clubs demandent trois séances par an. "
        "Les statistiques montrent alors le compte du jour et les rappels signalent un compte incomplet."));
    explain->setWordWrap(true);
    g->addWidget(explain);
    g->addStretch(1);
    PageControlOptions->addTab(tab, QStringLiteral("Rappels"));
}

void TFormOptions::BuildFolderTabs()
{
    // Generic over the table type so one body serves both the report and the photo arrays; each
    // row is registered in m_rows as it is built.
    const auto folderTab = [&](const char *name, const QString &caption, const auto &rows) {
        auto *tab = new QWidget;
        tab->setObjectName(QLatin1String(name));
        // Rows of a fixed height: 52 pixels from one row to the next, whatever the style's spacing.
        auto *column = new QVBoxLayout(tab);
        column->setSpacing(0);
        column->setContentsMargins(9, 2, 9, 0);
        for (const TFolderRowText &text : rows) {
            auto *rowBox = new QWidget;
            // Compares addresses with the table's last element: every row but the last gets the
            // fixed pitch, so of the nine report rows the first eight are 52 pixels tall.
            if (&text != &rows[std::size(rows) - 1]) // the last one needs only its own height
                rowBox->setFixedHeight(kFolderRowPitch);
            auto *grid = new QGridLayout(rowBox);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setVerticalSpacing(2);
            auto [edit, button] = FolderRow(grid, 0, QString::fromUtf8(text.Label), QLatin1String(text.Name),
                                            QString::fromUtf8(text.DialogTitle));
            grid->setRowStretch(2, 1); // the label and the edit at the top of their row
            column->addWidget(rowBox);
            // Key keeps pointing into the static table's string literal, so it stays valid for the
            // whole life of the dialog.
            m_rows.push_back({text.Key, text.Value, edit, button});
        }
        // The trailing stretch takes the space left under the last row, so the rows keep their
        // pitch from the top.
        column->addStretch(1);
        PageControlOptions->addTab(tab, caption);
    };
    folderTab("TabDirRapports", QStringLiteral("Dossiers des rapports"), kReports);
    folderTab("TabDirPhotos", QStringLiteral("Dossiers des photos"), kPhotos);
}

// Ok and Annuler only accept or reject the dialog; copying the controls back takes separate calls
// to SaveSettings and SavePreferences.
void TFormOptions::BuildButtons(QVBoxLayout *col)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    col->addWidget(line);
    auto *buttons = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("&Ok"));
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    col->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Linear search comparing string contents, not pointers; gives null when no row has that key, and
// FolderEdit("Datas") gives the databases folder edit.
QLineEdit *TFormOptions::FolderEdit(const char *key) const
{
    for (const auto &r : m_rows)
        if (qstrcmp(r.Key, key) == 0)
            return r.Edit;
    return nullptr;
}

// Same search as FolderEdit, returning the row's Changer button or null.
QPushButton *TFormOptions::FolderButton(const char *key) const
{
    for (const auto &r : m_rows)
        if (qstrcmp(r.Key, key) == 0)
            return r.Button;
    return nullptr;
}

// Fills every folder edit through its member pointer plus the three general settings, and keeps
// dbName and databaseOpen for FormShow, so it must be called before the dialog is shown for the
// database fields to be right.
void TFormOptions::LoadSettings(const TAppSettings &settings, const QString &dbName, bool databaseOpen)
{
    for (const auto &r : m_rows)
        r.Edit->setText(settings.*(r.Value));
    CheckBoxTriSesssionsAsc->setChecked(settings.TriSesssionsAsc);
    SpinEditSizeNotes->setValue(settings.SizeNotes);
    CheckExitAppli->setChecked(settings.ExitAppli);
    m_dbName = dbName;
    m_databaseOpen = databaseOpen;
}

// Writes every folder edit back through its member pointer; the font size is clamped to 9..12 even
// though the spin box already holds it there.
void TFormOptions::SaveSettings(TAppSettings &settings) const
{
    for (const auto &r : m_rows)
        settings.*(r.Value) = r.Edit->text();
    settings.TriSesssionsAsc = CheckBoxTriSesssionsAsc->isChecked();
    settings.SizeNotes = std::clamp(SpinEditSizeNotes->value(), 9, 12);
    settings.ExitAppli = CheckExitAppli->isChecked();
}

void TFormOptions::LoadPreferences(const TPreferences &prefs)
{
    // A count the file holds but that cannot be read shows as an empty field, one step below 0,
    // and stays as it is unless a number is chosen.
    m_backupsUnreadable = !prefs.SauvegardesConservees.has_value();
    // For example, a count the file holds but that cannot be read gives the range -1 to
    // kMaxBackups, a blank special text shown at -1 and the value -1, while a readable count of 3
    // gives the range 0 to kMaxBackups and the value 3.
    SpinEditSauvegardes->setRange(m_backupsUnreadable ? -1 : 0, kMaxBackups);
    SpinEditSauvegardes->setSpecialValueText(m_backupsUnreadable ? QStringLiteral(" ") : QString());
    SpinEditSauvegardes->setValue(prefs.SauvegardesConservees.value_or(-1));
    SpinEditAlerteEntretien->setValue(prefs.AlerteEntretienPourcent);
    CheckBoxRappelsOuverture->setChecked(prefs.RappelsOuverture);
    SpinEditRappelsJours->setValue(prefs.RappelsJours);
    CheckBoxSeancesControlees->setChecked(prefs.SuivreSeancesControlees);
}

void TFormOptions::SavePreferences(TPreferences &prefs) const
{
    // An unreadable count still at -1 is not written, so prefs keeps whatever it already held; any
    // value of 0 or more is written clamped to 0..kMaxBackups.
    if (!m_backupsUnreadable || SpinEditSauvegardes->value() >= 0)
        prefs.SauvegardesConservees = std::clamp(SpinEditSauvegardes->value(), 0, kMaxBackups);
    prefs.AlerteEntretienPourcent = std::clamp(SpinEditAlerteEntretien->value(), 0, 100);
    prefs.RappelsOuverture = CheckBoxRappelsOuverture->isChecked();
    prefs.RappelsJours = std::clamp(SpinEditRappelsJours->value(), 0, TPreferences::kMaxReminderDays);
    prefs.SuivreSeancesControlees = CheckBoxSeancesControlees->isChecked();
}

// Refreshes the database fields on every show, not only the first, after the base class has
// handled the event.
void TFormOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Resets the dialog to its first tab with Ok as default, then shows the database name only when a
// base is open and its file still exists.
void TFormOptions::FormShow()
{
    ButtonOk->setDefault(true);
    PageControlOptions->setCurrentIndex(0);
    const bool fileThere = m_databaseOpen && QFileInfo(m_dbName).isFile();
    EditDataBaseName->setText(fileThere ? m_dbName : QStringLiteral("Aucune base de données ouverte"));
    EditVersionDataBase->clear();
    EditOptimisationDataBase->clear();
    // Leaves the version and optimisation fields empty when no base is open, no data module exists
    // or it is not connected.
    if (!m_databaseOpen || !DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    try {
        q.SetSQL(QStringLiteral("SELECT F_versiondatabase, F_datecompress FROM T_SYSTEM "));
        q.Open();
        // Only the first row of T_SYSTEM is read; a date that is not valid is shown as "Jamais".
        if (!q.Eof()) {
            EditVersionDataBase->setText(q.AsText(QStringLiteral("F_versiondatabase")));
            const QDate compressed = q.AsDate(QStringLiteral("F_datecompress"));
            if (!compressed.isValid()) {
                EditOptimisationDataBase->setText(QStringLiteral("Jamais"));
            } else {
                EditOptimisationDataBase->setText(DateToStr(compressed));
            }
        }
    } catch (const TDbError &) {
        // Display only: a logbook that cannot be read here shows empty lines.
    }
    // Closed whether the read succeeded or threw a TDbError, since SQLQuery1 belongs to the data
    // module rather than to this dialog.
    q.Close();
}

// Acts only when the edit holds the path of an existing file, so the "Aucune base de données
// ouverte" text does nothing; otherwise the folder and a warning text go to OpenOrSay.
void TFormOptions::ButtonGoDirDBClick()
{
    const QFileInfo info(EditDataBaseName->text());
    if (!info.isFile())
        return;
    OpenOrSay(info.absolutePath(), TMessageKind::Warning,
              QStringLiteral("Le dossier n'a pas pu être ouvert : ") + info.absolutePath());
}

// An empty result from the folder picker leaves the edit as it was; trailing slashes are removed
// but a lone "/" is kept, so "/data/rapports//" becomes "/data/rapports".
void TFormOptions::ChooseFolder(QLineEdit *edit, const QString &title)
{
    QString chosen = Prompts().FolderName(title, edit->text());
    if (chosen.isEmpty())
        return;
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    edit->setText(chosen);
}
