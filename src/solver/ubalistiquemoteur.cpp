#include "solver/ubalistiquemoteur.h"

#include "core/numformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double Gravite = 9.80665;
constexpr double LbIn2VersKgM2 = 703.06957964;
constexpr double PiSur4 = 0.7853981633974483;
constexpr double GrainsVersKg = 6.479891e-5;
constexpr double DegresVersRadians = 0.017453292519943295;
constexpr double RadiansVersMOA = 3437.746770785;
constexpr double RadiansVersMRAD = 1000.0;
constexpr double MmParPouce = 25.4;
constexpr double MetresParPied = 0.3048;
constexpr double HPaVersInHg = 0.0295299830714;
constexpr double MetresParPouce = 0.0254;
constexpr double PasTemps = 0.001;
constexpr double RotationTerre = 7.2921159e-5; // rad/s
// Standard atmosphere: the temperature falls by 6.5 K per km; the density follows T^4.25588
// (the pressure's exponent 5.25588, less one).
constexpr double GradientThermique = 0.0065; // K/m
constexpr double ExposantDensite = 4.25588;
// The air along a climbing or falling shot is read again after this change of height (m):
// 1 m changes the density by 0.01 %.
constexpr double EcartAir = 1.0;

constexpr double AngleMax = 0.08726646259971647; // 5°
constexpr int EssaisMaxZero = 200000;
constexpr int PasMaxTable = 500000;

const TPointDrag DonneesG1[] = {
    {0, 0.2629},     {0.05, 0.2558},  {0.1, 0.2487},   {0.15, 0.2413},  {0.2, 0.2344},  {0.25, 0.2278},  {0.3, 0.2214},
    {0.35, 0.2155},  {0.4, 0.2104},   {0.45, 0.2061},  {0.5, 0.2032},   {0.55, 0.202},  {0.6, 0.2034},   {0.65, 0.2165},
    {0.7, 0.2165},   {0.725, 0.223},  {0.75, 0.2313},  {0.775, 0.2417}, {0.8, 0.2546},  {0.825, 0.2706}, {0.85, 0.2901},
    {0.9, 0.3415},   {0.925, 0.3734}, {0.95, 0.4084},  {0.975, 0.4448}, {1, 0.4805},    {1.025, 0.5136}, {1.05, 0.5427},
    {1.075, 0.5677}, {1.1, 0.5883},   {1.125, 0.6053}, {1.15, 0.6191},  {1.2, 0.6393},  {1.25, 0.6518},  {1.3, 0.6589},
    {1.35, 0.6621},  {1.4, 0.6625},   {1.45, 0.6607},  {1.5, 0.6573},   {1.55, 0.6528}, {1.6, 0.6474},   {1.65, 0.6413},
    {1.7, 0.6347},   {1.75, 0.628},   {1.8, 0.621},    {1.85, 0.6141},  {1.9, 0.6072},  {1.95, 0.6003},  {2, 0.5934},
    {2.05, 0.5867},  {2.1, 0.5804},   {2.15, 0.5743},  {2.2, 0.5685},   {2.25, 0.563},  {2.3, 0.5577},   {2.35, 0.5527},
    {2.4, 0.5481},   {2.45, 0.5438},  {2.5, 0.5397},   {2.6, 0.5325},   {2.7, 0.5264},  {2.8, 0.5211},   {2.9, 0.5168},
    {3, 0.5133},     {3.1, 0.5105},   {3.2, 0.5084},   {3.3, 0.5067},   {3.4, 0.5054},  {3.5, 0.504},    {3.6, 0.503},
    {3.7, 0.5022},   {3.8, 0.5016},   {3.9, 0.501},    {4, 0.5006},     {4.2, 0.4998},  {4.4, 0.4995},   {4.6, 0.4992},
    {4.8, 0.499},    {5, 0.4988}};

const TPointDrag DonneesG7[] = {
    {0, 0.1198},    {0.05, 0.1197},  {0.1, 0.1196},  {0.15, 0.1194},  {0.2, 0.1193},  {0.25, 0.1194},
    {0.3, 0.1194},  {0.35, 0.1194},  {0.4, 0.1193},  {0.45, 0.1193},  {0.5, 0.1194},  {0.55, 0.1193},
    {0.6, 0.1194},  {0.65, 0.1197},  {0.7, 0.1202},  {0.725, 0.1207}, {0.75, 0.1215}, {0.775, 0.1226},
    {0.8, 0.1242},  {0.825, 0.1266}, {0.85, 0.1306}, {0.875, 0.1368}, {0.9, 0.1464},  {0.925, 0.166},
    {0.95, 0.2054}, {0.975, 0.2993}, {1, 0.3803},    {1.025, 0.4015}, {1.05, 0.4043}, {1.075, 0.4034},
    {1.1, 0.4014},  {1.125, 0.3987}, {1.15, 0.3955}, {1.2, 0.3884},   {1.25, 0.381},  {1.3, 0.3732},
    {1.35, 0.3657}, {1.4, 0.358},    {1.5, 0.344},   {1.55, 0.3376},  {1.6, 0.3315},  {1.7, 0.3209},
    {1.8, 0.3117},  {1.9, 0.3042},   {2, 0.298},     {2.1, 0.2922},   {2.2, 0.2864},  {2.3, 0.2807},
    {2.4, 0.2752},  {2.5, 0.2697},   {2.6, 0.264},   {2.8, 0.2547},   {3, 0.2461},    {3.2, 0.2379},
    {3.4, 0.2298},  {3.6, 0.2218},   {3.8, 0.2138},  {4, 0.2068},     {5, 0.173}};

double Norme(double a, double b, double c)
{
    return std::sqrt(a * a + b * b + c * c);
}

// The letter tells which way to turn the sight; values under 0.1 of the column's unit need no turn.
QString FormatSens(double value, int decimales, QChar separateur, QChar negatif, QChar positif)
{
    if (std::fabs(value) < 0.1)
        return FormatDecimales(0.0, decimales, separateur);
    if (value < 0)
        return negatif + FormatDecimales(std::fabs(value), decimales, separateur);
    return positif + FormatDecimales(value, decimales, separateur);
}

} // namespace

// FormatFloat's "0", "0.0", "0.00" or "0.000" without its trip through text, which costs more than
// the whole integration: away from a rounding tie, rounding the scaled binary value gives the same
// digits as rounding its 15-significant-digit decimal form. Near a tie, or for large values, the
// text route decides.
QString FormatDecimales(double value, int decimales, QChar separateur)
{
    if (decimales < 0 || decimales > 3 || !std::isfinite(value))
        return FormatFloat(QStringLiteral("0.") + QString(std::max(decimales, 0), QLatin1Char('0')), value);
    static const double puissances[] = {1.0, 10.0, 100.0, 1000.0};
    const double echelle = std::fabs(value) * puissances[decimales];
    const double fraction = echelle - std::floor(echelle);
    if (!(echelle < 1e9) || std::fabs(fraction - 0.5) < 1e-4) {
        static const QString formats[] = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                          QStringLiteral("0.000")};
        return FormatFloat(formats[decimales], value);
    }
    const qint64 arrondi = qint64(std::floor(echelle + 0.5));
    const qint64 diviseur = qint64(puissances[decimales]);
    char chiffres[32];
    int n = 0;
    if (value < 0 && arrondi != 0)
        chiffres[n++] = '-';
    n += std::snprintf(chiffres + n, sizeof chiffres - size_t(n), "%lld", static_cast<long long>(arrondi / diviseur));
    QString texte = QString::fromLatin1(chiffres, n);
    if (decimales > 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
        // False alarm: 1 to 3 decimals and 0 <= arrondi % diviseur < 10^decimales, so 3 digits at most.
        std::snprintf(chiffres, sizeof chiffres, "%0*lld", decimales, static_cast<long long>(arrondi % diviseur));
#pragma GCC diagnostic pop
        texte += separateur;
        texte += QLatin1String(chiffres, decimales);
    }
    return texte;
}

QString FormatUD(double value, int decimales, QChar separateur)
{
    return FormatSens(value, decimales, separateur, QLatin1Char('D'), QLatin1Char('U'));
}

QString FormatLR(double value, int decimales, QChar separateur)
{
    return FormatSens(value, decimales, separateur, QLatin1Char('L'), QLatin1Char('R'));
}

TTableTexte::TTableTexte() : m_rows(1, std::vector<QString>(ColonnesBalistique))
{
}

void TTableTexte::SetRowCount(int rows)
{
    m_rows.resize(std::max(rows, 0), std::vector<QString>(ColonnesBalistique));
}

void TTableTexte::SetCells(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0)
        return;
    auto &cells = m_rows[row];
    if (col >= int(cells.size()))
        cells.resize(col + 1);
    cells[col] = text;
}

QString TTableTexte::Cells(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= int(m_rows[row].size()))
        return QString();
    return m_rows[row][col];
}

TTableDrag ChargerTableDrag(int modele)
{
    if (modele == ModeleG1)
        return TTableDrag(std::begin(DonneesG1), std::end(DonneesG1));
    if (modele == ModeleG7)
        return TTableDrag(std::begin(DonneesG7), std::end(DonneesG7));
    return TTableDrag();
}

double CdPourMach(const TTableDrag &table, double mach)
{
    if (table.empty())
        throw TBalistiqueError(QStringLiteral("Table de traînée vide."));
    if (mach <= table.front().Mach)
        return table.front().Cd;
    if (!(mach < table.back().Mach)) // a NaN Mach number too
        return table.back().Cd;
    // The first point at or above mach closes the first pair that holds it, as a scan from the
    // bottom would find; a bisection keeps each integration step short.
    size_t bas = 1, haut = table.size() - 1;
    while (bas < haut) {
        const size_t milieu = (bas + haut) / 2;
        if (table[milieu].Mach < mach)
            bas = milieu + 1;
        else
            haut = milieu;
    }
    const TPointDrag &a = table[bas - 1];
    const TPointDrag &b = table[bas];
    return a.Cd + (b.Cd - a.Cd) * (mach - a.Mach) / (b.Mach - a.Mach);
}

double DensiteAir(double pressionHPa, double temperatureC, double humidite)
{
    const double tk = temperatureC + 273.15;
    const double es = 6.1121 * std::exp((18.678 - temperatureC / 234.5) * (temperatureC / (257.14 + temperatureC)));
    const double pv = humidite / 100.0 * es;
    const double rho = (pressionHPa - pv) * 100.0 / (287.05 * tk) + pv * 100.0 / (461.495 * tk);
    // No pressure, or vapour claiming more than the whole pressure, is a vacuum: no drag, rather
    // than a negative density that would push the bullet forward.
    if (!(tk > 0) || !(rho > 0) || !std::isfinite(rho))
        return 0.0;
    return rho;
}

double VitesseSon(double temperatureC)
{
    if (!(temperatureC > -273.15))
        return 0.0;
    return 331.3 * std::sqrt(1.0 + temperatureC / 273.15);
}

double StabiliteMiller(double poidsGrains, double diametreMm, double longueurMm, double pasRayures, double vitesse,
                       double temperatureC, double pressionHPa)
{
    // The formula divides by the length and by the pressure: without them there is no factor.
    if (!(diametreMm > 0) || !(pasRayures > 0) || !(longueurMm > 0) || !(pressionHPa > 0))
        return 0.0;
    const double d = diametreMm / MmParPouce;
    const double l = longueurMm / MmParPouce / d;
    const double t = pasRayures / d;
    double sg = 30.0 * poidsGrains / (t * t * d * d * d * l * (1.0 + l * l));
    sg *= std::cbrt(vitesse / MetresParPied / 2800.0);
    const double fahrenheit = temperatureC * 9.0 / 5.0 + 32.0;
    sg *= (fahrenheit + 460.0) / 519.0;
    sg *= 29.92 / (pressionHPa * HPaVersInHg);
    return std::isfinite(sg) ? sg : 0.0;
}

double DeriveSpin(double stabilite, double tempsVol, int sensRayures)
{
    if (!(stabilite > 0))
        return 0.0;
    const double derive = 1.25 * (stabilite + 1.2) * std::pow(tempsVol, 1.83) * MetresParPouce;
    return sensRayures == SensDroite ? -derive : derive;
}

namespace {

// What acts on the bullet besides drag, in the flight's frame: the wind, gravity and the earth's
// rotation. A level flight without Coriolis needs only the horizontal wind.
struct TForces {
    double VentX = 0.0, VentY = 0.0, VentZ = 0.0; // m/s
    double Gx = 0.0, Gy = -Gravite;               // m/s²
    double Ox = 0.0, Oy = 0.0, Oz = 0.0;          // rad/s
};

// The one integration step. Without Avance it is the level step of every table of today,
// operation for operation; with it, gravity across the tilted frame, wind with a component
// across the line of sight and the Coriolis acceleration.
template <bool Avance>
inline bool Pas(TEtatBalle &etat, const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
                const TForces &f, double dt)
{
    bool stable = true;
    const double rx = etat.vx - f.VentX;
    const double ry = Avance ? etat.vy - f.VentY : etat.vy;
    const double rz = etat.vz - f.VentZ;
    const double v = Norme(rx, ry, rz);
    double ax = 0.0, ay = -Gravite, az = 0.0;
    if constexpr (Avance) {
        ax = f.Gx;
        ay = f.Gy;
    }
    if (v >= 0.1) {
        const double cd = CdPourMach(table, v / vitesseSon);
        const double k = v * v * (0.5 * densite) * cd * PiSur4 / coefBalistiqueSI;
        // Drag that would take away the whole air speed in one step turns the bullet around:
        // from there on the explicit step only amplifies itself.
        stable = k * dt < v;
        if constexpr (Avance) {
            ax = -k * rx / v + f.Gx;
            ay = -k * ry / v + f.Gy;
        } else {
            ax = -k * rx / v;
            ay = -k * ry / v - Gravite;
        }
        az = -k * rz / v;
    }
    if constexpr (Avance) {
        // -2 Ω × v, written out for this frame, whose z points left (a left-handed frame).
        ax += 2.0 * (f.Oy * etat.vz - f.Oz * etat.vy);
        ay += 2.0 * (f.Oz * etat.vx - f.Ox * etat.vz);
        az += 2.0 * (f.Ox * etat.vy - f.Oy * etat.vx);
    }
    etat.vx += ax * dt;
    etat.vy += ay * dt;
    etat.vz += az * dt;
    etat.x += etat.vx * dt;
    etat.y += etat.vy * dt;
    etat.z += etat.vz * dt;
    etat.t += dt;
    return stable && std::isfinite(etat.x) && std::isfinite(etat.y) && std::isfinite(etat.z) &&
           std::isfinite(etat.vx) && std::isfinite(etat.vy) && std::isfinite(etat.vz);
}

} // namespace

bool PasEuler(TEtatBalle &etat, const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
              double ventX, double ventZ, double dt)
{
    TForces forces;
    forces.VentX = ventX;
    forces.VentZ = ventZ;
    return Pas<false>(etat, table, coefBalistiqueSI, densite, vitesseSon, forces, dt);
}

double VitesseDuJour(const TParamsMunition &munition, const TParamsTir &tir)
{
    if (munition.Sensibilite == 0)
        return munition.VitesseInitiale;
    const double poudre = tir.TemperaturePoudre.value_or(tir.Temperature);
    return munition.VitesseInitiale + munition.Sensibilite * (poudre - munition.TemperatureReference);
}

double HauteurAuZero(double angle, const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
                     double vitesseInitiale, double distanceZero)
{
    TEtatBalle etat;
    etat.vx = std::cos(angle) * vitesseInitiale;
    etat.vy = std::sin(angle) * vitesseInitiale;
    for (int i = 0; i < EssaisMaxZero && distanceZero > etat.x; ++i)
        if (!PasEuler(etat, table, coefBalistiqueSI, densite, vitesseSon, 0.0, 0.0, PasTemps))
            return TrajectoireRompue;
    return etat.y;
}

double AngleDeZero(const TTableDrag &table, double coefBalistiqueSI, double densite, double vitesseSon,
                   double vitesseInitiale, double distanceZero)
{
    if (!(distanceZero > 0))
        return 0.0;
    double bas = 0.0;
    double haut = AngleMax;
    for (int i = 0; i < 40; ++i) {
        const double milieu = (bas + haut) / 2.0;
        if (HauteurAuZero(milieu, table, coefBalistiqueSI, densite, vitesseSon, vitesseInitiale, distanceZero) < 0)
            bas = milieu;
        else
            haut = milieu;
    }
    return (bas + haut) / 2.0;
}

TEtatBalle InterpolerEtat(const TEtatBalle &avant, const TEtatBalle &apres, double x)
{
    const double f = apres.x == avant.x ? 0.0 : (x - avant.x) / (apres.x - avant.x);
    TEtatBalle etat;
    etat.x = x;
    etat.y = avant.y + (apres.y - avant.y) * f;
    etat.z = avant.z + (apres.z - avant.z) * f;
    etat.t = avant.t + (apres.t - avant.t) * f;
    etat.vx = avant.vx + (apres.vx - avant.vx) * f;
    etat.vy = avant.vy + (apres.vy - avant.vy) * f;
    etat.vz = avant.vz + (apres.vz - avant.vz) * f;
    return etat;
}

std::optional<QString> RefusCalcul(const TParamsMunition &munition, const TParamsOptique &optique)
{
    if (munition.ModeleTrainee != ModeleG1 && munition.ModeleTrainee != ModeleG7)
        return QStringLiteral("Modèle de traînée non reconnu.");
    if (!(munition.CoefBalistique > 0))
        return QStringLiteral("Le coefficient balistique doit être strictement positif.");
    if (!(munition.VitesseInitiale > 0))
        return QStringLiteral("La vitesse initiale doit être strictement positive.");
    if (!(optique.DistanceZero > 0))
        return QStringLiteral("La distance de zérotage doit être strictement positive.");
    return std::nullopt;
}

namespace {

// What one flight needs, read once from the inputs.
struct TVol {
    TTableDrag Drag;
    double CoefSI = 0.0;
    double Rho = 0.0;
    double Son = 0.0;
    double Hauteur = 0.0; // m
    double Zero = 0.0;
    double V0 = 0.0;
    double Theta0 = 0.0;
    TForces Forces;
    bool Avance = false; // a shot angle or Coriolis: the general step
    bool Pente = false;  // a shot angle: the air follows the bullet's height
    double SinAngle = 0.0;
    double CosAngle = 1.0;
    double TempK = 288.15; // the air at the muzzle
    double Sg = 0.0;
    int SensRayures = SensDroite;
    bool Mrad = true;
    double Masse = 0.0;
    double Clic = 0.1;
};

TVol PreparerVol(const TParamsArme &arme, const TParamsMunition &munition, const TParamsOptique &optique,
                 const TParamsTir &tir)
{
    if (const std::optional<QString> refus = RefusCalcul(munition, optique))
        throw TBalistiqueError(*refus);
    TVol vol;
    vol.Drag = ChargerTableDrag(munition.ModeleTrainee);
    vol.CoefSI = munition.CoefBalistique * LbIn2VersKgM2;
    vol.Rho = DensiteAir(tir.Pression, tir.Temperature, tir.Humidite);
    vol.Son = VitesseSon(tir.Temperature);
    vol.Hauteur = optique.HauteurOptique / 100.0;
    vol.Zero = optique.DistanceZero;
    vol.V0 = VitesseDuJour(munition, tir);
    if (!(vol.V0 > 0))
        throw TBalistiqueError(QStringLiteral("La vitesse du jour, corrigée de la température de la poudre, doit "
                                              "être strictement positive."));
    // The zero was found on level ground with the velocity of the reference temperature, in the
    // day's air and without Coriolis: that is where the sight was set.
    vol.Theta0 = AngleDeZero(vol.Drag, vol.CoefSI, vol.Rho, vol.Son, munition.VitesseInitiale, vol.Zero);

    const double alpha = tir.DirectionVent * DegresVersRadians;
    const double ventX = -tir.VitesseVent * std::cos(alpha);
    vol.Forces.VentX = ventX;
    vol.Forces.VentZ = tir.VitesseVent * std::sin(alpha);

    vol.Pente = tir.AngleTir != 0;
    vol.Avance = vol.Pente || tir.Coriolis;
    if (vol.Avance) {
        // The frame turns with the rifle: gravity and the horizontal wind get a part along y.
        const double angle = tir.AngleTir * DegresVersRadians;
        vol.SinAngle = std::sin(angle);
        vol.CosAngle = std::cos(angle);
        vol.Forces.VentX = ventX * vol.CosAngle;
        vol.Forces.VentY = -ventX * vol.SinAngle;
        vol.Forces.Gx = -Gravite * vol.SinAngle;
        vol.Forces.Gy = -Gravite * vol.CosAngle;
        vol.TempK = tir.Temperature + 273.15;
        if (tir.Coriolis) {
            // The earth's axis seen from the range: along the horizontal line of fire, up, and
            // to the left of the line of fire; then tilted with the rifle.
            const double latitude = tir.Latitude * DegresVersRadians;
            const double azimut = tir.Azimut * DegresVersRadians;
            const double devant = RotationTerre * std::cos(latitude) * std::cos(azimut);
            const double haut = RotationTerre * std::sin(latitude);
            vol.Forces.Ox = devant * vol.CosAngle + haut * vol.SinAngle;
            vol.Forces.Oy = -devant * vol.SinAngle + haut * vol.CosAngle;
            vol.Forces.Oz = RotationTerre * std::cos(latitude) * std::sin(azimut);
        }
    }

    vol.Sg = StabiliteMiller(munition.PoidsBalle, arme.Diametre, munition.LongueurBalle, arme.PasRayures, vol.V0,
                             tir.Temperature, tir.Pression);
    vol.SensRayures = arme.SensRayures;
    vol.Mrad = optique.Unite.toUpper() == QLatin1String("MRAD");
    vol.Masse = munition.PoidsBalle * GrainsVersKg;
    // A click value the sight cannot have reads as the usual tenth.
    vol.Clic = optique.ValeurClic > 0 && std::isfinite(optique.ValeurClic) ? optique.ValeurClic : 0.1;
    return vol;
}

// The figures of one distance, before any formatting.
struct TLigne {
    double x, t, v, energie;
    double e;      // m across the line of sight, positive below it
    double w;      // m across, positive left (wind and spin drift)
    double derive; // the spin drift's part of w
    double aE, aW; // radians
    double clicsE, clicsW;
    bool finie; // every figure is a finite number and the time is not negative
};

TLigne CalculerLigne(const TVol &vol, const TEtatBalle &s, double x)
{
    TLigne l;
    l.x = x;
    l.t = s.t;
    l.e = (vol.Hauteur - vol.Hauteur / vol.Zero * x) - s.y;
    l.derive = DeriveSpin(vol.Sg, s.t, vol.SensRayures);
    l.w = s.z + l.derive;
    l.v = Norme(s.vx, s.vy, s.vz);
    l.energie = 0.5 * vol.Masse * l.v * l.v;
    l.aE = x > 1.0 ? l.e / x : 0.0;
    l.aW = x > 1.0 ? l.w / x : 0.0;
    l.clicsE = (vol.Mrad ? l.aE * RadiansVersMRAD : l.aE * RadiansVersMOA) / vol.Clic;
    l.clicsW = (vol.Mrad ? l.aW * RadiansVersMRAD : l.aW * RadiansVersMOA) / vol.Clic;
    const double valeurs[] = {x,           s.t,
                              l.v,         l.energie,
                              l.e * 100.0, l.aE * RadiansVersMOA,
                              l.clicsE,    l.w * 100,
                              l.clicsW,    l.aW * RadiansVersMOA};
    l.finie = s.t >= 0;
    for (double valeur : valeurs)
        if (!std::isfinite(valeur))
            l.finie = false;
    return l;
}

// The one flight behind the table and the points. `distances` gives the output distances in
// ascending order (Courante(), then Suivante() once it is written; +inf when there is no more);
// `sortie` receives each row that is finite. The flight ends at `fin`, which always gets its
// row when it is reached.
template <bool Avance, class Distances, class Sortie>
TResultatTable VolerAvec(const TVol &vol, double fin, Distances &distances, Sortie &sortie)
{
    double rho = vol.Rho;
    double son = vol.Son;
    double hauteurAir = 0.0; // height above the muzzle where the air was last read
    TEtatBalle etat;
    etat.vx = std::cos(vol.Theta0) * vol.V0;
    etat.vy = std::sin(vol.Theta0) * vol.V0;
    TEtatBalle avant = etat;
    int lignes = 0;
    double derniereDistance = 0.0;

    // False, with nothing written, when a row would not be finite.
    auto ecrire = [&](const TEtatBalle &s, double x) {
        const TLigne ligne = CalculerLigne(vol, s, x);
        if (!ligne.finie)
            return false;
        ++lignes;
        sortie(ligne);
        derniereDistance = x;
        return true;
    };

    TResultatTable resultat;
    bool rompue = false;
    for (int i = 0; fin > etat.x && etat.t < TempsMaxVol && i < PasMaxTable; ++i) {
        avant = etat;
        if (!Pas<Avance>(etat, vol.Drag, vol.CoefSI, rho, son, vol.Forces, PasTemps)) {
            rompue = true;
            break;
        }
        if constexpr (Avance) {
            if (vol.Pente) {
                const double hauteur = etat.x * vol.SinAngle + etat.y * vol.CosAngle;
                if (std::fabs(hauteur - hauteurAir) >= EcartAir) {
                    hauteurAir = hauteur;
                    const double t = vol.TempK - GradientThermique * hauteur;
                    rho = vol.Rho * std::pow(t / vol.TempK, ExposantDensite);
                    son = VitesseSon(t - 273.15);
                }
            }
        }
        // A step shorter than one integration step still gets all its rows; nothing is written
        // past the final distance.
        for (double prochaine = distances.Courante(); etat.x >= prochaine && prochaine <= fin;
             prochaine = distances.Courante()) {
            if (!ecrire(InterpolerEtat(avant, etat, prochaine), prochaine)) {
                rompue = true;
                break;
            }
            distances.Suivante();
        }
        if (rompue)
            break;
        if (Norme(etat.vx, etat.vy, etat.vz) < VitesseMinTable) {
            resultat.Fin = TFinTable::VitesseMinimale;
            break;
        }
    }

    if (rompue) {
        // The state of a step that broke down is meaningless: the last sound one says where.
        resultat.Fin = TFinTable::CalculInstable;
        resultat.DistanceArret = avant.x;
    } else if (!(fin > etat.x)) {
        resultat.Fin = TFinTable::Complete;
        if (fin > derniereDistance && !ecrire(InterpolerEtat(avant, etat, fin), fin)) {
            resultat.Fin = TFinTable::CalculInstable;
            resultat.DistanceArret = avant.x;
        }
    } else {
        if (resultat.Fin != TFinTable::VitesseMinimale)
            resultat.Fin = TFinTable::TempsMaximal;
        resultat.DistanceArret = etat.x;
    }
    resultat.Lignes = lignes;
    return resultat;
}

template <class Distances, class Sortie>
TResultatTable Voler(const TVol &vol, double fin, Distances &distances, Sortie &&sortie)
{
    if (vol.Avance)
        return VolerAvec<true>(vol, fin, distances, sortie);
    return VolerAvec<false>(vol, fin, distances, sortie);
}

// The table's distances: from the first one by steps; a step that does not move forward gives a
// single row instead of one at every integration step.
class TSerieDistances
{
public:
    TSerieDistances(double debut, int pas) : m_prochaine(debut), m_pas(pas)
    {
        // Distances before the muzzle have no state to show: the series starts at its first one past it.
        if (m_prochaine < 0) {
            if (m_pas > 0) {
                m_prochaine = std::fmod(m_prochaine, double(m_pas)); // exact, whatever the magnitude
                if (m_prochaine < 0)
                    m_prochaine += m_pas;
            } else {
                m_prochaine = std::numeric_limits<double>::infinity();
            }
        }
    }
    double Courante() const { return m_prochaine; }
    void Suivante()
    {
        if (m_pas <= 0)
            m_prochaine = std::numeric_limits<double>::infinity();
        else
            m_prochaine += m_pas;
    }

private:
    double m_prochaine;
    int m_pas;
};

// A sorted list of distances.
class TListeDistances
{
public:
    explicit TListeDistances(const std::vector<std::pair<double, size_t>> &triees) : m_triees(triees) {}
    double Courante() const
    {
        return m_rang < m_triees.size() ? m_triees[m_rang].first : std::numeric_limits<double>::infinity();
    }
    void Suivante() { ++m_rang; }

private:
    const std::vector<std::pair<double, size_t>> &m_triees;
    size_t m_rang = 0;
};

} // namespace

TResultatTable CalculerTableBalistique(const TParamsArme &arme, const TParamsMunition &munition,
                                       const TParamsOptique &optique, const TParamsTir &tir, TTableResultat &table)
{
    const TVol vol = PreparerVol(arme, munition, optique, tir);
    const QChar sep = DecimalSeparator();
    const bool clics = !optique.OrganesDeVisee;
    int lignes = 0;
    auto ecrire = [&](const TLigne &l) {
        ++lignes;
        table.SetRowCount(lignes + 1);
        table.SetCells(0, lignes, FormatDecimales(l.x, 0, sep));
        table.SetCells(1, lignes, FormatDecimales(l.t, 3, sep));
        table.SetCells(2, lignes, FormatDecimales(l.v, 0, sep));
        table.SetCells(3, lignes, FormatDecimales(l.energie, 0, sep));
        table.SetCells(4, lignes, FormatUD(l.e * 100.0, 1, sep));
        table.SetCells(5, lignes, FormatUD(l.aE * RadiansVersMRAD, 2, sep));
        table.SetCells(6, lignes, FormatUD(l.aE * RadiansVersMOA, 2, sep));
        table.SetCells(7, lignes, clics ? FormatUD(l.clicsE, 1, sep) : QString());
        table.SetCells(8, lignes, FormatLR(l.w * 100.0, 1, sep));
        table.SetCells(9, lignes, FormatLR(l.aW * RadiansVersMRAD, 2, sep));
        table.SetCells(10, lignes, FormatLR(l.aW * RadiansVersMOA, 2, sep));
        table.SetCells(11, lignes, clics ? FormatLR(l.clicsW, 1, sep) : QString());
    };
    table.SetRowCount(1);
    TSerieDistances distances(tir.DistanceDebut, tir.Pas);
    return Voler(vol, tir.DistanceFin, distances, ecrire);
}

std::vector<TPointBalistique> CalculerPoints(const TParamsArme &arme, const TParamsMunition &munition,
                                             const TParamsOptique &optique, const TParamsTir &tir,
                                             const std::vector<double> &distances)
{
    const TVol vol = PreparerVol(arme, munition, optique, tir);
    std::vector<TPointBalistique> points(distances.size());
    std::vector<std::pair<double, size_t>> triees;
    triees.reserve(distances.size());
    for (size_t i = 0; i < distances.size(); ++i) {
        points[i].Distance = distances[i];
        if (distances[i] > 0 && std::isfinite(distances[i]))
            triees.emplace_back(distances[i], i);
    }
    if (triees.empty())
        return points;
    std::sort(triees.begin(), triees.end());

    const double versUnite = vol.Mrad ? RadiansVersMRAD : RadiansVersMOA;
    size_t rang = 0;
    auto ecrire = [&](const TLigne &l) {
        // Repeated distances share one row.
        for (; rang < triees.size() && triees[rang].first == l.x; ++rang) {
            TPointBalistique &p = points[triees[rang].second];
            p.Atteint = true;
            p.ChuteCm = -l.e * 100.0;
            p.Elevation = l.aE * versUnite;
            p.DeriveCm = -l.w * 100.0;
            p.DeriveUnite = -l.aW * versUnite;
            p.DeriveSpinCm = -l.derive * 100.0;
            p.Vitesse = l.v;
            p.Energie = l.energie;
            p.TempsVol = l.t;
        }
    };
    // Each distinct distance once, so that repeats do not come back as rows.
    std::vector<std::pair<double, size_t>> uniques;
    uniques.reserve(triees.size());
    for (const auto &d : triees)
        if (uniques.empty() || uniques.back().first != d.first)
            uniques.push_back(d);
    TListeDistances liste(uniques);
    Voler(vol, uniques.back().first, liste, ecrire);
    return points;
}

namespace {

// Whole metres as French prints them: groups of three digits joined by a no-break space. The
// bullet never stops behind the muzzle.
QString MetresEntiers(double metres)
{
    QString chiffres = QString::number(std::llround(std::max(metres, 0.0)));
    for (qsizetype i = chiffres.size() - 3; i > 0; i -= 3)
        chiffres.insert(i, QChar(0x00A0));
    return chiffres;
}

} // namespace

QString MessageFinTable(const TResultatTable &resultat)
{
    const QChar insecable(0x00A0);
    QString raison;
    switch (resultat.Fin) {
    case TFinTable::Complete:
        return resultat.Lignes > 0 ? QString() : QStringLiteral("Aucune ligne calculée.");
    case TFinTable::VitesseMinimale:
        raison = QStringLiteral("la vitesse de la balle est tombée sous %1").arg(FormatGeneral(VitesseMinTable)) +
                 insecable + QStringLiteral("m/s");
        break;
    case TFinTable::TempsMaximal:
        raison = QStringLiteral("la balle a atteint %1").arg(FormatGeneral(TempsMaxVol)) + insecable +
                 QStringLiteral("s de vol");
        break;
    case TFinTable::CalculInstable:
        raison = QStringLiteral("le calcul est devenu instable (traînée trop forte pour le pas de calcul)");
        break;
    }
    const QString ou = MetresEntiers(resultat.DistanceArret) + insecable + QStringLiteral("m");
    if (resultat.Lignes == 0)
        return QStringLiteral("Aucune ligne calculée, calcul arrêté à ") + ou + insecable + QStringLiteral(": ") +
               raison + QLatin1Char('.');
    return QStringLiteral("Table arrêtée à ") + ou + QStringLiteral(", avant la distance finale") + insecable +
           QStringLiteral(": ") + raison + QLatin1Char('.');
}

namespace {

constexpr double VitesseMinAjustee = 20.0;
constexpr double VitesseMaxAjustee = 2000.0;

QString Releve(const TReleveBalistique &releve)
{
    return QStringLiteral("Relevé à ") + MetresEntiers(releve.Distance) + QChar(0x00A0) + QStringLiteral("m") +
           QChar(0x00A0) + QStringLiteral(": ");
}

} // namespace

TAjustementVitesse AjusterVitesse(const TParamsArme &arme, const TParamsMunition &munition,
                                  const TParamsOptique &optique, const std::vector<TReleveBalistique> &releves)
{
    const QChar insecable(0x00A0);
    TAjustementVitesse ajustement;
    auto refus = [&](const QString &message) {
        ajustement.Refus = message;
        return ajustement;
    };
    if (const std::optional<QString> message = RefusCalcul(munition, optique))
        return refus(*message);
    if (releves.empty())
        return refus(QStringLiteral("Aucun relevé\u00a0: il faut au moins une distance et la correction qui y a "
                                    "touché."));
    for (const TReleveBalistique &r : releves) {
        if (!(r.Distance > 0) || !std::isfinite(r.Distance) || !std::isfinite(r.Correction))
            return refus(QStringLiteral("Relevé\u00a0: la distance doit être positive et la correction un nombre."));
        // Inside the zero the trajectory is the sight's geometry more than the velocity's.
        if (r.Distance <= optique.DistanceZero)
            return refus(Releve(r) + QStringLiteral("il est en deçà de la distance de zérotage (") +
                         MetresEntiers(optique.DistanceZero) + insecable +
                         QStringLiteral("m)\u00a0; là, l'écart vient du réglage de la visée, pas de la vitesse."));
    }

    // The corrections at a velocity, or nothing when a flight falls short.
    std::vector<double> calculees(releves.size());
    auto calculer = [&](double vitesse, std::vector<double> &sortie) -> std::optional<QString> {
        TParamsMunition m = munition;
        m.VitesseInitiale = vitesse;
        for (size_t i = 0; i < releves.size(); ++i) {
            const TPointBalistique p = CalculerPoints(arme, m, optique, releves[i].Tir, {releves[i].Distance})[0];
            if (!p.Atteint)
                return Releve(releves[i]) + QStringLiteral("la balle n'y arrive pas.");
            sortie[i] = p.Elevation;
        }
        return std::nullopt;
    };

    // Gauss-Newton on one unknown, each step halved until it lowers the sum of squares; the
    // slope comes from a velocity 2 m/s higher, wide enough to ride over the zero search's
    // millimetre steps, which also make the sum ragged at the scale of a few cm/s: the search
    // stops where no step longer than that lowers it.
    constexpr double Ecart = 2.0;
    constexpr double PasMin = 0.005;
    std::vector<double> voisines(releves.size());
    auto somme = [&](const std::vector<double> &c) {
        double total = 0.0;
        for (size_t i = 0; i < releves.size(); ++i)
            total += (releves[i].Correction - c[i]) * (releves[i].Correction - c[i]);
        return total;
    };
    double vitesse = std::clamp(munition.VitesseInitiale, VitesseMinAjustee, VitesseMaxAjustee - Ecart);
    bool converge = false;
    try {
        if (const std::optional<QString> court = calculer(vitesse, calculees))
            return refus(QStringLiteral("Aucune vitesse ne reproduit ces relevés. ") + *court);
        for (int iteration = 0; iteration < 60 && !converge; ++iteration) {
            if (const std::optional<QString> court = calculer(vitesse + Ecart, voisines))
                return refus(QStringLiteral("Aucune vitesse ne reproduit ces relevés. ") + *court);
            double jr = 0.0, jj = 0.0;
            for (size_t i = 0; i < releves.size(); ++i) {
                const double j = (voisines[i] - calculees[i]) / Ecart;
                jr += j * (releves[i].Correction - calculees[i]);
                jj += j * j;
            }
            if (!(jj > 0))
                break;
            const double avant = somme(calculees);
            double pas = std::clamp(jr / jj, -200.0, 200.0);
            converge = true;
            for (; std::fabs(pas) >= PasMin; pas /= 2) {
                const double essai = std::clamp(vitesse + pas, VitesseMinAjustee, VitesseMaxAjustee - Ecart);
                if (essai == vitesse)
                    break;
                // A velocity whose flight falls short is no better.
                if (calculer(essai, voisines) || !(somme(voisines) < avant))
                    continue;
                vitesse = essai;
                calculees = voisines;
                converge = std::fabs(pas) < 10 * PasMin;
                break;
            }
        }
    } catch (const TBalistiqueError &erreur) {
        return refus(erreur.Message());
    }
    if (!converge || vitesse <= VitesseMinAjustee || vitesse >= VitesseMaxAjustee - Ecart)
        return refus(QStringLiteral("Aucune vitesse entre 20 et 2\u00a0000\u00a0m/s ne reproduit ces relevés."));

    // Under Mach 1.2 the drag model, not the velocity, decides the drop.
    TParamsMunition m = munition;
    m.VitesseInitiale = vitesse;
    for (const TReleveBalistique &r : releves) {
        const TPointBalistique p = CalculerPoints(arme, m, optique, r.Tir, {r.Distance})[0];
        if (p.Vitesse < MachMinReleve * VitesseSon(r.Tir.Temperature))
            return refus(Releve(r) + QStringLiteral("la balle y est sous Mach 1,2\u00a0; là, l'écart vient de la "
                                                    "traînée, pas de la vitesse."));
    }
    ajustement.Vitesse = vitesse;
    ajustement.Residus.resize(releves.size());
    for (size_t i = 0; i < releves.size(); ++i)
        ajustement.Residus[i] = releves[i].Correction - calculees[i];
    return ajustement;
}
