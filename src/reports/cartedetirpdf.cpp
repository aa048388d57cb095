/*
 * Writes a shooting-card PDF: one page holding four identical 90 by 130 mm cards in a two-by-two
 * grid. Carte draws one card from its top-left corner: the frame, the title, the caller's header
 * lines, the two-line column titles, one row per TLigneCarte and a legend footer. The rows are
 * written as given, and only the distance is formatted here.
 */
#include "reports/cartedetirpdf.h"

#include "reports/pdfengine.h"

namespace {
constexpr double kLargeur = 90.0;
constexpr double kHauteur = 130.0;
constexpr double kLigne = 4.2; // mm per table row: 20 rows under six header lines
// Distance, elevation, wind from the left, wind from the right, time of flight.
constexpr double kColonnes[] = {0.0, 15.0, 36.0, 57.0, 78.0};

void Carte(TPdfDocument &doc, double x, double y, const QStringList &entete, const QString &unite,
           const std::vector<TLigneCarte> &lignes)
{
    doc.DrawLine(x, y, x + kLargeur, y, 1);
    doc.DrawLine(x + kLargeur, y, x + kLargeur, y + kHauteur, 1);
    doc.DrawLine(x + kLargeur, y + kHauteur, x, y + kHauteur, 1);
    doc.DrawLine(x, y + kHauteur, x, y, 1);

    double ligne = y + 5.5;
    doc.SetFont(TPdfFace::Bold, 9);
    doc.WriteText(x + 3, ligne, QStringLiteral("Carte de tir"));
    doc.SetFont(TPdfFace::Regular, 6.5);
    for (const QString &texte : entete) {
        // Each header line adds 3.4 mm. With six lines and the 2.2 mm gap that follows, the
        // separator lands at y + 28.1.
        ligne += 3.4;
        doc.WriteText(x + 3, ligne, CutToWidth(texte, (kLargeur - 6) * 1.35));
    }
    ligne += 2.2;
    doc.DrawLine(x, ligne, x + kLargeur, ligne, 0.75);

    // Column titles on two lines.
    doc.SetFont(TPdfFace::Bold, 6.5);
    const QString titres[][2] = {{QStringLiteral("Distance"), QStringLiteral("m")},
                                 {QStringLiteral("Élévation"), unite},
                                 {QStringLiteral("Vent de gauche"), QStringLiteral("10 km/h")},
                                 {QStringLiteral("Vent de droite"), QStringLiteral("10 km/h")},
                                 {QStringLiteral("Temps"), QStringLiteral("de vol, s")}};
    for (int c = 0; c < 5; ++c) {
        doc.WriteText(x + 2 + kColonnes[c], ligne + 3.2, titres[c][0]);
        doc.WriteText(x + 2 + kColonnes[c], ligne + 6.2, CutToWidth(titres[c][1], 28));
    }
    ligne += 7.8;
    doc.DrawLine(x, ligne, x + kLargeur, ligne, 0.75);
    for (int c = 1; c < 5; ++c)
        doc.DrawLine(x + kColonnes[c], ligne - 7.8, x + kColonnes[c], y + kHauteur - 7, 0.3);

    doc.SetFont(TPdfFace::Regular, 8);
    for (const TLigneCarte &l : lignes) {
        // The text sits 1.2 mm above the row's lower rule. With six header lines the rows start at
        // y + 35.9, so 20 rows of 4.2 mm end at y + 119.9, above the footer line at y + 123.
        const double base = ligne + kLigne - 1.2;
        // int() truncates, so a distance of 99.9 m prints as 99.
        doc.WriteText(x + 2 + kColonnes[0], base, QString::number(int(l.Distance)));
        doc.WriteText(x + 2 + kColonnes[1], base, l.TexteElevation);
        doc.WriteText(x + 2 + kColonnes[2], base, l.TexteVentGauche);
        doc.WriteText(x + 2 + kColonnes[3], base, l.TexteVentDroite);
        doc.WriteText(x + 2 + kColonnes[4], base, l.TexteTempsVol);
        ligne += kLigne;
        doc.DrawLine(x, ligne, x + kLargeur, ligne, 0.2);
    }
    doc.DrawLine(x, y + kHauteur - 7, x + kLargeur, y + kHauteur - 7, 0.5);
    doc.SetFont(TPdfFace::Regular, 6);
    doc.WriteText(x + 3, y + kHauteur - 2.6,
                  QStringLiteral("U/D : haut/bas ; L/R : gauche/droite ; vent plein travers de 10 km/h"));
}
} // namespace

bool PdfCarteDeTir(const QString &fileName, const QStringList &entete, const QString &unite,
                   const std::vector<TLigneCarte> &lignes)
{
    TPdfDocument doc(TPdfFontSet::Sans, QPageLayout::Portrait);
    doc.AddPage();
    for (int i = 0; i < 4; ++i)
        Carte(doc, 12 + (i % 2) * (kLargeur + 6), 15 + (i / 2) * (kHauteur + 6), entete, unite, lignes);
    return doc.SaveToFile(fileName);
}
