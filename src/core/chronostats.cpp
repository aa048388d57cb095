/*
 * Computes the summary figures of one string of velocities and the straight-line fit of mean
 * velocity against temperature over several strings. Both functions return nothing when the input
 * cannot give a result, and leave each optional figure empty when too few values back it.
 */
#include "core/chronostats.h"

#include <algorithm>
#include <cmath>

std::optional<TStatsVitesses> StatsVitesses(const std::vector<double> &vitesses)
{
    if (vitesses.empty())
        return std::nullopt;
    TStatsVitesses s;
    s.Nombre = int(vitesses.size());
    const auto [mini, maxi] = std::minmax_element(vitesses.begin(), vitesses.end());
    s.Minimum = *mini;
    s.Maximum = *maxi;
    s.Ecart = s.Maximum - s.Minimum;
    double somme = 0;
    for (double v : vitesses)
        somme += v;
    s.Moyenne = somme / s.Nombre;
    // A single shot has a mean and a zero spread but no deviation, so the three optional figures
    // stay empty.
    if (s.Nombre < 2)
        return s;
    // Deviations from the mean, not the sum of squares: velocities of 900 m/s agree to the fifth
    // digit and the difference of two large sums would lose them.
    double carres = 0;
    for (double v : vitesses)
        carres += (v - s.Moyenne) * (v - s.Moyenne);
    s.EcartType = std::sqrt(carres / (s.Nombre - 1));
    s.EcartTypePopulation = std::sqrt(carres / s.Nombre);
    s.ErreurMoyenne = *s.EcartType / std::sqrt(double(s.Nombre));
    return s;
}

std::optional<TSensibilite> SensibilitePoudre(const std::vector<TPointSensibilite> &points)
{
    if (points.size() < 2)
        return std::nullopt;
    const auto [froid, chaud] = std::minmax_element(
        points.begin(), points.end(), [](const auto &a, const auto &b) { return a.Temperature < b.Temperature; });
    TSensibilite out;
    out.Etendue = chaud->Temperature - froid->Temperature;
    // Written as a negated comparison so that a NaN temperature, which fails every comparison, is
    // refused as well as a short span.
    if (!(out.Etendue >= kEtendueMinSensibilite))
        return std::nullopt;
    out.Series = int(points.size());
    const double n = double(points.size());
    double mx = 0, my = 0;
    for (const TPointSensibilite &p : points) {
        mx += p.Temperature;
        my += p.Vitesse;
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    for (const TPointSensibilite &p : points) {
        sxx += (p.Temperature - mx) * (p.Temperature - mx);
        sxy += (p.Temperature - mx) * (p.Vitesse - my);
    }
    // sxx cannot be zero here: the span of at least kEtendueMinSensibilite keeps two temperatures
    // apart.
    out.Pente = sxy / sxx;
    out.Ordonnee = my - out.Pente * mx;
    if (points.size() >= 3) {
        double residus = 0;
        for (const TPointSensibilite &p : points) {
            const double r = p.Vitesse - (out.Ordonnee + out.Pente * p.Temperature);
            residus += r * r;
        }
        // n - 2 degrees of freedom, one lost to the slope and one to the intercept; with exactly
        // two strings the residuals are zero and the figure stays empty.
        out.Incertitude = std::sqrt(residus / (n - 2) / sxx);
    }
    return out;
}
