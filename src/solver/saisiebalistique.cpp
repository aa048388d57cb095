/*
 * Turns the ballistics window's text fields into the engine's inputs, or into the first refused
 * field with its French message. It also keeps the click values, the table titles, the CSV lines
 * and the reading of a correction cell. LireSaisieBalistique stops at the first problem, in a
 * fixed order: twist, then the decimal fields with the drag model just before the start distance,
 * the advanced fields, the distance order, the ranges, and last the Coriolis pair. Ranges are only
 * checked when RefusCalcul reports nothing, which leaves its cases to the engine's message.
 */
#include "solver/saisiebalistique.h"

#include "core/numformat.h"

#include <cmath>

namespace {

// Reads a field; nothing when it is blank or holds no finite number.
std::optional<double> Nombre(const QString &text)
{
    // Finite values only: an infinity or NaN that TryStrToFloat accepts is refused like unreadable
    // text.
    double value = 0.0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The range a value must lie in; Min is excluded when MinExclu is set.
struct TPlage {
    TChampBalistique Champ;
    const char *Libelle; // the field's label in the window
    double Min;
    double Max;
    // Set only for the ballistic coefficient in Plages, so 0 is refused there while 2 is accepted.
    bool MinExclu;
    const char *Unite; // nullptr: no unit
};

// In the order of the checks. Values the engine refuses (a coefficient, velocity or zero distance
// of 0 or less) never reach these checks: the engine's own message comes first.
constexpr TPlage Plages[] = {
    {TChampBalistique::Calibre, "Calibre (mm)", 2, 25, false, "mm"},
    {TChampBalistique::Zerotage, "Zérotage (m)", 1, 5000, false, "m"},
    {TChampBalistique::Hauteur, "Hauteur (cm)", 0, 30, false, "cm"},
    {TChampBalistique::VitesseBalle, "Velocité (ms)", 20, 2000, false, "m/s"},
    {TChampBalistique::PoidsBalle, "Poids (grains)", 1, 1500, false, "grains"},
    {TChampBalistique::LongueurBalle, "Longueur (mm)", 2, 100, false, "mm"},
    {TChampBalistique::CoefBalistique, "Coef. balistique", 0, 2, true, nullptr},
    {TChampBalistique::DistanceDebut, "Distance de départ (m)", 1, 5000, false, "m"},
    {TChampBalistique::DistanceFin, "Distance finale (m)", 1, 5000, false, "m"},
    {TChampBalistique::Temperature, "Température (°C)", -60, 60, false, "°C"},
    {TChampBalistique::Pression, "Pression ATM (hPa)", 300, 1200, false, "hPa"},
    {TChampBalistique::Humidite, "Humidité (%)", 0, 100, false, "%"},
    {TChampBalistique::Vent, "Vent (m/s)", 0, 50, false, "m/s"},
};

// The fields of "Conditions avancées", checked when they are set, after the fields above.
constexpr TPlage PlagesAvancees[] = {
    {TChampBalistique::AngleTir, "Angle de tir (°)", -60, 60, false, nullptr},
    {TChampBalistique::Latitude, "Latitude (°)", -90, 90, false, nullptr},
    {TChampBalistique::Azimut, "Azimut du tir (°)", 0, 360, false, nullptr},
    {TChampBalistique::TemperaturePoudre, "Température de la poudre (°C)", -60, 60, false, "°C"},
    {TChampBalistique::TemperatureReference, "Vitesse mesurée à (°C)", -60, 60, false, "°C"},
    {TChampBalistique::Sensibilite, "Sensibilité (m/s par °C)", -5, 5, false, "m/s par °C"},
};

// A bound as French prints it: groups of three digits joined by a no-break space, a decimal
// comma whatever the user's settings (the messages are French).
QString Borne(double value)
{
    // Digits are grouped on the absolute value and the minus sign is added afterwards, so it is
    // never counted as a digit. 5000 gives '5 000', 1500 gives '1 500', -60 gives '-60' and 0.5
    // gives '0,5'.
    QString texte = FormatGeneral(std::fabs(value));
    texte.replace(DecimalSeparator(), QLatin1Char(','));
    qsizetype fin = texte.indexOf(QLatin1Char(','));
    if (fin < 0)
        fin = texte.size();
    // Spaces go in three digits apart, moving from the end of the integer part towards its start,
    // so each insertion leaves the positions still to visit unchanged.
    for (qsizetype i = fin - 3; i > 0; i -= 3)
        texte.insert(i, QChar(0x00A0));
    return value < 0 ? QLatin1Char('-') + texte : texte;
}

QString MessagePlage(const TPlage &p)
{
    const QChar insecable(0x00A0);
    // The unit is left out when it is null, as for the angles.
    const QString unite = p.Unite ? insecable + QString::fromUtf8(p.Unite) : QString();
    const QString debut = QString::fromUtf8(p.Libelle) + insecable + QStringLiteral(": la valeur doit être ");
    // An exclusive minimum gives 'supérieure à 0 et inférieure ou égale à 2', with the unit after
    // each bound. The inclusive form names the unit once, after the maximum: 'comprise entre 2 et
    // 25 mm'.
    if (p.MinExclu)
        return debut + QStringLiteral("supérieure à ") + Borne(p.Min) + unite +
               QStringLiteral(" et inférieure ou égale à ") + Borne(p.Max) + unite + QLatin1Char('.');
    return debut + QStringLiteral("comprise entre ") + Borne(p.Min) + QStringLiteral(" et ") + Borne(p.Max) + unite +
           QLatin1Char('.');
}

} // namespace

const QStringList &ClicsBalistique()
{
    // The index order matches valeurs in ValeurDuClic and is what --clic stores through Choice, so
    // the two lists must change together.
    static const QStringList clics = {QStringLiteral("0.1"), QStringLiteral("0.01"), QStringLiteral("1/2"),
                                      QStringLiteral("1/4"), QStringLiteral("1/8"),  QStringLiteral("1")};
    return clics;
}

double ValeurDuClic(int index)
{
    static const double valeurs[] = {0.1, 0.01, 0.5, 0.25, 0.125, 1.0};
    // An index outside the list, such as -1 for no choice, falls back to 0.1.
    if (index < 0 || index >= int(std::size(valeurs)))
        return valeurs[0];
    return valeurs[index];
}

QString MessageChampRequis(TChampBalistique champ)
{
    switch (champ) {
    case TChampBalistique::PasRayures:
        return QStringLiteral("Le pas de rayures est necessaire pour le calcul.");
    case TChampBalistique::Calibre:
        return QStringLiteral("Le calibre de l'arme en mm est necessaire pour le calcul.");
    case TChampBalistique::Zerotage:
        return QStringLiteral("Le zérotage de la lunette est necessaire pour le calcul.");
    case TChampBalistique::Hauteur:
        return QStringLiteral("La hauteur de l'axe lunette/canon est necessaire pour le calcul.");
    case TChampBalistique::VitesseBalle:
        return QStringLiteral("La vitesse de la balle est necessaire pour le calcul.");
    case TChampBalistique::PoidsBalle:
        return QStringLiteral("Le poids de la balle en \"grains\" est necessaire pour le calcul.");
    case TChampBalistique::LongueurBalle:
        return QStringLiteral("La longueur de la balle en mm est necessaire pour le calcul.");
    case TChampBalistique::CoefBalistique:
        return QStringLiteral("Le coefficient balistique de la balle est necessaire pour le calcul.");
    case TChampBalistique::ModeleTrainee:
        return QStringLiteral("Le Modèle trainée est necessaire pour le calcul.");
    case TChampBalistique::DistanceDebut:
        return QStringLiteral("La distance de départ est necessaire pour le calcul.");
    case TChampBalistique::DistanceFin:
        return QStringLiteral("La distance finale est necessaire pour le calcul.");
    case TChampBalistique::Temperature:
        return QStringLiteral("La température est necessaire pour le calcul.");
    case TChampBalistique::Pression:
        return QStringLiteral("La pression atmosphérique est necessaire pour le calcul.");
    case TChampBalistique::Humidite:
        return QStringLiteral("Le taux d'humidité est necessaire pour le calcul.");
    case TChampBalistique::Vent:
        return QStringLiteral("Le vent (mettre 0 si pas de vent) est necessaire pour le calcul.");
    case TChampBalistique::VentOrientation:
        return QStringLiteral("L'orientation en degrés du vent (valeur entre 0 et 359) est necessaire pour le calcul.");
    case TChampBalistique::AngleTir:
    case TChampBalistique::Latitude:
    case TChampBalistique::Azimut:
    case TChampBalistique::TemperaturePoudre:
    case TChampBalistique::TemperatureReference:
    case TChampBalistique::Sensibilite:
        break; // optional: an empty field changes nothing
    }
    // Empty for the optional fields, which have no required-field message.
    return QString();
}

TLectureSaisie LireSaisieBalistique(const TSaisieBalistique &saisie)
{
    using C = TChampBalistique;
    TLectureSaisie lecture;
    // Records the field and the message, then returns a copy of lecture with Entrees left empty,
    // so each refusal ends the reading at once.
    auto refus = [&](C champ, const QString &message) {
        lecture.Refus = TRefusSaisie{champ, message};
        return lecture;
    };

    // The twist edit takes digits only; anything else typed or pasted is no twist.
    qint32 pasRayures = 0;
    // Whole numbers only, read from the trimmed text.
    if (!TryStrToInt(saisie.PasRayures.trimmed(), pasRayures))
        return refus(C::PasRayures, MessageChampRequis(C::PasRayures));

    // Every decimal field, in the order of the checks; the drag model sits between two of them.
    const std::pair<C, const QString *> champs[] = {
        {C::Calibre, &saisie.Calibre},
        {C::Zerotage, &saisie.Zerotage},
        {C::Hauteur, &saisie.Hauteur},
        {C::VitesseBalle, &saisie.VitesseBalle},
        {C::PoidsBalle, &saisie.PoidsBalle},
        {C::LongueurBalle, &saisie.LongueurBalle},
        {C::CoefBalistique, &saisie.CoefBalistique},
        {C::DistanceDebut, &saisie.DistanceDebut},
        {C::DistanceFin, &saisie.DistanceFin},
        {C::Temperature, &saisie.Temperature},
        {C::Pression, &saisie.Pression},
        {C::Humidite, &saisie.Humidite},
        {C::Vent, &saisie.Vent},
        {C::VentOrientation, &saisie.VentOrientation},
    };
    // valeurs[i] holds the reading of champs[i]; the valeur lambda below finds a field by scanning
    // champs.
    double valeurs[std::size(champs)] = {};
    for (size_t i = 0; i < std::size(champs); ++i) {
        // The drag model is tested when the loop reaches the start distance. With every field
        // empty the twist is named first, and a missing model is reported after the coefficient
        // and before any distance.
        if (champs[i].first == C::DistanceDebut && saisie.ModeleTrainee < 0)
            return refus(C::ModeleTrainee, MessageChampRequis(C::ModeleTrainee));
        const std::optional<double> valeur = Nombre(*champs[i].second);
        // The first and final distances are whole metres: the table labels its rows in whole
        // metres, so a decimal one would put the figures of 1.5 m on the row "2".
        const bool entier = champs[i].first == C::DistanceDebut || champs[i].first == C::DistanceFin;
        // For example, '100,5' as the start distance reads as a number but is refused with the
        // required-field message; '100' passes.
        if (!valeur || (entier && *valeur != std::floor(*valeur)))
            return refus(champs[i].first, MessageChampRequis(champs[i].first));
        valeurs[i] = *valeur;
    }
    auto valeur = [&](C champ) {
        for (size_t i = 0; i < std::size(champs); ++i)
            if (champs[i].first == champ)
                return valeurs[i];
        // A field not listed in champs reads as 0.
        return 0.0;
    };

    // The advanced fields, in the order of PlagesAvancees: empty is unused, anything else must be
    // a number.
    const QString *textesAvances[] = {
        &saisie.AngleTir,   &saisie.Latitude, &saisie.Azimut, &saisie.TemperaturePoudre, &saisie.TemperatureReference,
        &saisie.Sensibilite};
    // Left unset where the field was blank, so value_or and has_value below tell an empty field
    // from a typed 0.
    std::optional<double> avances[std::size(PlagesAvancees)];
    for (size_t i = 0; i < std::size(PlagesAvancees); ++i) {
        if (textesAvances[i]->trimmed().isEmpty())
            continue;
        avances[i] = Nombre(*textesAvances[i]);
        if (!avances[i])
            return refus(PlagesAvancees[i].Champ, QString::fromUtf8(PlagesAvancees[i].Libelle) + QChar(0x00A0) +
                                                      QStringLiteral(": la valeur doit être un nombre."));
    }
    auto avance = [&](C champ) {
        for (size_t i = 0; i < std::size(PlagesAvancees); ++i)
            if (PlagesAvancees[i].Champ == champ)
                return avances[i];
        return std::optional<double>();
    };

    TEntreesBalistique e;
    e.Arme.PasRayures = pasRayures;
    // Any value other than SensGauche, -1 included, means a right-hand twist.
    e.Arme.SensRayures = saisie.SensRayures == SensGauche ? SensGauche : SensDroite;
    e.Arme.Diametre = valeur(C::Calibre);
    e.Munition.ModeleTrainee = saisie.ModeleTrainee;
    e.Munition.PoidsBalle = valeur(C::PoidsBalle);
    e.Munition.LongueurBalle = valeur(C::LongueurBalle);
    e.Munition.VitesseInitiale = valeur(C::VitesseBalle);
    e.Munition.CoefBalistique = valeur(C::CoefBalistique);
    e.Optique.HauteurOptique = valeur(C::Hauteur);
    e.Optique.DistanceZero = valeur(C::Zerotage);
    // 0 is MRAD; any other index, -1 included, is MOA.
    e.Optique.Unite = saisie.Unite == 0 ? QStringLiteral("MRAD") : QStringLiteral("MOA");
    e.Optique.ValeurClic = ValeurDuClic(saisie.ValeurClic);
    e.Optique.OrganesDeVisee = saisie.OrganesDeVisee;
    e.Tir.DistanceDebut = valeur(C::DistanceDebut);
    e.Tir.DistanceFin = valeur(C::DistanceFin);
    // Pas falls back to 50 when unreadable and is not among the checked fields, so a bad step
    // never causes a refusal here.
    e.Tir.Pas = StrToIntDef(saisie.Pas, 50);
    e.Tir.Temperature = valeur(C::Temperature);
    e.Tir.Pression = valeur(C::Pression);
    e.Tir.Humidite = valeur(C::Humidite);
    e.Tir.VitesseVent = valeur(C::Vent);
    e.Tir.DirectionVent = valeur(C::VentOrientation);
    e.Tir.AngleTir = avance(C::AngleTir).value_or(0.0);
    // Coriolis is switched on only when both latitude and azimut were typed; a lone value is
    // refused further down.
    e.Tir.Coriolis = avance(C::Latitude) && avance(C::Azimut);
    e.Tir.Latitude = avance(C::Latitude).value_or(0.0);
    e.Tir.Azimut = avance(C::Azimut).value_or(0.0);
    e.Tir.TemperaturePoudre = avance(C::TemperaturePoudre);
    // Without a reference temperature the velocity is taken as measured in the day's air.
    e.Munition.TemperatureReference = avance(C::TemperatureReference).value_or(e.Tir.Temperature);
    e.Munition.Sensibilite = avance(C::Sensibilite).value_or(0.0);

    // Distance order is checked before the ranges: start 600 with final 50 is refused on the start
    // field even if a range check would also fail.
    if (!(e.Tir.DistanceDebut > 0))
        return refus(C::DistanceDebut, QStringLiteral("La distance de départ doit être supérieure à 0."));
    if (!(e.Tir.DistanceDebut < e.Tir.DistanceFin))
        return refus(C::DistanceDebut,
                     QStringLiteral("La distance de départ doit être inférieure à la distance de tir."));
    if (!(e.Tir.DistanceFin > 0))
        return refus(C::DistanceFin, QStringLiteral("La distance finale doit être supérieure à 0."));

    // Values no shooter meets gave tables of nonsense without a word.
    if (!RefusCalcul(e.Munition, e.Optique)) {
        // The first failing range in Plages order wins. With MinExclu the minimum itself fails, so
        // a coefficient of 0 is refused, 2 is accepted and 2.01 is refused.
        for (const TPlage &p : Plages) {
            const double v = valeur(p.Champ);
            if (!(p.MinExclu ? v > p.Min : v >= p.Min) || !(v <= p.Max))
                return refus(p.Champ, MessagePlage(p));
        }
        // Advanced ranges apply only to typed values: a latitude of 91 is refused, while an empty
        // one is not checked.
        for (const TPlage &p : PlagesAvancees) {
            const std::optional<double> v = avance(p.Champ);
            if (v && !(*v >= p.Min && *v <= p.Max))
                return refus(p.Champ, MessagePlage(p));
        }
    }
    // Coriolis needs both: one alone is refused rather than guessed.
    if (avance(C::Latitude).has_value() != avance(C::Azimut).has_value())
        return refus(avance(C::Latitude) ? C::Azimut : C::Latitude,
                     QStringLiteral("Latitude (°) et Azimut du tir (°)") + QChar(0x00A0) +
                         QStringLiteral(": l'effet Coriolis demande les deux valeurs."));
    // Entrees is set only here, after every check has passed.
    lecture.Entrees = e;
    return lecture;
}

const QStringList &TitresBalistique()
{
    // Twelve headers in column order. The CRLF splits each one over two lines in the grid, and
    // LignesCsvBalistique turns it into a space.
    static const QStringList titres = {QStringLiteral("Distance\r\nmètres"), QStringLiteral("Temps de\r\nvol (sec)"),
                                       QStringLiteral("Vitesse\r\nm/s"),     QStringLiteral("Energie\r\nJoules"),
                                       QStringLiteral("Elévation\r\ncm"),    QStringLiteral("Elévation\r\nMRAD"),
                                       QStringLiteral("Elévation\r\nMOA"),   QStringLiteral("Elévation\r\nCLICS"),
                                       QStringLiteral("Dérive\r\ncm"),       QStringLiteral("Dérive\r\nMRAD"),
                                       QStringLiteral("Dérive\r\nMOA"),      QStringLiteral("Dérive\r\nCLICS")};
    return titres;
}

namespace {

QString ChampCsv(const QString &text)
{
    // Quoted only when the text holds ';' or '"', with inner quotes doubled: a"b becomes "a""b".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Row 0 is never read because the header comes from TitresBalistique. rowCount counts that row, so
// 13 rows give 12 data lines after the header.
QStringList LignesCsvBalistique(int rowCount, const std::function<QString(int col, int row)> &cell)
{
    QStringList titres;
    for (QString titre : TitresBalistique()) {
        // Both CRLF and a lone LF become a space, so each title stays on one CSV line:
        // 'Distance\r\nmètres' gives 'Distance mètres'.
        titre.replace(QLatin1String("\r\n"), QLatin1String(" "));
        titre.replace(QLatin1Char('\n'), QLatin1Char(' '));
        titres << ChampCsv(titre);
    }
    QStringList lignes{titres.join(QLatin1Char(';'))};
    for (int row = 1; row < rowCount; ++row) {
        QStringList champs;
        // Each data line asks the callback for columns 0 to ColonnesBalistique - 1.
        for (int col = 0; col < ColonnesBalistique; ++col)
            champs << ChampCsv(cell(col, row));
        lignes << champs.join(QLatin1Char(';'));
    }
    return lignes;
}

std::optional<double> ValeurCorrection(const QString &cell)
{
    // U and R keep the sign, D and L make it negative, and the letter is removed before Nombre
    // reads the rest. With a comma separator, 'U5,58' gives 5.58, 'D0,12' gives -0.12 and 'L3'
    // gives -3. '-1,2' gives -1.2, since no letter is removed. An empty cell gives nothing.
    QString text = cell.trimmed();
    double signe = 1.0;
    if (!text.isEmpty()) {
        const QChar lettre = text.at(0);
        if (lettre == QLatin1Char('D') || lettre == QLatin1Char('L'))
            signe = -1.0;
        if (lettre == QLatin1Char('U') || lettre == QLatin1Char('R') || signe < 0)
            text.remove(0, 1);
    }
    const std::optional<double> valeur = Nombre(text);
    if (!valeur)
        return std::nullopt;
    return signe * *valeur;
}
