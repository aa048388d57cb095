#pragma once

#include <QString>
#include <QStringList>

// Text and file-name rules shared by every layer: the same input gives the same stored value and
// the same exported text everywhere.

// Removes blanks and control characters at both ends (what the program calls trimming).
QString TrimText(const QString &text);

// Upper-cases the letters a to z only; accented letters stay as they are.
QString UpperAscii(QString text);
// The first letter upper-cased when it is an ASCII letter, after trimming.
QString UppercaseFirstLetter(const QString &text);

// Line breaks as the logbook stores them: CR LF, whatever the text had (LF, CR or CR LF).
QString WithCrLf(const QString &text);
// Line breaks as LF, for a text field; any of the three forms is read.
QString WithLf(const QString &text);

// The form list searches compare: upper-cased (ASCII), line breaks as blanks, trimmed.
QString NormalizeSearchText(const QString &text);

// "label<blanks>value": the value starts at column `width` (at least one blank).
QString InfoLine(const QString &label, const QString &value, int width);
void AddTextLine(QStringList &lines, const QString &label, const QString &value, int width);

// Longest file name the program proposes, in bytes of UTF-8, extension included: well within the
// 255 bytes file systems take, with room for what a copy adds while it writes.
constexpr int kMaxFileNameBytes = 200;

// A record's name made usable as a file name: the characters no file name may hold become "-",
// control characters (NUL, CR, LF, tab...) a blank, direction marks and embedding controls are
// removed (they make a name read reversed), then blanks are trimmed. A name of dots and blanks
// only becomes "Sans nom"; a leading "." gets "_" before it, so the file is not hidden. The name
// is cut on a character boundary so that it, a "." and `extension` stay within
// kMaxFileNameBytes.
QString SafeFileName(const QString &text, const QString &extension = QString());
// The same rules, with the name itself within `maxBytes`.
QString SafeFileNameWithin(const QString &text, int maxBytes);
// The longest start of `text` that fits in `maxBytes` of UTF-8, never splitting a character.
QString CutToUtf8Bytes(const QString &text, int maxBytes);

// A plain byte copy of any file, written to a temporary file of the program's own name beside the
// destination (core/tempfiles.h) and put in place when complete.
// Logbooks are copied with CopyLogbook (data/logbookcopy.h), which also verifies the copy.
bool CopyDataFile(const QString &source, const QString &destination);
