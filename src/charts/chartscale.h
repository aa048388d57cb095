#pragma once

#include <QList>
#include <QPointF>

#include <optional>

// Arithmetic of the score chart, free of widgets: round tick steps, the trend line and the order
// in which point marks claim their room.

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
