#pragma once

#include <QDate>

// "Today" for the whole program; tests pin it.
namespace Clock {
QDate Today();
void SetToday(const QDate &date); // an invalid date goes back to the system clock
} // namespace Clock
