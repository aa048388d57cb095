/*
 * Runs the tavelrix-balistique command. ExecuterBalistique reads the arguments into the same text
 * fields the ballistics window fills and has LireSaisieBalistique check them. It then fits the
 * muzzle velocity to any --releve observations, computes the table and returns it as CSV, with an
 * exit code and the lines meant for standard error. AideBalistique holds the option table once;
 * TexteAide lays it out for --help, and every bad-usage result carries that text after its reason.
 * Nothing is printed here: all output travels in TSortieCommande.
 */
#include "solver/lignecommande.h"

#include "core/numformat.h"
#include "solver/saisiebalistique.h"
#include "solver/ubalistiquemoteur.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#ifndef TAVELRIX_VERSION
// Used when the build defines no version, so --version then prints 'tavelrix-balistique ?'.
#define TAVELRIX_VERSION "?"
#endif

namespace {

QString Texte(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

const TAideCommande &AideBalistique()
{
    // The lambda runs once, on the first call; every later call returns the same table.
    static const TAideCommande aide = [] {
        TAideCommande a;
        a.Synopsis = QStringLiteral("[options]");
        a.Presentation = Texte("Calcule une table balistique et l'écrit au format CSV (séparateur « ; », fins de ligne "
                               "CR LF)\nsur la sortie standard, comme l'export CSV du module balistique.\nLes nombres "
                               "acceptent le point ou la virgule décimale.");
        // Each row gives option, argument, description, default and brace text, pushed with the
        // group title in front, in the order of TOptionAide's fields. Options therefore stay in
        // the order written below, group after group.
        const auto groupe = [&a](const char *titre, std::initializer_list<std::array<const char *, 5>> options) {
            for (const auto &[option, argument, description, defaut, accolade] : options)
                a.Options.push_back(
                    {Texte(titre), Texte(option), Texte(argument), Texte(description), Texte(defaut), Texte(accolade)});
        };
        groupe("Arme et optique",
               {{"--pas-rayures", "N", "pas de rayures 1/N (pouces, nombre entier)", "obligatoire", ""},
                {"--sens", "gauche|droite", "sens de rotation des rayures", "droite", ""},
                {"--diametre", "MM", "calibre (diamètre de la balle) en mm", "obligatoire", ""},
                {"--hauteur", "CM", "hauteur de l'axe lunette/canon en cm", "obligatoire", ""},
                {"--zero", "M", "distance de zérotage en m", "50", ""},
                {"--unite", "MRAD|MOA", "mesure angulaire", "MRAD", ""},
                {"--clic", "0.1|0.01|1/2|1/4|1/8|1", "valeur du clic", "0.1", ""}});
        groupe("Munition", {{"--modele", "G1|G7", "modèle de traînée", "G1", ""},
                            {"--poids", "GRAINS", "poids de la balle en grains", "obligatoire", ""},
                            {"--longueur", "MM", "longueur de la balle en mm", "obligatoire", ""},
                            {"--vitesse", "M/S", "vitesse initiale en m/s", "obligatoire", ""},
                            {"--bc", "BC", "coefficient balistique", "obligatoire", ""}});
        groupe("Conditions de tir", {{"--depart", "M", "distance de départ en m (nombre entier)", "50", ""},
                                     {"--finale", "M", "distance finale en m (nombre entier)", "600", ""},
                                     {"--pas", "M", "pas des distances en m (entier supérieur à 0)", "50", ""},
                                     {"--temperature", "C", "température en °C (peut être négative)", "22", ""},
                                     {"--pression", "HPA", "pression atmosphérique en hPa", "1024", ""},
                                     {"--humidite", "PCT", "taux d'humidité en %", "66", ""},
                                     {"--vent", "M/S", "vitesse du vent en m/s", "0", ""},
                                     {"--orientation", "DEG", "orientation du vent en degrés (0 = de face)", "0", ""}});
        // Latitude and azimut carry consecutive non-empty brace texts, which TexteAide treats as
        // one brace spanning both lines. Both have an empty default, since a default would take
        // the brace's place.
        groupe("Conditions avancées (facultatives, rien ne change sans elles)",
               {{"--angle", "DEG", "angle de tir, positif en montée (-60 à 60)", "", ""},
                {"--latitude", "DEG", "latitude, positive au nord (-90 à 90)", "", "Coriolis : les deux"},
                {"--azimut", "DEG", "azimut du tir depuis le nord vrai (0 à 360)", "", "ensemble"},
                {"--temperature-poudre", "C", "température de la poudre en °C", "température de l'air", ""},
                {"--temperature-reference", "C", "température où la vitesse a été mesurée", "température de l'air", ""},
                {"--sensibilite", "M/S", "variation de la vitesse en m/s par °C de poudre (-5 à 5)", "0", ""}});
        // The '\n' characters inside this description make TexteAide print the following parts on
        // their own lines, indented to the description column.
        groupe("Ajustement de la vitesse",
               {{"--releve", "DIST=CORR",
                 "distance en m et correction d'élévation qui a touché, dans l'unité\nchoisie : nombre signé "
                 "(positif vers le haut) ou comme la table\nl'écrit (U5,58, D0,12) ; dans les conditions de la "
                 "commande ;\nrépétable. La vitesse ajustée (à la température de référence)\ns'écrit sur la sortie "
                 "d'erreur et la table est calculée avec elle.",
                 "", ""}});
        groupe("Divers", {{"--bom", "", "commence la sortie par la marque d'ordre des octets UTF-8", "", ""},
                          {"--help", "", "affiche cette aide", "", ""},
                          {"--version", "", "affiche la version", "", ""}});
        a.Notes = QStringList{Texte("Une table arrêtée avant la distance finale dit où et pourquoi sur la sortie "
                                    "d'erreur.\nUn ajustement impossible rend le code 1 avec sa raison."),
                              Texte("Codes de sortie : 0 table écrite, 1 donnée manquante ou refusée ou aucune ligne "
                                    "calculée,\n2 mauvaise utilisation.")};
        return a;
    }();
    return aide;
}

QByteArray TexteAide(const QString &programme, const TAideCommande &aide)
{
    constexpr int ColonneDescription = 25, ColonneDefaut = 74;
    // Pads `line` to `column`, leaving two spaces at least between columns.
    const auto colonne = [](QString &line, int column) {
        // For example, '  --pas-rayures N' is 17 characters and gains 8 spaces to reach column 25.
        // A 26-character option text instead gains 2 spaces and pushes its description to column
        // 28.
        line += QString(std::max(column - int(line.size()), 2), QLatin1Char(' '));
    };
    QString out = QStringLiteral("Usage : ") + programme + QLatin1Char(' ') + aide.Synopsis + QLatin1Char('\n') +
                  aide.Presentation + QStringLiteral("\n\n");
    QString groupe;
    const std::vector<TOptionAide> &options = aide.Options;
    // A heading is printed whenever the group differs from the previous option's. Options of one
    // group must therefore be adjacent, or their heading would appear twice.
    for (size_t i = 0; i < options.size(); ++i) {
        const TOptionAide &o = options[i];
        if (o.Groupe != groupe) {
            groupe = o.Groupe;
            out += groupe + QStringLiteral(" :\n");
        }
        QString line = QStringLiteral("  ") + o.Option;
        if (!o.Argument.isEmpty())
            line += QLatin1Char(' ') + o.Argument;
        colonne(line, ColonneDescription);
        // Only the first part stays on the option's line; the loop after that line prints the
        // others at column 25.
        const QStringList description = o.Description.split(QLatin1Char('\n'));
        line += description.first();
        // A default wins over a brace: an option with both shows only its default.
        if (!o.Defaut.isEmpty()) {
            colonne(line, ColonneDefaut);
            line += o.Defaut;
        } else if (!o.Accolade.isEmpty()) {
            // The brace stands one space after the longest description it ties.
            size_t debut = i, fin = i;
            // Widen from the current option to the run of neighbours that have a brace text, so
            // the brace sits at the same position on each of their lines.
            while (debut > 0 && !options[debut - 1].Accolade.isEmpty())
                --debut;
            while (fin + 1 < options.size() && !options[fin + 1].Accolade.isEmpty())
                ++fin;
            qsizetype longueur = 0;
            for (size_t j = debut; j <= fin; ++j)
                longueur = std::max(longueur, options[j].Description.size());
            // The padding counts from column 25 plus the longest description in the run, which
            // puts '}' at the same column on each line. With descriptions of 40 and 44 characters
            // it starts at 25 + 44 + 1 = 70 on both, provided the option part was padded to
            // exactly column 25.
            line += QString(ColonneDescription + longueur - line.size() + 1, QLatin1Char(' ')) + QStringLiteral("} ") +
                    o.Accolade;
        }
        out += line + QLatin1Char('\n');
        for (qsizetype j = 1; j < description.size(); ++j)
            out += QString(ColonneDescription, QLatin1Char(' ')) + description[j] + QLatin1Char('\n');
    }
    for (const QString &note : aide.Notes)
        out += QLatin1Char('\n') + note + QLatin1Char('\n');
    return out.toUtf8();
}

namespace {

QByteArray Aide()
{
    return TexteAide(QStringLiteral("tavelrix-balistique"), AideBalistique());
}

TSortieCommande BadUsage(const QString &problem)
{
    // Exit code 2 with nothing on standard output. The error bytes start with the program's name
    // and the problem, then repeat the whole --help text.
    return {2, QByteArray(),
            (QStringLiteral("tavelrix-balistique : ") + problem + QLatin1Char('\n')).toUtf8() + Aide()};
}

TSortieCommande Refused(const QString &message, const QByteArray &before = QByteArray())
{
    // Exit code 1. `before` keeps what was already gathered for standard error, such as the
    // adjusted velocity, ahead of the reason.
    return {1, QByteArray(), before + (message + QLatin1Char('\n')).toUtf8()};
}

// Decimal and Whole refuse negatives, DecimalSigned accepts them, and WholePositive also refuses
// 0. Both whole kinds must read as integers.
enum class TValeur { Decimal, DecimalSigned, Whole, WholePositive };

struct TOption {
    // Pointer to the TSaisieBalistique string that receives the option's text, so one assignment
    // serves every number option.
    QString TSaisieBalistique::*Text;
    TValeur Kind;
};

// Options whose value is a number; the window's field each one fills.
const std::map<QString, TOption> &NumberOptions()
{
    using S = TSaisieBalistique;
    // Choice options and --releve are absent here: ExecuterBalistique tests their names
    // separately, and a name found nowhere is an unknown option. --orientation is Decimal, so a
    // negative orientation is refused.
    static const std::map<QString, TOption> options = {
        {QStringLiteral("--pas-rayures"), {&S::PasRayures, TValeur::Whole}},
        {QStringLiteral("--diametre"), {&S::Calibre, TValeur::Decimal}},
        {QStringLiteral("--poids"), {&S::PoidsBalle, TValeur::Decimal}},
        {QStringLiteral("--longueur"), {&S::LongueurBalle, TValeur::Decimal}},
        {QStringLiteral("--vitesse"), {&S::VitesseBalle, TValeur::Decimal}},
        {QStringLiteral("--bc"), {&S::CoefBalistique, TValeur::Decimal}},
        {QStringLiteral("--hauteur"), {&S::Hauteur, TValeur::Decimal}},
        {QStringLiteral("--zero"), {&S::Zerotage, TValeur::Decimal}},
        {QStringLiteral("--depart"), {&S::DistanceDebut, TValeur::Whole}},
        {QStringLiteral("--finale"), {&S::DistanceFin, TValeur::Whole}},
        {QStringLiteral("--pas"), {&S::Pas, TValeur::WholePositive}},
        {QStringLiteral("--temperature"), {&S::Temperature, TValeur::DecimalSigned}},
        {QStringLiteral("--pression"), {&S::Pression, TValeur::Decimal}},
        {QStringLiteral("--humidite"), {&S::Humidite, TValeur::Decimal}},
        {QStringLiteral("--vent"), {&S::Vent, TValeur::Decimal}},
        {QStringLiteral("--orientation"), {&S::VentOrientation, TValeur::Decimal}},
        {QStringLiteral("--angle"), {&S::AngleTir, TValeur::DecimalSigned}},
        {QStringLiteral("--latitude"), {&S::Latitude, TValeur::DecimalSigned}},
        {QStringLiteral("--azimut"), {&S::Azimut, TValeur::DecimalSigned}},
        {QStringLiteral("--temperature-poudre"), {&S::TemperaturePoudre, TValeur::DecimalSigned}},
        {QStringLiteral("--temperature-reference"), {&S::TemperatureReference, TValeur::DecimalSigned}},
        {QStringLiteral("--sensibilite"), {&S::Sensibilite, TValeur::DecimalSigned}},
    };
    return options;
}

// The value as the window's field would hold it (locale separator), or nothing when refused.
std::optional<QString> NumberText(const QString &raw, TValeur kind)
{
    QString text = raw.trimmed();
    // Both '.' and ',' become the locale's separator, so '1.5' and '1,5' read the same under any
    // setting. The returned text keeps that separator, as the window's field would hold it.
    text.replace(QLatin1Char('.'), DecimalSeparator());
    text.replace(QLatin1Char(','), DecimalSeparator());
    double value = 0.0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value))
        return std::nullopt;
    if (value < 0 && kind != TValeur::DecimalSigned)
        return std::nullopt;
    // A whole kind must pass the float reading above, for finiteness and sign, and TryStrToInt as
    // well. WholePositive also refuses 0, so '--pas 0' is bad usage.
    if (kind == TValeur::Whole || kind == TValeur::WholePositive) {
        qint32 whole = 0;
        if (!TryStrToInt(text, whole) || (kind == TValeur::WholePositive && whole <= 0))
            return std::nullopt;
    }
    return text;
}

// An observation "DIST=CORR": a distance in metres and the elevation correction that hit, a
// signed number or a table cell ("U5,58", "D0,12"); nothing when it is neither.
std::optional<std::pair<double, double>> Observation(const QString &value)
{
    // The first '=' splits the value: '300=U5.58' gives distance '300' and correction 'U5.58'.
    // '=5' leaves an empty distance, which NumberText refuses.
    const qsizetype egal = value.indexOf(QLatin1Char('='));
    if (egal < 0)
        return std::nullopt;
    const std::optional<QString> distance = NumberText(value.left(egal), TValeur::Decimal);
    QString correction = value.mid(egal + 1).trimmed();
    correction.replace(QLatin1Char('.'), DecimalSeparator());
    correction.replace(QLatin1Char(','), DecimalSeparator());
    // Left and right are no elevation.
    if (!distance || correction.startsWith(QLatin1Char('L')) || correction.startsWith(QLatin1Char('R')))
        return std::nullopt;
    const std::optional<double> valeur = ValeurCorrection(correction);
    double metres = 0.0;
    // The Decimal reading already refused negatives; this test also refuses 0. '300=D0.12' ends as
    // (300, -0.12) once the separator is the locale's.
    if (!valeur || !TryStrToFloat(*distance, metres) || !(metres > 0))
        return std::nullopt;
    return std::make_pair(metres, *valeur);
}

// Index of `value` among `items`, ignoring case; -1 when absent.
int Choice(const QString &value, const QStringList &items)
{
    // The value is trimmed and compared without case, so ' moa ' gives 1 in {MRAD, MOA}.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TSortieCommande ExecuterBalistique(const QStringList &args)
{
    TSaisieBalistique saisie;
    bool bom = false;
    std::vector<std::pair<double, double>> observations;
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        bool inlineValue = false;
        // In '--name=value' the split is at the first '=', so '--releve=300=U5' gives name
        // '--releve' and value '300=U5'.
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            value = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name = name.left(name.indexOf(QLatin1Char('=')));
            inlineValue = true;
        }
        // --help and --version return at once, before any later argument is read. --help=x,
        // --version=x and --bom=x match nothing below and end as unknown options.
        if (name == QLatin1String("--help") && !inlineValue) {
            return {0, Aide(), QByteArray()};
        }
        if (name == QLatin1String("--version") && !inlineValue) {
            return {0, QByteArray("tavelrix-balistique " TAVELRIX_VERSION "\n"), QByteArray()};
        }
        if (name == QLatin1String("--bom") && !inlineValue) {
            bom = true;
            continue;
        }
        const auto number = NumberOptions().find(name);
        const bool choice = name == QLatin1String("--sens") || name == QLatin1String("--modele") ||
                            name == QLatin1String("--unite") || name == QLatin1String("--clic");
        const bool releve = name == QLatin1String("--releve");
        if (number == NumberOptions().end() && !choice && !releve)
            return BadUsage(QStringLiteral("option inconnue : ") + args[i]);
        if (!inlineValue) {
            // The next argument is the value, whatever it looks like: '--vent -3' reads -3, which
            // the Decimal kind then refuses.
            if (i + 1 >= args.size())
                return BadUsage(QStringLiteral("valeur manquante pour ") + name);
            value = args[++i];
        }
        const QString refused = QStringLiteral("valeur refusée pour ") + name + QStringLiteral(" : ") + value;
        if (releve) {
            const std::optional<std::pair<double, double>> observation = Observation(value);
            if (!observation)
                return BadUsage(refused);
            observations.push_back(*observation);
            continue;
        }
        if (number != NumberOptions().end()) {
            const std::optional<QString> text = NumberText(value, number->second.Kind);
            if (!text)
                return BadUsage(refused);
            // A repeated option overwrites the field, so the last value given wins; --releve
            // accumulates instead.
            saisie.*(number->second.Text) = *text;
            continue;
        }
        // The index is stored even when it is -1, but the test after the branches returns bad
        // usage before that field is read.
        int index = -1;
        if (name == QLatin1String("--sens")) {
            index = Choice(value, {QStringLiteral("gauche"), QStringLiteral("droite")});
            saisie.SensRayures = index;
        } else if (name == QLatin1String("--modele")) {
            index = Choice(value, {QStringLiteral("G1"), QStringLiteral("G7")});
            saisie.ModeleTrainee = index;
        } else if (name == QLatin1String("--unite")) {
            index = Choice(value, {QStringLiteral("MRAD"), QStringLiteral("MOA")});
            saisie.Unite = index;
        } else {
            QString clic = value.trimmed();
            // ',' becomes '.' so that '0,1' matches '0.1'. The index found is the one ValeurDuClic
            // turns into the click value.
            clic.replace(QLatin1Char(','), QLatin1Char('.'));
            index = Choice(clic, ClicsBalistique());
            saisie.ValeurClic = index;
        }
        if (index < 0)
            return BadUsage(refused);
    }

    // Options never given keep TSaisieBalistique's initial texts. Whatever LireSaisieBalistique
    // refuses ends with code 1 and the window's message, not as bad usage.
    const TLectureSaisie lecture = LireSaisieBalistique(saisie);
    if (lecture.Refus)
        return Refused(lecture.Refus->Message);
    TEntreesBalistique e = *lecture.Entrees;
    QByteArray erreurs;
    if (!observations.empty()) {
        // Each observation in the command's own conditions.
        std::vector<TReleveBalistique> releves;
        // Every observation is paired with the command's firing conditions e.Tir, since all of
        // them share the one command line.
        for (const auto &[distance, correction] : observations)
            releves.push_back(TReleveBalistique{distance, correction, e.Tir});
        const TAjustementVitesse ajustement = AjusterVitesse(e.Arme, e.Munition, e.Optique, releves);
        if (!ajustement.Vitesse)
            return Refused(ajustement.Refus);
        const QChar insecable(0x00A0);
        // French typography puts a no-break space before each colon and each unit: 'Vitesse
        // ajustée : V m/s', then one 'Relevé à D m : écart R MRAD' line per observation.
        QString lignes = QStringLiteral("Vitesse ajustée") + insecable + QStringLiteral(": ") +
                         FormatDecimales(*ajustement.Vitesse, 1) + insecable + QStringLiteral("m/s\n");
        // Residus is read with the observations' index: one residual per observation, in the order
        // given.
        for (size_t i = 0; i < releves.size(); ++i)
            lignes += QStringLiteral("Relevé à ") + FormatGeneral(releves[i].Distance) + insecable +
                      QStringLiteral("m") + insecable + QStringLiteral(": écart ") +
                      FormatDecimales(ajustement.Residus[i], 2) + insecable + e.Optique.Unite + QLatin1Char('\n');
        erreurs += lignes.toUtf8();
        // The table below is computed with the adjusted velocity in place of the one given by
        // --vitesse.
        e.Munition.VitesseInitiale = *ajustement.Vitesse;
    }
    TTableTexte table;
    TResultatTable resultat;
    try {
        resultat = CalculerTableBalistique(e.Arme, e.Munition, e.Optique, e.Tir, table);
    } catch (const TBalistiqueError &error) {
        // An engine error still carries the velocity lines gathered above, in front of its
        // message.
        return Refused(error.Message(), erreurs);
    }
    const QString fin = MessageFinTable(resultat);
    // A table with no computed row at all is a refusal with the end message. A table that merely
    // stopped early is still written with code 0.
    if (resultat.Lignes == 0)
        return Refused(fin, erreurs);

    QByteArray out;
    if (bom)
        out += QByteArray("\xEF\xBB\xBF");
    const QStringList lines =
        LignesCsvBalistique(table.RowCount(), [&](int col, int row) { return table.Cells(col, row); });
    for (const QString &line : lines)
        out += line.toUtf8() + QByteArray("\r\n");
    // A non-empty end message goes to standard error after any velocity lines, while the code
    // stays 0.
    if (!fin.isEmpty())
        erreurs += (fin + QLatin1Char('\n')).toUtf8();
    return {0, out, erreurs};
}
