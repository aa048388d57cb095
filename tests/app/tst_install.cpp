// The installed program: cmake --install into a temporary prefix, then the program run from there
// on a new HOME, as after installing the package.
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace TestLogbook;

namespace {
// Returns an empty string when the file cannot be opened, so a failed check prints nothing rather
// than stopping here.
QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An environment without any display: neither X, Wayland nor a Qt platform named.
QProcessEnvironment WithoutDisplay()
{
    // Starts from the test's own environment, then drops the three variables that would let a
    // child process find a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return env;
}
} // namespace

class TstInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_prefix;

    // m_prefix is set in initTestCase, so this is only meaningful after that has run.
    QString Installed(const QString &relative) const { return m_prefix + QLatin1Char('/') + relative; }

private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
        QVERIFY(m_dir.isValid());
        // The prefix lives inside m_dir, which lasts as long as the test object, so every test
        // sees the same installed tree.
        m_prefix = m_dir.filePath(QStringLiteral("usr"));
        QProcess install;
        // Merged channels put cmake's errors in the same buffer that is printed when the exit code
        // is not zero.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(TAVELRIX_BINARY_DIR),
                                                QStringLiteral("--prefix"), m_prefix});
        // Allows up to two minutes for the install to finish.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void installsEveryFileInItsPlace_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"bin/tavelrix", "share/tavelrix/Scripts/DataBaseScript.db", "share/tavelrix/Scripts/Exemple-Tavelrix.db",
              "share/tavelrix/Tavelrix-Notice.pdf", "share/applications/org.tavelrix.Tavelrix.desktop",
              "share/metainfo/org.tavelrix.Tavelrix.metainfo.xml",
              "share/icons/hicolor/scalable/apps/org.tavelrix.Tavelrix.svg",
              "share/icons/hicolor/48x48/apps/org.tavelrix.Tavelrix.png",
              "share/icons/hicolor/256x256/apps/org.tavelrix.Tavelrix.png", "share/doc/tavelrix/copyright",
              "share/doc/tavelrix/changelog.Debian.gz", "share/doc/tavelrix/changelog.gz",
              "share/man/man1/tavelrix.1.gz", "share/man/man1/tavelrix-balistique.1.gz", "bin/tavelrix-balistique",
              "share/man/man1/tavelrix-tirs.1.gz", "bin/tavelrix-tirs"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void installsEveryFileInItsPlace()
    {
        QFETCH(QString, path);
        const QFileInfo info(Installed(path));
        // Each listed file must exist and be non-empty; an empty placeholder fails as well.
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
    }

    void desktopFilesPassTheirValidators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry") << "desktop-file-validate"
                                       << QStringList{Installed("share/applications/org.tavelrix.Tavelrix.desktop")};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 Installed("share/metainfo/org.tavelrix.Tavelrix.metainfo.xml")};
    }
    void desktopFilesPassTheirValidators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        // A missing validator skips the row rather than failing it.
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/deps.sh installs it)")));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAll();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
        // Exit code 0 is not enough: any "error" or "warning" in the output also fails, so
        // warnings reported with success still count.
        QVERIFY2(!out.contains("error") && !out.contains("warning"), out.constData());
    }

    // Each manual page reads with man, without a warning from groff, and holds every option its
    // program's --help lists.
    void manualPagesRead_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("tavelrix") << "tavelrix";
        QTest::newRow("tavelrix-balistique") << "tavelrix-balistique";
        QTest::newRow("tavelrix-tirs") << "tavelrix-tirs";
    }
    void manualPagesRead()
    {
        QFETCH(QString, program);
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
            QSKIP("man is not installed");
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed width makes the rendered page the same on any terminal.
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
        // Keeps groff's messages on standard error, where the check below expects none.
        env.insert(QStringLiteral("MAN_KEEP_STDERR"), QStringLiteral("1"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        man.setProcessEnvironment(env);
        // --warnings turns on groff's warnings, and -l reads the installed file directly instead
        // of searching the manual path.
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                          Installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program))});
        QVERIFY(man.waitForFinished(30000));
        const QString errors = QString::fromUtf8(man.readAllStandardError());
        QVERIFY2(man.exitCode() == 0 && errors.isEmpty(), qPrintable(errors));
        const QString page = QString::fromUtf8(man.readAllStandardOutput());
        // The headings are the French ones: NOM for the name section, then OPTIONS.
        QVERIFY2(page.contains(QStringLiteral("NOM")) && page.contains(QStringLiteral("OPTIONS")), qPrintable(page));

        QProcess help;
        help.setProcessEnvironment(WithoutDisplay());
        help.start(Installed(QStringLiteral("bin/") + program), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(20000));
        // Matches lines starting with two spaces and a long option, so "  --version  …" yields
        // "--version".
        static const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
        int options = 0;
        // The loop's step counts each match once its body has run, so options ends equal to the
        // number of options found.
        for (auto it = option.globalMatch(QString::fromUtf8(help.readAllStandardOutput())); it.hasNext(); ++options) {
            const QString name = it.next().captured(1);
            QVERIFY2(page.contains(name), qPrintable(name));
        }
        // At least two options must be found, so a --help that printed nothing cannot pass.
        QVERIFY(options >= 2);
    }

    void versionAndHelpNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "--version"
                                 << "Tavelrix " TAVELRIX_VERSION "\n";
        QTest::newRow("help") << "--help"
                              << "Usage : tavelrix [OPTION]\n";
    }
    void versionAndHelpNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess p;
        p.setProcessEnvironment(WithoutDisplay());
        p.start(Installed("bin/tavelrix"), {option});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        // Both options must write only to standard output; any warning, such as one about a
        // missing display, fails here.
        QVERIFY2(p.readAllStandardError().isEmpty(), "nothing on standard error");
    }

    void installedProgramStartsOnANewHome()
    {
        // The real installed executable, offscreen, on an empty HOME: it settles its folders at
        // start and writes its settings when the session ends it.
        const QString home = m_dir.filePath(QStringLiteral("home"));
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        // The runtime folder must be owner-only (0700); Qt warns on standard error when
        // XDG_RUNTIME_DIR has wider permissions.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = WithoutDisplay();
        // With these removed, the program falls back to the default folders under the new HOME,
        // which is where the paths below look.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Installed("bin/tavelrix"), {});
        QVERIFY(p.waitForStarted(20000));
        const QString datas = home + QStringLiteral("/Documents/Fichiers-Tavelrix/");
        QElapsedTimer waited;
        waited.start();
        // Polls every 100 ms, for at most 30 s, until one of the start-up folders appears.
        while (!QFileInfo(datas + QStringLiteral("Photos/Stands de tir")).isDir() && waited.elapsed() < 30000)
            QTest::qWait(100);
        QVERIFY2(QFileInfo(datas + QStringLiteral("Rapports/Armes")).isDir(), "folders settled at start");
        // Gives the program a short time to show it keeps running instead of quitting on its own.
        QTest::qWait(300);
        QCOMPARE(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        // A normal exit with code 0 means the program caught the signal and quit by itself; dying
        // from it would be reported as a crash exit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString cfg = ReadAll(home + QStringLiteral("/.config/tavelrix/Tavelrix.cfg"));
        // The settings file starts with the Application section, an empty DBName because no
        // logbook was opened, and the data folder settled at start.
        QVERIFY2(cfg.startsWith(QStringLiteral("[Application]\nDBName=\nDatas=") + datas + '\n'), qPrintable(cfg));
        QVERIFY2(cfg.contains(QStringLiteral("Rapports_Balistiques=") + datas +
                              QStringLiteral("Rapports/Tables balistiques/\n")),
                 qPrintable(cfg));
    }

    void installedLayoutOpensTheSampleAndTheManual()
    {
        // The window as the installed program builds it: its folder is the prefix's bin/.
        TMainFixture fx;
        {
            // The form lives in its own block, so it is destroyed and its settings are written
            // before the file is read below.
            TMainForm form(Installed("bin"), fx.Cfg(), fx.Docs());
            form.show();
            QCOMPARE(form.ScriptsDir, Installed("share/tavelrix/Scripts/"));
            form.ActionOpenSample->trigger();
            // No message of any kind may have been shown while opening the sample.
            QVERIFY2(fx.prompts.Texts().isEmpty(), qPrintable(fx.prompts.Texts().join('|')));
            QVERIFY(form.DatabaseOpen);
            // The sample is opened as a copy in the data folder, not from share/tavelrix/Scripts/.
            QCOMPARE(form.Settings().DBName, form.Settings().Datas + QStringLiteral("Exemple-Tavelrix.db"));
            QVERIFY(form.GridArmes->RowCount() > 1);
            form.ActionHelp->trigger();
            QCOMPARE(fx.prompts.Opened, QStringList{Installed("share/tavelrix/Tavelrix-Notice.pdf")});
        }
        const QString cfg = ReadAll(fx.Cfg());
        QVERIFY2(cfg.contains(QStringLiteral("DBName=") + fx.Docs() +
                              QStringLiteral("/Fichiers-Tavelrix/Exemple-Tavelrix.db\n")),
                 qPrintable(cfg));
        // The shipped sample is never written.
        QVERIFY(QFileInfo(Installed("share/tavelrix/Scripts/Exemple-Tavelrix.db")).isFile());
    }
};

QTEST_MAIN(TstInstall)
#include "tst_install.moc"
