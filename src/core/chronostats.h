#pragma once

#include <optional>
#include <vector>

// Statistics of a string of velocities and the powder's sensitivity to temperature, in the units
// given (m/s and °C in the program).

struct TStatsVitesses {
    int Nombre = 0;
    double Moyenne = 0;
    double Minimum = 0;
    double Maximum = 0;
    double Ecart = 0; // extreme spread, maximum - minimum
    // The sample standard deviation (n - 1), the one the program shows; the population one (n),
    // which some chronograph applications print, beside it for comparison. Both need two shots.
    std::optional<double> EcartType;
    std::optional<double> EcartTypePopulation;
    std::optional<double> ErreurMoyenne; // standard error of the mean: EcartType / sqrt(n)
};
// Nothing for an empty string.
std::optional<TStatsVitesses> StatsVitesses(const std::vector<double> &vitesses);

// One string's mean velocity at its temperature.
struct TPointSensibilite {
    double Temperature = 0;
    double Vitesse = 0;
};

struct TSensibilite {
    double Pente = 0;    // m/s per °C, least squares over the strings
    double Ordonnee = 0; // the fitted velocity at 0 °C
    double Etendue = 0;  // the span of the temperatures, °C
    int Series = 0;
    // Standard uncertainty of the slope from the scatter about the line; it needs three strings
    // (two always lie on their line).
    std::optional<double> Incertitude;
};
// The minimum span of temperatures (°C) that gives a slope worth applying.
constexpr double kEtendueMinSensibilite = 10.0;
// Nothing when the temperatures span less than kEtendueMinSensibilite.
std::optional<TSensibilite> SensibilitePoudre(const std::vector<TPointSensibilite> &points);
