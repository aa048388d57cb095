/*
 * Builds the chart queries for one weapon from a shared WHERE clause (weapon, period, and optional
 * event, range and ammunition) and a shared order (day, then entry). It then reads either each
 * session's positive score, or each session's smallest group angle in MOA. The group reading joins
 * X_GROUPES and folds the consecutive rows of one session into a single point, dropping any
 * session none of whose groups gives an angle. Choices lists filter values taken from sessions the
 * chart could show, sorted in the locale's order. LatestGroupedMunition picks the ammunition of
 * the newest session that has an angled group.
 */
#include "data/chartsessions.h"

#include "data/datamodule.h"
#include "data/groups.h"
#include "data/weaponqueries.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

// A session whose groups give a point: one of them has an angle (GroupeMoa).
const QString kHasAngle = QStringLiteral("EXISTS (SELECT 1 FROM X_GROUPES G WHERE G.F_idsession = S.F_idx AND "
                                         "G.F_distance > 0 AND G.F_taille >= 0)");

QString FilterConditions(const TChartFilter &filter)
{
    // Starts with WHERE, so it must follow the FROM or JOIN directly. An empty optional adds no
    // condition, so sessions with no event, range or ammunition stay in.
    QString sql =
        QStringLiteral(" WHERE S.F_idarme = :idarme AND ") + WeaponQueries::PeriodCondition(QStringLiteral("S.F_date"));
    if (filter.IdEpreuve)
        sql += QStringLiteral(" AND S.F_idepreuve = :idepreuve");
    if (filter.IdStand)
        sql += QStringLiteral(" AND S.F_idstand = :idstand");
    if (filter.IdMunition)
        sql += QStringLiteral(" AND S.F_idmunition = :idmunition");
    return sql;
}

// Tests the same optionals as FilterConditions, so that each placeholder written there, and only
// those, gets a value.
void BindFilter(TSqlQuery &q, const TChartFilter &filter)
{
    q.BindInt(QStringLiteral(":idarme"), filter.IdArme);
    WeaponQueries::BindPeriod(q, filter.First, filter.Last);
    if (filter.IdEpreuve)
        q.BindInt(QStringLiteral(":idepreuve"), *filter.IdEpreuve);
    if (filter.IdStand)
        q.BindInt(QStringLiteral(":idstand"), *filter.IdStand);
    if (filter.IdMunition)
        q.BindInt(QStringLiteral(":idmunition"), *filter.IdMunition);
}

QString Order()
{
    // By the day SessionDay derives from F_date, then by F_idx: sessions of one day come in the
    // order they were entered.
    return QStringLiteral(" ORDER BY ") + WeaponQueries::SessionDay(QStringLiteral("S.F_date")) +
           QStringLiteral(", S.F_idx");
}

} // namespace

namespace ChartSessions {

std::vector<TChartSession> Read(TDataModule1 &dm, TChartKind kind, const TChartFilter &filter)
{
    std::vector<TChartSession> sessions;
    // Without X_GROUPES a group chart is empty; a score chart does not need that table.
    if (kind == TChartKind::Groupes && !Groups::Available(dm))
        return sessions;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    if (kind == TChartKind::Scores) {
        q.SetSQL(QStringLiteral("SELECT S.F_idx, S.F_date, S.F_score FROM T_SESSIONS S") + FilterConditions(filter) +
                 QStringLiteral(" AND S.F_score > 0") + Order());
        BindFilter(q, filter);
        q.Open();
        for (; !q.Eof(); q.Next())
            sessions.push_back({static_cast<qint32>(q.AsInt(0)), q.AsDate(1), q.AsReal(2)});
        return sessions;
    }
    q.SetSQL(QStringLiteral("SELECT S.F_idx, S.F_date, G.F_taille, G.F_distance FROM T_SESSIONS S JOIN X_GROUPES G "
                            "ON G.F_idsession = S.F_idx") +
             FilterConditions(filter) + Order() + QStringLiteral(", G.F_idx"));
    BindFilter(q, filter);
    q.Open();
    // The rows of one session follow each other: its best group is kept.
    for (; !q.Eof(); q.Next()) {
        const qint32 id = static_cast<qint32>(q.AsInt(0));
        const double distance = q.AsReal(3);
        // An empty result marks a group without an angle: it neither sets the session's value nor
        // counts toward Groupes.
        const std::optional<double> moa = GroupeMoa(q.AsReal(2), distance);
        // A new session id starts a new point. Before that, the previous point is dropped if none
        // of its rows gave an angle.
        if (sessions.empty() || sessions.back().IdSession != id) {
            if (!sessions.empty() && sessions.back().Groupes == 0)
                sessions.pop_back(); // no group of the previous session had an angle
            sessions.push_back({id, q.AsDate(1), 0, 0, 0});
        }
        TChartSession &s = sessions.back();
        // The first angled group always sets the value, whatever the zero it started at. Rows of
        // 1.2 then 0.8 MOA end with Value 0.8 and the distance of that 0.8 group.
        if (moa && (s.Groupes == 0 || *moa < s.Value)) {
            s.Value = *moa;
            s.Distance = distance;
        }
        if (moa)
            ++s.Groupes;
    }
    // No following id triggers the check for the last session, so it is made here.
    if (!sessions.empty() && sessions.back().Groupes == 0)
        sessions.pop_back();
    return sessions;
}

std::vector<TChartChoice> Choices(TDataModule1 &dm, TChartKind kind, TColumn column, qint32 idArme)
{
    std::vector<TChartChoice> choices;
    if (kind == TChartKind::Groupes && !Groups::Available(dm))
        return choices;
    QString select;
    switch (column) {
    case TColumn::Epreuve:
        // Each case joins the column's own table to the sessions; DISTINCT keeps one row per
        // value, however many sessions use it.
        select = QStringLiteral("SELECT DISTINCT C.F_idx, C.F_epreuve FROM T_EPREUVES C JOIN T_SESSIONS S ON "
                                "S.F_idepreuve = C.F_idx");
        break;
    case TColumn::Stand:
        select = QStringLiteral("SELECT DISTINCT C.F_idx, C.F_name FROM T_STANDS C JOIN T_SESSIONS S ON "
                                "S.F_idstand = C.F_idx");
        break;
    case TColumn::Munition:
        // SQLite's || yields NULL when the maker or the reference is NULL.
        select = QStringLiteral("SELECT DISTINCT C.F_idx, C.F_fabriquant || ' - ' || C.F_reference FROM T_MUNITIONS C "
                                "JOIN T_SESSIONS S ON S.F_idmunition = C.F_idx");
        break;
    }
    const QString shown =
        kind == TChartKind::Scores ? QStringLiteral(" AND S.F_score > 0") : QStringLiteral(" AND ") + kHasAngle;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(select + QStringLiteral(" WHERE S.F_idarme = :idarme") + shown);
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    for (; !q.Eof(); q.Next())
        choices.push_back({static_cast<qint32>(q.AsInt(0)), q.AsText(1)});
    // SQLite orders by bytes: "Écoles" would come after "Zone".
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names the collator finds equal, such as names differing only in case, fall back to Id, so
    // the order is the same on every call.
    std::stable_sort(choices.begin(), choices.end(), [&collator](const TChartChoice &a, const TChartChoice &b) {
        const int c = collator.compare(a.Name, b.Name);
        return c != 0 ? c < 0 : a.Id < b.Id;
    });
    return choices;
}

std::optional<qint32> LatestGroupedMunition(TDataModule1 &dm, qint32 idArme)
{
    if (!Groups::Available(dm))
        return std::nullopt;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT S.F_idmunition FROM T_SESSIONS S WHERE S.F_idarme = :idarme AND ") + kHasAngle +
             QStringLiteral(" ORDER BY ") + WeaponQueries::SessionDay(QStringLiteral("S.F_date")) +
             QStringLiteral(" DESC, S.F_idx DESC LIMIT 1"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    // A NULL ammunition on that newest session gives nothing, without looking at older sessions.
    if (q.Eof() || q.IsNull(0))
        return std::nullopt;
    return static_cast<qint32>(q.AsInt(0));
}

} // namespace ChartSessions
