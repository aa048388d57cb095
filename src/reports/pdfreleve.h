#pragma once

#include "data/controlledsessions.h"

#include <QDate>
#include <QString>

#include <vector>

// "Relevé des séances contrôlées": the controlled sessions of a period (date, weapon, range,
// validated by), 24 a page, for a club or a prefecture, with room for a stamp at the end. A failed
// save shows the save error and gives false; a missing font throws std::runtime_error.
bool PdfReleveControlees(const std::vector<ControlledSessions::TRow> &rows, const QDate &first, const QDate &last,
                         const QString &fileName);
