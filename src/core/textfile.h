#pragma once

#include <QStringList>

// Writes lines as UTF-8 with CR LF after every line (the last one too), optionally after the
// UTF-8 byte-order mark. Written through a temporary file: a failure leaves an older file whole.
bool SaveTextLines(const QString &path, const QStringList &lines, bool byteOrderMark = false);
