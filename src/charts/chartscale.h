#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Arithmetic of the charts, free of widgets: round tick steps on both axes, the trend line, the
// moving average, the statistics line and the order in which point marks claim their room.

// The smallest step of the form 1, 2 or 5 × 10^n that cuts `span` into at most `maxTicks`
// intervals (at least one). 1 for an empty or invalid span.
double NiceTickStep(double span, int maxTicks);

// The range [low, high] widened outwards to multiples of `step`.
QPointF RangeOnSteps(double low, double high, double step);

// A least-squares line through the centre of the points (XMean, YMean). Kept in that form:
// dates in milliseconds are large numbers, an intercept at x = 0 would lose the digits.
struct TTrend {
    double Slope = 0;
    double XMean = 0;
    double YMean = 0;
    double At(double x) const { return YMean + Slope * (x - XMean); }
};
// Nothing with fewer than two distinct x values.
std::optional<TTrend> LeastSquares(const QList<QPointF> &points);

// The arithmetic mean of the y values; 0 without any.
double MeanY(const QList<QPointF> &points);

// The indices of the points in the order their marks are placed: the newest (last), the best and
// the worst first (each once, the latest one on ties), then the others spread over the whole
// range coarse to fine, so that whatever room is left is shared evenly along the line.
QList<int> MarkOrder(const QList<QPointF> &points);

// A step of the date axis: whole months (1, 2, 3 or 6, on months counted from January) or whole
// years (1, 2 or 5 times a power of ten, on years that are multiples of it).
struct TDateStep {
    bool Years = false;
    int Count = 1;
    bool operator==(const TDateStep &) const = default;
};
// The finest step that cuts [first, last], widened to whole steps, into at most `maxTicks`
// intervals: months for short spans, years for long ones.
TDateStep DateTickStep(const QDate &first, const QDate &last, int maxTicks);
// The round date of the step at or before `date`, and at or after it.
QDate DateTickFloor(const QDate &date, TDateStep step);
QDate DateTickCeil(const QDate &date, TDateStep step);
// The round dates of the step from `first` to `last`, both included.
QList<QDate> DateTicks(const QDate &first, const QDate &last, TDateStep step);
// A tick's text: "janv. 2024" for months, "2024" for years (the default locale's month names).
QString DateTickLabel(const QDate &tick, TDateStep step);

// For each point, the mean of its y and of the y of the points before it, `n` points in all, or
// as many as there are before it (at least one point however small `n`). Same x as the points.
QList<QPointF> MovingAverage(const QList<QPointF> &points, int n);

// The index of the best point: the highest y, or the lowest; the latest on ties; -1 without any.
int BestIndex(const QList<QPointF> &points, bool highestIsBest);

// The statistics line of a chart. The standard deviation is the sample one (divided by n - 1):
// the sessions shown stand for the shooter's level, and one session says nothing of its spread.
struct TChartStats {
    int Count = 0;
    double Best = 0;
    double Mean = 0;
    std::optional<double> StdDev; // nothing below two values
};
TChartStats ChartStatistics(const QList<QPointF> &points, bool highestIsBest);
// "Sessions : 4 · Meilleur : 95,5 · Moyenne : 88,44 · Écart type : 6,12", numbers in the pattern
// of core/numformat followed by the unit when there is one; "—" for a missing deviation.
QString StatisticsText(const TChartStats &stats, const QString &pattern, const QString &unit = {});
