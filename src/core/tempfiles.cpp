/*
 * Writes files beside their target under a name only this program gives, so that a temporary left
 * by a killed write can be recognised and swept later. ReplaceFileWith first sweeps stale
 * temporaries in the target's folder, then writes and syncs a new QTemporaryFile there, gives it
 * the target's permission bits and renames it over the target. Until that rename succeeds, the
 * temporary stays set for auto-removal. MakePrivateFolder creates missing parents from the top
 * down, each one 0700.
 */
#include "core/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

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
    // Anchored at both ends: ".tavelrix-copie-a1B2c3.tmp-wal" matches,
    // ".tavelrix-copie-a1B2c3.tmp.bak" does not.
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
        // With minAgeSeconds 3600, a file modified 600 s ago is kept (600 < 3600). A modification
        // time in the future gives a negative age, so that file is kept too.
        if (minAgeSeconds > 0 && info.lastModified().toUTC().secsTo(now) < minAgeSeconds)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

bool ReplaceFileWith(const QString &target, const QByteArray &data, QString *error)
{
    const QFileInfo info(target);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Only temporaries older than kStaleTemporarySeconds go, so a copy still writing in this
    // folder keeps its file.
    SweepOwnTemporaries(info.absolutePath(), kStaleTemporarySeconds);
    // Beside the target, so that the rename stays on one file system.
    QTemporaryFile out(OwnTemporaryTemplate(info.absolutePath()));
    if (!out.open())
        return fail(out.errorString());
    if (out.write(data) != data.size() || !out.flush())
        return fail(out.errorString());
    // The data reaches the disk before the rename, so that after a crash the target name does not
    // point at a partial file.
    if (::fsync(out.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    out.close();
    // When there is no target yet, nothing is copied and the temporary keeps its own private mode.
    KeepModeOf(target, out.fileName());
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Turned off only after a successful rename; every earlier return leaves auto-removal on, so
    // the destructor deletes the temporary.
    out.setAutoRemove(false);
    return true;
}

void KeepModeOf(const QString &from, const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(from).constData(), &st) == 0)
        ::chmod(QFile::encodeName(file).constData(), st.st_mode & 07777);
}

bool MakePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // Recursion stops at the root, whose parent path is itself. A parent that cannot be made fails
    // the whole call.
    if (parent != clean && !MakePrivateFolder(parent))
        return false;
    // mkdir() takes the umask off; an existing folder (made meanwhile) keeps its mode.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Checked again, because EEXIST also comes from a file of that name that is not a folder.
    return QFileInfo(clean).isDir();
}
