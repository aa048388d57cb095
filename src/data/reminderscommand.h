#pragma once

#include <QDate>
#include <QString>

class QTextStream;
struct TPreferences;

// `text` with control characters (C0, DEL, C1) and the marks that reorder or separate lines
// (U+061C, U+200E/F, U+202A–202E, U+2066–2069, U+2028/2029) replaced by U+FFFD: printed on a
// terminal, a logbook's text can neither drive it nor forge a line.
QString PrintableText(const QString &text);

// `tavelrix --rappels [carnet.db]`: the reminders of the logbook, one line each on `out`, read
// through a read-only connection so that nothing is written, not even beside the file (see
// ReadOnlyOpenOf: a WAL logbook that another program is writing is refused). The exit
// status: 0 with or without reminders, 1 when the logbook cannot be read (the reason on `err`).
int PrintReminders(const QString &logbook, const TPreferences &prefs, const QDate &today, QTextStream &out,
                   QTextStream &err);
