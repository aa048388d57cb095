#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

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

// Automatic backups: "<logbook name without extension>_yyyy-MM-dd_HH-mm-ss.db" in `folder`
// (created when missing); a second one in the same second gets "_2", "_3"...
// Copies the logbook there, then removes the oldest backups of that name beyond `keep`. Nothing is
// copied or removed when `keep` is 0 or less. Returns the new backup's path, or an empty text
// (with `detail`) when the copy failed; older backups are only removed after a successful copy.
QString BackupLogbook(const QString &logbook, const QString &folder, int keep, const QDateTime &now,
                      QString *detail = nullptr);
// The backups of a logbook name in `folder`, oldest first.
QStringList BackupsOf(const QString &logbook, const QString &folder);
