#pragma once

#include "core/numformat.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// External ballistics of one shot: a point mass under gravity and air drag (G1 or G7 drag
// function scaled by the ballistic coefficient), zeroed at the sight's zero distance, then flown
// once more with wind; each output distance becomes one row of twelve formatted cells. No
// widgets here: the caller hands in its result table through TTableResultat.

// A computation the engine refuses; Message() is the French text the error box shows.
class TBalistiqueError : public std::runtime_error
{
public:
    explicit TBalistiqueError(const QString &message) : std::runtime_error(message.toUtf8().toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

struct TPointDrag {
    double Mach = 0.0;
    double Cd = 0.0;
};

// Ascending Mach order.
using TTableDrag = std::vector<TPointDrag>;

// Drag models, in the order of the window's model list.
constexpr int ModeleG1 = 0;
constexpr int ModeleG7 = 1;

// Twist directions, in the order of the window's list ("Gauche", "Droite").
constexpr int SensGauche = 0;
constexpr int SensDroite = 1;

struct TParamsArme {
    double PasRayures = 0.0; // inches per turn (one turn in N)
    int SensRayures = SensDroite;
    double Diametre = 0.0; // bullet diameter, mm
};

struct TParamsMunition {
    int ModeleTrainee = ModeleG1;
    double PoidsBalle = 0.0;      // grains
    double LongueurBalle = 0.0;   // mm
    double VitesseInitiale = 0.0; // m/s
    double CoefBalistique = 0.0;  // lb/in², for the chosen drag model
    // The velocity above is measured with the powder at TemperatureReference; it changes by
    // Sensibilite m/s per °C of powder temperature (0: it does not change).
    double TemperatureReference = 15.0; // °C
    double Sensibilite = 0.0;           // m/s per °C
};

struct TParamsOptique {
    double HauteurOptique = 0.0;            // cm, sight axis above the bore axis
    double DistanceZero = 0.0;              // m
    QString Unite = QStringLiteral("MRAD"); // "MRAD", anything else counts as MOA
    double ValeurClic = 0.1;                // angular units per click
    // Iron sights: corrections in the unit and in cm, no clicks (the table's click cells stay empty).
    bool OrganesDeVisee = false;
};

struct TParamsTir {
    double DistanceDebut = 0.0; // m, first output distance
    double DistanceFin = 0.0;   // m, final distance
    int Pas = 50;               // m between output rows
    double Temperature = 15.0;  // °C
    double Pression = 1013.25;  // hPa
    double Humidite = 0.0;      // %
    double VitesseVent = 0.0;   // m/s
    double DirectionVent = 0.0; // degrees; 0 = from the target, 90 = from the shooter's right
    // Distances are along the line of sight; the zero found on level ground stays.
    double AngleTir = 0.0; // degrees, positive uphill
    // The rotating earth, with the latitude and the azimuth of the shot.
    bool Coriolis = false;
    double Latitude = 0.0;                                  // degrees, positive north
    double Azimut = 0.0;                                    // degrees from true north, clockwise
    std::optional<double> TemperaturePoudre = std::nullopt; // °C; empty: the air temperature
};

// x downrange, y up, z across with positive z on the shooter's left; the muzzle at the origin.
// With a shot angle the frame is the rifle's, tilted by the angle: x along the line of sight, y
// across it, so the sight stays at its height above the bore (a rigid mount).
struct TEtatBalle {
    double x = 0.0, y = 0.0, z = 0.0;
    double vx = 0.0, vy = 0.0, vz = 0.0;
    double t = 0.0;
};

// The table the engine writes into: row 0 is the caller's header, which the engine leaves alone.
class TTableResultat
{
public:
    virtual ~TTableResultat() = default;
    virtual void SetRowCount(int rows) = 0; // header row included
    virtual void SetCells(int col, int row, const QString &text) = 0;
};

// Lets any grid with SetRowCount(int) and SetCells(int, int, QString) receive the table, so the
// ballistics window passes its grid without this module knowing about widgets.
template <class Grid> class TGrilleResultat : public TTableResultat
{
public:
    explicit TGrilleResultat(Grid &grid) : m_grid(grid) {}
    void SetRowCount(int rows) override { m_grid.SetRowCount(rows); }
    void SetCells(int col, int row, const QString &text) override { m_grid.SetCells(col, row, text); }

private:
    Grid &m_grid;
};

// A plain in-memory table; rows keep what SetRowCount leaves of them.
class TTableTexte : public TTableResultat
{
public:
    TTableTexte();
    void SetRowCount(int rows) override;
    void SetCells(int col, int row, const QString &text) override;
    int RowCount() const { return int(m_rows.size()); }
    QString Cells(int col, int row) const;

private:
    std::vector<std::vector<QString>> m_rows;
};

constexpr int ColonnesBalistique = 12;

// A fresh table of the model's points; an unknown model gives an empty table.
TTableDrag ChargerTableDrag(int modele);

// Linear interpolation, clamped to the first and last points. Throws on an empty table.
double CdPourMach(const TTableDrag &table, double mach);

// Moist air density, kg/m³; never below 0 (no pressure is a vacuum).
double DensiteAir(double pressionHPa, double temperatureC, double humidite);

// m/s; depends on temperature only.
double VitesseSon(double temperatureC);

// Miller's gyroscopic stability factor, corrected for velocity, temperature and pressure;
// 0 when the diameter, the twist, the bullet length or the pressure is not positive.
double StabiliteMiller(double poidsGrains, double diametreMm, double longueurMm, double pasRayures, double vitesse,
                       double temperatureC, double pressionHPa);

// Spin drift along z (m) after a time of flight; a right twist drifts towards negative z.
double DeriveSpin(double stabilite, double tempsVol, int sensRayures);

// One semi-implicit Euler step (velocity first, then position with the new velocity). False when
// the step broke down: the drag change k·dt reached the air-relative speed (so the step turned the
// bullet around), or the new state is not finite. The state is then meaningless.
bool PasEuler(TEtatBalle &etat, const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
              double ventX, double ventZ, double dt);

// HauteurAuZero's answer for a trial that broke down: it counts as falling short of the zero.
constexpr double TrajectoireRompue = -1e300;

// The muzzle velocity of the day: the munition's, moved by its sensitivity to the powder
// temperature (the air temperature when the powder's is not given).
double VitesseDuJour(const TParamsMunition &munition, const TParamsTir &tir);

// Height y (m) of a windless trajectory at the first step reaching the zero distance.
double HauteurAuZero(double angle, const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
                     double vitesseInitiale, double distanceZero);

// Bore angle (rad, 0 to 5°) that brings the trajectory back to the bore-axis height at the zero
// distance; 0 when the zero distance is not positive.
double AngleDeZero(const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
                   double vitesseInitiale, double distanceZero);

// The state at distance x, linear between two successive states.
TEtatBalle InterpolerEtat(const TEtatBalle &avant, const TEtatBalle &apres, double x);

// FormatFloat's "0", "0.0", "0.00" or "0.000" pattern (0 to 3 decimals), the same text at a
// fraction of its cost: the table's cells are most of a computation's time. The table reads the
// locale's separator once and passes it.
QString FormatDecimales(double value, int decimales, QChar separateur = DecimalSeparator());

// A correction cell with 0 to 3 decimals: under 0.1 in the column's unit, 0 with no letter;
// otherwise the direction to turn the sight ("U"/"D", "R"/"L") and the magnitude, e.g. "U12,5",
// "L0,35".
QString FormatUD(double value, int decimales, QChar separateur = DecimalSeparator());
QString FormatLR(double value, int decimales, QChar separateur = DecimalSeparator());

// The table stops early below this speed (m/s) or after this time of flight (s).
constexpr double VitesseMinTable = 20.0;
constexpr double TempsMaxVol = 60.0;

// Why a table ended.
enum class TFinTable {
    Complete,        // it reached the final distance
    VitesseMinimale, // the bullet fell under VitesseMinTable
    TempsMaximal,    // TempsMaxVol of flight
    CalculInstable,  // a step broke down (drag too strong for the step), or a row would not be finite
};

struct TResultatTable {
    TFinTable Fin = TFinTable::Complete;
    double DistanceArret = 0.0; // m, where the bullet was when the table stopped early
    int Lignes = 0;             // rows written, the header row not counted
};

// The message of a computation the engine refuses, in the order of its checks; nothing when it
// can run. CalculerTableBalistique throws it.
std::optional<QString> RefusCalcul(const TParamsMunition &munition, const TParamsOptique &optique);

// Fills the table (rows 1 and beyond) or throws TBalistiqueError before touching it. Rows are
// never written past the final distance nor before the muzzle, and every cell holds a finite
// number: the table ends at a step that breaks down or at a row that would not be finite, and the
// result says where and why.
TResultatTable CalculerTableBalistique(const TParamsArme &arme, const TParamsMunition &munition,
                                       const TParamsOptique &optique, const TParamsTir &tir, TTableResultat &table);

// The figures of one distance, as numbers, for what reads values rather than cells (the truing,
// the range card). They come from the very flight that fills the table.
struct TPointBalistique {
    double Distance = 0.0;     // m, as asked
    bool Atteint = false;      // false: the flight ended before it (the table's early ends)
    double ChuteCm = 0.0;      // bullet across the line of sight, cm, negative below
    double Elevation = 0.0;    // correction in the optic's unit (MRAD or MOA), positive up
    double DeriveCm = 0.0;     // lateral position, cm, positive = bullet right (wind, spin drift)
    double DeriveUnite = 0.0;  // the same as an angle in the optic's unit, positive = bullet right
    double DeriveSpinCm = 0.0; // the spin drift's part of DeriveCm
    double Vitesse = 0.0;      // m/s
    double Energie = 0.0;      // J
    double TempsVol = 0.0;     // s
};

// The points at the given distances (any order, repeats allowed), one per distance in the same
// order; a distance that is not positive or not finite is never reached. Throws TBalistiqueError as
// CalculerTableBalistique does.
std::vector<TPointBalistique> CalculerPoints(const TParamsArme &arme, const TParamsMunition &munition,
                                             const TParamsOptique &optique, const TParamsTir &tir,
                                             const std::vector<double> &distances);

// One observed shot for the truing: where it was, the correction that hit, and that day's
// conditions (temperature, pressure, humidity, powder temperature, angle...).
struct TReleveBalistique {
    double Distance = 0.0;   // m along the line of sight
    double Correction = 0.0; // in the optic's unit, positive up
    TParamsTir Tir;
};

// The truing's answer: the velocity at the munition's reference temperature that fits the
// observations best, with each observation's residual (observed minus computed, in the optic's
// unit); or, without a velocity, the French reason.
struct TAjustementVitesse {
    std::optional<double> Vitesse;
    std::vector<double> Residus;
    QString Refus;
};

// Below this Mach number, or inside the zero distance, a misfit is not the velocity's.
constexpr double MachMinReleve = 1.2;

// Least squares over the observations, each computed in its own conditions with the munition's
// drag, sensitivity and reference temperature; the search starts from its velocity. An
// observation inside the zero distance, or where the bullet is under MachMinReleve, is refused.
TAjustementVitesse AjusterVitesse(const TParamsArme &arme, const TParamsMunition &munition,
                                  const TParamsOptique &optique, const std::vector<TReleveBalistique> &releves);

// The French line that says where and why a table ended early, naming the final distance when
// there are rows and saying there is none otherwise; empty for a complete table with rows.
QString MessageFinTable(const TResultatTable &resultat);
