/*
 * Drives the main window through its file commands (new, open, save a copy, optimise, close,
 * restore a backup, open the sample) and checks the dialogs, messages, window title, grids, status
 * bar and files on disk after each. Every test builds its own fixture with temporary folders,
 * seeds logbooks copied from the template with SQL, writes the settings that name the logbook to
 * open, and only then starts the window. Answers to dialogs are queued on the fixture's scripted
 * prompts before the command that asks them is triggered, and the restore window is answered
 * through a zero-delay timer set up beforehand. initTestCase pins the locale and today's date once
 * for all tests, so dated names and messages stay stable. The helpers read files, reach a logbook
 * through a second SQLite connection, write preferences, list backups and check menu items, and
 * the rule table feeds the test of every menu command's enabled state.
 */
#include "core/clock.h"
#include "data/extensions.h"
#include "data/logbookcopy.h"
#include "filesizelimit.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formrestaurer.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Returns the whole contents of a file, so a test can prove a file was left byte for byte as it
// was. A file that cannot be opened, such as one that does not exist, reads as an empty array.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs SQL from another program's connection, which does not wait for a lock.
int ExecElsewhere(const QString &path, const char *sql)
{
    // Opened read-write without the create flag, so the logbook must already exist; no file is
    // made for a wrong path.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Callers compare this code with SQLITE_OK to prove the window holds no lock on the logbook at
    // that moment.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed at once, so this connection leaves no lock of its own behind for the steps that
    // follow.
    sqlite3_close(db);
    return rc;
}

// Writes the preferences file beside the fixture's settings file and replaces any earlier one. The
// content is a [Preferences] section header followed by the given lines, each of which should end
// in a newline. An empty argument leaves only the header, so every preference keeps its default.
void WritePreferences(TMainFixture &fx, const QByteArray &lines)
{
    // The folder is made first, so the write works even when nothing has been written there yet.
    QDir().mkpath(QFileInfo(fx.Cfg()).absolutePath());
    QFile f(QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg"));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write preferences");
    f.write("[Preferences]\n" + lines);
}

// The automatic backups of the logbook Club.db of this identity, oldest first.
QStringList ClubBackups(const QString &folder, const QString &id)
{
    // The pattern needs this identity between underscores and a name part that starts with 20, so
    // backups of another identity and backups named without one are left out. QDir::Name sorts by
    // name, which is oldest first because the timestamp in the name is written year first. A
    // second backup made in the same second carries a _2 suffix and sorts just after the first.
    // Each path is folder plus name, so folder must end with a slash.
    QStringList paths;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("Club_%1_20*.db").arg(id)}, QDir::Files, QDir::Name))
        paths << folder + name;
    return paths;
}

// Schedules act to run on the restore window. The zero-delay timer fires inside the event loop of
// the modal window that the next triggered command opens, so this must be called before that
// command. If no restore window is active when it fires, the run stops with a fatal error rather
// than hanging.
void AnswerRestore(const std::function<void(TFormRestaurer &)> &act)
{
    QTimer::singleShot(0, [=] {
        auto *form = qobject_cast<TFormRestaurer *>(QApplication::activeModalWidget());
        if (!form)
            qFatal("the restore window is not shown");
        act(*form);
        // A window left open by the answer would block the test: cancel it.
        if (form->isVisible() && form->result() == 0)
            QTimer::singleShot(0, form, [form] {
                if (form->isVisible())
                    form->reject();
            });
    });
}

// Finds the action by object name among the menu's children. A name that matches no item stops the
// run instead of returning false, so a renamed item cannot pass a test as merely disabled.
bool ItemEnabled(QMenu *menu, const char *name)
{
    QAction *a = menu->findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no menu item %s", name);
    return a->isEnabled();
}

// The states a command's enabling rule tells apart, in this order: no logbook, a logbook without
// weapon, a weapon without session, a session selected, two sessions selected. One letter each:
// 'x' enabled, '.' disabled.
constexpr char kAlways[] = "xxxxx";
constexpr char kLogbook[] = ".xxxx";  // CondO
constexpr char kWeapon[] = "..xxx";   // CondW
constexpr char kSession[] = "...xx";  // CondS
constexpr char kSessions[] = "....x"; // CondM
// Enabled only while no logbook is open, the reverse of kLogbook.
constexpr char kNoLogbook[] = "x....";

// One menu command: the object name of its action, and a five-letter States string read with the
// letters described above.
struct TRule {
    const char *Item;
    const char *States;
};
// Each menu and popup command with the states in which it must be enabled. commandsEnabledByState
// also fails for any command of a Menu or PopupMenu menu that has no entry here, so a command
// added to the window needs a line in this table.
const TRule kRules[] = {
    {"MenuNewDataBase", kAlways},
    {"MenuOpenDataBase", kAlways},
    {"MenuSaveDataBase", kLogbook},
    {"MenuOptimiseDataBase", kLogbook},
    {"MenuRestoreBackup", kLogbook},
    {"MenuCloseDataBase", kLogbook},
    {"MenuOpenSample", kAlways},
    {"MenuExportPDF", kSession},
    {"MenuExportCSV", kSession},
    {"MenuExportAllSessions", kLogbook},
    {"MenuImportSessions", kLogbook},
    {"MenuExportStatsText", kLogbook},
    {"MenuExportStatsPDF", kLogbook},
    {"MenuQuitter", kAlways},
    {"MenuReplaceValue", kSessions},
    {"MenuSearchBestScore", kSession},
    {"MenuAddArme", kLogbook},
    {"MenuEditArme", kWeapon},
    {"MenuIDelArme", kWeapon},
    {"MenuShowArmeInfos", kWeapon},
    {"MenuExportArmePDF", kWeapon},
    {"MenuShowPhotoArme", kWeapon},
    {"MenuFicheAdmin", kWeapon},
    {"MenuShowDocuments", kLogbook},
    {"MenuAddSession", kWeapon},
    {"MenuAddSessionLikeLast", kWeapon},
    {"MenuEditSession", kSession},
    {"MenuDellSession", kSession},
    {"MenuDellMultiSessions", kSessions},
    {"MenuShowLineArme", kWeapon},
    {"MenuShowLineSession", kSession},
    {"MenuShowLineMunition", kSession},
    {"MenuShowLineEpreuve", kSession},
    {"MenuShowLineOptique", kSession},
    {"MenuShowLineStand", kSession},
    {"MenuShowLinePhoto", kSession},
    {"MenuShowOptique", kLogbook},
    {"MenuShowOptiqueInfos", kWeapon},
    {"MenuShowMunitions", kLogbook},
    {"MenuShowMunitionsInfos", kWeapon},
    {"MenuShowStock", kLogbook},
    {"MenuShowEpreuve", kLogbook},
    {"MenuInfosEpreuves", kWeapon},
    {"MenuShowStands", kLogbook},
    {"MenuShowStandInfos", kWeapon},
    {"MenuShowBlocNotes", kLogbook},
    {"MenuShowGraphScores", kLogbook},
    {"MenuShowGraphGroupes", kLogbook},
    {"MenuShowBalistique", kLogbook},
    {"MenuShowCalc", kAlways}, // while the calculator is closed
    {"MenuShowConvertisseur", kAlways},
    {"MenuDbUpdater", kNoLogbook},
    {"MenuShowOptions", kAlways},
    {"MenuShowRappels", kLogbook},
    {"MenuReleveControlees", kLogbook},
    {"MenuHelp", kAlways},
    {"MenuAbout", kAlways},
    {"PopupMenuAddArme", kLogbook},
    {"PopupMenuEditArme", kWeapon},
    {"PopupMenuDellArme", kWeapon},
    {"PopupMenuInfosArme", kWeapon},
    {"PopupMenuExportArmePDF", kWeapon},
    {"PopupMenuPhotoArme", kWeapon},
    {"PopupMenuFicheAdmin", kWeapon},
    {"PopupMenuAddSession", kWeapon},
    {"PopupMenuAddSessionLikeLast", kWeapon},
    {"PopupMenuEditSession", kSession},
    {"PopupMenuDellSession", kSession},
    {"PopupMenuReplaceValue", kSessions},
    {"PopupMenuSearchBestScore", kSession},
    {"PopupMenuInfoArme", kWeapon},
    {"PopupMenuShowLineSession", kSession},
    {"PopupMenuInfoMunitions", kSession},
    {"PopupMenuInfoEpreuves", kSession},
    {"PopupMenuInfosOptiques", kSession},
    {"PopupMenuInfosStands", kSession},
    {"PopupMenuExportAllSessionText", kSession},
    {"PopupMenuExportAllSessionPdf", kSession},
    {"PopupMenuShowPhoto", kSession},
    {"PopupMenuExportStatsTexte", kLogbook},
    {"PopupMenuExportStatsPDF", kLogbook},
};
} // namespace

// Each private slot is one test that QTest runs in turn; a slot ending in _data supplies the rows
// of the test of the same name, which then runs once per row.
class TstMainFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Messages and numbers are checked as French text, and the pinned day fixes the suggested
        // name of a dated copy and the day written by optimise, so every test sees the same
        // values.
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 12, 13));
    }

    void newLogbookFromTheTemplate()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        const QString path = fx.Logbooks() + QStringLiteral("/Nouveau.db");
        // The path the save dialog will return; the file does not exist yet, so the new logbook is
        // created there.
        fx.prompts.AnswerFile(path);
        form.ActionNewDataBase->trigger();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Nouveau.db]"));
        // The first prompt shown is the save dialog, and its title, filter and starting folder are
        // checked.
        QCOMPARE(fx.prompts.Shown.front().request.Title, QStringLiteral("Créer une nouvelle base de données"));
        QCOMPARE(fx.prompts.Shown.front().request.Filter, QStringLiteral("Fichiers db(*.db),|*.db"));
        QCOMPARE(fx.prompts.Shown.front().request.InitialDir, form.Settings().Datas);
        QVERIFY(Dump(path).contains(QStringLiteral("CREATE TABLE T_SYSTEM")));
        // The template, with the program's own tables that every logbook gets at its first open.
        const QString expected = CopyTemplate(fx.Logbooks(), QStringLiteral("Attendu.db"));
        {
            // Connecting a probe to the reference and running EnsureExtensions on it gives what a
            // new logbook must equal: the template plus the tables added at first open, and
            // nothing more. The block ends the probe's life before both files are dumped and
            // compared.
            TDataModule1 probe;
            probe.Connect(expected);
            QVERIFY(EnsureExtensions(probe));
        }
        QCOMPARE(Dump(path), Dump(expected));
        // A row count of 1 is the header row alone, so the new logbook shows no weapon.
        QCOMPARE(form.GridArmes->RowCount(), 1);
    }

    void newLogbookNeverOverwrites()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque) VALUES ('Garde')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // Snapshot of the open logbook. Choosing its own path for the new logbook must end in the
        // warning and leave these bytes unchanged.
        const QByteArray before = Bytes(open);
        fx.prompts.AnswerFile(open);
        form.ActionNewDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Warning),
                 QStringList{QStringLiteral("La base de données \" Club.db \" existe déjà,\r\nveuillez changer de nom "
                                            "pour la nouvelle base de données.")});
        QVERIFY(form.DatabaseOpen); // the open logbook is untouched
        QCOMPARE(Bytes(open), before);
    }

    void newLogbookCopyFailure()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // One weapon and no session: the status bar counts 0 before the command.
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        // A path under folders that do not exist, so copying the template there fails.
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/pas/de/dossier/Nouveau.db"));
        form.ActionNewDataBase->trigger();
        // The current logbook was closed before the copy was tried, so the status count is cleared
        // as after a close.
        QCOMPARE(form.StatusSessions->text(), QString()); // as after closing
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{
                     QStringLiteral("Erreur de copie du fichier \"DataBaseScript.db\" vers sa nouvelle destination")});
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.dm.Connected());
        // The settings no longer name a logbook, so the next start opens none.
        QVERIFY(form.Settings().DBName.isEmpty());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
    }

    void newLogbookWithoutTemplate()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        // Points the scripts folder at a folder that does not exist, so the template cannot be
        // found.
        form.ScriptsDir = fx.dir.filePath(QStringLiteral("nulle-part/"));
        form.ActionNewDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral(
                     "Le fichier \"DataBaseScript.db\" n'a pas été trouvé dans le dossier des Scripts.\r\n"
                     "Une réinstallation du programme pourra réparer ce fichier.")});
        // No save dialog was shown: the command stops on the missing template before asking for a
        // name.
        QCOMPARE(fx.prompts.Texts(K::SaveFile), QStringList()); // stopped before the dialog
    }

    void openingANonLogbookClosesTheCurrentOne()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        const QString junk = fx.Logbooks() + QStringLiteral("/image.db");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of one letter and no SQLite header, so the file cannot be opened as a
        // database.
        f.write(QByteArray(4096, 'z'));
        f.close();
        fx.prompts.AnswerFile(junk);
        form.ActionOpenDatabase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur ouverture de la base de données")});
        QVERIFY(!form.DatabaseOpen);
        // The grid is back to its header row: the logbook with one weapon was closed.
        QCOMPARE(form.GridArmes->RowCount(), 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QVERIFY(form.Settings().DBName.isEmpty());
        QCOMPARE(form.StatusSessions->text(), QString()); // as after closing
        // Cancelling the dialog keeps what is open.
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        fx.prompts.AnswerCancel();
        form.ActionOpenDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        // Two rows: the header plus the one weapon.
        QCOMPARE(form.GridArmes->RowCount(), 2);
    }

    // The status bar counts the sessions of the logbook just opened, even one without a weapon
    // to show.
    void sessionCountFollowsTheOpenedLogbook_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("an empty logbook opened") << "open";
        QTest::newRow("a new logbook") << "new";
    }
    void sessionCountFollowsTheOpenedLogbook()
    {
        QFETCH(QString, command);
        TMainFixture fx;
        const QString full = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        // Seeds one weapon with index 1 and thirty sessions for it, all dated the pinned day. The
        // recursive query counts from 1 to 30, so F_tirs takes each of those values once and the
        // status bar has 30 to count.
        Exec(full, QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                                  "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) SELECT 1, %1, i FROM n;")
                       .arg(Jd(Clock::Today())));
        fx.WriteSettings(full);
        TMainForm &form = fx.Start();
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 30"));
        const QString empty = fx.Logbooks() + QStringLiteral("/Vide.db");
        fx.prompts.AnswerFile(empty);
        // The open row copies the template to the chosen path first; the new row leaves the path
        // absent so the command creates the file there.
        if (command == QLatin1String("open")) {
            CopyTemplate(fx.Logbooks(), QStringLiteral("Vide.db"));
            form.ActionOpenDatabase->trigger();
        } else {
            form.ActionNewDataBase->trigger();
        }
        QVERIFY(fx.prompts.Texts(K::Error).isEmpty());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Vide.db]"));
        // The empty logbook shows only the session grid's header row, and its count replaces the
        // 30 of the previous logbook.
        QCOMPARE(form.GridSessions->RowCount(), 1);
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        // And back to the full one.
        fx.prompts.AnswerFile(full);
        form.ActionOpenDatabase->trigger();
        // Switching back must count the full logbook again, not keep the 0.
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 30"));
    }

    void savingADatedCopy()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        const QString copy = fx.Logbooks() + QStringLiteral("/13122026-Club.db");
        fx.prompts.AnswerFile(copy);
        form.ActionSaveDataBase->trigger();
        // The suggested name is the pinned day written as day, month and four-digit year, a
        // hyphen, then the open logbook's name.
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("13122026-Club.db"));
        QCOMPARE(fx.prompts.Shown.front().request.Title, QStringLiteral("Enregistrer la base de données sous..."));
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La sauvegarde de la base de données est terminée.")});
        QVERIFY(Dump(copy).contains(QStringLiteral("CREATE TABLE T_SYSTEM")));
        // The copy has the same dump as the open logbook, schema and rows alike.
        QCOMPARE(Dump(copy), Dump(open));
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Club.db]"));
        // Still editable.
        QVERIFY(fx.dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('S')"), {},
                            QStringLiteral("Erreur : ")));
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_STANDS"), 1);

        // An existing copy is replaced only after Yes.
        fx.prompts.Clear();
        fx.prompts.AnswerFile(copy);
        fx.prompts.AnswerNo();
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("La base de données \" 13122026-Club.db \" existe déjà !\r\nRemplacer la "
                                            "base de données existante ?")});
        // After No the existing copy is unchanged and still has no stand; after Yes it is replaced
        // by the current state with its one stand.
        QCOMPARE(ScalarInt(copy, "SELECT COUNT(*) FROM T_STANDS"), 0);
        fx.prompts.AnswerFile(copy);
        fx.prompts.AnswerYes();
        form.ActionSaveDataBase->trigger();
        QCOMPARE(ScalarInt(copy, "SELECT COUNT(*) FROM T_STANDS"), 1);
    }

    void savingOntoTheOpenFileIsRefused()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // The open logbook's own path spelled with a '/./' segment: the check must see that both
        // spellings name the same file.
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/./Club.db"));
        form.ActionSaveDataBase->trigger();
        QCOMPARE(
            fx.prompts.Texts(K::Warning),
            QStringList{QStringLiteral("Le nom et l'emplacement choisi est celui de la base de données ouverte !")});
        QVERIFY(form.DatabaseOpen);
    }

    void savingACopyThatFails()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // A folder that does not exist, so the copy cannot be written.
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/absent/copie.db"));
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Impossible de sauvegarder la base de données.")});
        // No success message after the failure, and the open logbook stays connected.
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());
        QVERIFY(form.DatabaseOpen);
        QVERIFY(fx.dm.Connected());
    }

    // A second name for the open logbook is the open logbook: copying onto it would empty it.
    void savingOntoTheOpenLogbookByAnotherName_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hard link") << "hard link";
        QTest::newRow("symbolic link") << "symbolic link";
        QTest::newRow("folder reached through a link") << "folder link";
    }
    void savingOntoTheOpenLogbookByAnotherName()
    {
        QFETCH(QString, how);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QString other;
        if (how == QLatin1String("hard link")) {
            other = fx.Logbooks() + QStringLiteral("/CLUB.db");
            // ::link makes a second directory entry for the same file. The new name differs only
            // in case, so on a case-sensitive file system it is a distinct name for the same data.
            QCOMPARE(::link(QFile::encodeName(open).constData(), QFile::encodeName(other).constData()), 0);
        } else if (how == QLatin1String("symbolic link")) {
            other = fx.Logbooks() + QStringLiteral("/Raccourci.db");
            // A symbolic link to the open logbook under another name.
            QVERIFY(QFile::link(open, other));
        } else {
            // The logbooks folder itself is reached through a symbolic link, so the file name
            // matches but the folder path differs.
            QVERIFY(QFile::link(fx.Logbooks(), fx.dir.filePath(QStringLiteral("lien"))));
            other = fx.dir.filePath(QStringLiteral("lien/Club.db"));
        }
        const QByteArray before = Bytes(open);
        const QStringList entries = Entries(fx.Logbooks());
        fx.prompts.AnswerFile(other);
        fx.prompts.AnswerYes(); // were the replace question asked, the user would say Yes
        form.ActionSaveDataBase->trigger();
        // The size is compared before the contents, so a truncated logbook fails with a plain size
        // mismatch.
        QCOMPARE(QFileInfo(open).size(), before.size());
        QCOMPARE(
            fx.prompts.Texts(K::Warning),
            QStringList{QStringLiteral("Le nom et l'emplacement choisi est celui de la base de données ouverte !")});
        // The check must come before the replace question: the queued Yes is never used and no
        // copy is made.
        QVERIFY(fx.prompts.Texts(K::ConfirmYesCancel).isEmpty());
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());
        QCOMPARE(Bytes(open), before);
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 1);
        // No file was added to or left in the logbooks folder.
        QCOMPARE(Entries(fx.Logbooks()), entries);
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.GridArmes->RowCount(), 2);
    }

    // A write that fails part-way (a full disk) leaves every file as it was and no partial file.
    void copiesThatFailPartWayLeaveNoTrace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("dated copy over an older copy") << "save";
        QTest::newRow("new logbook from the template") << "new";
        QTest::newRow("copy of the sample") << "sample";
    }
    void copiesThatFailPartWayLeaveNoTrace()
    {
        QFETCH(QString, command);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        // The older copy the user keeps: one weapon fewer.
        const QString older = CopyTemplate(fx.Logbooks(), QStringLiteral("13122026-Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // The sample is copied into the data folder and the other commands write into the logbooks
        // folder; that is the folder searched for leftover files.
        const QString folder = command == QLatin1String("sample") ? form.Settings().Datas : fx.Logbooks();
        const QByteArray olderBytes = Bytes(older);
        const QStringList entries = Entries(folder);
        {
            // TFileSizeLimit limits the size of files written while it is in scope: 24 KiB lets
            // each copy start but not finish. Active is checked so the test cannot pass where the
            // limit was not set. The scope ends before the checks, so the reads below are not
            // limited.
            TFileSizeLimit limit(24 * 1024); // the logbooks are twice as large
            QVERIFY(limit.Active());
            if (command == QLatin1String("save")) {
                // The save row replaces the older copy: the answered Yes lets the write begin over
                // it.
                fx.prompts.AnswerFile(older);
                fx.prompts.AnswerYes();
                form.ActionSaveDataBase->trigger();
            } else if (command == QLatin1String("new")) {
                fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/Nouveau.db"));
                form.ActionNewDataBase->trigger();
            } else {
                form.ActionOpenSample->trigger();
            }
        }
        // The error expected for each row; the sample's message ends with the data folder.
        const QString expected =
            command == QLatin1String("save")  ? QStringLiteral("Impossible de sauvegarder la base de données.")
            : command == QLatin1String("new") ? QStringLiteral("Erreur de copie du fichier \"DataBaseScript.db\" vers "
                                                               "sa nouvelle destination")
                                              : QStringLiteral("Impossible de copier la base de données d'exemple dans "
                                                               "le dossier ") +
                                                    form.Settings().Datas;
        // The older copy keeps its size and bytes even though its replacement failed part-way.
        QCOMPARE(QFileInfo(older).size(), olderBytes.size());
        QCOMPARE(Bytes(older), olderBytes);
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{expected});
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());
        QCOMPARE(Entries(folder), entries);
        // quick_check answering ok shows the older copy is still a sound database.
        QCOMPARE(ScalarText(older, "PRAGMA quick_check"), QStringLiteral("ok"));
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 1);
        if (command == QLatin1String("save")) {
            QVERIFY(form.DatabaseOpen); // the open logbook is reconnected as after any copy
            QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Club.db]"));
        }
    }

    // Showing a logbook takes no lock: another program may write it meanwhile.
    void anIdleLogbookStaysWritableByOthers()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " +
                       Jd(QDate(2026, 5, 1)) + ", 10)");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // Two rows, the header plus the one session, so the sessions were read before the outside
        // write is tried.
        QCOMPARE(form.GridSessions->RowCount(), 2); // the view was read
        QCOMPARE(ExecElsewhere(open, "INSERT INTO T_STANDS (F_name) VALUES ('Dehors 1')"), SQLITE_OK);

        // Also after a copy is saved and the logbook reconnected, and after it is compacted.
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/copie.db"));
        form.ActionSaveDataBase->trigger();
        // Each click reads the view again after the command, the moment a read could leave a lock
        // held.
        form.GridArmesClick();
        QCOMPARE(ExecElsewhere(open, "INSERT INTO T_STANDS (F_name) VALUES ('Dehors 2')"), SQLITE_OK);
        form.ActionOptimiseDataBase->trigger();
        form.GridArmesClick();
        QCOMPARE(ExecElsewhere(open, "INSERT INTO T_STANDS (F_name) VALUES ('Dehors 3')"), SQLITE_OK);
        // Writes still go through.
        QVERIFY(fx.dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('Ici')"), {},
                            QStringLiteral("Erreur : ")));
        // Three stands written from outside plus this one.
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_STANDS"), 4);
    }

    // A lock or a damaged file may be brief or mended: the logbook is not opened but remembered.
    void aLockedOrDamagedLogbookIsRemembered_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");
        QTest::newRow("locked") << "locked"
                                << "La base de données « Club.db » est utilisée par un autre programme. Fermez-le "
                                   "puis réessayez.";
        QTest::newRow("column missing") << "damaged"
                                        << "Le carnet « Club.db » est endommagé ou incomplet : colonne absente de "
                                           "T_NOTES : F_image";
    }
    void aLockedOrDamagedLogbookIsRemembered()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        sqlite3 *other = nullptr;
        if (trouble == QLatin1String("locked")) {
            // BEGIN EXCLUSIVE on a second connection holds the lock for the whole start.
            QCOMPARE(sqlite3_open(QFile::encodeName(open).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            // Dropping a column the program expects makes the check made on opening fail.
            Exec(open, "ALTER TABLE T_NOTES DROP COLUMN F_image");
        }
        TMainForm &form = fx.Start();
        // Texts without a kind lists every prompt shown; the one message of the row must be the
        // only prompt.
        QCOMPARE(fx.prompts.Texts(), QStringList{message});
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.dm.Connected());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        // The settings still name the logbook, so the next start tries it again.
        QCOMPARE(form.Settings().DBName, open);
        // No backup of a file that failed its check.
        QVERIFY(!QFileInfo::exists(form.Settings().Datas + QStringLiteral("Sauvegardes")));
        // Stopping the window lets the next Start begin again with the same folders and settings.
        fx.Stop();

        // Once the other program lets go, or the file is mended, the next start opens it.
        if (other) {
            // The exclusive transaction is rolled back and its connection closed, releasing the
            // lock.
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        } else {
            Exec(open, "ALTER TABLE T_NOTES ADD COLUMN F_image TEXT");
        }
        fx.prompts.Clear();
        TMainForm &again = fx.Start();
        // With the lock gone or the column back, the second start shows no prompt and shows the
        // weapon.
        QVERIFY(fx.prompts.Shown.empty());
        QVERIFY(again.DatabaseOpen);
        QCOMPARE(again.GridArmes->RowCount(), 2);
    }

    void automaticBackupsKeepTheNewest()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        // Keep three backups of each logbook.
        WritePreferences(fx, "SauvegardesConservees=3\n");
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        QDir().mkpath(backups);
        // The identity the logbook's backup names carry, read from the file.
        const QString id = LogbookIdentity(open);
        // Older backups of this logbook; one of another logbook of the same name (another
        // identity), one whose name starts alike, and one written before backups carried an
        // identity: those three are never removed.
        const QStringList older = {QStringLiteral("Club_%1_2020-01-01_10-00-00.db").arg(id),
                                   QStringLiteral("Club_%1_2020-01-02_10-00-00.db").arg(id),
                                   QStringLiteral("Club_%1_2020-01-02_10-00-00_2.db").arg(id),
                                   QStringLiteral("Club_%1_2020-01-03_09-30-00.db").arg(id)};
        const QStringList foreign = {QStringLiteral("Club_0badcafe_2019-01-01_10-00-00.db"),
                                     QStringLiteral("Club_2_2020-01-01_10-00-00.db"),
                                     QStringLiteral("Club_2019-06-01_10-00-00.db")};
        // Each backup is a copy of the bare template: only the names matter here, not the
        // contents.
        for (const QString &name : older + foreign)
            CopyTemplate(backups, name);

        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.Settings().Datas + QStringLiteral("Sauvegardes/"), backups);
        // Four older backups plus the one made at start make five; keeping three removes the two
        // oldest, leaving the third and fourth older ones and the new one.
        QStringList kept = ClubBackups(backups, id);
        QCOMPARE(kept.size(), 3);
        QCOMPARE(QFileInfo(kept[0]).fileName(), older[2]);
        QCOMPARE(QFileInfo(kept[1]).fileName(), older[3]);
        // The new backup's name carries the real current day, not the pinned one.
        QVERIFY(QFileInfo(kept[2]).fileName().startsWith(QStringLiteral("Club_%1_").arg(id) +
                                                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd_"))));
        QCOMPARE(ScalarInt(kept[2], "SELECT COUNT(*) FROM T_ARMES"), 1); // the logbook as it was opened
        for (const QString &name : foreign)
            QVERIFY2(QFileInfo::exists(backups + name), qPrintable(name));

        // Opening it again, within the same second or not, makes one more and keeps three.
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        // Opening again makes a fourth backup of this identity and removes the oldest, so each
        // kept backup moves one place towards the front.
        const QStringList after = ClubBackups(backups, id);
        QCOMPARE(after.size(), 3);
        // This holds even within the same second, because the _2 suffix sorts after the name
        // without it.
        QCOMPARE(after[0], kept[1]);
        QCOMPARE(after[1], kept[2]);
        QVERIFY(fx.prompts.Texts(K::Error).isEmpty());
        // The three foreign backups survive both sweeps.
        for (const QString &name : foreign)
            QVERIFY2(QFileInfo::exists(backups + name), qPrintable(name));
    }

    // A count the preferences file holds but that cannot be read: the backup is made, none is
    // removed, the status bar says why once, and the user's text stays in the file.
    void unreadableBackupCountRemovesNothing_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("100000") << QByteArray("100000");
        QTest::newRow("1001") << QByteArray("1001");
        QTest::newRow("-1") << QByteArray("-1");
        QTest::newRow("abc") << QByteArray("abc");
    }
    void unreadableBackupCountRemovesNothing()
    {
        QFETCH(QByteArray, count);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        WritePreferences(fx, "SauvegardesConservees=" + count + "\n");
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        QDir().mkpath(backups);
        const QString id = LogbookIdentity(open);
        // Twelve backups, days 01 to 12 padded to two digits so that name order is date order.
        for (int day = 1; day <= 12; ++day)
            CopyTemplate(backups,
                         QStringLiteral("Club_%1_2020-01-%2_10-00-00.db").arg(id).arg(day, 2, 10, QLatin1Char('0')));

        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // Twelve plus the one made at start: none was removed.
        QCOMPARE(ClubBackups(backups, id).size(), 13);
        const QString said = form.statusBar()->currentMessage();
        // The status bar quotes the unreadable text as written in the file.
        QVERIFY2(said.contains(QStringLiteral("« ") + QString::fromLatin1(count) + QStringLiteral(" »")),
                 qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("aucune ancienne sauvegarde n'a été supprimée")));
        // Said once: opening again makes one more backup, silently.
        form.statusBar()->clearMessage();
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        // One more backup, still none removed, and no message this time.
        QCOMPARE(ClubBackups(backups, id).size(), 14);
        QVERIFY(form.statusBar()->currentMessage().isEmpty());
        // Stopping first, so anything the window writes to its files on stopping is already in the
        // file read below.
        fx.Stop();
        QFile prefs(QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg"));
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // The unreadable text is still in the preferences file, not replaced by a default.
        QVERIFY(prefs.readAll().contains("SauvegardesConservees=" + count));
    }

    // Only the instance holding the single-instance lock sweeps what killed backups, restores and
    // copies left, in the backup folder and beside the opened logbook; it removes its own
    // temporary files whatever their age, and nothing else.
    void startSweepsTheBackupFolder()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        const QString beside = fx.Logbooks() + QLatin1Char('/');
        QDir().mkpath(backups);
        // Names in the program's own temporary pattern, one with a journal suffix; all must go.
        const QStringList own = {QStringLiteral(".tavelrix-copie-AbC123.tmp"),
                                 QStringLiteral(".tavelrix-copie-AbC123.tmp-journal"),
                                 QStringLiteral(".tavelrix-copie-zz9ZZ9.tmp")};
        // Names close to that pattern: another prefix, a backup without identity, another .tmp
        // file, and the own prefix with .db instead of .tmp. All must stay.
        const QStringList others = {QStringLiteral(".Club.db.AbC123"), QStringLiteral("Club_2020-01-01_10-00-00.db"),
                                    QStringLiteral("lisez-moi.tmp"), QStringLiteral(".tavelrix-copie-AbC123.db")};
        // Each file is written in both folders just now, with one byte, so age plays no part in
        // what is removed.
        for (const QString &folder : {backups, beside})
            for (const QString &name : own + others) {
                QFile f(folder + name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("x");
            }
        TMainForm &form = fx.Start(); // as the tests build it: without the lock, nothing is swept
        for (const QString &folder : {backups, beside})
            for (const QString &name : own)
                QVERIFY(QFileInfo::exists(folder + name));
        // Called directly, so the sweep runs despite the missing lock.
        form.SweepBackupFolder();
        for (const QString &folder : {backups, beside}) {
            for (const QString &name : own)
                QVERIFY2(!QFileInfo::exists(folder + name), qPrintable(folder + name));
            for (const QString &name : others)
                QVERIFY2(QFileInfo::exists(folder + name), qPrintable(folder + name));
        }
        // The opened logbook itself is untouched by the sweep.
        QVERIFY(QFileInfo::exists(open));
    }

    // Restoring a backup through the window, with the keyboard, then undoing it by restoring the
    // backup of the state it replaced.
    void restoreABackupThenUndoIt()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        // Keep two backups, so the test can show the restore removes none.
        WritePreferences(fx, "SauvegardesConservees=2\n");
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        const QString id = LogbookIdentity(open);
        TMainForm &form = fx.Start(); // backs up the logbook with one weapon
        QCOMPARE(ClubBackups(backups, id).size(), 1);
        // Two more weapons after the start backup: the logbook now has three, the backup one.
        for (const char *sql : {"INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('C', 'D')",
                                "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('E', 'F')"})
            QVERIFY(fx.dm.Write(TWriteKind::Insert, QLatin1String(sql), {}, QStringLiteral("Erreur : ")));
        // Refills the weapon grid so it shows the three weapons: four rows with the header.
        form.FillWeaponGrid();
        QCOMPARE(form.GridArmes->RowCount(), 4);

        QStringList firstRow;
        bool focusOnList = false;
        // The answer records where the focus is and the four cells of the first data row, then
        // presses Return on the list.
        AnswerRestore([&](TFormRestaurer &r) {
            focusOnList = r.focusWidget() == r.GridSauvegardes;
            for (int c = 0; c < 4; ++c)
                firstRow << r.GridSauvegardes->Cells(c, 1);
            QTest::keyClick(r.GridSauvegardes, Qt::Key_Return); // the newest is chosen
        });
        fx.prompts.AnswerYes();
        form.ActionRestoreBackup->trigger();
        QVERIFY(focusOnList);
        // Cells 2 and 3 of the newest row read one weapon and zero sessions; cell 1 is a size in
        // Ko.
        QCOMPARE(firstRow.mid(2), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
        QVERIFY(firstRow[1].endsWith(QStringLiteral(" Ko")));
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel).size(), 1);
        QVERIFY(fx.prompts.Texts(K::ConfirmYesCancel)[0].startsWith(
            QStringLiteral("Remplacer le contenu du carnet « Club.db » par la sauvegarde « Club_%1_").arg(id)));
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.GridArmes->RowCount(), 2);
        // The open logbook is back to one weapon, shown as two grid rows.
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 1);
        // The state replaced was backed up first, and opening the restored logbook made none.
        const QStringList afterRestore = ClubBackups(backups, id);
        QCOMPARE(afterRestore.size(), 2);
        // The newest backup is the replaced state with three weapons; with the start backup that
        // makes two.
        QCOMPARE(ScalarInt(afterRestore.last(), "SELECT COUNT(*) FROM T_ARMES"), 3);

        // Undo: the newest backup is the state before the restore.
        AnswerRestore([](TFormRestaurer &r) {
            // The header plus two backups, the newest of which holds the three weapons.
            QCOMPARE(r.GridSauvegardes->RowCount(), 3);
            QCOMPARE(r.GridSauvegardes->Cells(2, 1), QStringLiteral("3"));
            // Row 1, the newest backup, chosen with the mouse this time.
            r.GridSauvegardes->SetRow(1);
            r.ButtonRestaurer->click();
        });
        fx.prompts.AnswerYes();
        form.ActionRestoreBackup->trigger();
        // The three weapons are back, shown as four grid rows.
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 3);
        QCOMPARE(form.GridArmes->RowCount(), 4);
        QVERIFY(fx.prompts.Texts(K::Error).isEmpty());
        // Even with a count of 2, no backup went: the restore removes none.
        QCOMPARE(ClubBackups(backups, id).size(), 3);

        // Escape, or No to the question, change nothing.
        AnswerRestore([](TFormRestaurer &r) { QTest::keyClick(&r, Qt::Key_Escape); });
        form.ActionRestoreBackup->trigger();
        // Restore is clicked but the question is answered No.
        AnswerRestore([](TFormRestaurer &r) { r.ButtonRestaurer->click(); });
        fx.prompts.AnswerNo();
        form.ActionRestoreBackup->trigger();
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 3);
        QCOMPARE(ClubBackups(backups, id).size(), 3);
    }

    // A damaged backup is refused with the open check's message; the logbook stays as it is.
    void aDamagedBackupIsNotRestored()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        // A count of 0 switches automatic backups off, so the start adds none and the folder holds
        // only the damaged backup.
        WritePreferences(fx, "SauvegardesConservees=0\n");
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        QDir().mkpath(backups);
        const QString name = QStringLiteral("Club_%1_2026-12-01_10-00-00.db").arg(LogbookIdentity(open));
        const QString damaged = CopyTemplate(backups, name);
        // The damaged backup lacks a whole table the program expects.
        Exec(damaged, "DROP TABLE T_NOTES");
        TMainForm &form = fx.Start();
        // Forgets any prompt shown during start, so only the restore's prompts are checked.
        fx.prompts.Clear();
        AnswerRestore([](TFormRestaurer &r) { r.ButtonRestaurer->click(); });
        form.ActionRestoreBackup->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Le carnet « ") + name +
                             QStringLiteral(" » est endommagé ou incomplet : table T_NOTES absente")});
        QVERIFY(fx.prompts.Texts(K::ConfirmYesCancel).isEmpty());
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_ARMES"), 1);
        // Still only the damaged file: the refused restore made no backup of its own.
        QCOMPARE(QDir(backups).entryList(QDir::Files).size(), 1);

        // No backup at all: said, and no window.
        QFile::remove(damaged);
        fx.prompts.Clear();
        form.ActionRestoreBackup->trigger();
        // The command ends in one information message; no answer for the restore window was
        // queued, so a window opening would have blocked the test.
        QCOMPARE(fx.prompts.Texts(K::Information).size(), 1);
        QVERIFY(
            fx.prompts.Texts(K::Information)[0].startsWith(QStringLiteral("Aucune sauvegarde du carnet « Club.db »")));
    }

    // A backup SQLite cannot read: the message says why in French, SQLite's words after it.
    void anUnreadableBackupIsNotRestored_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no T_SYSTEM") << "DROP TABLE T_SYSTEM"
                                     << "ce fichier n'est pas un carnet, ou il lui manque une table ou une colonne "
                                        "(SQLite : no such table: T_SYSTEM)";
        QTest::newRow("not a database") << "GARBAGE"
                                        << "ce fichier n'est pas un carnet, ni même une base de données SQLite "
                                           "(SQLite : file is not a database)";
    }
    void anUnreadableBackupIsNotRestored()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, reason);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        WritePreferences(fx, "SauvegardesConservees=0\n");
        const QString backups = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Sauvegardes/");
        QDir().mkpath(backups);
        const QString name = QStringLiteral("Club_%1_2026-12-01_10-00-00.db").arg(LogbookIdentity(open));
        const QString backup = CopyTemplate(backups, name);
        if (trouble == QLatin1String("GARBAGE")) {
            QFile f(backup);
            // Truncate clears the valid copy first, so the file holds only the 8192 bytes of one
            // letter and no SQLite header.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(8192, 'z'));
        } else {
            // The other row drops the table SQLite is asked to read.
            Exec(backup, trouble);
        }
        TMainForm &form = fx.Start();
        const QByteArray before = Bytes(open);
        fx.prompts.Clear();
        AnswerRestore([](TFormRestaurer &r) { r.ButtonRestaurer->click(); });
        form.ActionRestoreBackup->trigger();
        // The French reason follows the backup's name, with SQLite's own words in brackets at its
        // end.
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Le carnet « ") + name +
                                                         QStringLiteral(" » ne peut pas être lu : ") + reason});
        QVERIFY(fx.prompts.Texts(K::ConfirmYesCancel).isEmpty());
        QVERIFY(form.DatabaseOpen);
        // The open logbook keeps its bytes.
        QCOMPARE(Bytes(open), before);
    }

    // With another program reading, "Optimiser" fails; afterwards the logbook holds no lock once
    // the view is read again, so the other program can write as soon as it is done.
    void aFailedOptimiseLeavesNoLock()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " +
                       Jd(QDate(2026, 5, 1)) + ", 10)");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        sqlite3 *reader = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(open).constData(), &reader), SQLITE_OK);
        // BEGIN followed by a SELECT leaves a read transaction open on a second connection,
        // holding a shared lock while the optimise runs.
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM T_ARMES;", nullptr, nullptr, nullptr), SQLITE_OK);
        form.ActionOptimiseDataBase->trigger();
        QCOMPARE(
            fx.prompts.Texts(K::Error),
            QStringList{QStringLiteral("Une erreur s'est produite lors de l'optimisation de la base de données !")});
        // Both grids are read again after the failed optimise.
        form.GridArmesClick();
        form.GridSessionsClick();
        // The session still shows: the view reads normally after the failure.
        QCOMPARE(form.GridSessions->RowCount(), 2);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        // The failed optimise left no transaction open on the window's connection.
        QVERIFY(!fx.dm.TransactionActive());
        // Once the reader is done, an outside write goes through.
        QCOMPARE(ExecElsewhere(open, "INSERT INTO T_STANDS (F_name) VALUES ('Dehors')"), SQLITE_OK);
    }

    void automaticBackupsOffOrFailing_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("switched off") << QByteArray("SauvegardesConservees=0\n") << false;
        // No line at all: the count keeps its default and backups stay on.
        QTest::newRow("folder cannot be made") << QByteArray() << true;
    }
    void automaticBackupsOffOrFailing()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, blocked);
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        WritePreferences(fx, preferences);
        const QString datas = fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/");
        QDir().mkpath(datas);
        if (blocked) {
            // A file named like the backups folder, so the folder cannot be made.
            QFile f(datas + QStringLiteral("Sauvegardes")); // a file where the folder should be
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TMainForm &form = fx.Start();
        // The logbook opens all the same, without a message box.
        QVERIFY(form.DatabaseOpen);
        // No prompt at all: a failing backup does not stop the start with a message box.
        QVERIFY(fx.prompts.Shown.empty());
        QCOMPARE(QFileInfo(datas + QStringLiteral("Sauvegardes")).isFile(), blocked);
        QVERIFY(!QFileInfo(datas + QStringLiteral("Sauvegardes")).isDir());
        // The status bar explains only when the backup could not be made, not when backups are
        // off.
        QCOMPARE(form.statusBar()->currentMessage().startsWith(QStringLiteral("Sauvegarde automatique impossible")),
                 blocked);
    }

    void optimiseRecordsTheDay()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        form.ActionOptimiseDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La base de données a été optimisée avec succès !")});
        // F_datecompress holds the pinned day, in the form Jd writes it.
        QCOMPARE(ScalarText(open, "SELECT F_datecompress FROM T_SYSTEM"), Jd(QDate(2026, 12, 13)));
    }

    void closeAsksFirst()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // Picks entry 5 of the display list; closing must set it back to entry 4.
        form.ComboBoxAffiche->setCurrentIndex(5);
        // No to the question keeps the logbook open.
        fx.prompts.AnswerNo();
        form.ActionCloseDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        fx.prompts.AnswerYes();
        form.ActionCloseDatabase->trigger();
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.dm.Connected());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QCOMPARE(form.GridArmes->RowCount(), 1);
        // The display list is back to entry 4 and the weapon grid to its header row.
        QCOMPARE(form.ComboBoxAffiche->currentIndex(), 4);
        QVERIFY(form.Settings().DBName.isEmpty());
        // Commands that need a logbook now do nothing.
        fx.prompts.Clear();
        form.ActionSaveDataBase->trigger();
        form.ActionOptimiseDataBase->trigger();
        form.ActionCloseDatabase->trigger();
        // Not even a question was asked by any of the three commands.
        QVERIFY(fx.prompts.Shown.empty());
    }

    void menusEnableWhatApplies()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        // The click handler runs the enabling rules, so the items are read after it.
        form.MenuFilesClick();
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuSaveDataBase"));
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuCloseDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuNewDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuQuitter"));

        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " +
                       Jd(QDate(2026, 5, 1)) + ", 1), (1, " + Jd(QDate(2026, 5, 2)) + ", 2);");
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        form.MenuFilesClick();
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuSaveDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuOptimiseDataBase"));
        QVERIFY(form.CondW());
        QVERIFY(form.CondS());
        QVERIFY(!form.CondM());
        // Selecting session rows 1 and 2 makes two sessions selected, which CondM needs.
        form.GridSessions->SelectRange(1, 2);
        QVERIFY(form.CondM());
        form.MenuOutilsClick();
        QVERIFY(!ItemEnabled(form.MenuOutils, "MenuDbUpdater")); // only with no logbook open
    }

    void commandsEnabledByState_data()
    {
        QTest::addColumn<int>("state"); // which letter of each rule applies
        QTest::newRow("no logbook") << 0;
        QTest::newRow("logbook without weapon") << 1;
        QTest::newRow("weapon without session") << 2;
        QTest::newRow("session selected") << 3;
        QTest::newRow("two sessions selected") << 4;
    }
    void commandsEnabledByState()
    {
        QFETCH(int, state);
        TMainFixture fx;
        // State 0 writes no settings, so the window starts with no logbook open.
        if (state > 0) {
            const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Etats.db"));
            // Each state adds to the one before: a weapon from state 2 on, two sessions from state
            // 3 on.
            if (state >= 2)
                Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B')");
            if (state >= 3)
                Exec(db, "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " + Jd(QDate(2026, 5, 1)) +
                             ", 1), (1, " + Jd(QDate(2026, 5, 2)) + ", 2);");
            fx.WriteSettings(db);
        }
        TMainForm &form = fx.Start();
        // State 4 selects both session rows.
        if (state == 4)
            form.GridSessions->SelectRange(1, 2);
        // The state is what the row says.
        QCOMPARE(form.DatabaseOpen, state >= 1);
        QCOMPARE(form.GridArmes->Row() > 0, state >= 2);
        QCOMPARE(form.GridSessions->Row() > 0, state >= 3);

        QStringList wrong;
        QSet<QString> ruled;
        // Failures are collected, so one run lists every wrong item at once.
        for (const TRule &rule : kRules) {
            ruled << QLatin1String(rule.Item);
            auto *item = form.findChild<QAction *>(QLatin1String(rule.Item));
            // The rules run when a menu is about to show, so the item's parent must be a QMenu to
            // be checked.
            auto *menu = item ? qobject_cast<QMenu *>(item->parent()) : nullptr;
            if (!menu) {
                wrong << QStringLiteral("%1: no such menu item").arg(QLatin1String(rule.Item));
                continue;
            }
            emit menu->aboutToShow(); // where the rules run
            // The letter of this state in the rule's States string decides whether the item must
            // be enabled.
            if (item->isEnabled() != (rule.States[state] == 'x'))
                wrong << QStringLiteral("%1: %2").arg(QLatin1String(rule.Item), item->isEnabled()
                                                                                    ? QStringLiteral("enabled")
                                                                                    : QStringLiteral("disabled"));
        }
        // A command added to a menu gets its rule here too.
        for (QMenu *menu : form.findChildren<QMenu *>())
            if (menu->objectName().startsWith(QLatin1String("Menu")) ||
                menu->objectName().startsWith(QLatin1String("PopupMenu")))
                for (QAction *item : menu->actions())
                    if (!item->isSeparator() && !item->menu() && !ruled.contains(item->objectName()))
                        wrong << QStringLiteral("%1: no rule in this test").arg(item->objectName());
        // Every item listed with what was wrong, joined by semicolons.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void sampleOpensAsACopy()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.ActionOpenSample->trigger();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Exemple-Tavelrix.db]"));
        // The sample is copied into the data folder and that copy is what opens, without a prompt.
        QCOMPARE(form.Settings().DBName, form.Settings().Datas + QStringLiteral("Exemple-Tavelrix.db"));
        QVERIFY(form.GridArmes->RowCount() > 3);
        QVERIFY(fx.prompts.Shown.empty());
        // Changes stay in the copy, which opens again as it is.
        QVERIFY(
            fx.dm.Write(TWriteKind::Delete, QStringLiteral("DELETE FROM T_ARMES"), {}, QStringLiteral("Erreur : ")));
        form.ActionOpenSample->trigger();
        // Opening the sample again opens the changed copy, with only the header row left.
        QCOMPARE(form.GridArmes->RowCount(), 1);
        // The sample in the scripts folder still has its weapons.
        QVERIFY(ScalarInt(ScriptsDir() + QStringLiteral("Exemple-Tavelrix.db"), "SELECT COUNT(*) FROM T_ARMES") > 3);
    }

    void logbookRemovedWhileOpen()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        // The open logbook is removed from disk while the window has it open.
        QVERIFY(QFile::remove(open));
        // Reading the view and optimising are tried on the removed file before the copy is saved.
        form.GridArmesClick();
        form.ActionOptimiseDataBase->trigger();
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/copie.db"));
        form.ActionSaveDataBase->trigger();
        // The copy cannot be made and reconnecting fails: no logbook stays open.
        QVERIFY(fx.prompts.Texts(K::Error).contains(QStringLiteral("Impossible de reconnecter la base de données.")));
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
    }
};

// Builds a main that runs every slot of TstMainFiles; the moc include supplies the meta-object
// code of the Q_OBJECT class defined in this file.
QTEST_MAIN(TstMainFiles)
#include "tst_mainfiles.moc"
