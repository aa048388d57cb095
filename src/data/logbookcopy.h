#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Every copy of a logbook goes through here: SQLite's online backup from a separate read-only
// connection into a temporary file beside the target, PRAGMA quick_check on the copy, and only
// then the target is replaced. A failed copy leaves the target as it was and no partial file.

// Whether an existing target may be replaced.
enum class TReplace { Allowed, Never };

enum class TCopyResult {
    Ok,
    SameFile,     // the target is the source itself, by identity (hard link, symlink, other path)
    TargetExists, // with TReplace::Never
    Failed
};

// True when both paths reach one existing file: same device and inode, whatever the names.
bool SameFile(const QString &a, const QString &b);

// Copies the logbook `source` to `target`. `detail` receives SQLite's or the system's text on
// failure.
TCopyResult CopyLogbook(const QString &source, const QString &target, TReplace replace, QString *detail = nullptr);

// Automatic backups: "<name>_<identity>_yyyy-MM-dd_HH-mm-ss.db" in a folder, where <name> is the
// logbook's file name without extension (made safe and shortened so the whole stays within the
// file-name limit) and <identity> LogbookIdentity(): two logbooks of the same name in other
// folders never share their backups. A second one in the same second gets "_2", "_3"...
// Backups written before the identity ("<name>_yyyy-MM-dd_HH-mm-ss.db") are listed on request
// and never removed automatically.

// Eight hexadecimal digits of a hash of the logbook's canonical path.
QString LogbookIdentity(const QString &logbook);

struct TBackupFile {
    QString Path;
    QString Identity; // empty for a backup written before the identity
    QDateTime Stamp;
    int Number = 1;
};
enum class TLegacyBackups { Exclude, Include };
// The backups of `logbook` in `folder`, oldest first: those with its identity, and with Include
// also the older ones of the same name.
QList<TBackupFile> BackupsOf(const QString &logbook, const QString &folder,
                             TLegacyBackups legacy = TLegacyBackups::Exclude);

// Copies the logbook into `folder` (created when missing) and returns the backup's path, or an
// empty text (with `detail`) when the copy failed. Then, when `keep` holds a count, removes the
// oldest backups of that logbook beyond it; without a count (the setting could not be read)
// nothing is removed. A count of 0 or less makes no backup at all.
QString BackupLogbook(const QString &logbook, const QString &folder, std::optional<int> keep, const QDateTime &now,
                      QString *detail = nullptr);
// Removes the oldest backups carrying the logbook's identity beyond `keep` (nothing for 0 or
// less). Returns how many were removed.
int RotateBackups(const QString &logbook, const QString &folder, int keep);
