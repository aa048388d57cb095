#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TDataModule1;
class TSqlQuery;

// The statements behind the main window's views, free of widgets.
namespace WeaponQueries {

// The day of a stored session date, as SQL: julianday() leaves a Julian number as it is and turns
// a date another program wrote as ISO text into one, so both kinds compare and sort alike.
QString SessionDay(const QString &column);
// The condition that keeps the sessions of a period: `column`'s day between the parameters
// :dateDebut and :dateFin, both days included. Every statement that filters sessions by period
// uses it, so a session is in a period for the list, the totals and the chart alike.
QString PeriodCondition(const QString &column);
void BindPeriod(TSqlQuery &q, const QDate &first, const QDate &last);

struct TWeaponRow {
    qint32 Idx = -1;
    QString Arme; // make - model
    QString Calibre;
    QString Rang;
    qint32 OptiqueDefaut = -1;
    qint32 MaxDecuivrant = 0;
    qint32 MaxDecarbonant = 0;
    qint32 MaxModerateur = 0;
    qint32 MaxEntretien = 0;
    qint32 Color = 0;
    QString Image;
};
void ForEachWeapon(TDataModule1 &dm, const std::function<void(const TWeaponRow &)> &row);

struct TSessionRow {
    qint32 Idx = -1;
    QDate Date;
    QString Stand;
    QString Epreuve;
    QString Munition;
    QString Optique;
    qint32 Tirs = 0;
    double Score = 0;
    bool Mds = false;
    bool Decuivrant = false;
    bool Decarbonnant = false;
    bool CleaneMds = false;
    QString Meteo;
    double Temperature = 0;
    double Vent = 0;
    qint32 Pression = 0;
    qint32 Humidite = 0;
    QString Notes;
    QString Image;
    double PrixUnitaire = 0;
};
QString SessionsSQL(bool ascending, bool byScore);
// Sessions of a weapon between two days (both included), in the view's order.
int ForEachSession(TDataModule1 &dm, qint32 idArme, const QDate &first, const QDate &last, bool ascending, bool byScore,
                   const std::function<void(const TSessionRow &)> &row);

struct TWeaponTotals {
    qint64 NbSessions = 0;
    double TotalTirs = 0;
    double TotalTirsMDS = 0;
};
TWeaponTotals WeaponTotals(TDataModule1 &dm, qint32 idArme);

struct TMaintenance {
    qint64 DepuisDecuivrant = 0;
    qint64 DepuisDecarbonnant = 0;
    qint64 DepuisCleanMDS = 0;
    qint64 DepuisEntretien = 0;
};
QString MaintenanceSQL();
TMaintenance Maintenance(TDataModule1 &dm, qint32 idArme);

struct TLastCleanings {
    QDate Decuivrant; // invalid when never done
    QDate Decarbonnant;
    QDate NettoyageMDS;
};
TLastCleanings LastCleanings(TDataModule1 &dm, qint32 idArme);

struct TLastService {
    QDate Date;
    qint64 TotalTirs = 0;
};
std::optional<TLastService> LastService(TDataModule1 &dm, qint32 idArme);

// "%s | Temp. %s °C | Vent %s m/s | Pression %d hPa | Humidité %d %%" without what was not
// entered: an empty text, a wind, pressure or humidity of 0, a temperature of 0 when all three
// are 0 too.
QString WeatherLine(const QString &meteo, double temperature, double vent, qint32 pression, qint32 humidite);

} // namespace WeaponQueries
