/*
 * Gives the captions of the period drop-down, in the order of TPeriod's values, and turns a period
 * into the first and last day it covers as seen from a given day.
 */
#include "core/periods.h"

QStringList PeriodCaptions()
{
    return {QStringLiteral("Le mois en cours"),    QStringLiteral("Les 3 derniers mois"),
            QStringLiteral("Les 6 derniers mois"), QStringLiteral("Les 12 derniers mois"),
            QStringLiteral("L'année en cours"),    QStringLiteral("Tout")};
}

QDate MonthsBack(const QDate &date, int months)
{
    int year = date.year();
    int month = date.month() - months;
    while (month < 1) {
        month += 12;
        --year;
    }
    // Clamps the day to the target month: 31 May 2025 taken three months back gives 28 February
    // 2025.
    const int day = std::min(date.day(), QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

TPeriodRange PeriodRange(TPeriod period, const QDate &today)
{
    switch (period) {
    case TPeriod::MoisEnCours:
        return {QDate(today.year(), today.month(), 1), today};
    case TPeriod::TroisMois:
        return {MonthsBack(today, 3), today};
    case TPeriod::SixMois:
        return {MonthsBack(today, 6), today};
    case TPeriod::DouzeMois:
        return {MonthsBack(today, 12), today};
    case TPeriod::AnneeEnCours:
        return {QDate(today.year(), 1, 1), today};
    case TPeriod::Tout:
        break;
    }
    // Tout, and any value the switch does not list, spans 1 January 1900 to 31 December 2999.
    return {QDate(1900, 1, 1), QDate(2999, 12, 31)};
}
