/*
 * Gives the program its notion of today, pinnable, and resolves two-digit years.
 */
#include "core/clock.h"

namespace {
QDate g_today;
}

namespace Clock {
QDate Today()
{
    return g_today.isValid() ? g_today : QDate::currentDate();
}

void SetToday(const QDate &date)
{
    g_today = date;
}

int YearOfTwoDigits(int twoDigits)
{
    const int threshold = Today().year() - 50;
    int year = threshold / 100 * 100 + twoDigits;
    // Today in 2024: threshold 1974; "30" gives 1930, below it, so 2030; "80" gives 1980.
    if (year < threshold)
        year += 100;
    return year;
}
} // namespace Clock
