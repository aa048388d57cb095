#include "data/logbookcopy.h"

#include "core/tempfiles.h"
#include "core/textutil.h"
#include "data/datamodule.h"
#include "data/sqlitefailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
// A brief lock by another program passes before the copy gives up.
constexpr int kBusyTimeoutMs = 2000;
// Pages copied per step. The source stays under one read lock from the first step to the last, so
// the copy is one consistent state of the logbook.
constexpr int kPagesPerStep = 256;

using TDb = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

TDb OpenDb(const QString &path, int flags, QString &error)
{
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = HardenLogbookConnection(raw);
    TDb db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        error = raw && sqlite3_errcode(raw) != SQLITE_OK
                    ? SqliteFailureText(sqlite3_extended_errcode(raw), QString::fromUtf8(sqlite3_errmsg(raw)))
                    : SqliteFailureText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        db.reset();
    } else {
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    }
    return db;
}

// SQLite's last failure on `db`, said in French.
QString LastFailure(sqlite3 *db)
{
    return SqliteFailureText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// What PRAGMA quick_check finds wrong (its first rows), or an empty text when the file is sound.
QString QuickCheck(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return LastFailure(db);
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && rows.size() < 3)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString failure = LastFailure(db);
        sqlite3_finalize(stmt);
        return failure;
    }
    sqlite3_finalize(stmt);
    if (rows == QStringList{QStringLiteral("ok")})
        return QString();
    // The rows name broken pages: the file is damaged, in SQLite's words.
    return SqliteFailureText(SQLITE_CORRUPT, rows.join(QStringLiteral(" ; ")));
}

// The copy's own files: the database and what SQLite may leave beside it.
void RemoveTemporary(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Moves the finished copy onto the target. With `never`, fails with EEXIST rather than replace.
bool MoveInPlace(const QString &from, const QString &to, bool never, bool &exists, QString &error)
{
    exists = false;
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (!never) {
        // rename() replaces the target in one step: readers see the old file or the new one.
        if (std::rename(f.constData(), t.constData()) == 0)
            return true;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#ifdef __linux__
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
    // Filesystems without RENAME_NOREPLACE: a hard link refuses an existing name as well.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
#endif
    // Last resort (no hard links either, as on FAT): test, then rename.
    if (QFileInfo::exists(to)) {
        exists = true;
        return false;
    }
    if (std::rename(f.constData(), t.constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Copies `source` into the empty database file `tmp` and verifies the copy.
bool CopyInto(const QString &source, const QString &tmp, QString &error)
{
    // Read-only: the copy never changes the source, and never creates it when it is missing.
    TDb src = OpenDb(source, SQLITE_OPEN_READONLY, error);
    if (!src)
        return false;
    TDb dst = OpenDb(tmp, SQLITE_OPEN_READWRITE, error);
    if (!dst)
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
    if (!backup) {
        error = LastFailure(dst.get());
        return false;
    }
    int rc;
    do {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Another program is writing the logbook: its half-done commit is never copied.
        error = QStringLiteral("la base de données est en cours d'écriture par un autre programme");
        return false;
    }
    if (rc != SQLITE_DONE) {
        // The failing side's text: a write error on the copy, or a read error on the source.
        const int dstRc = sqlite3_errcode(dst.get());
        error =
            dstRc != SQLITE_OK ? LastFailure(dst.get()) : SqliteFailureText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    src.reset();
    sqlite3_stmt *stmt = nullptr;
    int tables = 0;
    if (sqlite3_prepare_v2(dst.get(), "SELECT COUNT(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        tables = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (tables <= 0) {
        // An empty file opens as an empty database: that is no logbook to copy.
        error = QStringLiteral("le fichier copié est vide");
        return false;
    }
    const QString problems = QuickCheck(dst.get());
    if (!problems.isEmpty()) {
        error = problems;
        return false;
    }
    if (sqlite3_close(dst.release()) != SQLITE_OK) {
        error = QStringLiteral("fermeture de la copie impossible");
        return false;
    }
    return true;
}

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString kStampPattern = QStringLiteral("(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(?:_(\\d+))?\\.db$");

TBackupFile BackupFrom(const QRegularExpressionMatch &m, int stampGroup, const QString &path, const QString &identity)
{
    TBackupFile b;
    b.Path = path;
    b.Identity = identity;
    b.Stamp = QDateTime::fromString(m.captured(stampGroup), kStampFormat);
    b.Number = m.captured(stampGroup + 1).isEmpty() ? 1 : m.captured(stampGroup + 1).toInt();
    return b;
}

void SortOldestFirst(QList<TBackupFile> &list)
{
    std::sort(list.begin(), list.end(), [](const TBackupFile &a, const TBackupFile &b) {
        if (a.Stamp != b.Stamp)
            return a.Stamp < b.Stamp;
        if (a.Number != b.Number)
            return a.Number < b.Number;
        return a.Path < b.Path;
    });
}
} // namespace

bool SameFile(const QString &a, const QString &b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    return !ec && same;
}

TCopyResult CopyLogbook(const QString &source, const QString &target, TReplace replace, QString *detail)
{
    QString error;
    auto fail = [&](TCopyResult result) {
        if (detail)
            *detail = error;
        return result;
    };
    if (SameFile(source, target)) {
        error = QStringLiteral("la destination est le fichier source");
        return fail(TCopyResult::SameFile);
    }
    if (replace == TReplace::Never && QFileInfo::exists(target)) {
        error = QStringLiteral("le fichier existe déjà");
        return fail(TCopyResult::TargetExists);
    }
    const QFileInfo targetInfo(target);
    // What an interrupted copy left here long ago goes now; a recent one may be another copy's.
    SweepOwnTemporaries(targetInfo.absolutePath(), kStaleTemporarySeconds);
    // Beside the target, so that the final rename stays on one filesystem.
    QTemporaryFile reserve(OwnTemporaryTemplate(targetInfo.absolutePath()));
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        error = reserve.errorString();
        return fail(TCopyResult::Failed);
    }
    const QString tmp = reserve.fileName();
    reserve.close();
    if (!CopyInto(source, tmp, error)) {
        RemoveTemporary(tmp);
        return fail(TCopyResult::Failed);
    }
    // A replaced file keeps its mode; a new one the temporary's, 0600 minus the umask: a logbook
    // holds serial numbers, whatever the template's or the source's mode.
    KeepModeOf(target, tmp);
    bool exists = false;
    if (!MoveInPlace(tmp, target, replace == TReplace::Never, exists, error)) {
        RemoveTemporary(tmp);
        if (exists) {
            error = QStringLiteral("le fichier existe déjà");
            return fail(TCopyResult::TargetExists);
        }
        return fail(TCopyResult::Failed);
    }
    return TCopyResult::Ok;
}

QString LogbookIdentity(const QString &logbook)
{
    const QFileInfo info(logbook);
    const QString canonical = info.canonicalFilePath();
    const QString path = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex().left(8));
}

QList<TBackupFile> BackupsOf(const QString &logbook, const QString &folder, TLegacyBackups legacy)
{
    const QString identity = LogbookIdentity(logbook);
    static const QRegularExpression current(QStringLiteral("^.*_([0-9a-f]{8})_") + kStampPattern);
    const QRegularExpression older(QLatin1Char('^') +
                                   QRegularExpression::escape(QFileInfo(logbook).completeBaseName()) +
                                   QLatin1Char('_') + kStampPattern);
    QList<TBackupFile> found;
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files)) {
        const auto m = current.match(file);
        if (m.hasMatch()) {
            if (m.captured(1) == identity)
                found.append(BackupFrom(m, 2, dir.filePath(file), identity));
            continue;
        }
        if (legacy == TLegacyBackups::Include) {
            const auto o = older.match(file);
            if (o.hasMatch())
                found.append(BackupFrom(o, 1, dir.filePath(file), QString()));
        }
    }
    SortOldestFirst(found);
    return found;
}

QString BackupLogbook(const QString &logbook, const QString &folder, std::optional<int> keep, const QDateTime &now,
                      QString *detail)
{
    if (keep && *keep <= 0)
        return QString();
    if (!MakePrivateFolder(folder)) {
        if (detail)
            *detail = QStringLiteral("dossier impossible à créer : ") + folder;
        return QString();
    }
    const QString tail = QLatin1Char('_') + LogbookIdentity(logbook) + QLatin1Char('_') + now.toString(kStampFormat);
    // Room for the tail, a "_nn" and ".db" within the file-name limit.
    const int room = kMaxFileNameBytes - int(tail.toUtf8().size()) - 3 - 3;
    const QString stem = QDir(folder).filePath(SafeFileNameWithin(QFileInfo(logbook).completeBaseName(), room) + tail);
    for (int n = 1;; ++n) {
        const QString path =
            stem + (n == 1 ? QString() : QLatin1Char('_') + QString::number(n)) + QStringLiteral(".db");
        const TCopyResult result = CopyLogbook(logbook, path, TReplace::Never, detail);
        if (result == TCopyResult::TargetExists)
            continue;
        if (result != TCopyResult::Ok)
            return QString();
        if (keep)
            RotateBackups(logbook, folder, *keep);
        return path;
    }
}

int RotateBackups(const QString &logbook, const QString &folder, int keep)
{
    if (keep <= 0)
        return 0;
    // Only backups carrying this logbook's identity: never another logbook's, never an older
    // backup whose logbook cannot be told.
    QList<TBackupFile> mine = BackupsOf(logbook, folder, TLegacyBackups::Exclude);
    int removed = 0;
    while (mine.size() > keep)
        if (QFile::remove(mine.takeFirst().Path))
            ++removed;
    return removed;
}
