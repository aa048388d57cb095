#pragma once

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
