/*
 * Converts between QDate, Julian day numbers at midnight and day counts from 30/12/1899. It also
 * turns a stored date column, whether a real or ISO text, into such a day count. The functions
 * share only the epoch constants.
 */
#include "core/juliandate.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr double kJulianOfDelphiEpoch = 2415018.5; // 30/12/1899 at midnight
constexpr double kSmallestJulian = 1721059.5;      // below it a number is a plain day count
const QDate kEpoch(1899, 12, 30);
} // namespace

namespace JulianDate {

double FromDate(const QDate &date)
{
    // QDate's Julian day counts from noon: midnight of the same day is half a day earlier.
    return static_cast<double>(date.toJulianDay()) - 0.5;
}

double ToDateTimeValue(const QDate &date)
{
    return static_cast<double>(kEpoch.daysTo(date));
}

QDate FromDateTimeValue(double value)
{
    // The floor gives the day a value falls in, time part or not: -0.25 floors to -1, which is
    // 29/12/1899.
    return kEpoch.addDays(static_cast<qint64>(std::floor(value)));
}

std::optional<double> DateTimeFromReal(double stored)
{
    // NaN and infinities give nothing.
    if (!std::isfinite(stored))
        return std::nullopt;
    // Above kSmallestJulian the value is a Julian day number moved to the 1899 epoch: 2460310.5 -
    // 2415018.5 = 45292, 1 January 2024.
    if (stored > kSmallestJulian)
        return stored - kJulianOfDelphiEpoch;
    return stored;
}

std::optional<double> DateTimeFromText(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    double value = ToDateTimeValue(date);
    // Time is optional and seconds default to 0 (an empty capture reads as 0); a fraction of a
    // second is matched but dropped. "2024-01-01 12:00" gives 45292.5.
    if (!m.captured(4).isEmpty()) {
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
        // \d{2} lets through up to 99, so hours above 23 or minutes and seconds above 59 are
        // refused here.
        if (h > 23 || mi > 59 || s > 59)
            return std::nullopt;
        value += (h * 3600 + mi * 60 + s) / 86400.0;
    }
    return value;
}

} // namespace JulianDate
