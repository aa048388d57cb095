// The About window, the pictures of the commands and where the shipped files are found.
#include "app/formapropos.h"
#include "app/installpaths.h"
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

using namespace TestLogbook;

namespace {
void Touch(const QString &path)
{
    // QFile does not create folders, so the parent path is made first; opening for writing then
    // leaves an empty file, which is all the lookups below need.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QImage Rendered(const QIcon &icon)
{
    // A fixed 32×32 size lets two icons be compared as plain images, pixel by pixel.
    return icon.pixmap(QSize(32, 32)).toImage();
}

// A drawn picture covers a fair part of its square; a missing one (no resource, no SVG engine) is
// empty or transparent.
bool IsDrawn(const QImage &image)
{
    // Counts pixels more than half opaque; at 32×32 that is 1024 pixels, so more than 1024 / 10 =
    // 102 of them must be drawn.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += image.pixelColor(x, y).alpha() > 128;
    return opaque > image.width() * image.height() / 10;
}

// Runs the About command and hands the shown window to check, then closes it with Escape.
void WithAbout(TMainForm &form, const std::function<void(TFormAPropos *)> &check)
{
    // The zero-delay timer fires only once trigger is running the window's modal loop, so
    // activeModalWidget finds it; if nothing modal is up, seen stays false and the test fails
    // after trigger returns.
    bool seen = false;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<TFormAPropos *>(QApplication::activeModalWidget());
        if (!about)
            return;
        seen = true;
        check(about);
        QTest::keyClick(about, Qt::Key_Escape);
        // Checked straight after the key press, so Escape must hide the window at once, not later.
        closed = !about->isVisible();
    });
    form.ActionAbout->trigger();
    QVERIFY(seen);
    QVERIFY(closed);
}
} // namespace

class TstAPropos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Pins the locale and Clock's today before any test, so the French texts compared below
        // come out the same on every run.
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void programFileIsFoundBesideOrInstalled_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");
        // Only the file beside the program: it is used as is.
        QTest::newRow("build folder") << true << false << "bin/Tavelrix-Notice.pdf";
        // Only share/tavelrix/ under the parent of bin/: the installed place is chosen.
        QTest::newRow("installed") << false << true << "share/tavelrix/Tavelrix-Notice.pdf";
        QTest::newRow("both: beside wins") << true << true << "bin/Tavelrix-Notice.pdf";
        // With neither file present the beside path is still returned, so the caller gets a path
        // it can report as not found.
        QTest::newRow("neither: the usual place") << false << false << "bin/Tavelrix-Notice.pdf";
    }
    void programFileIsFoundBesideOrInstalled()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        if (beside)
            Touch(dir.filePath(QStringLiteral("bin/Tavelrix-Notice.pdf")));
        if (installed)
            Touch(dir.filePath(QStringLiteral("share/tavelrix/Tavelrix-Notice.pdf")));
        // The first argument is the program's folder with a trailing slash, as the window passes
        // it.
        QCOMPARE(ProgramFile(dir.filePath(QStringLiteral("bin")) + '/', QStringLiteral("Tavelrix-Notice.pdf")),
                 dir.filePath(expected));
    }

    void helpOpensTheInstalledManual()
    {
        // An installed layout: bin/ with nothing beside the program, share/tavelrix/ with the files.
        TMainFixture fx;
        // bin/ gets no files of its own, so every lookup has to fall through to share/tavelrix/.
        const QString bin = fx.dir.filePath(QStringLiteral("prefix/bin"));
        QDir().mkpath(bin);
        const QString manual = fx.dir.filePath(QStringLiteral("prefix/share/tavelrix/Tavelrix-Notice.pdf"));
        Touch(manual);
        QDir().mkpath(fx.dir.filePath(QStringLiteral("prefix/share/tavelrix/Scripts")));
        TMainForm form(bin, fx.Cfg(), fx.Docs());
        // The Scripts folder is resolved the same way as the manual: beside bin/ is empty, so the
        // installed one is chosen.
        QCOMPARE(form.ScriptsDir, fx.dir.filePath(QStringLiteral("prefix/share/tavelrix/Scripts/")));
        form.ActionHelp->trigger();
        // fx.prompts records what the window opened instead of launching a viewer, so the exact
        // path can be compared.
        QCOMPARE(fx.prompts.Opened, QStringList{manual});
        QVERIFY(fx.prompts.Texts(TScriptedPrompts::Kind::Information).isEmpty());

        // Gone from both places: the not-found message, nothing opened.
        QFile::remove(manual);
        // Cleared so the second trigger is judged on its own record alone.
        fx.prompts.Clear();
        form.ActionHelp->trigger();
        QVERIFY(fx.prompts.Opened.isEmpty());
        QCOMPARE(fx.prompts.Texts(TScriptedPrompts::Kind::Information),
                 QStringList{QStringLiteral("Fichier de la documentation introuvable")});
    }

    void aboutShowsVersionLibrariesAndPlaces()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        WithAbout(form, [&](TFormAPropos *about) {
            QCOMPARE(about->LabelVersion->text(), QStringLiteral("Version " TAVELRIX_VERSION));
            // Guards against an empty version macro, which would make the label comparison above
            // nearly meaningless.
            QVERIFY(!QStringLiteral(TAVELRIX_VERSION).isEmpty());
            // Run-time versions, as loaded, not as built against.
            const QString libs = about->LabelBibliotheques->text();
            QVERIFY2(libs.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), qPrintable(libs));
            QVERIFY2(libs.contains(QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion())),
                     qPrintable(libs));
            QVERIFY(about->LabelLicence->text().contains(QStringLiteral("GPL-3.0-or-later")));
            const QString places = about->LabelFichiers->text();
            // With no logbook open, the places label says so instead of giving a path.
            QVERIFY2(places.contains(QStringLiteral("Carnet : aucun carnet ouvert")), qPrintable(places));
            QVERIFY2(places.contains(fx.Cfg()), qPrintable(places));
            // Both the settings file and the data folder must be named, so a user can find them
            // from the About window.
            QVERIFY2(places.contains(form.Settings().Datas), qPrintable(places));
            QVERIFY(!about->ImageLogo->pixmap().isNull());
            // Enter or Escape close it at once.
            QCOMPARE(about->focusWidget(), about->ButtonFermer);
            QVERIFY(about->ButtonFermer->isDefault());
        });
    }

    void aboutNamesTheOpenLogbook()
    {
        TMainFixture fx;
        // The copied logbook is written into the settings before Start, so the window opens it as
        // a saved logbook.
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        WithAbout(form, [&](TFormAPropos *about) {
            QVERIFY2(about->LabelFichiers->text().contains(QStringLiteral("Carnet : ") + db),
                     qPrintable(about->LabelFichiers->text()));
        });
        // The button closes it too.
        bool closed = false;
        // A second run of the same window, this time closed with a mouse click on the close button
        // instead of Escape.
        QTimer::singleShot(0, [&] {
            auto *about = qobject_cast<TFormAPropos *>(QApplication::activeModalWidget());
            if (!about)
                return;
            QTest::mouseClick(about->ButtonFermer, Qt::LeftButton);
            closed = !about->isVisible();
        });
        form.ActionAbout->trigger();
        QVERIFY(closed);
    }

    void toolBarPicturesAreDrawnAndDistinct()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        // The panel is looked up by its object name as written; only its direct children are
        // taken, so buttons nested deeper are not counted.
        const QList<QToolButton *> buttons = form.findChild<QWidget *>(QStringLiteral("PanelTooBar"))
                                                 ->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        // The count is a floor, so adding buttons keeps the test valid; with exactly 14 buttons
        // the loop makes 91 pair comparisons.
        QVERIFY(buttons.size() >= 14);
        for (int i = 0; i < buttons.size(); ++i) {
            QToolButton *a = buttons[i];
            QVERIFY2(!a->toolTip().trimmed().isEmpty(), qPrintable(a->objectName()));
            const QImage ia = Rendered(a->icon());
            QVERIFY2(IsDrawn(ia), qPrintable(a->objectName() + QStringLiteral(" has no picture")));
            // Each button is a different kind of command: no two share a picture.
            for (int j = i + 1; j < buttons.size(); ++j)
                QVERIFY2(ia != Rendered(buttons[j]->icon()),
                         qPrintable(a->objectName() + QStringLiteral(" and ") + buttons[j]->objectName()));
        }
    }

    void menusShowTheCommandsPictures_data()
    {
        // Each row names a menu, one entry in it, and the action whose picture that entry must
        // show.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("action");
        QTest::newRow("weapon menu") << "MenuArmes"
                                     << "MenuAddArme"
                                     << "ActionAddArme";
        QTest::newRow("session menu") << "MenuSession"
                                      << "MenuDellSession"
                                      << "ActionDellSession";
        QTest::newRow("files menu export") << "MenuFiles"
                                           << "MenuExportCSV"
                                           << "ActionExportSessionsCSV";
        QTest::newRow("weapon pop-up") << "PopupMenuGridArme"
                                       << "PopupMenuPhotoArme"
                                       << "ActionShowPhotoArme";
        QTest::newRow("session pop-up") << "PopupMenuSessions"
                                        << "PopupMenuInfoMunitions"
                                        << "ActionShowMunitionsInfos";
        QTest::newRow("help") << "MenuAide"
                              << "MenuAbout"
                              << "ActionAbout";
    }
    void menusShowTheCommandsPictures()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, action);
        TMainFixture fx;
        TMainForm &form = fx.Start();
        auto *m = form.findChild<QMenu *>(menu);
        QVERIFY(m);
        QAction *entry = nullptr;
        // Every entry is scanned; if two share the name, the last one is kept.
        for (QAction *a : m->actions())
            if (a->objectName() == item)
                entry = a;
        QVERIFY(entry);
        auto *source = form.findChild<QAction *>(action);
        QVERIFY(!entry->icon().isNull());
        // Compared as rendered images, so an entry carrying its own copy of the action's picture
        // passes as well as one sharing it.
        QCOMPARE(Rendered(entry->icon()), Rendered(source->icon()));
    }

    void programPictureIsCompiledIn()
    {
        // Read straight from the compiled-in resources, so no installed file plays any part.
        const QIcon icon(QStringLiteral(":/icons/tavelrix.svg"));
        // Drawn sharp at every size the desktop asks for, from the one SVG source.
        for (int size : {16, 48, 256}) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            // An exact size proves the SVG was drawn at that size rather than a smaller bitmap
            // being handed back.
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(IsDrawn(image));
        }
    }
};

QTEST_MAIN(TstAPropos)
#include "tst_apropos.moc"
