/*
 * Qt Test suite for the options window `TFormOptions`, mostly opened from a running main window
 * through `ActionShowOptions`. Because the window is modal, `AnswerOptions` is always called
 * before the trigger. It queues the actions and the closing button, and the test reads the
 * captured values once the trigger returns. `TOptionsFixture` starts from a copied logbook with
 * one weapon and two sessions on consecutive days. The tests cover what is shown, the spin box
 * ranges, folder choices committed only by OK, the session sort order, and the count of kept
 * backups, which is stored in a preferences file separate from the settings.
 */
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formoptions.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Runs `act` on the options window once it shows, then OK or Cancel.
void AnswerOptions(const std::function<void(TFormOptions &)> &act, bool ok)
{
    // The timer fires inside the modal window's event loop. `act` and `ok` are captured by copy
    // because the lambda runs after this function has returned. Without a modal options window
    // there is nothing to answer, so `qFatal` ends the run.
    QTimer::singleShot(0, [=] {
        auto *form = qobject_cast<TFormOptions *>(QApplication::activeModalWidget());
        if (!form)
            qFatal("the options window is not shown");
        act(*form);
        (ok ? form->ButtonOk : form->ButtonCancel)->click();
    });
}

struct TOptionsFixture : TMainFixture {
    QString db;
    TOptionsFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Club.db"));
        // The two sessions fall on 1 and 2 January 2026 with 1 and 2 shots, so the first grid row
        // tells which sort order is in use.
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " +
                     Jd(QDate(2026, 1, 1)) + ", 1), (1, " + Jd(QDate(2026, 1, 2)) + ", 2);");
        // The settings written here make the main window open this logbook when started.
        WriteSettings(db);
    }
};
} // namespace

class TstFormOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        // The pinned date comes before every date used in the fixture and in the tests.
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void showsTheOpenLogbook()
    {
        TOptionsFixture fx;
        // The compaction date is shown in French day/month/year form, "05/03/2024".
        Exec(fx.db, "UPDATE T_SYSTEM SET F_datecompress = " + Jd(QDate(2024, 3, 5)));
        TMainForm &form = fx.Start();
        QString name, version, compressed;
        AnswerOptions(
            [&](TFormOptions &o) {
                name = o.EditDataBaseName->text();
                version = o.EditVersionDataBase->text();
                compressed = o.EditOptimisationDataBase->text();
                // Only the buttons change folders; the note size stays within 9 to 12.
                QVERIFY(o.FolderEdit("Photos_Notes")->isReadOnly());
                QVERIFY(o.EditDirDataBase->isReadOnly());
                // Values set outside 9..12 are clamped to the nearest bound: 20 gives 12 and 2
                // gives 9.
                o.SpinEditSizeNotes->setValue(20);
                QCOMPARE(o.SpinEditSizeNotes->value(), 12);
                o.SpinEditSizeNotes->setValue(2);
                QCOMPARE(o.SpinEditSizeNotes->value(), 9);
                // The click asks for the logbooks folder to be opened, which `prompts.Opened`
                // records.
                o.ButtonGoDirDB->click();
            },
            false);
        form.ActionShowOptions->trigger();
        QCOMPARE(name, fx.db);
        QCOMPARE(version, QStringLiteral("1.5"));
        QCOMPARE(compressed, QStringLiteral("05/03/2024"));
        QCOMPARE(fx.prompts.Opened, QStringList{fx.Logbooks()});
    }

    // A folder that no application shows is said, not passed over.
    void folderThatCannotBeShown()
    {
        TOptionsFixture fx;
        TMainForm &form = fx.Start();
        // When opening the folder fails, the window warns and names the folder.
        fx.prompts.OpenAppSucceeds = false;
        AnswerOptions([](TFormOptions &o) { o.ButtonGoDirDB->click(); }, false);
        form.ActionShowOptions->trigger();
        QCOMPARE(fx.prompts.Opened, QStringList{fx.Logbooks()});
        QCOMPARE(fx.prompts.Texts(K::Warning),
                 QStringList{QStringLiteral("Le dossier n'a pas pu être ouvert : ") + fx.Logbooks()});
    }

    // Each folder tab: rows 52 pixels apart, top to bottom, the last one whole within the tab.
    void folderRowsAre52PixelsApart_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("rows");
        QTest::newRow("reports") << "TabDirRapports" << 9;
        QTest::newRow("photos") << "TabDirPhotos" << 8;
    }
    // Rows are ordered by their vertical position within the tab, so the spacing check does not
    // depend on the order of `findChildren`.
    void folderRowsAre52PixelsApart()
    {
        QFETCH(QString, tab);
        QFETCH(int, rows);
        TFormOptions form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *page = form.findChild<QWidget *>(tab);
        QVERIFY(page);
        form.PageControlOptions->setCurrentWidget(page);
        // Lets pending events run after the tab change so the page's geometry is settled before
        // positions are measured.
        QApplication::processEvents();
        QList<QLineEdit *> edits = page->findChildren<QLineEdit *>();
        std::sort(edits.begin(), edits.end(), [page](QLineEdit *a, QLineEdit *b) {
            return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
        });
        QCOMPARE(int(edits.size()), rows);
        for (int i = 1; i < edits.size(); ++i)
            QCOMPARE(edits[i]->mapTo(page, QPoint()).y() - edits[i - 1]->mapTo(page, QPoint()).y(), 52);
        const auto buttons = page->findChildren<QPushButton *>();
        // Each button's bottom edge must lie within the page height, and a failure names the
        // button.
        for (QPushButton *b : buttons)
            QVERIFY2(b->mapTo(page, QPoint(0, b->height())).y() <= page->height(), qPrintable(b->objectName()));
    }

    void neverCompactedAndNoLogbook()
    {
        TOptionsFixture fx;
        TMainForm &form = fx.Start();
        QString compressed;
        AnswerOptions([&](TFormOptions &o) { compressed = o.EditOptimisationDataBase->text(); }, false);
        form.ActionShowOptions->trigger();
        // A logbook never compacted shows "Jamais".
        QCOMPARE(compressed, QStringLiteral("Jamais"));

        // Confirms the close prompt so the logbook really closes.
        fx.prompts.AnswerYes();
        form.ActionCloseDatabase->trigger();
        QString name, version;
        AnswerOptions(
            [&](TFormOptions &o) {
                name = o.EditDataBaseName->text();
                version = o.EditVersionDataBase->text();
                o.ButtonGoDirDB->click();
            },
            false);
        form.ActionShowOptions->trigger();
        QCOMPARE(name, QStringLiteral("Aucune base de données ouverte"));
        QCOMPARE(version, QString());
        // With no logbook open, the folder button opens nothing.
        QVERIFY(fx.prompts.Opened.isEmpty());
    }

    void foldersComeBackOnlyAfterOk()
    {
        TOptionsFixture fx;
        TMainForm &form = fx.Start();
        const QString before = form.Settings().Rapports_Armes;
        // The queued folder answer is used by the Rapports_Armes button, but Cancel then discards
        // it.
        fx.prompts.AnswerFile(QStringLiteral("/tmp/ailleurs/"));
        AnswerOptions([](TFormOptions &o) { o.FolderButton("Rapports_Armes")->click(); }, false);
        form.ActionShowOptions->trigger();
        QCOMPARE(fx.prompts.Texts(K::Folder),
                 QStringList{QStringLiteral("Sélectionner le dossier des rapports-Armes")});
        // The folder dialog starts from the current setting.
        QCOMPARE(fx.prompts.Shown.back().request.InitialDir, before);
        QCOMPARE(form.Settings().Rapports_Armes, before); // Cancel keeps the setting

        fx.prompts.AnswerFile(QStringLiteral("/tmp/ailleurs/"));
        // Queued answers are taken in order: the first folder button gets the path, and the second
        // gets Cancel, so its edit and setting stay as they were.
        fx.prompts.AnswerCancel(); // a cancelled folder dialog keeps the edit
        QString shown;
        AnswerOptions(
            [&](TFormOptions &o) {
                o.FolderButton("Photos_Graphiques")->click();
                shown = o.FolderEdit("Photos_Graphiques")->text();
                o.FolderButton("Rapports_Notes")->click();
                o.CheckExitAppli->setChecked(false);
            },
            true);
        form.ActionShowOptions->trigger();
        // The edit shows the path without its trailing separator, while the saved setting at 866
        // keeps it.
        QCOMPARE(shown, QStringLiteral("/tmp/ailleurs")); // as the dialog returns it, no separator
        QCOMPARE(form.Settings().Photos_Graphiques, QStringLiteral("/tmp/ailleurs/"));
        QVERIFY(form.Settings().Rapports_Notes.endsWith(QStringLiteral("Rapports/Notes/")));
        QVERIFY(!form.Settings().ExitAppli);
    }

    void sortOrderShowsAtOnce()
    {
        TOptionsFixture fx;
        TMainForm &form = fx.Start();
        // Column 4 of row 1 holds the shots of the first session shown: 1 in ascending order, 2 in
        // descending order. The new order appears right after OK, without reopening the logbook.
        QCOMPARE(form.GridSessions->Cells(4, 1), QStringLiteral("1"));
        AnswerOptions([](TFormOptions &o) { o.CheckBoxTriSesssionsAsc->setChecked(false); }, true);
        form.ActionShowOptions->trigger();
        QVERIFY(!form.Settings().TriSesssionsAsc);
        QCOMPARE(form.GridSessions->Cells(4, 1), QStringLiteral("2"));
    }

    // The automatic backups kept: shown, changed after OK only, stored in the preferences file and
    // never in the settings file.
    void backupsKeptAreAPreference()
    {
        TOptionsFixture fx;
        TMainForm &form = fx.Start();
        QCOMPARE(form.Preferences().SauvegardesConservees, std::optional<int>(10));
        int shown = -1, highest = -1;
        AnswerOptions(
            [&](TFormOptions &o) {
                shown = o.SpinEditSauvegardes->value();
                // Values outside the range are clamped: 100000 gives `kMaxBackups`, and -5 below
                // gives 0.
                o.SpinEditSauvegardes->setValue(100000);
                highest = o.SpinEditSauvegardes->value();
                o.SpinEditSauvegardes->setValue(3);
            },
            false);
        form.ActionShowOptions->trigger();
        QCOMPARE(shown, 10);
        QCOMPARE(highest, TFormOptions::kMaxBackups);
        QCOMPARE(form.Preferences().SauvegardesConservees, std::optional<int>(10)); // Cancel

        int lowest = -1;
        AnswerOptions(
            [&](TFormOptions &o) {
                o.SpinEditSauvegardes->setValue(-5);
                lowest = o.SpinEditSauvegardes->value();
                o.SpinEditSauvegardes->setValue(4);
            },
            true);
        form.ActionShowOptions->trigger();
        QCOMPARE(lowest, 0); // 0 switches them off
        QCOMPARE(form.Preferences().SauvegardesConservees, std::optional<int>(4));

        // The files are read only after `Stop()`, once the main window has saved its settings and
        // preferences.
        fx.Stop();
        // The preferences file sits in the same folder as the settings file.
        const QString prefs = QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg");
        QCOMPARE(TPreferences::Load(prefs).SauvegardesConservees, std::optional<int>(4));
        QFile cfg(fx.Cfg());
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QVERIFY(!cfg.readAll().contains("Sauvegardes"));
        // The next start shows it again.
        TMainForm &again = fx.Start();
        AnswerOptions([&](TFormOptions &o) { shown = o.SpinEditSauvegardes->value(); }, false);
        again.ActionShowOptions->trigger();
        QCOMPARE(shown, 4);
    }

    // An unreadable count shows as an empty field; OK keeps the file's text unless a number was
    // chosen, and 0 still switches the backups off.
    void unreadableBackupCountShowsEmpty_data()
    {
        // `stored` is the line the preferences file must hold after OK and `Stop()`.
        QTest::addColumn<int>("chosen"); // -1: left empty
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("left empty") << -1 << QByteArray("SauvegardesConservees=abc");
        QTest::newRow("a number typed") << 5 << QByteArray("SauvegardesConservees=5");
        QTest::newRow("zero typed") << 0 << QByteArray("SauvegardesConservees=0");
    }
    void unreadableBackupCountShowsEmpty()
    {
        QFETCH(int, chosen);
        QFETCH(QByteArray, stored);
        TOptionsFixture fx;
        const QString prefs = QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg");
        QDir().mkpath(QFileInfo(prefs).absolutePath());
        {
            QFile f(prefs);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes a count that cannot be read as a number before the main window starts.
            f.write("[Preferences]\nSauvegardesConservees=abc\n");
        }
        TMainForm &form = fx.Start();
        QString text;
        AnswerOptions(
            [&](TFormOptions &o) {
                text = o.SpinEditSauvegardes->text();
                // With -1 nothing is set, so OK must leave "abc" in the file as it was.
                if (chosen >= 0)
                    o.SpinEditSauvegardes->setValue(chosen);
            },
            true);
        form.ActionShowOptions->trigger();
        // The unreadable count shows as an empty field; blanks are trimmed before the comparison.
        QCOMPARE(text.trimmed(), QString());
        fx.Stop();
        QFile f(prefs);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll().contains(stored), stored.constData());
    }
};

QTEST_MAIN(TstFormOptions)
#include "tst_formoptions.moc"
