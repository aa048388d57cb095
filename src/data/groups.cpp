#include "data/groups.h"

#include "data/datamodule.h"
#include "data/extensions.h"

#include <cmath>
#include <numbers>

namespace {
const char *const kTable = "X_GROUPES";

struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

std::optional<double> AngleRad(double tailleMm, double distanceM)
{
    if (!(distanceM > 0) || !(tailleMm >= 0) || !std::isfinite(tailleMm) || !std::isfinite(distanceM))
        return std::nullopt;
    return 2.0 * std::atan(tailleMm / 2000.0 / distanceM);
}

void BindOptional(TSqlQuery &q, const QString &name, const std::optional<double> &value)
{
    if (value)
        q.BindReal(name, *value);
    else
        q.BindNull(name);
}
} // namespace

std::optional<double> GroupeMoa(double tailleMm, double distanceM)
{
    const std::optional<double> a = AngleRad(tailleMm, distanceM);
    if (!a)
        return std::nullopt;
    return *a * 180.0 / std::numbers::pi * 60.0;
}

std::optional<double> GroupeMrad(double tailleMm, double distanceM)
{
    const std::optional<double> a = AngleRad(tailleMm, distanceM);
    if (!a)
        return std::nullopt;
    return *a * 1000.0;
}

namespace Groups {

bool Available(TDataModule1 &dm)
{
    return ExtensionTableExists(dm, kTable);
}

std::vector<TGroupe> OfSession(TDataModule1 &dm, qint32 idSession)
{
    std::vector<TGroupe> groupes;
    if (!Available(dm))
        return groupes;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT F_idx, F_idsession, F_distance, F_tirs, F_taille, F_decalagehaut, "
                            "F_decalagedroite, F_notes FROM X_GROUPES WHERE F_idsession = :idsession ORDER BY F_idx"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TGroupe g;
        g.Idx = q.AsInt(0);
        g.IdSession = static_cast<qint32>(q.AsInt(1));
        g.Distance = q.AsReal(2);
        g.Tirs = static_cast<qint32>(q.AsInt(3));
        g.Taille = q.AsReal(4);
        if (!q.IsNull(5))
            g.DecalageHaut = q.AsReal(5);
        if (!q.IsNull(6))
            g.DecalageDroite = q.AsReal(6);
        g.Notes = q.AsText(7);
        groupes.push_back(g);
    }
    return groupes;
}

std::optional<double> BestMoa(const std::vector<TGroupe> &groupes)
{
    std::optional<double> best;
    for (const TGroupe &g : groupes)
        if (const std::optional<double> moa = GroupeMoa(g.Taille, g.Distance); moa && (!best || *moa < *best))
            best = moa;
    return best;
}

QHash<qint32, double> BestMoaBySession(TDataModule1 &dm, qint32 idArme)
{
    QHash<qint32, double> best;
    if (!Available(dm))
        return best;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    if (idArme > 0) {
        q.SetSQL(QStringLiteral("SELECT G.F_idsession, G.F_taille, G.F_distance FROM X_GROUPES G JOIN T_SESSIONS S "
                                "ON S.F_idx = G.F_idsession WHERE S.F_idarme = :idarme"));
        q.BindInt(QStringLiteral(":idarme"), idArme);
    } else {
        q.SetSQL(QStringLiteral("SELECT F_idsession, F_taille, F_distance FROM X_GROUPES"));
    }
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const std::optional<double> moa = GroupeMoa(q.AsReal(1), q.AsReal(2));
        if (!moa)
            continue;
        const qint32 session = static_cast<qint32>(q.AsInt(0));
        const auto it = best.constFind(session);
        if (it == best.constEnd() || *moa < *it)
            best.insert(session, *moa);
    }
    return best;
}

void ReplaceOfSession(TDataModule1 &dm, qint32 idSession, const std::vector<TGroupe> &groupes)
{
    TSqlQuery &q = dm.SQLQueryUpdater;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("DELETE FROM X_GROUPES WHERE F_idsession = :idsession"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.ExecSQL();
    for (const TGroupe &g : groupes) {
        q.SetSQL(QStringLiteral("INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille, F_decalagehaut, "
                                "F_decalagedroite, F_notes) VALUES (:idsession, :distance, :tirs, :taille, :haut, "
                                ":droite, :notes)"));
        q.BindInt(QStringLiteral(":idsession"), idSession);
        q.BindReal(QStringLiteral(":distance"), g.Distance);
        q.BindInt(QStringLiteral(":tirs"), g.Tirs);
        q.BindReal(QStringLiteral(":taille"), g.Taille);
        BindOptional(q, QStringLiteral(":haut"), g.DecalageHaut);
        BindOptional(q, QStringLiteral(":droite"), g.DecalageDroite);
        q.BindText(QStringLiteral(":notes"), g.Notes);
        q.ExecSQL();
    }
}

} // namespace Groups
