#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The fixed list of cartridge names with their bullet diameters. Calibre lists show the names in
// table order; a stored calibre is the name text itself.

struct TCalibre {
    QString Name;
    double Diametre = 0.0; // bullet diameter, mm
};

// The 166 rows, in their fixed order.
const std::vector<TCalibre> &TableCalibres();

// The names in table order, ready for a drop-down list.
QStringList CalibreNames();

// Finds the first row whose trimmed name equals the trimmed `name`, ignoring the case of the
// ASCII letters. When none does, returns false and `calibre` is the empty record.
bool TrouverCalibre(const QString &name, TCalibre &calibre);

// The diameter (mm) of TrouverCalibre's row; 0 and false when the name is unknown.
bool DiametreCalibre(const QString &name, double &diametre);
