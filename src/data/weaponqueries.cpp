/*
 * Reads weapons, their sessions, shot totals, shots since each cleaning, the dates of the last
 * cleanings and the last service, each with one statement on the data module's shared query
 * SQLQuery1. Every reader follows the same steps: SetSQL, bind, Open, read, with a TCloser closing
 * the query on return and when an exception unwinds. Readers that filter sessions by period build
 * their condition from SessionDay and PeriodCondition and fill it with BindPeriod, so julianday()
 * does the date comparison and sorting. The row callbacks run while the shared query is still open
 * on its statement, so a callback should not start another statement on dm.SQLQuery1. WeatherLine
 * only builds display text from a session's weather figures.
 */
#include "data/weaponqueries.h"

#include "core/numformat.h"
#include "data/datamodule.h"

#include <QStringList>

namespace WeaponQueries {

namespace {
// Closes the shared query however the reading ends.
struct TCloser {
    // A reference only: the closer closes the query but neither owns nor copies it.
    TSqlQuery &q;
    // A destructor runs both on a normal return and during stack unwinding, so a throw from Open,
    // a field lookup or a row callback still leaves the shared query closed.
    ~TCloser() { q.Close(); }
};
} // namespace

// Weapons come in rank order, then by make and model; the callback gets each row in turn as a
// fresh TWeaponRow.
void ForEachWeapon(TDataModule1 &dm, const std::function<void(const TWeaponRow &)> &row)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral(
        "SELECT F_idx, F_marque || ' - ' || F_modele AS Arme, F_calibre, F_rang, F_optiquedefaut, "
        "F_maxtirdecuivrant, F_maxtirdecarbonant, F_maxtirmoderateur, F_maxtirentretien, F_Color, F_image "
        "FROM T_ARMES ORDER BY F_rang, F_marque, F_modele"));
    q.Open();
    // The field positions are looked up once after Open, so the loop reads each row by index
    // instead of by name.
    const int iIdx = q.FieldIndex(QStringLiteral("F_idx")), iArme = q.FieldIndex(QStringLiteral("Arme")),
              iCal = q.FieldIndex(QStringLiteral("F_calibre")), iRang = q.FieldIndex(QStringLiteral("F_rang")),
              iOpt = q.FieldIndex(QStringLiteral("F_optiquedefaut")),
              iM1 = q.FieldIndex(QStringLiteral("F_maxtirdecuivrant")),
              iM2 = q.FieldIndex(QStringLiteral("F_maxtirdecarbonant")),
              iM3 = q.FieldIndex(QStringLiteral("F_maxtirmoderateur")),
              iM4 = q.FieldIndex(QStringLiteral("F_maxtirentretien")), iCol = q.FieldIndex(QStringLiteral("F_Color")),
              iImg = q.FieldIndex(QStringLiteral("F_image"));
    for (; !q.Eof(); q.Next()) {
        TWeaponRow r;
        r.Idx = static_cast<qint32>(q.AsInt(iIdx));
        r.Arme = q.AsText(iArme);
        r.Calibre = q.AsText(iCal);
        r.Rang = q.AsText(iRang);
        // A NULL default optic becomes -1, the same value TWeaponRow uses for "none"; the other
        // integer columns are read as they come.
        r.OptiqueDefaut = q.IsNull(iOpt) ? -1 : static_cast<qint32>(q.AsInt(iOpt));
        r.MaxDecuivrant = static_cast<qint32>(q.AsInt(iM1));
        r.MaxDecarbonant = static_cast<qint32>(q.AsInt(iM2));
        r.MaxModerateur = static_cast<qint32>(q.AsInt(iM3));
        r.MaxEntretien = static_cast<qint32>(q.AsInt(iM4));
        r.Color = static_cast<qint32>(q.AsInt(iCol));
        r.Image = q.AsText(iImg);
        row(r);
    }
}

QString SessionDay(const QString &column)
{
    // For example SessionDay("S.F_date") gives "julianday(S.F_date)".
    return QStringLiteral("julianday(%1)").arg(column);
}

QString PeriodCondition(const QString &column)
{
    // For example PeriodCondition("S.F_date") gives "julianday(S.F_date) BETWEEN :dateDebut AND
    // :dateFin"; SQL's BETWEEN includes both ends.
    return SessionDay(column) + QStringLiteral(" BETWEEN :dateDebut AND :dateFin");
}

void BindPeriod(TSqlQuery &q, const QDate &first, const QDate &last)
{
    // Call it after SetSQL on a statement that holds PeriodCondition's text: the parameter names
    // here must match the ones that text uses.
    q.BindDate(QStringLiteral(":dateDebut"), first);
    q.BindDate(QStringLiteral(":dateFin"), last);
}

// Sessions written by other tools list and sort by their day too.
QString SessionsSQL(bool ascending, bool byScore)
{
    // With ascending false and byScore true the order is "S.F_score DESC, julianday(S.F_date)
    // DESC, Stand": score first, then day, and the stand name always ascending as the last
    // tie-breaker.
    const QString direction = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    QString order;
    if (byScore)
        order = QStringLiteral("S.F_score ") + direction + QStringLiteral(", ");
    order += SessionDay(QStringLiteral("S.F_date")) + QLatin1Char(' ') + direction + QStringLiteral(", Stand");
    // LEFT JOINs keep a session whose stand, event, ammunition or optic key matches no row; the
    // joined names then come back NULL.
    return QStringLiteral(
               "SELECT S.*, ST.F_name AS Stand, EP.F_epreuve AS Epreuve, MU.F_fabriquant ||' - '|| MU.F_reference AS "
               "Munition, MU.F_prixunitaire AS Prixunitaire, OP.F_marque ||' - '|| OP.F_modele AS Optique FROM "
               "T_SESSIONS S LEFT JOIN T_STANDS ST ON ST.F_idx = S.F_idstand LEFT JOIN T_EPREUVES EP ON EP.F_idx = "
               "S.F_idepreuve LEFT JOIN T_MUNITIONS MU ON MU.F_idx = S.F_idmunition LEFT JOIN T_OPTIQUES OP ON "
               "OP.F_idx = S.F_idoptique WHERE S.F_idarme = :idarme AND ") +
           PeriodCondition(QStringLiteral("S.F_date")) + QStringLiteral(" ORDER BY ") + order;
}

int ForEachSession(TDataModule1 &dm, qint32 idArme, const QDate &first, const QDate &last, bool ascending, bool byScore,
                   const std::function<void(const TSessionRow &)> &row)
{
    // The period and weapon filters come from the statement, the order from the two flags; the
    // return value counts the rows handed to the callback.
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(SessionsSQL(ascending, byScore));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    BindPeriod(q, first, last);
    q.Open();
    const auto f = [&q](const char *name) { return q.FieldIndex(QLatin1String(name)); };
    const int iIdx = f("F_idx"), iDate = f("F_date"), iStand = f("Stand"), iEp = f("Epreuve"), iMu = f("Munition"),
              iOpt = f("Optique"), iTirs = f("F_tirs"), iScore = f("F_score"), iMds = f("F_mds"),
              iDecu = f("F_decuivrant"), iDeca = f("F_decarbonnant"), iClean = f("F_cleanemds"), iMeteo = f("F_meteo"),
              iTemp = f("F_temperature"), iVent = f("F_vent"), iPres = f("F_pressionatm"), iHum = f("F_humidite"),
              iNotes = f("F_notes"), iImg = f("F_image"), iPrix = f("Prixunitaire");
    int count = 0;
    // One TSessionRow serves every row: each field is overwritten on each pass, so a callback that
    // keeps data must copy the row, not hold the reference.
    TSessionRow r;
    for (; !q.Eof(); q.Next()) {
        r.Idx = static_cast<qint32>(q.AsInt(iIdx));
        r.Date = q.AsDate(iDate);
        r.Stand = q.AsText(iStand);
        r.Epreuve = q.AsText(iEp);
        r.Munition = q.AsText(iMu);
        r.Optique = q.AsText(iOpt);
        r.Tirs = static_cast<qint32>(q.AsInt(iTirs));
        r.Score = q.AsReal(iScore);
        // Each flag is true only when the stored value is exactly 1.
        r.Mds = q.AsInt(iMds) == 1;
        r.Decuivrant = q.AsInt(iDecu) == 1;
        r.Decarbonnant = q.AsInt(iDeca) == 1;
        r.CleaneMds = q.AsInt(iClean) == 1;
        r.Meteo = q.AsText(iMeteo);
        r.Temperature = q.AsReal(iTemp);
        r.Vent = q.AsReal(iVent);
        r.Pression = static_cast<qint32>(q.AsInt(iPres));
        r.Humidite = static_cast<qint32>(q.AsInt(iHum));
        r.Notes = q.AsText(iNotes);
        r.Image = q.AsText(iImg);
        r.PrixUnitaire = q.AsReal(iPrix);
        row(r);
        ++count;
    }
    return count;
}

TWeaponTotals WeaponTotals(TDataModule1 &dm, qint32 idArme)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // COALESCE turns the NULL sum of a weapon without sessions into 0, and CAST gives REAL to
    // match the double fields. Example: one session of 50 shots with the moderator and one of 30
    // without give NbSessions 2, TotalTirs 80, TotalTirsMDS 50.
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) AS NbSessions, CAST(COALESCE(SUM(F_tirs),0) AS REAL) AS TotalTirs, "
                       "CAST(COALESCE(SUM(CASE  WHEN F_mds = 1 THEN F_tirs  ELSE 0 END),0) AS REAL) AS TotalTirsMDS "
                       "FROM T_SESSIONS WHERE F_idarme = :idarme"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    TWeaponTotals t;
    // An aggregate without GROUP BY returns one row even with no match, so with no sessions the
    // fields read 0 instead of keeping the defaults by accident.
    if (!q.Eof()) {
        t.NbSessions = q.AsInt(QStringLiteral("NbSessions"));
        t.TotalTirs = q.AsReal(QStringLiteral("TotalTirs"));
        t.TotalTirsMDS = q.AsReal(QStringLiteral("TotalTirsMDS"));
    }
    return t;
}

QString MaintenanceSQL()
{
    // Each part sums the shots of the weapon's sessions dated strictly after the last session with
    // `flag` set; without any such session it starts after the weapon's first session, so that
    // session's shots are left out. Example: d1 20 shots, d2 30 with the flag, d3 40 gives 40;
    // with no flag at all it gives 30 + 40 = 70.
    const auto part = [](const char *flag, const char *alias) {
        return QStringLiteral(
                   "(SELECT COALESCE(SUM(S2.F_tirs),0)  FROM T_SESSIONS S2  WHERE S2.F_idarme=:idarme  AND S2.F_date "
                   "> COALESCE((      SELECT MAX(S1.F_date)      FROM T_SESSIONS S1      WHERE S1.F_idarme=:idarme "
                   "     AND S1.%1=1  ), (      SELECT MIN(S0.F_date)      FROM T_SESSIONS S0      WHERE "
                   "S0.F_idarme=:idarme  ))) AS %2")
            .arg(QLatin1String(flag), QLatin1String(alias));
    };
    // Four scalar subqueries in one SELECT with no FROM give one row of four columns; the repeated
    // :idarme is a single named parameter, so one bind fills every occurrence.
    return QStringLiteral("SELECT ") + part("F_decuivrant", "DepuisDecuivrant") + QStringLiteral(", ") +
           part("F_decarbonnant", "DepuisDecarbonnant") + QStringLiteral(", ") + part("F_cleanemds", "DepuisCleanMDS") +
           QStringLiteral(", ") + part("F_entretien", "DepuisEntretien");
}

TMaintenance Maintenance(TDataModule1 &dm, qint32 idArme)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(MaintenanceSQL());
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    TMaintenance m;
    if (!q.Eof()) {
        m.DepuisDecuivrant = q.AsInt(QStringLiteral("DepuisDecuivrant"));
        m.DepuisDecarbonnant = q.AsInt(QStringLiteral("DepuisDecarbonnant"));
        m.DepuisCleanMDS = q.AsInt(QStringLiteral("DepuisCleanMDS"));
        m.DepuisEntretien = q.AsInt(QStringLiteral("DepuisEntretien"));
    }
    return m;
}

TLastCleanings LastCleanings(TDataModule1 &dm, qint32 idArme)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // Each scalar subquery yields the latest date of a session with that flag, or NULL when the
    // weapon has none; the outer SELECT always returns its one row.
    q.SetSQL(QStringLiteral(
        "SELECT  (SELECT F_date FROM T_SESSIONS WHERE F_idarme = :IdArme AND F_decuivrant = 1 ORDER BY F_date DESC "
        "LIMIT 1) AS DateDecuivrant, (SELECT F_date FROM T_SESSIONS WHERE F_idarme = :IdArme AND F_decarbonnant = 1 "
        "ORDER BY F_date DESC LIMIT 1) AS DateDecarbonnant, (SELECT F_date FROM T_SESSIONS WHERE F_idarme = :IdArme "
        "AND F_cleanemds = 1 ORDER BY F_date DESC LIMIT 1) AS DateNettoyageMDS"));
    // This statement names its parameter :IdArme, so it is bound under that name.
    q.BindInt(QStringLiteral(":IdArme"), idArme);
    q.Open();
    TLastCleanings c;
    if (!q.Eof()) {
        c.Decuivrant = q.AsDate(QStringLiteral("DateDecuivrant"));
        c.Decarbonnant = q.AsDate(QStringLiteral("DateDecarbonnant"));
        c.NettoyageMDS = q.AsDate(QStringLiteral("DateNettoyageMDS"));
    }
    return c;
}

std::optional<TLastService> LastService(TDataModule1 &dm, qint32 idArme)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // Takes the latest session marked as a service and sums the shots of every session of the same
    // weapon dated on or before it, the service session and others on that day included. Example:
    // 100 shots, then 60 on the service day, then 40 gives TotalTirs 160.
    q.SetSQL(QStringLiteral(
        "SELECT S1.F_date, (SELECT COALESCE(SUM(S2.F_tirs),0) FROM T_SESSIONS S2 WHERE S2.F_idarme = S1.F_idarme AND "
        "S2.F_date <= S1.F_date) AS TotalTirs FROM T_SESSIONS S1 WHERE S1.F_idarme = :idarme AND S1.F_entretien = 1 "
        "ORDER BY S1.F_date DESC LIMIT 1"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    // No session of this weapon is marked as a service: there is nothing to report.
    if (q.Eof())
        return std::nullopt;
    return TLastService{q.AsDate(QStringLiteral("F_date")), q.AsInt(QStringLiteral("TotalTirs"))};
}

QString WeatherLine(const QString &meteo, double temperature, double vent, qint32 pression, qint32 humidite)
{
    // A figure never entered is stored as 0, and no range has a pressure of 0 hPa: each is left
    // out when 0, the temperature only when nothing else was measured (0 °C is a real reading).
    // Concatenated, not arg()-chained: a "%1" typed in the weather text must stay as it is.
    QStringList parts;
    // Example: ("Pluie", 0, 0, 1013, 0) gives "Pluie | Temp. … °C | Pression 1013 hPa", with the
    // temperature written through FormatFloat: the non-zero pressure keeps it. With all values
    // empty or 0 the result is an empty string.
    if (!meteo.isEmpty())
        parts << meteo;
    if (temperature != 0 || vent != 0 || pression != 0 || humidite != 0)
        parts << QStringLiteral("Temp. ") + FormatFloat(QStringLiteral("0.##"), temperature) + QStringLiteral(" °C");
    if (vent != 0)
        parts << QStringLiteral("Vent ") + FormatFloat(QStringLiteral("0.##"), vent) + QStringLiteral(" m/s");
    if (pression != 0)
        parts << QStringLiteral("Pression ") + QString::number(pression) + QStringLiteral(" hPa");
    if (humidite != 0)
        parts << QStringLiteral("Humidité ") + QString::number(humidite) + QStringLiteral(" %");
    return parts.join(QStringLiteral(" | "));
}

} // namespace WeaponQueries
