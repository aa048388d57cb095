#include "core/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kPrefix = QStringLiteral(".tavelrix-copie-");
} // namespace

QString OwnTemporaryTemplate(const QString &folder)
{
    return QDir(folder).filePath(kPrefix + QStringLiteral("XXXXXX.tmp"));
}

bool IsOwnTemporaryName(const QString &fileName)
{
    // QTemporaryFile replaces the six X with letters and digits.
    static const QRegularExpression pattern(
        QStringLiteral("^\\.tavelrix-copie-[A-Za-z0-9]{6}\\.tmp(-journal|-wal|-shm)?$"));
    return pattern.match(fileName).hasMatch();
}

int SweepOwnTemporaries(const QString &folder, qint64 minAgeSeconds)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &info : entries) {
        if (!IsOwnTemporaryName(info.fileName()))
            continue;
        if (minAgeSeconds > 0 && info.lastModified().toUTC().secsTo(now) < minAgeSeconds)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
