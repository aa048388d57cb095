#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A group measured from its hole centres, and the shots of an electronic target's export.

// A hole's centre in mm from the point aimed at (the target's centre): x to the right, y up.
struct TPointTir {
    double X = 0;
    double Y = 0;
};

struct TMesureGroupe {
    int Tirs = 0;
    TPointTir Centre;      // the mean of the holes: the offset from the point aimed at
    double Dispersion = 0; // extreme spread, centre to centre
    double RayonMoyen = 0; // mean distance of the holes from the group's centre
    // Rayleigh estimate of the dispersion of one axis, sqrt(sum r² / (2 (n - 1))) / c4(2n - 1), r
    // from the group's centre, and the circle holding half the shots, sigma * sqrt(ln 4). Both need
    // two shots.
    std::optional<double> Sigma;
    std::optional<double> Cep;
};
// Nothing for no shot.
std::optional<TMesureGroupe> MesurerGroupe(const std::vector<TPointTir> &tirs);

// The bias correction of a standard deviation estimated from n values:
// c4(n) = sqrt(2 / (n - 1)) * Gamma(n / 2) / Gamma((n - 1) / 2), n >= 2.
double C4(int n);

// True angles, not the 1 cm per 100 m rule: 1 MOA is 29.09 mm at 100 m, 1 MRAD 100.0 mm.
// A size (a group's spread) subtends 2 atan(size / 2D); an offset from the point aimed at,
// signed, atan(offset / D). Nothing for a distance that is not positive or a figure that is no
// number.
std::optional<double> TailleMoa(double tailleMm, double distanceM);
std::optional<double> TailleMrad(double tailleMm, double distanceM);
std::optional<double> DecalageMoa(double decalageMm, double distanceM);
std::optional<double> DecalageMrad(double decalageMm, double distanceM);

// The clicks that bring the group onto the point aimed at, for an optic whose clicks are worth
// `valeurClic` MRAD (or MOA when `mrad` is false): opposite to the offset, so a group high and
// right gives negative clicks (down, left).
std::optional<double> ClicsCorrection(double decalageMm, double distanceM, bool mrad, double valeurClic);

// The shots of a CSV file: x and y in mm on each line (";" or "," or a tab between them, a
// decimal comma or point), y up and the origin at the target's centre, as electronic targets
// export them. A first line of titles is skipped; its columns named "x" and "y" say where they
// are, else x and y are the first two columns. Coordinates beyond kLimiteTirMm are refused with
// the line, as is any line that holds no pair of numbers.
constexpr double kLimiteTirMm = 10000;
constexpr int kTirsMax = 100000;
struct TLectureTirs {
    std::vector<TPointTir> Tirs;
    QString Erreur; // French; set when the file is refused, and then there is no shot
};
TLectureTirs LireTirsCsv(const QByteArray &bytes);
// The same from a file, refused above 64 MB before anything is read.
TLectureTirs LireFichierTirs(const QString &chemin);
