#pragma once

#include <QDate>
#include <QString>

// Writes a realistic logbook (weapons, catalogues, notes and `sessions` sessions spread over the
// years before `today`) from a copy of the template. The same seed gives the same file.
bool GenerateSampleLogbook(const QString &templatePath, const QString &outPath, int sessions, quint32 seed,
                           const QDate &today, QString *error = nullptr);
