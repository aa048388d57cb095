#pragma once

#include "solver/cartedetir.h"

#include <QString>
#include <QStringList>

#include <vector>

// The range card in PDF: four copies of one card of 90 × 130 mm on an A4 page, framed to be cut
// out. `entete` holds its header lines (weapon, ammunition, zero, conditions, date; six at most),
// `unite` the short unit under the elevation title ("clics", "MRAD", "MOA"). A missing font throws
// std::runtime_error (French message) before any file is written; a failed save shows the save
// error and gives false.
bool PdfCarteDeTir(const QString &fileName, const QStringList &entete, const QString &unite,
                   const std::vector<TLigneCarte> &lignes);
