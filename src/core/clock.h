#pragma once

#include <QDate>

// "Today" for the whole program; tests pin it.
namespace Clock {
QDate Today();
void SetToday(const QDate &date); // an invalid date goes back to the system clock
// The year a two-digit year typed by the user stands for: the one within fifty years of today
// (from today's year - 50 to today's year + 49).
int YearOfTwoDigits(int twoDigits);
} // namespace Clock
