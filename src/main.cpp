#include "app/mainform.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "data/datamodule.h"
#include "data/reminderscommand.h"
#include "widgets/appsetup.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
QString LockFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    return dir;
}

const char kUsage[] = "Usage : tavelrix [OPTION]\n"
                      "Carnet de tir pour le tir sportif : armes, sessions de tir, catalogues,\n"
                      "statistiques, entretien, graphiques des scores, tables balistiques et rapports.\n"
                      "\n"
                      "  --help      affiche cette aide et quitte\n"
                      "  --version   affiche la version et quitte\n"
                      "  --rappels [CARNET]\n"
                      "              affiche les rappels du carnet (celui de la dernière session sans\n"
                      "              CARNET), un par ligne, sans fenêtre et sans rien écrire ; sort\n"
                      "              avec 0, ou 1 quand le carnet ne peut pas être lu\n"
                      "\n"
                      "Sans option, ouvre la fenêtre principale et le dernier carnet utilisé.\n";

// --help and --version need no window system and must answer even while Tavelrix already runs,
// so they are read before the application object and the single-instance lock.
int AnswerInfoOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tavelrix %s\n", TAVELRIX_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    return -1;
}

// --rappels prints the reminders without a display and without the single-instance lock, so that
// it runs at login or from a timer while Tavelrix is open. It writes no file: the settings and
// preferences are only read, the logbook is opened read-only, no backup is made.
int AnswerRemindersOption(int argc, char *argv[])
{
    if (argc < 2 || std::strcmp(argv[1], "--rappels") != 0)
        return -1;
    if (argc > 3) {
        std::fputs("Usage : tavelrix --rappels [CARNET]\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString cfg = ConfigFileName(exeName);
    const QString logbook = argc == 3 ? QString::fromLocal8Bit(argv[2]) : TAppSettings::Load(cfg).DBName;
    const TPreferences prefs = TPreferences::Load(TPreferences::FileNameBeside(cfg));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return PrintReminders(logbook, prefs, Clock::Today(), out, err);
}

int g_signalPipe[2] = {-1, -1};

void OnEndSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

// A session that ends (logout, shutdown, kill) sends SIGTERM: end as a quit does, so the settings
// are written and the logbook closed, without the quit question that nobody is there to answer.
void EndOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
} // namespace

int main(int argc, char *argv[])
{
    // Past a file-size limit the kernel would end the program in the middle of a backup or copy;
    // ignored, the write fails with EFBIG, said like any write error, and the target stays as it was.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const int rc = AnswerInfoOption(argc, argv); rc >= 0)
        return rc;
    if (const int rc = AnswerRemindersOption(argc, argv); rc >= 0)
        return rc;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelrix"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELRIX_VERSION));
    QApplication::setWindowIcon(Picture("tavelrix"));
    // Matches the installed .desktop entry, so the desktop shows the menu entry's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavelrix.Tavelrix"));

    // One instance per user: a second start ends at once, silently.
    QLockFile lock(LockFolder() + QStringLiteral("/Tavelrix_MUTEX.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;

    QTranslator qtTranslator;
    SetupApplication(QLocale::system(), qtTranslator);

    EndOnSignals();
    TDataModule1 dataModule;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    int rc = 0;
    {
        TMainForm mainForm(exeDir, ConfigFileName(exeName), documents);
        // Only now that this instance holds the lock is nobody else writing backups.
        mainForm.SweepBackupFolder();
        mainForm.show();
        rc = QApplication::exec();
    }
    return rc;
}
