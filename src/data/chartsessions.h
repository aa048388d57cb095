#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TDataModule1;

// What the charts read: one weapon's sessions with a score, or with groups, over a period and
// narrowed to an event, a range and an ammunition. Every function throws TDbError on a failed
// statement; the group readings give nothing when X_GROUPES is absent (a logbook opened read-only).

enum class TChartKind { Scores, Groupes };

// Which sessions a chart shows. An empty filter keeps every value, sessions without one too.
struct TChartFilter {
    qint32 IdArme = 0;
    QDate First; // the period, both days included
    QDate Last;
    std::optional<qint32> IdEpreuve;
    std::optional<qint32> IdStand;
    std::optional<qint32> IdMunition;
};

// One point: a session on its day and its value (the score, or its best group in MOA).
struct TChartSession {
    qint32 IdSession = 0;
    QDate Date;
    double Value = 0;
    qint32 Groupes = 0;  // the group chart: how many groups the session holds
    double Distance = 0; // the group chart: the best group's distance (m)
};

// An entry of a filter list.
struct TChartChoice {
    qint32 Id = 0;
    QString Name;
};

namespace ChartSessions {

// The sessions a chart shows, by day (sessions of one day in the order they were entered). Scores:
// sessions whose score is above zero. Groups: sessions with at least one group whose angle is
// defined, valued by their smallest group in MOA (the true angle, whatever its distance).
std::vector<TChartSession> Read(TDataModule1 &dm, TChartKind kind, const TChartFilter &filter);

// The events, ranges or ammunitions of the weapon's sessions that the chart could show (scored
// ones, or ones with groups), over every period so that the lists stay when the period changes;
// by name in the locale's order. Sessions with none are only reached through "Toutes".
enum class TColumn { Epreuve, Stand, Munition };
std::vector<TChartChoice> Choices(TDataModule1 &dm, TChartKind kind, TColumn column, qint32 idArme);

// The ammunition of the weapon's latest session with groups (nothing without one).
std::optional<qint32> LatestGroupedMunition(TDataModule1 &dm, qint32 idArme);

} // namespace ChartSessions
