/*
 * Works out the ammunition stock from X_STOCK_MOUVEMENTS (purchases, inventories, corrections),
 * the thresholds in X_STOCK_SEUILS and the shots recorded in T_SESSIONS. It also saves movements,
 * thresholds and unit prices through the data module's Write. Every read shares dm.SQLQuery1 and
 * closes it through TCloser, so one read must end before the next starts. StockDesMunitions
 * therefore closes its list query in its own block before MouvementsDeMunition and ShotsBetween
 * reuse the query.
 */
#include "data/stock.h"

#include "core/juliandate.h"
#include "core/periods.h"
#include "data/weaponqueries.h"

#include <algorithm>

namespace {
// Closes the shared query however the reading ends.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

// Shots of the sessions with that ammunition whose day is in [first, last].
qint64 ShotsBetween(TDataModule1 &dm, qint64 idMunition, const QDate &first, const QDate &last)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // IFNULL turns the SUM over no rows, which is NULL, into 0. The day bounds come from
    // WeaponQueries' condition on F_date, filled in by BindPeriod.
    q.SetSQL(QStringLiteral("SELECT IFNULL(SUM(F_tirs), 0) FROM T_SESSIONS WHERE F_idmunition = :idmunition AND ") +
             WeaponQueries::PeriodCondition(QStringLiteral("F_date")));
    q.BindInt(QStringLiteral(":idmunition"), idMunition);
    WeaponQueries::BindPeriod(q, first, last);
    q.Open();
    return q.Eof() ? 0 : q.AsInt(0);
}

TStockMouvement MouvementFromQuery(const TSqlQuery &q)
{
    // Columns are read by name because the movement query uses SELECT *. F_prixtotal stays empty
    // when NULL, so the average price below can tell a missing price from a price of 0.
    TStockMouvement m;
    m.Idx = q.AsInt(QStringLiteral("F_idx"));
    m.IdMunition = q.AsInt(QStringLiteral("F_idmunition"));
    m.Type = int(q.AsInt(QStringLiteral("F_type")));
    m.Date = q.AsDate(QStringLiteral("F_date"));
    m.Quantite = q.AsInt(QStringLiteral("F_quantite"));
    if (!q.IsNull(QStringLiteral("F_prixtotal")))
        m.PrixTotal = q.AsReal(QStringLiteral("F_prixtotal"));
    m.Notes = q.AsText(QStringLiteral("F_notes"));
    return m;
}
} // namespace

QString StockTypeName(int type)
{
    switch (type) {
    case int(TStockType::Achat):
        return QStringLiteral("Achat");
    case int(TStockType::Inventaire):
        return QStringLiteral("Inventaire");
    case int(TStockType::Correction):
        return QStringLiteral("Correction");
    default:
        // An unknown type shows as its number: 7 gives "7".
        return QString::number(type);
    }
}

bool StockTablesPresent(TDataModule1 &dm)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // UPPER matches the names whatever their case, and both tables must be present, so a count of
    // 1 means the stock is absent.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) IN "
                            "('X_STOCK_MOUVEMENTS', 'X_STOCK_SEUILS')"));
    q.Open();
    return !q.Eof() && q.AsInt(0) == 2;
}

std::vector<TStockMunition> StockDesMunitions(TDataModule1 &dm, const QDate &today)
{
    std::vector<TStockMunition> result;
    if (!StockTablesPresent(dm))
        return result;
    {
        TSqlQuery &q = dm.SQLQuery1;
        TCloser closer{q};
        // Only ammunition with at least one movement is listed. The LEFT JOIN keeps entries with
        // no threshold, and their Seuil is then left unset.
        q.SetSQL(QStringLiteral(
            "SELECT M.F_idx, M.F_fabriquant, M.F_reference, M.F_calibre, M.F_prixunitaire, S.F_seuil FROM T_MUNITIONS "
            "M "
            "LEFT JOIN X_STOCK_SEUILS S ON S.F_idmunition = M.F_idx WHERE M.F_idx IN (SELECT F_idmunition FROM "
            "X_STOCK_MOUVEMENTS) ORDER BY M.F_fabriquant, M.F_reference, M.F_idx"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TStockMunition s;
            s.IdMunition = q.AsInt(0);
            s.Nom = q.AsText(1) + QStringLiteral(" - ") + q.AsText(2);
            s.Calibre = q.AsText(3);
            s.PrixUnitaire = q.AsReal(4);
            if (!q.IsNull(5))
                s.Seuil = q.AsInt(5);
            result.push_back(s);
        }
    }
    for (TStockMunition &s : result) {
        // Oldest first; on one day the last entered inventory is the one that counts.
        std::vector<TStockMouvement> movements = MouvementsDeMunition(dm, s.IdMunition);
        // Reversing the query's descending date-and-key order gives ascending keys within each
        // day, which is the order that rule relies on.
        std::reverse(movements.begin(), movements.end());
        // Undated and future movements are dropped before the pointer below is taken, so the
        // pointer stays valid for the rest of this pass.
        std::erase_if(movements, [&](const TStockMouvement &m) { return !m.Date.isValid() || m.Date > today; });
        const TStockMouvement *inventory = nullptr;
        double paid = 0;
        qint64 pricedQuantity = 0;
        for (const TStockMouvement &m : movements) {
            if (m.Type == int(TStockType::Inventaire))
                inventory = &m;
            // Only priced purchases with a positive quantity enter the average: 50 for 100 rounds
            // and 30 for 50 give 80 / 150, about 0.53 a round.
            if (m.Type == int(TStockType::Achat) && m.PrixTotal && m.Quantite > 0) {
                paid += *m.PrixTotal;
                pricedQuantity += m.Quantite;
            }
        }
        if (pricedQuantity > 0)
            s.PrixMoyen = paid / double(pricedQuantity);
        if (!movements.empty()) {
            QDate firstCountedDay;
            if (inventory) {
                s.DepartInventaire = true;
                s.Depart = inventory->Date;
                s.Stock = inventory->Quantite;
                // The inventory covers its own day, so movements and shots of that day, even ones
                // entered after it, are left out and counting starts the next day.
                firstCountedDay = inventory->Date.addDays(1);
            } else {
                s.Depart = movements.front().Date;
                // With no inventory, counting starts on the first movement's day and adds to Stock
                // as it already stands.
                firstCountedDay = s.Depart;
            }
            // Inventories other than the chosen one add nothing; corrections add their quantity as
            // stored.
            for (const TStockMouvement &m : movements)
                if (m.Date >= firstCountedDay &&
                    (m.Type == int(TStockType::Achat) || m.Type == int(TStockType::Correction)))
                    s.Stock += m.Quantite;
            // For example, an inventory of 500 on day D, a purchase of 200 on D + 2 and 150 shots
            // from D + 1 to today leave 550. An inventory dated today moves the first counted day
            // to tomorrow, so no shots are taken off.
            if (firstCountedDay <= today)
                s.Stock -= ShotsBetween(dm, s.IdMunition, firstCountedDay, today);
        }
        const TPeriodRange year = PeriodRange(TPeriod::DouzeMois, today);
        s.Utilisees12Mois = ShotsBetween(dm, s.IdMunition, year.First, year.Last);
        // The cost uses the ammunition's unit price, not the average price of its purchases.
        s.Cout12Mois = double(s.Utilisees12Mois) * s.PrixUnitaire;
    }
    return result;
}

std::vector<TStockMouvement> MouvementsDeMunition(TDataModule1 &dm, qint64 idMunition)
{
    std::vector<TStockMouvement> result;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT * FROM X_STOCK_MOUVEMENTS WHERE F_idmunition = :idmunition "
                            "ORDER BY F_date DESC, F_idx DESC"));
    q.BindInt(QStringLiteral(":idmunition"), idMunition);
    q.Open();
    for (; !q.Eof(); q.Next())
        result.push_back(MouvementFromQuery(q));
    return result;
}

std::vector<std::pair<qint64, QString>> MunitionsNonSuivies(TDataModule1 &dm)
{
    std::vector<std::pair<qint64, QString>> result;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // Needs X_STOCK_MOUVEMENTS; where that table is absent, the statement fails and TDbError is
    // thrown. The calibre is appended only when it is not blank.
    q.SetSQL(QStringLiteral("SELECT F_idx, F_fabriquant, F_reference, F_calibre FROM T_MUNITIONS WHERE F_idx NOT IN "
                            "(SELECT F_idmunition FROM X_STOCK_MOUVEMENTS) ORDER BY F_fabriquant, F_reference, F_idx"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QString name = q.AsText(1) + QStringLiteral(" - ") + q.AsText(2);
        if (!q.AsText(3).trimmed().isEmpty())
            name += QStringLiteral(" - ") + q.AsText(3);
        result.emplace_back(q.AsInt(0), name);
    }
    return result;
}

bool SaveMouvement(TDataModule1 &dm, const TStockMouvement &m, const QString &errorPrefix)
{
    // A key of 0 or less marks a movement not yet stored, which is inserted; any other key updates
    // the row bearing it.
    const bool insert = m.Idx <= 0;
    const QString sql =
        insert
            ? QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, F_quantite, F_prixtotal, "
                             "F_notes) VALUES (:idmunition, :type, :date, :quantite, :prixtotal, :notes)")
            : QStringLiteral("UPDATE X_STOCK_MOUVEMENTS SET F_idmunition = :idmunition, F_type = :type, F_date = "
                             ":date, F_quantite = :quantite, F_prixtotal = :prixtotal, F_notes = :notes WHERE "
                             "F_idx = :idx");
    return dm.Write(
        insert ? TWriteKind::Insert : TWriteKind::Update, sql,
        [&m, insert](TSqlQuery &q) {
            q.BindInt(QStringLiteral(":idmunition"), m.IdMunition);
            q.BindInt(QStringLiteral(":type"), m.Type);
            // An invalid date and an empty total price are both stored as NULL.
            q.BindDate(QStringLiteral(":date"), m.Date);
            q.BindInt(QStringLiteral(":quantite"), m.Quantite);
            q.BindReal(QStringLiteral(":prixtotal"), m.PrixTotal);
            q.BindText(QStringLiteral(":notes"), m.Notes);
            if (!insert)
                q.BindInt(QStringLiteral(":idx"), m.Idx);
        },
        errorPrefix);
}

bool DeleteMouvement(TDataModule1 &dm, qint64 idx, const QString &errorPrefix)
{
    return dm.Write(
        TWriteKind::Update, QStringLiteral("DELETE FROM X_STOCK_MOUVEMENTS WHERE F_idx = :idx"),
        [idx](TSqlQuery &q) { q.BindInt(QStringLiteral(":idx"), idx); }, errorPrefix);
}

bool SaveSeuil(TDataModule1 &dm, qint64 idMunition, std::optional<qint64> seuil, const QString &errorPrefix)
{
    // With no threshold the row is deleted, so the ammunition's Seuil reads back unset.
    if (!seuil)
        return dm.Write(
            TWriteKind::Update, QStringLiteral("DELETE FROM X_STOCK_SEUILS WHERE F_idmunition = :idmunition"),
            [idMunition](TSqlQuery &q) { q.BindInt(QStringLiteral(":idmunition"), idMunition); }, errorPrefix);
    // The upsert keeps one threshold row per ammunition; SQLite accepts ON CONFLICT(F_idmunition)
    // only with a unique index on that column.
    return dm.Write(
        TWriteKind::Update,
        QStringLiteral("INSERT INTO X_STOCK_SEUILS (F_idmunition, F_seuil) VALUES (:idmunition, :seuil) "
                       "ON CONFLICT(F_idmunition) DO UPDATE SET F_seuil = excluded.F_seuil"),
        [idMunition, seuil](TSqlQuery &q) {
            q.BindInt(QStringLiteral(":idmunition"), idMunition);
            q.BindInt(QStringLiteral(":seuil"), *seuil);
        },
        errorPrefix);
}

bool SavePrixUnitaire(TDataModule1 &dm, qint64 idMunition, double prix, const QString &errorPrefix)
{
    return dm.Write(
        TWriteKind::Update, QStringLiteral("UPDATE T_MUNITIONS SET F_prixunitaire = :prix WHERE F_idx = :idmunition"),
        [idMunition, prix](TSqlQuery &q) {
            q.BindReal(QStringLiteral(":prix"), prix);
            q.BindInt(QStringLiteral(":idmunition"), idMunition);
        },
        errorPrefix);
}
