#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The program writes and reads dates one way, whatever the desktop's language: a date written in
// one field must read back in every other, and a French interface shows French numbers and names.

// The program's locale for a given system locale: French of France, without group separator,
// whatever the system says (Qt's French variants write yyyy-MM-dd, d/MM/yy or dd.MM.yy, and a
// non-French system gave English dates the program could not read back).
QLocale ProgramLocale(const QLocale &system);

// dd/MM/yyyy; empty for an invalid date and for day 0 (30/12/1899), which stands for "no date" in
// the weapons' purchase date.
QString DateToStr(const QDate &date);

// Reads day/month/year: one or two digits for the day and month, one non-digit between fields
// (/ . - or a blank), a four-digit year, or a two-digit one placed within fifty years of today.
// False for anything else, leaving `date` untouched.
bool TryStrToDate(const QString &text, QDate &date);

// Day 0 of the date-and-time scale: the value a weapon's emptied purchase date is stored as.
inline QDate DayZero()
{
    return QDate(1899, 12, 30);
}
