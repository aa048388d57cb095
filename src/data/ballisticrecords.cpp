/*
 * Reads and writes observed corrections in X_RELEVES_BALISTIQUES through the data module: readings
 * use its shared SQLQuery1, and writes go through its Write helper with a binding callback. Each
 * entry point first checks that the extension table exists. Units are kept as exactly "MRAD" or
 * "MOA", both when stored and when read back: any text that is not MRAD, ignoring case, becomes
 * MOA. Empty conditions come back from NULL columns as empty optionals, and CorrectionEnUnite
 * converts a stored correction into whichever unit is asked for.
 */
#include "data/ballisticrecords.h"

#include "data/datamodule.h"
#include "data/extensions.h"

#include <numbers>

namespace {
const char *const kTable = "X_RELEVES_BALISTIQUES";

// Closes the shared query however the reading ends, a thrown TDbError included, so that the next
// user of SQLQuery1 does not find it still open.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

bool IsMrad(const QString &unite)
{
    // "mrad" and "Mrad" count as MRAD; empty or any other text counts as MOA.
    return unite.compare(QLatin1String("MRAD"), Qt::CaseInsensitive) == 0;
}

std::optional<double> Optional(const TSqlQuery &q, int index)
{
    // A NULL column gives no value rather than a number, so a condition never entered stays
    // distinct from a measured 0.
    if (q.IsNull(index))
        return std::nullopt;
    return q.AsReal(index);
}
} // namespace

double CorrectionEnUnite(const TReleveEnregistre &releve, const QString &unite)
{
    // Same side of the MRAD test on both ends: the stored value is returned with no conversion and
    // no rounding.
    if (IsMrad(releve.Unite) == IsMrad(unite))
        return releve.Correction;
    // 1 MOA is a sixtieth of a degree.
    const double mradParMoa = 1000.0 * std::numbers::pi / 10800.0;
    // A sixtieth of a degree is pi/10800 rad, about 0.2909 mrad. So 2 MOA asked in MRAD gives
    // about 0.582, and 1 MRAD asked in MOA gives about 3.438.
    return IsMrad(unite) ? releve.Correction * mradParMoa : releve.Correction / mradParMoa;
}

namespace BallisticRecords {

bool Available(TDataModule1 &dm)
{
    return ExtensionTableExists(dm, kTable);
}

std::vector<TReleveEnregistre> Of(TDataModule1 &dm, qint32 idArme, qint32 idMunition)
{
    std::vector<TReleveEnregistre> releves;
    if (!Available(dm))
        return releves;
    TSqlQuery &q = dm.SQLQuery1;
    // Declared right after taking the query, so that every path below, a throw from Open or Next
    // included, closes it.
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT F_idx, F_idarme, F_idmunition, F_date, F_distance, F_correction, F_unite, "
                            "F_temperature, F_pression, F_humidite, F_temperaturepoudre, F_angle, F_notes FROM "
                            "X_RELEVES_BALISTIQUES WHERE F_idarme = :idarme AND F_idmunition = :idmunition ORDER BY "
                            "F_date, F_idx"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.BindInt(QStringLiteral(":idmunition"), idMunition);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TReleveEnregistre r;
        r.Idx = q.AsInt(0);
        r.IdArme = static_cast<qint32>(q.AsInt(1));
        r.IdMunition = static_cast<qint32>(q.AsInt(2));
        r.Date = q.AsDate(3);
        r.Distance = q.AsReal(4);
        r.Correction = q.AsReal(5);
        // The stored text is normalised on reading too, so that callers only ever see the two
        // spellings.
        r.Unite = IsMrad(q.AsText(6)) ? QStringLiteral("MRAD") : QStringLiteral("MOA");
        r.Temperature = Optional(q, 7);
        r.Pression = Optional(q, 8);
        r.Humidite = Optional(q, 9);
        r.TemperaturePoudre = Optional(q, 10);
        r.Angle = Optional(q, 11);
        r.Notes = q.AsText(12);
        releves.push_back(r);
    }
    return releves;
}

bool Save(TDataModule1 &dm, TReleveEnregistre &r, const QString &errorPrefix)
{
    if (!Available(dm))
        return false;
    // An Idx of 0 or below means the record was never stored; a positive one names the row to
    // update.
    const bool insert = r.Idx <= 0;
    const QString sql =
        insert ? QStringLiteral("INSERT INTO X_RELEVES_BALISTIQUES (F_idarme, F_idmunition, F_date, F_distance, "
                                "F_correction, F_unite, F_temperature, F_pression, F_humidite, F_temperaturepoudre, "
                                "F_angle, F_notes) VALUES (:idarme, :idmunition, :date, :distance, :correction, "
                                ":unite, :temperature, :pression, :humidite, :poudre, :angle, :notes)")
               : QStringLiteral("UPDATE X_RELEVES_BALISTIQUES SET F_idarme = :idarme, F_idmunition = :idmunition, "
                                "F_date = :date, F_distance = :distance, F_correction = :correction, F_unite = :unite, "
                                "F_temperature = :temperature, F_pression = :pression, F_humidite = :humidite, "
                                "F_temperaturepoudre = :poudre, F_angle = :angle, F_notes = :notes WHERE F_idx = :idx");
    const bool written = dm.Write(
        insert ? TWriteKind::Insert : TWriteKind::Update, sql,
        [&r, insert](TSqlQuery &q) {
            q.BindInt(QStringLiteral(":idarme"), r.IdArme);
            q.BindInt(QStringLiteral(":idmunition"), r.IdMunition);
            q.BindDate(QStringLiteral(":date"), r.Date);
            q.BindReal(QStringLiteral(":distance"), r.Distance);
            q.BindReal(QStringLiteral(":correction"), r.Correction);
            q.BindText(QStringLiteral(":unite"), IsMrad(r.Unite) ? QStringLiteral("MRAD") : QStringLiteral("MOA"));
            q.BindReal(QStringLiteral(":temperature"), r.Temperature);
            q.BindReal(QStringLiteral(":pression"), r.Pression);
            q.BindReal(QStringLiteral(":humidite"), r.Humidite);
            q.BindReal(QStringLiteral(":poudre"), r.TemperaturePoudre);
            q.BindReal(QStringLiteral(":angle"), r.Angle);
            q.BindText(QStringLiteral(":notes"), r.Notes);
            // The :idx placeholder exists only in the UPDATE statement, so it is bound only there.
            if (!insert)
                q.BindInt(QStringLiteral(":idx"), r.Idx);
        },
        errorPrefix);
    // A failed write, or any update, ends here; only a successful insert goes on to fetch its new
    // key.
    if (!written || !insert)
        return written;
    qint32 key = -1;
    // A key that cannot be read or is not positive returns false although the row was written, and
    // r.Idx keeps its old value.
    if (!dm.LastInsertId(QString::fromLatin1(kTable), key) || key <= 0)
        return false;
    r.Idx = key;
    return true;
}

bool Delete(TDataModule1 &dm, qint64 idx, const QString &errorPrefix)
{
    if (!Available(dm))
        return false;
    // The same Available test as Save: with no table, nothing is run and the result is false.
    return dm.Write(
        TWriteKind::Update, QStringLiteral("DELETE FROM X_RELEVES_BALISTIQUES WHERE F_idx = :idx"),
        [idx](TSqlQuery &q) { q.BindInt(QStringLiteral(":idx"), idx); }, errorPrefix);
}

} // namespace BallisticRecords
