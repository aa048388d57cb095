#pragma once

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class TDataModule1;

// Sessions marked as controlled (X_SEANCES_CONTROLEES: a row per controlled session, with who
// validated it). Every reading gives nothing when the table is absent (a logbook opened
// read-only); every function throws TDbError on a failed statement.
namespace ControlledSessions {

bool Available(TDataModule1 &dm);
// Who validated the session, when it is controlled.
std::optional<QString> MarkOf(TDataModule1 &dm, qint32 idSession);
// The weapon's controlled sessions.
QSet<qint32> MarkedOf(TDataModule1 &dm, qint32 idArme);
// The day of every controlled session, all weapons.
std::vector<QDate> Dates(TDataModule1 &dm);

struct TRow {
    QDate Date;
    QString Arme; // make - model
    QString Stand;
    QString Epreuve;
    qint32 Tirs = 0;
    QString ValidePar;
};
// The controlled sessions from `first` to `last` (both days included), oldest first.
std::vector<TRow> List(TDataModule1 &dm, const QDate &first, const QDate &last);

// The statements that mark a session (":idsession", ":validepar") and unmark it (":idsession").
extern const char *const kMarkSQL;
extern const char *const kUnmarkSQL;

} // namespace ControlledSessions
