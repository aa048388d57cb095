/*
 * Runs the tavelrix-tirs command. ExecuterTirs reads the options and one file name, loads the
 * shots with LireFichierTirs, then writes each shot's value when a target is given, followed by
 * the group's measures. It returns the exit code with standard output and error as UTF-8 bytes in
 * a TSortieTirs, and prints nothing itself. A usage error gives code 2 with the usage text, and a
 * file LireFichierTirs reports an error for gives code 1.
 */
#include "core/lignecommandetirs.h"

#include "core/csvimport.h"
#include "core/numformat.h"
#include "core/shotgroup.h"
#include "core/shotscore.h"

#include <cmath>
#include <optional>

#ifndef TAVELRIX_VERSION
#define TAVELRIX_VERSION "?"
#endif

namespace {

const char *const Usage =
    "Usage : tavelrix-tirs [options] FICHIER.csv\n"
    "Lit les tirs d'un fichier CSV, une ligne par tir : x et y en mm séparés par « ; » (ou une\n"
    "virgule quand les décimales ont un point), y vers le haut, l'origine au centre de la cible,\n"
    "comme les cibles électroniques les exportent. Écrit la valeur de chaque tir et les mesures du\n"
    "groupement sur la sortie standard.\n"
    "Les nombres acceptent le point ou la virgule décimale.\n"
    "\n"
    "  --cible NOM            cible ISSF : carabine-10m, pistolet-10m, carabine-50m, pistolet-25m\n"
    "                         (pistolet-50m est la même) ; sans elle, les tirs ne sont pas comptés\n"
    "  --calibre MM           calibre en mm (plus de 0, au plus 20)            celui de la cible\n"
    "  --distance M           distance de tir en m, pour les angles en MOA et MRAD\n"
    "  --help                 affiche cette aide\n"
    "  --version              affiche la version\n"
    "\n"
    "Codes de sortie : 0 tirs écrits, 1 fichier illisible ou refusé, 2 mauvaise utilisation.\n";

// No-break space between number and unit, and before each label's colon, as French typography
// keeps them together.
const QChar kInsecable(0x00A0);

// Code 2, empty output, the problem then the whole usage text on the error stream.
TSortieTirs BadUsage(const QString &problem)
{
    return {2, QByteArray(),
            (QStringLiteral("tavelrix-tirs : ") + problem + QLatin1Char('\n')).toUtf8() + QByteArray(Usage)};
}

// ReadImportNumber gives nothing for an empty text and sets ok false for a non-number; both end up
// as nothing here, so an empty value is refused like a wrong one.
std::optional<double> Nombre(const QString &text)
{
    bool ok = false;
    const std::optional<double> v = ReadImportNumber(text, ok);
    return ok ? v : std::nullopt;
}

QString Mm(double value)
{
    return FormatFloat(QStringLiteral("0.00"), value) + kInsecable + QStringLiteral("mm");
}

// "3,40 mm à droite", "2,40 mm en bas", "0,00 mm" when it rounds to nothing.
QString Sens(double value, const QString &positif, const QString &negatif)
{
    const QString texte = Mm(std::fabs(value));
    // Compares the rounded texts, so -0.004 prints "0,00 mm" with no direction rather than "0,00
    // mm à gauche".
    if (FormatFloat(QStringLiteral("0.00"), std::fabs(value)) == FormatFloat(QStringLiteral("0.00"), 0.0))
        return texte;
    return texte + QLatin1Char(' ') + (value > 0 ? positif : negatif);
}

QString Angles(std::optional<double> moa, std::optional<double> mrad)
{
    // No angles unless both are given.
    if (!moa || !mrad)
        return QString();
    return QStringLiteral(" (") + FormatFloat(QStringLiteral("0.00"), *moa) + kInsecable + QStringLiteral("MOA, ") +
           FormatFloat(QStringLiteral("0.00"), *mrad) + kInsecable + QStringLiteral("MRAD)");
}

QString Ligne(const QString &label, const QString &value)
{
    return label + kInsecable + QStringLiteral(": ") + value + QLatin1Char('\n');
}

} // namespace

TSortieTirs ExecuterTirs(const QStringList &args)
{
    const TCibleStandard *cible = nullptr;
    std::optional<double> calibre, distance;
    QString fichier;
    // Cleared by a bare "--": every later argument is a file name, even one that starts with "--".
    bool options = true;
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        // A word without "--" in front, or any word after a bare "--", is the file.
        if (!options || !name.startsWith(QLatin1String("--")) || name == QLatin1String("--")) {
            if (options && name == QLatin1String("--")) {
                options = false;
                continue;
            }
            // A second file name is a usage error.
            if (!fichier.isEmpty())
                return BadUsage(QStringLiteral("un seul fichier à la fois : ") + name);
            fichier = name;
            continue;
        }
        QString value;
        bool inlineValue = false;
        // "--cible=carabine-10m" splits at the first '='; "--calibre=" leaves an empty value,
        // which Nombre refuses.
        if (name.contains(QLatin1Char('='))) {
            value = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name = name.left(name.indexOf(QLatin1Char('=')));
            inlineValue = true;
        }
        // "--help=x" is not help: it falls to the unknown-option test below, since only the three
        // valued options pass it.
        if (name == QLatin1String("--help") && !inlineValue)
            return {0, QByteArray(Usage), QByteArray()};
        if (name == QLatin1String("--version") && !inlineValue)
            return {0, QByteArray("tavelrix-tirs " TAVELRIX_VERSION "\n"), QByteArray()};
        if (name != QLatin1String("--cible") && name != QLatin1String("--calibre") &&
            name != QLatin1String("--distance"))
            return BadUsage(QStringLiteral("option inconnue : ") + args[i]);
        // The next argument is taken whatever it is: "--distance --help" refuses "--help" as a
        // distance.
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return BadUsage(QStringLiteral("valeur manquante pour ") + name);
            value = args[++i];
        }
        const QString refused = QStringLiteral("valeur refusée pour ") + name + QStringLiteral(" : ") + value;
        // A repeated option replaces the earlier value.
        if (name == QLatin1String("--cible")) {
            cible = CibleParCle(value);
            if (!cible)
                return BadUsage(refused);
        } else if (name == QLatin1String("--calibre")) {
            calibre = Nombre(value);
            // The calibre must be above 0 and at most 20 mm.
            if (!calibre || !(*calibre > 0 && *calibre <= 20))
                return BadUsage(refused);
        } else {
            distance = Nombre(value);
            // The distance must be above 0 and at most 3000 m.
            if (!distance || !(*distance > 0 && *distance <= 3000))
                return BadUsage(refused);
        }
    }
    if (fichier.isEmpty())
        return BadUsage(QStringLiteral("le fichier des tirs manque"));
    // Tested after all arguments, so "--calibre 5.6 --cible carabine-10m" is accepted in that
    // order too.
    if (calibre && !cible)
        return BadUsage(QStringLiteral("--calibre sert à compter les tirs : il demande --cible"));

    const TLectureTirs lecture = LireFichierTirs(fichier);
    if (!lecture.Erreur.isEmpty())
        return {1, QByteArray(), (lecture.Erreur + QLatin1Char('\n')).toUtf8()};

    QString out;
    if (cible) {
        // Without --calibre the target's own calibre counts.
        const double c = calibre.value_or(cible->CalibreMm);
        out += cible->Nom + QStringLiteral(", calibre ") + FormatGeneral(c) + kInsecable + QStringLiteral("mm\n");
        int points = 0, dixiemes = 0, mouches = 0;
        for (std::size_t i = 0; i < lecture.Tirs.size(); ++i) {
            const TPointTir &t = lecture.Tirs[i];
            // The origin is the target's centre, so the shot's distance to it is the hypotenuse of
            // x and y.
            const double d = std::hypot(t.X, t.Y);
            const TScoreTir s = ScoreTir(*cible, c, d);
            QString valeur = QStringLiteral("manqué");
            if (!s.Manque())
                valeur = FormatFloat(QStringLiteral("0.0"), s.Decimal()) + QStringLiteral(" (") +
                         QString::number(s.Points) + (s.Mouche ? QStringLiteral(", mouche)") : QStringLiteral(")"));
            out += Ligne(QStringLiteral("Tir %1").arg(i + 1), QStringLiteral("x ") + Mm(t.X) + QStringLiteral(", y ") +
                                                                  Mm(t.Y) + QStringLiteral(", à ") + Mm(d) +
                                                                  QStringLiteral(" du centre, ") + valeur);
            points += s.Points;
            // Tenths are summed as whole numbers and divided once at the end: 104 and 98 make 202,
            // written as 20.2.
            dixiemes += s.Dixiemes;
            mouches += s.Mouche ? 1 : 0;
        }
        out += Ligne(QStringLiteral("Total"),
                     QStringLiteral("%1 points, ").arg(points) + FormatFloat(QStringLiteral("0.0"), dixiemes / 10.0) +
                         QStringLiteral(" au décimal, ") +
                         (mouches > 1 ? QStringLiteral("%1 mouches") : QStringLiteral("%1 mouche")).arg(mouches));
        out += QLatin1Char('\n');
    }
    const TMesureGroupe g = *MesurerGroupe(lecture.Tirs);
    // Without --distance the angle functions get 0.
    const double d = distance.value_or(0);
    out += (g.Tirs > 1 ? QStringLiteral("Groupement de %1 tirs") : QStringLiteral("Groupement de %1 tir")).arg(g.Tirs);
    // The distance is written only when given.
    out +=
        distance ? QStringLiteral(" à ") + FormatGeneral(d) + kInsecable + QStringLiteral("m\n") : QStringLiteral("\n");
    // Offsets are signed, with x positive to the right and y positive upward, as the usage says.
    // The angles take the absolute value because the words give the direction.
    out += Ligne(QStringLiteral("Centre du groupement"),
                 Sens(g.Centre.X, QStringLiteral("à droite"), QStringLiteral("à gauche")) +
                     Angles(DecalageMoa(std::fabs(g.Centre.X), d), DecalageMrad(std::fabs(g.Centre.X), d)) +
                     QStringLiteral(", ") + Sens(g.Centre.Y, QStringLiteral("en haut"), QStringLiteral("en bas")) +
                     Angles(DecalageMoa(std::fabs(g.Centre.Y), d), DecalageMrad(std::fabs(g.Centre.Y), d)) +
                     QStringLiteral(" du point visé"));
    out += Ligne(QStringLiteral("Dispersion maximale"),
                 Mm(g.Dispersion) + Angles(TailleMoa(g.Dispersion, d), TailleMrad(g.Dispersion, d)) +
                     QStringLiteral(", de centre à centre des impacts"));
    out += Ligne(QStringLiteral("Rayon moyen"),
                 Mm(g.RayonMoyen) + QStringLiteral(", distance moyenne des impacts au centre du groupement"));
    // The CEP line is written under the same test as Sigma.
    if (g.Sigma) {
        out += Ligne(QStringLiteral("Sigma estimé"),
                     Mm(*g.Sigma) + QStringLiteral(", écart type de la dispersion sur chaque axe (Rayleigh)"));
        out += Ligne(QStringLiteral("CEP"), Mm(*g.Cep) + QStringLiteral(", rayon du cercle qui contiendrait la moitié "
                                                                        "des tirs"));
    }
    // Code 0, the report on the output, nothing on the error stream.
    return {0, out.toUtf8(), QByteArray()};
}
