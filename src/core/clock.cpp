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
} // namespace Clock
