#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class TDataModule1;

// A group shot in a session (X_GROUPES).
struct TGroupe {
    qint64 Idx = 0; // 0: not stored yet
    qint32 IdSession = 0;
    double Distance = 0; // m
    qint32 Tirs = 0;
    double Taille = 0;                    // extreme spread centre to centre, mm
    std::optional<double> DecalageHaut;   // group centre from the point aimed at, mm, + up
    std::optional<double> DecalageDroite; // mm, + right
    QString Notes;
};

// The angle a group subtends at its distance, from the true angle (not the 1 cm per 100 m rule):
// 1 MOA is 29.09 mm at 100 m, 1 MRAD 100.0 mm. Nothing for a distance that is not positive or a
// size that is negative.
std::optional<double> GroupeMoa(double tailleMm, double distanceM);
std::optional<double> GroupeMrad(double tailleMm, double distanceM);

// A group as typed in the session editor: texts in the user's number format ("." is read as the
// decimal separator too). Distance and size are required, the offsets may stay empty.
struct TGroupeSaisie {
    QString Distance, Tirs, Taille, DecalageHaut, DecalageDroite, Notes;
    bool IsEmpty() const;
};

// The group the texts give, or nothing with `error` set to what is wrong, in French and without
// the group's number ("la distance doit être ..."). Limits: distance above 0 and up to 3000 m,
// 1 to 1000 shots, size 0 to 10000 mm, offsets -10000 to 10000 mm.
std::optional<TGroupe> ReadGroupeSaisie(const TGroupeSaisie &saisie, QString &error);

// The groups of sessions. Every reading gives nothing when the table is absent (a logbook opened
// read-only); every function throws TDbError on a failed statement.
namespace Groups {

bool Available(TDataModule1 &dm);
// The session's groups in the order they were entered.
std::vector<TGroupe> OfSession(TDataModule1 &dm, qint32 idSession);
// The smallest angle among the groups, in MOA.
std::optional<double> BestMoa(const std::vector<TGroupe> &groupes);
// Session -> its best group in MOA, for the sessions of a weapon (all weapons when idArme is 0)
// that hold at least one group.
QHash<qint32, double> BestMoaBySession(TDataModule1 &dm, qint32 idArme = 0);
// Replaces the session's groups with `groupes` (their Idx and IdSession are ignored). Runs its
// statements in the caller's transaction: the session and its groups are saved together.
void ReplaceOfSession(TDataModule1 &dm, qint32 idSession, const std::vector<TGroupe> &groupes);

} // namespace Groups
