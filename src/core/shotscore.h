#pragma once

#include <QString>

#include <vector>

// The ISSF targets and the score of a shot from the distance between the target's centre and the
// hole's centre, as electronic targets compute it. All lengths in micrometres, whole, so that a
// hole exactly on a line scores the higher value.

enum class TCibleIssf { Carabine10m, Pistolet10m, Carabine50m, Pistolet25m };

struct TCibleStandard {
    TCibleIssf Type;
    QString Cle;          // the name tavelrix-tirs takes
    QString Nom;          // French, for the windows
    int Diametre10Um;     // the 10 ring (the air rifle's dot)
    int Diametre1Um;      // the 1 ring
    int LargeurUm;        // radial width of a ring: half the step between two diameters
    int DiametreMoucheUm; // the inner ten ring; 0 for the air rifle, whose inner ten is the dot shot away
    double CalibreMm;     // the usual calibre on that target
};
// The four targets, in the order above.
const std::vector<TCibleStandard> &CiblesStandard();
const TCibleStandard &CibleStandard(TCibleIssf type);
// By its key, ignoring case ("pistolet-50m" names the 25 m target too); nullptr when unknown.
const TCibleStandard *CibleParCle(const QString &cle);

struct TScoreTir {
    int Dixiemes = 0; // the decimal score in tenths, 10 to 109; 0 for a miss
    int Points = 0;   // the integer score, 0 to 10
    bool Mouche = false;
    bool Manque() const { return Dixiemes == 0; }
    double Decimal() const { return Dixiemes / 10.0; }
};
// The hole of calibre `calibreMm` whose centre lies `distanceMm` from the target's centre. A shot
// touching a ring scores it: decimal = min(10.9, floor(10 * (10 + (R10 + r - d) / w)) / 10), and
// below 1.0 it is a miss.
TScoreTir ScoreTir(const TCibleStandard &cible, double calibreMm, double distanceMm);
