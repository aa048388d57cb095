/*
 * Reads the marks that say a session was controlled, and who validated it, from the extension
 * table X_SEANCES_CONTROLEES. Each reader first checks that the table exists. It then runs one
 * statement on the data module's shared SQLQuery1, which a local guard closes on every exit,
 * including a throw. Marking and unmarking are only given as statement text, which a caller runs
 * through the data module.
 */
#include "data/controlledsessions.h"

#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/weaponqueries.h"

namespace ControlledSessions {

namespace {
const char *const kTable = "X_SEANCES_CONTROLEES";

// Closes the shared query when a reader leaves scope, so an early return or a thrown TDbError
// never leaves SQLQuery1 open for its next user.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};
} // namespace

// An upsert on the UNIQUE F_idsession: marking a session that is already marked replaces its
// validator instead of failing on the constraint.
const char *const kMarkSQL = "INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (:idsession, "
                             ":validepar) ON CONFLICT(F_idsession) DO UPDATE SET F_validepar = excluded.F_validepar";
const char *const kUnmarkSQL = "DELETE FROM X_SEANCES_CONTROLEES WHERE F_idsession = :idsession";

bool Available(TDataModule1 &dm)
{
    return ExtensionTableExists(dm, kTable);
}

std::optional<QString> MarkOf(TDataModule1 &dm, qint32 idSession)
{
    // Available runs and closes its own statement on SQLQuery1, so it must come before the SetSQL
    // below.
    if (!Available(dm))
        return std::nullopt;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT F_validepar FROM X_SEANCES_CONTROLEES WHERE F_idsession = :idsession"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.Open();
    // No row means the session is not controlled.
    if (q.Eof())
        return std::nullopt;
    return q.AsText(0);
}

QSet<qint32> MarkedOf(TDataModule1 &dm, qint32 idArme)
{
    QSet<qint32> marked;
    if (!Available(dm))
        return marked;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // The inner join keeps only marks whose session row exists and belongs to the weapon.
    q.SetSQL(QStringLiteral("SELECT C.F_idsession FROM X_SEANCES_CONTROLEES C JOIN T_SESSIONS S ON S.F_idx = "
                            "C.F_idsession WHERE S.F_idarme = :idarme"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    for (; !q.Eof(); q.Next())
        marked.insert(static_cast<qint32>(q.AsInt(0)));
    return marked;
}

std::vector<QDate> Dates(TDataModule1 &dm)
{
    std::vector<QDate> dates;
    if (!Available(dm))
        return dates;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT S.F_date FROM X_SEANCES_CONTROLEES C JOIN T_SESSIONS S ON S.F_idx = "
                            "C.F_idsession"));
    q.Open();
    // One date is pushed per mark, so a day with two controlled sessions appears twice; a session
    // whose F_date does not give a valid QDate adds nothing.
    for (; !q.Eof(); q.Next())
        if (const QDate d = q.AsDate(0); d.isValid())
            dates.push_back(d);
    return dates;
}

std::vector<TRow> List(TDataModule1 &dm, const QDate &first, const QDate &last)
{
    std::vector<TRow> rows;
    if (!Available(dm))
        return rows;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // A mark needs its session, but the weapon, stand and event are left joins, so a session
    // missing any of them still gives a row. S.F_idx breaks ties within a day, so sessions of the
    // same day come in key order.
    q.SetSQL(QStringLiteral("SELECT S.F_date, A.F_marque || ' - ' || A.F_modele AS Arme, ST.F_name AS Stand, "
                            "EP.F_epreuve AS Epreuve, S.F_tirs, C.F_validepar FROM X_SEANCES_CONTROLEES C JOIN "
                            "T_SESSIONS S ON S.F_idx = C.F_idsession LEFT JOIN T_ARMES A ON A.F_idx = S.F_idarme "
                            "LEFT JOIN T_STANDS ST ON ST.F_idx = S.F_idstand LEFT JOIN T_EPREUVES EP ON EP.F_idx = "
                            "S.F_idepreuve WHERE ") +
             WeaponQueries::PeriodCondition(QStringLiteral("S.F_date")) + QStringLiteral(" ORDER BY ") +
             WeaponQueries::SessionDay(QStringLiteral("S.F_date")) + QStringLiteral(", S.F_idx"));
    // This must follow SetSQL, because it binds the parameters that PeriodCondition put into the
    // text.
    WeaponQueries::BindPeriod(q, first, last);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TRow r;
        r.Date = q.AsDate(0);
        r.Arme = q.AsText(1);
        r.Stand = q.AsText(2);
        r.Epreuve = q.AsText(3);
        r.Tirs = static_cast<qint32>(q.AsInt(4));
        r.ValidePar = q.AsText(5);
        rows.push_back(r);
    }
    return rows;
}

} // namespace ControlledSessions
