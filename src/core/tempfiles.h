#pragma once

#include <QByteArray>
#include <QString>

// Temporary files that the program writes beside a target before putting them in place carry a
// name that is unmistakably its own (".tavelrix-copie-XXXXXX.tmp", plus what SQLite may add:
// "-journal", "-wal", "-shm"), so that files left by a killed copy can be swept without ever
// touching a file the program did not name.

// The template for QTemporaryFile in `folder`.
QString OwnTemporaryTemplate(const QString &folder);
// True for a bare file name made by that template, with or without SQLite's suffixes.
bool IsOwnTemporaryName(const QString &fileName);
// Removes the program's temporary files in `folder` last modified at least `minAgeSeconds` ago
// (0: all of them). Returns how many were removed.
int SweepOwnTemporaries(const QString &folder, qint64 minAgeSeconds);

// Temporaries beside a copy target may belong to a copy still running elsewhere: only those older
// than this are swept there.
constexpr qint64 kStaleTemporarySeconds = 3600;

// Files and folders are private by default: a logbook lists weapons and their serial numbers.
// A new file is made 0600 minus the umask (as the temporary file is created), a new folder 0700
// minus the umask; a replaced file keeps the mode it had; an existing folder is never changed. A
// file system that refuses modes (vfat, exFAT, CIFS) is no error.

// Writes `data` to a new temporary file of the program's own name beside `target` (created with
// O_EXCL: never through a link, never onto a file already there), flushed to the disk, then
// renamed onto `target` in one step. False with the system's text in `error` on failure, the
// target as it was and no temporary file left.
bool ReplaceFileWith(const QString &target, const QByteArray &data, QString *error = nullptr);

// Gives `file` the permission bits of the existing file `from`; nothing when either is missing or
// the file system refuses.
void KeepModeOf(const QString &from, const QString &file);

// Creates `path` and its missing parents, each new one 0700 minus the umask. True when `path` is
// a folder afterwards.
bool MakePrivateFolder(const QString &path);
