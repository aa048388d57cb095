#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TDataModule1;

// An observed shot kept for the truing of the velocity (X_RELEVES_BALISTIQUES): the correction
// that hit at a distance, with the conditions of that day that differed from the computation's.
struct TReleveEnregistre {
    qint64 Idx = 0; // 0: not stored
    qint32 IdArme = 0;
    qint32 IdMunition = 0;
    QDate Date;
    double Distance = 0;                    // m along the line of sight
    double Correction = 0;                  // in Unite, positive up
    QString Unite = QStringLiteral("MRAD"); // "MRAD" or "MOA"
    // Empty: the computation's own.
    std::optional<double> Temperature;       // °C
    std::optional<double> Pression;          // hPa
    std::optional<double> Humidite;          // %
    std::optional<double> TemperaturePoudre; // °C
    std::optional<double> Angle;             // degrees, positive uphill
    QString Notes;
};

// The correction in another unit ("MRAD", anything else counts as MOA).
double CorrectionEnUnite(const TReleveEnregistre &releve, const QString &unite);

// Every reading gives nothing when the table is absent (a logbook opened read-only); the writes
// then do nothing and return false. Readings throw TDbError on a failed statement.
namespace BallisticRecords {

bool Available(TDataModule1 &dm);
// The observations of a weapon with an ammunition, oldest first.
std::vector<TReleveEnregistre> Of(TDataModule1 &dm, qint32 idArme, qint32 idMunition);
// Inserts when r.Idx is 0 or less (and sets it), updates otherwise; in its own transaction. A
// failure shows errorPrefix + SQLite's text and returns false.
bool Save(TDataModule1 &dm, TReleveEnregistre &r, const QString &errorPrefix);
bool Delete(TDataModule1 &dm, qint64 idx, const QString &errorPrefix);

} // namespace BallisticRecords
