/*
 * Computes chart axes and series figures: numeric tick steps and ranges rounded to them, date
 * ticks counted in months or years, a least-squares trend, means, a trailing moving average, the
 * best point, summary statistics and their text, and an order in which to label points. Dates are
 * handled as month indices, so every date step is a whole number of months and ticks fall on the
 * first day of a month.
 */
#include "charts/chartscale.h"

#include "core/numformat.h"

#include <QLocale>
#include <QQueue>

#include <algorithm>
#include <cmath>

// Picks the smallest of 1, 2, 5 or 10 times a power of ten that is at least span / maxTicks: span
// 37 with 5 ticks gives 7.4, and 1, 2 and 5 are below it, so 10. A span that is not positive or
// not finite gives 1, and maxTicks below 1 counts as 1.
double NiceTickStep(double span, int maxTicks)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / std::max(1, maxTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        // A hair of tolerance: 0.3 / 3 must give 0.1, not 0.2.
        if (m * magnitude >= raw * (1 - 1e-9))
            return m * magnitude;
    }
    return 10 * magnitude;
}

QPointF RangeOnSteps(double low, double high, double step)
{
    // Widens the range outward to whole steps: 3.2 to 7.9 with step 1 gives 3 to 8. The small
    // tolerance keeps an end already on a step, such as 0.3 with 0.1, from moving a step out
    // through rounding.
    return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step};
}

// The slope is sxy / sxx, and the line goes through the mean point. Fewer than two points, or
// points all at one x, give no trend.
std::optional<TTrend> LeastSquares(const QList<QPointF> &points)
{
    if (points.size() < 2)
        return std::nullopt;
    double mx = 0, my = 0;
    for (const QPointF &p : points) {
        mx += p.x();
        my += p.y();
    }
    mx /= points.size();
    my /= points.size();
    double sxx = 0, sxy = 0;
    for (const QPointF &p : points) {
        sxx += (p.x() - mx) * (p.x() - mx);
        sxy += (p.x() - mx) * (p.y() - my);
    }
    if (!(sxx > 0))
        return std::nullopt;
    return TTrend{sxy / sxx, mx, my};
}

double MeanY(const QList<QPointF> &points)
{
    // An empty list gives 0.
    if (points.isEmpty())
        return 0;
    double sum = 0;
    for (const QPointF &p : points)
        sum += p.y();
    return sum / points.size();
}

// Returns each index once: the last point, the highest, the lowest and the first, then the middles
// of the gaps breadth-first, so every index is reached. Scanning from the end with strict
// comparisons makes ties keep the later index. With 5 points, after the four ends, the middles
// come as 2, then 1 and 3.
QList<int> MarkOrder(const QList<QPointF> &points)
{
    const int n = int(points.size());
    QList<int> order;
    if (n == 0)
        return order;
    QList<bool> taken(n, false);
    const auto take = [&](int i) {
        if (!taken[i]) {
            taken[i] = true;
            order << i;
        }
    };
    int best = n - 1, worst = n - 1;
    for (int i = n - 1; i >= 0; --i) {
        if (points[i].y() > points[best].y())
            best = i;
        if (points[i].y() < points[worst].y())
            worst = i;
    }
    take(n - 1);
    take(best);
    take(worst);
    take(0);
    // Halving the gaps: the middle of each interval, then the middles of the halves.
    QQueue<QPair<int, int>> gaps;
    gaps.enqueue({0, n - 1});
    while (!gaps.isEmpty()) {
        const auto [lo, hi] = gaps.dequeue();
        if (hi - lo < 2)
            continue;
        const int mid = (lo + hi + 1) / 2;
        take(mid);
        gaps.enqueue({lo, mid});
        gaps.enqueue({mid, hi});
    }
    return order;
}

namespace {

// Months counted from January of year 0, so that round months are multiples of the step.
qint64 MonthIndex(const QDate &date)
{
    return qint64(date.year()) * 12 + date.month() - 1;
}

QDate FromMonthIndex(qint64 index)
{
    // Division that rounds down for negative indices: -1 gives year -1 and month 12.
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    return QDate(int(year), int(index - year * 12) + 1, 1);
}

// Rounds down to a multiple of step, negatives included: -5 with step 12 gives -12.
qint64 FloorTo(qint64 value, qint64 step)
{
    const qint64 r = value % step;
    return value - (r < 0 ? r + step : r);
}

qint64 StepMonths(TDateStep step)
{
    return step.Years ? qint64(step.Count) * 12 : step.Count;
}

} // namespace

// Quarters fall on January, April, July and October: 17 May 2023 with a 3-month step gives index
// 24280, rounded down to 24279, which is 1 April 2023.
QDate DateTickFloor(const QDate &date, TDateStep step)
{
    return FromMonthIndex(FloorTo(MonthIndex(date), StepMonths(step)));
}

// A date already on a tick stays; any other date, including a day inside a tick's month, moves to
// the next tick.
QDate DateTickCeil(const QDate &date, TDateStep step)
{
    const QDate floor = DateTickFloor(date, step);
    return floor == date ? floor : FromMonthIndex(MonthIndex(floor) + StepMonths(step));
}

// Tries the steps from finest to coarsest and keeps the first whose rounded-out range spans at
// most maxTicks intervals; when none does, the coarsest, 1000 years, is used.
TDateStep DateTickStep(const QDate &first, const QDate &last, int maxTicks)
{
    static const TDateStep steps[] = {{false, 1},  {false, 2},  {false, 3},  {false, 6},  {true, 1},
                                      {true, 2},   {true, 5},   {true, 10},  {true, 20},  {true, 50},
                                      {true, 100}, {true, 200}, {true, 500}, {true, 1000}};
    const int most = std::max(1, maxTicks);
    for (const TDateStep &step : steps) {
        const qint64 intervals =
            (MonthIndex(DateTickCeil(last, step)) - MonthIndex(DateTickFloor(first, step))) / StepMonths(step);
        if (intervals <= most)
            return step;
    }
    return steps[std::size(steps) - 1];
}

QList<QDate> DateTicks(const QDate &first, const QDate &last, TDateStep step)
{
    QList<QDate> ticks;
    if (!first.isValid() || !last.isValid())
        return ticks;
    // Ticks from the first one on or after first, up to last inclusive.
    for (QDate d = DateTickCeil(first, step); d <= last; d = FromMonthIndex(MonthIndex(d) + StepMonths(step)))
        ticks << d;
    return ticks;
}

QString DateTickLabel(const QDate &tick, TDateStep step)
{
    return step.Years ? QString::number(tick.year()) : QLocale().toString(tick, QStringLiteral("MMM yyyy"));
}

// A trailing average in which the first points average what they have: n 3 on 2, 4, 6, 8 gives 2,
// 3, 4, 6. n below 1 counts as 1.
QList<QPointF> MovingAverage(const QList<QPointF> &points, int n)
{
    const int window = std::max(1, n);
    QList<QPointF> line;
    line.reserve(points.size());
    double sum = 0;
    for (int i = 0; i < points.size(); ++i) {
        sum += points[i].y();
        if (i >= window)
            sum -= points[i - window].y();
        line << QPointF(points[i].x(), sum / std::min(i + 1, window));
    }
    return line;
}

int BestIndex(const QList<QPointF> &points, bool highestIsBest)
{
    int best = -1;
    for (int i = 0; i < points.size(); ++i) {
        const double y = points[i].y();
        // The comparison with equality makes the later of equal points best; an empty list gives
        // -1.
        if (best < 0 || (highestIsBest ? y >= points[best].y() : y <= points[best].y()))
            best = i;
    }
    return best;
}

// The standard deviation is the sample one, dividing by count minus one, and is set only with two
// points or more; an empty list keeps only its count of 0.
TChartStats ChartStatistics(const QList<QPointF> &points, bool highestIsBest)
{
    TChartStats stats;
    stats.Count = int(points.size());
    if (points.isEmpty())
        return stats;
    stats.Best = points[BestIndex(points, highestIsBest)].y();
    stats.Mean = MeanY(points);
    if (points.size() > 1) {
        double squares = 0;
        for (const QPointF &p : points)
            squares += (p.y() - stats.Mean) * (p.y() - stats.Mean);
        stats.StdDev = std::sqrt(squares / double(points.size() - 1));
    }
    return stats;
}

QString StatisticsText(const TChartStats &stats, const QString &pattern, const QString &unit)
{
    const QString sep = QStringLiteral(" · ");
    QString text = QStringLiteral("Sessions : ") + QString::number(stats.Count);
    if (stats.Count == 0)
        return text;
    const auto number = [&](double value) {
        return FormatFloat(pattern, value) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
    };
    text += sep + QStringLiteral("Meilleur : ") + number(stats.Best);
    text += sep + QStringLiteral("Moyenne : ") + number(stats.Mean);
    // Without a standard deviation, a dash stands in its place.
    text += sep + QStringLiteral("Écart type : ") + (stats.StdDev ? number(*stats.StdDev) : QStringLiteral("—"));
    return text;
}
