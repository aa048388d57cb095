#include "app/mainform.h"
#include "core/settings.h"
#include "data/datamodule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

namespace {
QString LockFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    return dir;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelrix"));

    // One instance per user: a second start ends at once, silently.
    QLockFile lock(LockFolder() + QStringLiteral("/Tavelrix_MUTEX.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;

    // The windows' column widths were laid out for a narrow 9-point interface font; Liberation
    // Sans has Arial's metrics.
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9);
    QApplication::setFont(font);

    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);

    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    TDataModule1 dataModule;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    int rc = 0;
    {
        TMainForm mainForm(exeDir, ConfigFileName(exeName), documents);
        mainForm.show();
        rc = QApplication::exec();
    }
    return rc;
}
