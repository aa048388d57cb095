/*
 * Builds range-card rows by running the engine three times over the same distances: in still air,
 * and with the card's fixed crosswind from each side. Each row's elevation, two holds and flight
 * time are then formatted. LireDistancesCarte turns typed text either into the sorted, unique
 * whole distances that LignesCarteDeTir takes, or into the reason it refuses them.
 */
#include "solver/cartedetir.h"

#include "core/numformat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// In whole clicks, or in the unit to one decimal with iron sights (no clicks to count).
double EnUnitesAffichees(double valeur, const TParamsOptique &optique)
{
    // Clicks need a positive click value. For example, an elevation of 1.23 with a 0.1 click gives
    // round(12.3) = 12, while iron sights or a click value of zero or less keep 1.23 as it is.
    if (optique.OrganesDeVisee || optique.ValeurClic <= 0)
        return valeur;
    return std::round(valeur / optique.ValeurClic);
}
} // namespace

std::vector<TLigneCarte> LignesCarteDeTir(const TEntreesBalistique &entrees, const std::vector<int> &distances)
{
    const std::vector<double> d(distances.begin(), distances.end());
    TParamsTir calme = entrees.Tir;
    calme.VitesseVent = 0.0;
    // The engine's wind comes from its direction: 90° from the shooter's right, 270° from the left.
    TParamsTir gauche = entrees.Tir;
    gauche.VitesseVent = VentCarteDeTir;
    gauche.DirectionVent = 270.0;
    TParamsTir droite = gauche;
    droite.DirectionVent = 90.0;
    // The loop reads base, deGauche and deDroite with the same index, so each result must hold one
    // point per distance of d, in that order.
    const auto base = CalculerPoints(entrees.Arme, entrees.Munition, entrees.Optique, calme, d);
    const auto deGauche = CalculerPoints(entrees.Arme, entrees.Munition, entrees.Optique, gauche, d);
    const auto deDroite = CalculerPoints(entrees.Arme, entrees.Munition, entrees.Optique, droite, d);

    const bool organes = entrees.Optique.OrganesDeVisee;
    // One decimal only when the values stay unrounded in the unit; whole clicks print without
    // decimals.
    const int decimales = organes ? 1 : 0;
    const QChar separateur = DecimalSeparator();
    const QString tiret = QStringLiteral("—");
    std::vector<TLigneCarte> lignes;
    lignes.reserve(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        TLigneCarte l;
        l.Distance = d[i];
        // A row is filled only if all three flights reach its distance. Otherwise every text cell
        // gets the dash and the numeric fields stay at zero.
        l.Atteint = base[i].Atteint && deGauche[i].Atteint && deDroite[i].Atteint;
        if (!l.Atteint) {
            l.TexteElevation = l.TexteVentGauche = l.TexteVentDroite = l.TexteTempsVol = tiret;
            lignes.push_back(l);
            continue;
        }
        l.Elevation = base[i].Elevation;
        // A bullet carried right is corrected to the left.
        l.VentGauche = -deGauche[i].DeriveUnite;
        l.VentDroite = -deDroite[i].DeriveUnite;
        l.TempsVol = base[i].TempsVol;
        l.TexteElevation = FormatUD(EnUnitesAffichees(l.Elevation, entrees.Optique), decimales, separateur);
        l.TexteVentGauche = FormatLR(EnUnitesAffichees(l.VentGauche, entrees.Optique), decimales, separateur);
        l.TexteVentDroite = FormatLR(EnUnitesAffichees(l.VentDroite, entrees.Optique), decimales, separateur);
        l.TexteTempsVol = FormatDecimales(l.TempsVol, 2, separateur);
        lignes.push_back(l);
    }
    return lignes;
}

TDistancesCarte LireDistancesCarte(const QString &text)
{
    TDistancesCarte lecture;
    static const QRegularExpression separateurs(QStringLiteral("[\\s;]+"));
    const QStringList mots = text.split(separateurs, Qt::SkipEmptyParts);
    if (mots.isEmpty()) {
        lecture.Refus = QStringLiteral("Indiquez au moins une distance en mètres, par exemple « 100 200 300 ».");
        return lecture;
    }
    std::vector<int> distances;
    for (const QString &mot : mots) {
        static const QRegularExpression entier(QStringLiteral("^\\d{1,4}$"));
        // The pattern of one to four digits refuses signs, decimals and letters before toInt. A
        // word that fails it gets -1, so the range test words the refusal. '12.5' and '0' are
        // refused, and so is '6000', which matches but exceeds 5 000.
        const int valeur = entier.match(mot).hasMatch() ? mot.toInt() : -1;
        if (valeur < 1 || valeur > 5000) {
            lecture.Refus =
                QStringLiteral("« %1 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.").arg(mot);
            return lecture;
        }
        distances.push_back(valeur);
    }
    // Sort, then erase adjacent repeats: '300 100 300' becomes 100, 300. The limit counts
    // different distances only, so 25 words holding 20 values pass.
    std::sort(distances.begin(), distances.end());
    distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
    if (int(distances.size()) > DistancesCarteMax) {
        lecture.Refus = QStringLiteral("Une carte de tir tient au plus %1 distances.").arg(DistancesCarteMax);
        return lecture;
    }
    lecture.Distances = std::move(distances);
    return lecture;
}
