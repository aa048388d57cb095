#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Logbook files store dates as Julian day numbers (SQLite's julianday scale) of whole days at
// midnight. In memory a date is a QDate; a date-and-time value counts days since 30/12/1899.
namespace JulianDate {

// Julian day number of the given day at midnight: 1 January 2024 gives 2460310.5.
double FromDate(const QDate &date);

// Days since 30 December 1899 at midnight (the program's date-and-time values).
double ToDateTimeValue(const QDate &date);
QDate FromDateTimeValue(double value);

// Reading rules for a stored date column.
std::optional<double> DateTimeFromReal(double stored);
std::optional<double> DateTimeFromText(const QString &text);

} // namespace JulianDate
