#include "charts/chartscale.h"

#include <QQueue>

#include <cmath>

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
    return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step};
}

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
    if (points.isEmpty())
        return 0;
    double sum = 0;
    for (const QPointF &p : points)
        sum += p.y();
    return sum / points.size();
}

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
