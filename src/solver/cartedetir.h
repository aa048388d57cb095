#pragma once

#include "solver/saisiebalistique.h"

#include <QString>

#include <optional>
#include <vector>

// A range card: for each chosen distance, the elevation and the holds for a full-value crosswind
// from either side, as a shooter keeps them on the stock or in a pocket.

// The card's crosswind: 10 km/h, full value.
constexpr double VentCarteDeTir = 10.0 / 3.6;
constexpr int DistancesCarteMax = 20;

struct TLigneCarte {
    double Distance = 0.0;
    bool Atteint = false;    // false: the flight ended before it; the cells then hold a dash
    double Elevation = 0.0;  // correction in the optic's unit, positive up (no wind)
    double VentGauche = 0.0; // lateral correction, unit, positive right, wind from the left
    double VentDroite = 0.0; // the same, wind from the right
    double TempsVol = 0.0;   // s
    QString TexteElevation;  // "U12" (whole clicks), or "U1,2" in the unit with iron sights
    QString TexteVentGauche; // "L3" / "R3", or "L0,4" with iron sights
    QString TexteVentDroite;
    QString TexteTempsVol; // "0,85"
};

// The card's rows for the inputs as read from the window (their own wind is left out: the card
// gives the holds for its own crosswind). Throws TBalistiqueError as the table does.
std::vector<TLigneCarte> LignesCarteDeTir(const TEntreesBalistique &entrees, const std::vector<int> &distances);

// Whole distances in metres separated by blanks or ";" (a comma would read as a decimal one), each
// 1 to 5 000, at most DistancesCarteMax, returned in ascending order without repeats; otherwise the
// French message that says why.
struct TDistancesCarte {
    std::vector<int> Distances;
    QString Refus;
};
TDistancesCarte LireDistancesCarte(const QString &text);
