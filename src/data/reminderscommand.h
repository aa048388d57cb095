#pragma once

#include <QDate>
#include <QString>

class QTextStream;
struct TPreferences;

// `tavelrix --rappels [carnet.db]`: the reminders of the logbook, one line each on `out`, read
// through a read-only connection so that nothing is written, not even beside the file. The exit
// status: 0 with or without reminders, 1 when the logbook cannot be read (the reason on `err`).
int PrintReminders(const QString &logbook, const TPreferences &prefs, const QDate &today, QTextStream &out,
                   QTextStream &err);
