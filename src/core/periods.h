#pragma once

#include <QDate>
#include <QStringList>

// Periods of the session views and the score chart, in the order of their drop-down lists.
enum class TPeriod { MoisEnCours = 0, TroisMois, SixMois, DouzeMois, AnneeEnCours, Tout };

struct TPeriodRange {
    QDate First;
    QDate Last;
};

// The six captions, in list order.
QStringList PeriodCaptions();
// First and last day (both included) of a period seen from `today`.
TPeriodRange PeriodRange(TPeriod period, const QDate &today);
// `months` months before `date`, the day clamped to the target month's length.
QDate MonthsBack(const QDate &date, int months);
