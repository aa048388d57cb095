/*
 * Qt Test cases that drive the main window through starting, quitting and reopening. Each case
 * builds a TMainFixture, which supplies folders, a settings file and scripted prompts, and calls
 * Start to get the form. The cases check the form's widgets and the text of the settings file, and
 * of the preferences file kept beside it, which they read only after Stop. The date is pinned to
 * 15 March 2026 and the French locale is pinned once for the whole run, so captions and default
 * periods stay stable. The last case starts the built program as a second process while a lock
 * file is held.
 */
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formoptions.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Returns the whole file as UTF-8 text, or an empty string when it can't be opened, so a missing
// file fails the startsWith and contains checks that follow instead of raising an error.
QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TstMainStart : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every case; the clock stays pinned for the whole file, so "L'année en
    // cours" and every period computed at start refer to 2026.
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // No settings are written first, so this is a first start: no logbook, the data folder under
    // the fixture's documents folder, the current-year period, and a settings file that Stop fills
    // with every key in a fixed order.
    void firstRunSettlesFoldersAndWritesEveryKey()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.Settings().Datas, fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/"));
        QVERIFY(QFileInfo(form.Settings().Photos_Graphiques).isDir());
        QCOMPARE(form.findChild<QComboBox *>("ComboBoxAffiche")->currentText(), QStringLiteral("L'année en cours"));
        fx.Stop();
        const QString cfg = ReadAll(fx.Cfg());
        // DBName is empty because nothing was opened; checking both the start and the end of the
        // text pins the order of the keys, not just their presence.
        QVERIFY(cfg.startsWith(QStringLiteral("[Application]\nDBName=\nDatas=") + fx.Docs()));
        QVERIFY(cfg.contains(QStringLiteral("Rapports_Stands=") + fx.Docs() +
                             QStringLiteral("/Fichiers-Tavelrix/Rapports/Stands de tir/\n")));
        QVERIFY(cfg.endsWith(QStringLiteral("TriSesssionsAsc=1\nExitAppli=1\nSizeNotes=9\n")));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void reopensTheLastLogbook()
    {
        TMainFixture fx;
        // Weapon 2 has rank A and weapon 1 rank B, so the list puts CZ first; row 0 is the title
        // row, hence 3 rows for 2 weapons and the selection on row 1.
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(db,
             "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang) VALUES (1,'Tikka','T3x','B'),(2,'CZ','457','A');"
             "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (2, " +
                 Jd(QDate(2026, 2, 1)) + ", 30);");
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Club.db]"));
        QCOMPARE(form.GridArmes->RowCount(), 3);
        QCOMPARE(form.GridArmes->Row(), 1);
        QCOMPARE(form.GridArmes->Cells(0, 1), QStringLiteral("CZ - 457")); // rank A first
        // One session for the selected weapon gives 2 rows: the title row plus the session.
        QCOMPARE(form.GridSessions->RowCount(), 2);
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 1"));
        fx.Stop();
        // Stop wrote the opened path back as DBName, and the second Start on the same fixture
        // reads that file, so the logbook opens again.
        QVERIFY(ReadAll(fx.Cfg()).contains(QStringLiteral("DBName=") + db + '\n'));
        // A second start reopens it too.
        TMainForm &again = fx.Start();
        QVERIFY(again.DatabaseOpen);
    }

    void refusedLogbookIsForgotten()
    {
        TMainFixture fx;
        // The logbook reports version 1.4, which the form refuses with exactly one warning; unlike
        // a missing file, the refused path is blanked in the settings saved at Stop.
        const QString db = MakeVersion14(fx.Logbooks());
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QCOMPARE(fx.prompts.Texts(K::Warning).size(), 1);
        QVERIFY(fx.prompts.Texts(K::Warning).first().contains(QStringLiteral("Version de la base : 1.4")));
        fx.Stop();
        QVERIFY(ReadAll(fx.Cfg()).startsWith(QStringLiteral("[Application]\nDBName=\n")));
    }

    void missingLogbookIsKept()
    {
        TMainFixture fx;
        // A path to a file that doesn't exist opens nothing and asks nothing, yet DBName keeps the
        // path.
        const QString gone = fx.Logbooks() + QStringLiteral("/Parti.db");
        fx.WriteSettings(gone);
        TMainForm &form = fx.Start();
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(fx.prompts.Shown.empty());
        QCOMPARE(form.Settings().DBName, gone);
    }

    void quitAsksFirst()
    {
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks());
        // With true as the second argument the quit action asks first; quitWithoutQuestion passes
        // false and no prompt appears.
        fx.WriteSettings(db, true);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // Answers are queued before the action runs because the scripted prompts answer in turn;
        // No leaves the window shown and the connection open.
        fx.prompts.AnswerNo();
        form.ActionQuitter->trigger();
        QVERIFY(form.isVisible());
        QVERIFY(form.DatabaseOpen);
        QVERIFY(fx.dm.Connected());
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("Etes-vous sûr(e) de vouloir quitter Tavelrix ?")});
        // Yes closes the window and disconnects the data module.
        fx.prompts.AnswerYes();
        form.ActionQuitter->trigger();
        QVERIFY(!form.isVisible());
        QVERIFY(!fx.dm.Connected());
    }

    void quitWithoutQuestion()
    {
        TMainFixture fx;
        fx.WriteSettings(QString(), false);
        TMainForm &form = fx.Start();
        form.close();
        QVERIFY(!form.isVisible());
        QVERIFY(fx.prompts.Shown.empty());
    }

    // Where the user was comes back at the next start; a weapon gone since falls back to the first.
    void remembersWhereTheUserWas_data()
    {
        // The case runs twice: once with the stored weapon still in the logbook, once with it
        // deleted between the two starts.
        QTest::addColumn<bool>("weaponDeleted");
        QTest::newRow("weapon still there") << false;
        QTest::newRow("weapon deleted meanwhile") << true;
    }
    void remembersWhereTheUserWas()
    {
        QFETCH(bool, weaponDeleted);
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(db,
             QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang) VALUES (1, 'Tikka', 'T3x', 'B'), "
                            "(2, 'CZ', '457', 'A');"
                            "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs, F_score) VALUES (1, %1, 30, 90), "
                            "(1, %2, 20, 95), (1, %3, 10, 80);")
                 .arg(Jd(QDate(2024, 2, 1)), Jd(QDate(2026, 2, 1)), Jd(QDate(2026, 3, 1))));
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        // With no preferences file yet, the first start opens maximized.
        QVERIFY(form.isMaximized()); // nothing stored yet
        QVERIFY(form.SelectWeapon(1));
        form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::Tout));
        form.CheckBoxTriScore->click();
        // The window leaves the maximized state before the resize, and processEvents lets each
        // geometry change take effect before the splitter sizes are set and read back.
        form.setWindowState(Qt::WindowNoState);
        form.resize(1200, 700);
        QApplication::processEvents();
        form.SplitterMain->setSizes({400, 800});
        QApplication::processEvents();
        // The sizes are read back rather than taken as 400/800, since the splitter may adjust what
        // it was given.
        const QList<int> sizes = form.SplitterMain->sizes();
        form.close();
        fx.Stop();
        const QString cfg = ReadAll(fx.Cfg());
        // These six keys belong to the preferences file beside the settings file, so each must be
        // absent from the settings text.
        for (const char *key :
             {"ArmeSelectionnee", "Periode", "TriMeilleurScore", "Fenetre", "Maximisee", "Separateurs"})
            QVERIFY2(!cfg.contains(QLatin1String(key)), key); // never in the settings file
        const QString prefsFile = TPreferences::FileNameBeside(fx.Cfg());
        const QString prefs = ReadAll(prefsFile);
        QVERIFY(prefs.startsWith(QStringLiteral("[Preferences]")));
        QVERIFY(prefs.contains(QStringLiteral("ArmeSelectionnee=1\n")));
        // 5 is the index of TPeriod::Tout, the period chosen in the combo box above.
        QVERIFY(prefs.contains(QStringLiteral("Periode=5\n")));
        QVERIFY(prefs.contains(QStringLiteral("TriMeilleurScore=1\n")));
        QVERIFY(prefs.contains(QStringLiteral("Maximisee=0\n")));
        // The weapon is deleted after Stop and before the next Start, so the stored
        // ArmeSelectionnee=1 no longer matches any row.
        if (weaponDeleted)
            Exec(db, "DELETE FROM T_ARMES WHERE F_idx = 1");

        TMainForm &again = fx.Start();
        QApplication::processEvents();
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.size(), QSize(1200, 700));
        // Only the first pane's width is compared.
        QCOMPARE(again.SplitterMain->sizes().value(0), sizes.value(0)); // the weapon side's width
        QCOMPARE(again.ComboBoxAffiche->currentIndex(), int(TPeriod::Tout));
        QVERIFY(again.CheckBoxTriScore->isChecked());
        // Weapon 1 (rank B) sits on row 2 after CZ; once it is deleted, the selection falls back
        // to row 1, CZ.
        QCOMPARE(again.GridArmes->Row(), weaponDeleted ? 1 : 2);
        QCOMPARE(again.LabelTitleSession->text(),
                 weaponDeleted ? QStringLiteral("CZ - 457") : QStringLiteral("Tikka - T3x"));
        // With ascending order from the settings and the score sort checked, row 1 holds the
        // lowest score, 80.
        if (!weaponDeleted) // every period, best score first
            QCOMPARE(again.GridSessions->Cells(5, 1), QStringLiteral("80"));
        QVERIFY(fx.prompts.Shown.empty());
    }

    // Opening another logbook later keeps the rules of an open: the default period.
    void preferencesOnlyAtStart()
    {
        // Preferences saved before Start with Periode set to Tout are applied at Start, but
        // opening the same logbook through the menu brings back the current-year period.
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(db);
        TPreferences p;
        p.Periode = int(TPeriod::Tout);
        QVERIFY(p.Save(TPreferences::FileNameBeside(fx.Cfg())));
        TMainForm &form = fx.Start();
        QCOMPARE(form.ComboBoxAffiche->currentIndex(), int(TPeriod::Tout));
        // AnswerFile scripts the path the open dialog returns.
        fx.prompts.AnswerFile(db);
        form.ActionOpenDatabase->trigger();
        QCOMPARE(form.ComboBoxAffiche->currentIndex(), int(TPeriod::AnneeEnCours));
    }

    // With no logbook open the session area shows the way; each button runs its command and
    // the grid comes back once a logbook is open.
    void welcomeWithoutLogbook_data()
    {
        // Each row names a button on the welcome panel, its caption and the file name expected in
        // the title; the sample button is given no scripted file and opens its own logbook.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::newRow("create") << "ButtonCreerCarnet"
                                << "Créer un carnet"
                                << "Nouveau.db";
        QTest::newRow("open") << "ButtonOuvrirCarnet"
                              << "Ouvrir un carnet"
                              << "Club.db";
        QTest::newRow("sample") << "ButtonOuvrirExemple"
                                << "Ouvrir le carnet d'exemple"
                                << "Exemple-Tavelrix.db";
    }
    void welcomeWithoutLogbook()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        TMainFixture fx;
        // The logbook is copied but WriteSettings is never called, so Start opens nothing and the
        // sessions stack shows the welcome panel.
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        TMainForm &form = fx.Start();
        QCOMPARE(form.StackSessions->currentWidget(), form.PanelBienvenue);
        QVERIFY(form.PanelBienvenue->isVisibleTo(&form));
        auto *b = form.PanelBienvenue->findChild<QPushButton *>(button);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        // Create gets a path that doesn't exist yet under the logbooks folder; open gets the
        // copied Club.db.
        if (opened == QLatin1String("Nouveau.db"))
            fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/Nouveau.db"));
        else if (opened == QLatin1String("Club.db"))
            fx.prompts.AnswerFile(db);
        b->click();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [%1]").arg(opened));
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(form.StackSessions->currentWidget(), static_cast<QWidget *>(form.GridSessions));
        // Closing the logbook brings the welcome back.
        fx.prompts.AnswerYes();
        // Closing the logbook asks a question, answered Yes here, before the stack returns to the
        // welcome panel.
        form.ActionCloseDatabase->trigger();
        QCOMPARE(form.StackSessions->currentWidget(), form.PanelBienvenue);
    }

    // The warning share is an option, kept in the preferences file.
    void warningShareFromTheOptions()
    {
        // The copper limit is 100 and the first session's day counts as a cleaning, so 80 shots
        // are counted: 80 % of the limit, under the default 90 % share and over the 75 % set
        // below.
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_maxtirdecuivrant) VALUES (1, 'Tikka', 'T3x', 100);"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " +
                     Jd(QDate(2026, 2, 1)) + ", 5), (1, " + Jd(QDate(2026, 3, 1)) + ", 80);");
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(!form.LabelMaxDecuivrant->isVisibleTo(&form)); // 80 % of the limit, warning from 90 %
        int shown = -1;
        // The options window is modal, so trigger blocks inside it; the zero-delay timer runs in
        // that window's event loop, reads the shown share, sets 75 and presses OK, and it aborts
        // the run if the active modal widget is not a TFormOptions.
        QTimer::singleShot(0, [&shown] {
            auto *options = qobject_cast<TFormOptions *>(QApplication::activeModalWidget());
            if (!options)
                qFatal("the options window is not shown");
            shown = options->SpinEditAlerteEntretien->value();
            options->SpinEditAlerteEntretien->setValue(75);
            options->ButtonOk->click();
        });
        form.ActionShowOptions->trigger();
        QCOMPARE(shown, 90);
        QVERIFY(form.LabelMaxDecuivrant->isVisibleTo(&form)); // at once
        QCOMPARE(form.LabelMaxDecuivrant->property("alerte").toString(), QStringLiteral("orange"));
        fx.Stop();
        QVERIFY(
            ReadAll(TPreferences::FileNameBeside(fx.Cfg())).contains(QStringLiteral("AlerteEntretienPourcent=75\n")));
        // The share is written only to the preferences file, never to the settings file.
        QVERIFY(!ReadAll(fx.Cfg()).contains(QStringLiteral("AlerteEntretienPourcent")));
    }

    void secondStartEndsSilently()
    {
        QTemporaryDir runtime;
        // The runtime folder is made owner-only, the permissions QStandardPaths expects of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QLockFile lock(runtime.path() + QStringLiteral("/Tavelrix_MUTEX.lock"));
        // This process takes the lock first, with no wait, so the program started next finds it
        // held.
        QVERIFY(lock.tryLock(0));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child's runtime and config folders both point into the temporary folder, so its lock
        // file and any settings it writes can be checked here.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path() + QStringLiteral("/cfg"));
        // The offscreen platform lets the child start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        second.start(QStringLiteral(TAVELRIX_BINARY_DIR "/tavelrix"), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // No settings file under the child's config folder means it ended before any window ran,
        // and exit code 0 means it ended without an error.
        QVERIFY(!QFile::exists(runtime.path() + QStringLiteral("/cfg/tavelrix/Tavelrix.cfg"))); // no window ran
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the modal dialogs need.
QTEST_MAIN(TstMainStart)
#include "tst_mainstart.moc"
