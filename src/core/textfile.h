#pragma once

#include <QByteArray>
#include <QStringList>

// Writes lines as UTF-8 with CR LF after every line (the last one too), optionally after the
// UTF-8 byte-order mark. Written through a temporary file: a failure leaves an older file whole.
bool SaveTextLines(const QString &path, const QStringList &lines, bool byteOrderMark = false);

// Writes `data` to `path` the same way. A new file is private (0600 minus the umask); a replaced
// one keeps its mode. With `directWriteFallback`, a file in a folder we may not write to is
// written in place (a report replaced in a shared folder).
bool SaveFileBytes(const QString &path, const QByteArray &data, bool directWriteFallback = false);
