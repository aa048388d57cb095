// Scores of shots on the ISSF targets and the measures of a group, on figures worked by hand
// from the formulas.
#include "core/shotgroup.h"
#include "core/shotscore.h"

#include <QTest>

#include <cmath>
#include <random>

// Registers the enum so that scores_data can use it as a QTest column and QFETCH can read it back.
Q_DECLARE_METATYPE(TCibleIssf)

namespace {

// c4(n) = sqrt(2 / (n - 1)) Gamma(n / 2) / Gamma((n - 1) / 2), with Gamma(3.5) = 15 sqrt(pi) / 8
// and Gamma(4.5) = 105 sqrt(pi) / 16.
const double C4de7 = std::sqrt(1.0 / 3) * 15 * std::sqrt(M_PI) / 16;
// c4(9) = sqrt(2/8) Gamma(4.5) / Gamma(4) = (1/2)(105 sqrt(pi) / 16) / 6 = 105 sqrt(pi) / 192.
// C4de7 is likewise sqrt(1/3)(15 sqrt(pi) / 8) / 2.
const double C4de9 = 105 * std::sqrt(M_PI) / 192;

// The difference is absolute, not relative, so the tolerance is in the unit of the values
// compared.
bool Proche(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Coordinates written "x;y x;y" so that a table of cases can hold them.
QString Points(const std::vector<TPointTir> &tirs)
{
    QStringList out;
    for (const TPointTir &t : tirs)
        out << QString::number(t.X) + QLatin1Char(';') + QString::number(t.Y);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstShotScore : public QObject
{
    Q_OBJECT
private slots:
    // Each target's 1 ring lies nine ring widths beyond its 10 ring.
    void targetFiguresHoldTogether()
    {
        // The table holds four cards.
        QCOMPARE(CiblesStandard().size(), std::size_t(4));
        for (const TCibleStandard &c : CiblesStandard()) {
            // A diameter grows by two widths per ring, one on each side, so nine rings add 18
            // widths.
            QCOMPARE(c.Diametre1Um, c.Diametre10Um + 18 * c.LargeurUm);
            // CibleStandard must return the table entry itself, compared by address, and key
            // lookup must ignore case.
            QCOMPARE(&CibleStandard(c.Type), &c);
            QCOMPARE(CibleParCle(c.Cle.toUpper()), &c);
        }
        // "pistolet-50m" is a second key for the 25 m card. A partial key such as "carabine" finds
        // nothing.
        QCOMPARE(CibleParCle(QStringLiteral("pistolet-50m")), &CibleStandard(TCibleIssf::Pistolet25m));
        QCOMPARE(CibleParCle(QStringLiteral("carabine")), nullptr);
    }

    // Each row gives the card, the hole calibre in mm, the distance from the card's centre to the
    // hole's centre in mm, and the expected tenths, integer points and mouche flag.
    void scores_data()
    {
        QTest::addColumn<TCibleIssf>("cible");
        QTest::addColumn<double>("calibre");
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("dixiemes"); // 0: a miss
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("mouche");
        const auto air = TCibleIssf::Carabine10m, pistolet = TCibleIssf::Pistolet10m;
        const auto c50 = TCibleIssf::Carabine50m, p25 = TCibleIssf::Pistolet25m;
        // R10 + r = 0.25 + 2.25 = 2.5 mm, w = 2.5 mm.
        QTest::newRow("air rifle, touching the 10 ring") << air << 4.5 << 2.500 << 100 << 10 << false;
        // The rows follow tenths = floor(10 × (10 + (R10 + r − d) / w)), capped at 109. For
        // example, 2.501 mm gives 99.996, so 99 tenths and 9 points, while 0 mm gives 110, capped
        // to 109.
        QTest::newRow("air rifle, a micrometre out") << air << 4.5 << 2.501 << 99 << 9 << false;
        QTest::newRow("air rifle, centre: 10.9 at most") << air << 4.5 << 0.0 << 109 << 10 << true;
        // At 2 mm, 10 + 0.5 / 2.5 = 10.2 gives 102 and still counts as a mouche. At 2.001 mm the
        // hole scores 101 and no longer counts.
        QTest::newRow("air rifle, dot just shot away") << air << 4.5 << 2.000 << 102 << 10 << true;
        QTest::newRow("air rifle, dot not quite gone") << air << 4.5 << 2.001 << 101 << 10 << false;
        // 25 mm is nine widths past the 10 line: 10 + (2.5 − 25) / 2.5 = 1.0, the last scoring
        // value. One micrometre further is a miss with 0 tenths, not a 0.9.
        QTest::newRow("air rifle, last ring") << air << 4.5 << 25.0 << 10 << 1 << false;
        QTest::newRow("air rifle, off the last ring") << air << 4.5 << 25.001 << 0 << 0 << false;
        // R10 + r = 5.75 + 2.25 = 8.0 mm, w = 8 mm, inner ten 2.5 + 2.25 mm.
        QTest::newRow("air pistol, on the 10 line") << pistolet << 4.5 << 8.0 << 100 << 10 << false;
        // 10 + (8 − 4.75) / 8 = 10.41 gives 104, and 4.75 mm still counts as a mouche. A
        // micrometre further keeps 104 but loses the mouche.
        QTest::newRow("air pistol, inner ten line") << pistolet << 4.5 << 4.75 << 104 << 10 << true;
        QTest::newRow("air pistol, past the inner ten") << pistolet << 4.5 << 4.751 << 104 << 10 << false;
        // 10 + (8 − 30) / 8 = 7.25, truncated to 72 tenths.
        QTest::newRow("air pistol, in the 7") << pistolet << 4.5 << 30.0 << 72 << 7 << false;
        // R10 + r = 5.2 + 2.8 = 8.0 mm, w = 8 mm.
        QTest::newRow("50 m rifle, on the 10 line") << c50 << 5.6 << 8.0 << 100 << 10 << false;
        QTest::newRow("50 m rifle, centre") << c50 << 5.6 << 0.0 << 109 << 10 << true;
        QTest::newRow("50 m rifle, inner ten line") << c50 << 5.6 << 5.3 << 103 << 10 << true;
        // R10 + r = 25 + 2.8 = 27.8 mm, w = 25 mm.
        QTest::newRow("25 m, on the 10 line") << p25 << 5.6 << 27.8 << 100 << 10 << false;
        QTest::newRow("25 m, on the 1 line") << p25 << 5.6 << 252.8 << 10 << 1 << false;
        // 252.8 mm scores exactly 10 + (27.8 − 252.8) / 25 = 1.0; one tenth of a millimetre more
        // is a miss.
        QTest::newRow("25 m, a tenth past it: miss") << p25 << 5.6 << 252.9 << 0 << 0 << false;
        // With a 9.65 mm hole, R10 + r = 25 + 4.825 = 29.825, so 17.325 mm scores 10 + 12.5 / 25 =
        // 10.5 and is expected to count as a mouche.
        QTest::newRow("25 m, .38 on the inner ten line") << p25 << 9.65 << 17.325 << 105 << 10 << true;
        QTest::newRow("far off the card") << p25 << 5.6 << 5e6 << 0 << 0 << false;
        // A NaN distance is expected to come out as a miss.
        QTest::newRow("not a distance") << air << 4.5 << std::nan("") << 0 << 0 << false;
    }
    void scores()
    {
        QFETCH(TCibleIssf, cible);
        QFETCH(double, calibre);
        QFETCH(double, distance);
        QFETCH(int, dixiemes);
        QFETCH(int, points);
        QFETCH(bool, mouche);
        const TScoreTir s = ScoreTir(CibleStandard(cible), calibre, distance);
        QCOMPARE(s.Dixiemes, dixiemes);
        QCOMPARE(s.Points, points);
        QCOMPARE(s.Mouche, mouche);
        // Manque() must agree with the tenths, true exactly when they are 0.
        QCOMPARE(s.Manque(), dixiemes == 0);
    }

    void group_data()
    {
        // Shots are written "x;y" and separated by spaces. Sigma is expected to be sqrt(sum r² /
        // (2(n − 1))) / c4(2n − 1).
        QTest::addColumn<QString>("tirs");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("dispersion");
        QTest::addColumn<double>("rayon");
        QTest::addColumn<double>("sigma"); // negative: none
        // The worked example: sum r² = 200.4, sqrt(200.4 / 8) / c4(9).
        QTest::newRow("five shots") << "0;0 10;2 4;9 -3;5 6;-4" << 3.4 << 2.4 << std::sqrt(178.0) << 6.2433
                                    << std::sqrt(200.4 / 8) / C4de9;
        // c4(3) = Gamma(1.5) = sqrt(pi) / 2.
        QTest::newRow("two shots") << "0;0 10;0" << 5.0 << 0.0 << 10.0 << 5.0 << 5.0 / (std::sqrt(M_PI) / 2);
        // A lone shot is its own centre, with no spread and no sigma.
        QTest::newRow("one shot") << "-2;7" << -2.0 << 7.0 << 0.0 << 0.0 << -1.0;
        // Three holes in one place still give a sigma of 0; only the single shot has none.
        QTest::newRow("one hole shot through three times") << "1;1 1;1 1;1" << 1.0 << 1.0 << 0.0 << 0.0 << 0.0;
        // The centre is (1.5, 1.5), and the squared radii 4.5, 0.5, 0.5 and 4.5 sum to 10, divided
        // by 2(n − 1) = 6. The mean radius is (2 × 2.1213 + 2 × 0.7071) / 4 = sqrt(2), and the
        // end-to-end spread is sqrt(18).
        QTest::newRow("in a line: the ends count")
            << "0;0 1;1 2;2 3;3" << 1.5 << 1.5 << std::sqrt(18.0) << std::sqrt(2.0) << std::sqrt(10.0 / 6) / C4de7;
    }
    void group()
    {
        QFETCH(QString, tirs);
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, dispersion);
        QFETCH(double, rayon);
        QFETCH(double, sigma);
        std::vector<TPointTir> points;
        for (const QString &p : tirs.split(' '))
            points.push_back({p.section(';', 0, 0).toDouble(), p.section(';', 1).toDouble()});
        const std::optional<TMesureGroupe> g = MesurerGroupe(points);
        QVERIFY(g);
        // Tirs counts every point given, duplicates included.
        QCOMPARE(g->Tirs, int(points.size()));
        QVERIFY(Proche(g->Centre.X, cx, 1e-12) && Proche(g->Centre.Y, cy, 1e-12));
        QVERIFY2(Proche(g->Dispersion, dispersion, 1e-12), qPrintable(QString::number(g->Dispersion)));
        // The tolerance is looser here because the table holds 6.2433, a rounded value.
        QVERIFY2(Proche(g->RayonMoyen, rayon, 1e-4), qPrintable(QString::number(g->RayonMoyen)));
        QCOMPARE(g->Sigma.has_value(), sigma >= 0);
        QCOMPARE(g->Cep.has_value(), sigma >= 0);
        if (g->Sigma) {
            QVERIFY2(Proche(*g->Sigma, sigma, 1e-6), qPrintable(QString::number(*g->Sigma, 'g', 10)));
            // CEP = sigma × sqrt(ln 4), the median radius of a Rayleigh distribution. For the
            // worked example, 5.16 × 1.1774 gives 6.08.
            QVERIFY(Proche(*g->Cep, *g->Sigma * std::sqrt(std::log(4.0)), 1e-12));
        }
    }

    // The figures of the worked example as the issue rounds them.
    void workedExampleRounded()
    {
        const TMesureGroupe g = *MesurerGroupe({{0, 0}, {10, 2}, {4, 9}, {-3, 5}, {6, -4}});
        // Two decimals with 'f' match the precision the program prints.
        QCOMPARE(QString::number(g.Dispersion, 'f', 2), QStringLiteral("13.34"));
        QCOMPARE(QString::number(g.RayonMoyen, 'f', 2), QStringLiteral("6.24"));
        QCOMPARE(QString::number(*g.Sigma, 'f', 2), QStringLiteral("5.16"));
        QCOMPARE(QString::number(*g.Cep, 'f', 2), QStringLiteral("6.08"));
    }

    // The spread taken on the hull is the spread of every pair.
    void spreadMatchesEveryPair()
    {
        // The seed is fixed, so every run draws the same shots.
        std::mt19937 gen(33);
        std::normal_distribution<double> normal(0.0, 12.0);
        for (int taille : {3, 7, 40, 400}) {
            std::vector<TPointTir> tirs;
            for (int i = 0; i < taille; ++i)
                tirs.push_back({std::round(normal(gen)), std::round(normal(gen))}); // rounded: ties and collinear holes
            // The expected spread is found by brute force over every ordered pair, each shot with
            // itself included.
            double attendue = 0;
            for (const TPointTir &a : tirs)
                for (const TPointTir &b : tirs)
                    attendue = std::max(attendue, std::hypot(a.X - b.X, a.Y - b.Y));
            // QCOMPARE on doubles is fuzzy, so a result equal up to rounding passes.
            QCOMPARE(MesurerGroupe(tirs)->Dispersion, attendue);
        }
        // An empty list gives no measure at all rather than a zero one.
        QVERIFY(!MesurerGroupe({}));
    }

    void c4_data()
    {
        // Each row gives n and the expected c4(n). The first rows come from the closed form with
        // Gamma at whole and half-integers.
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("c4");
        QTest::newRow("2: sqrt(2/pi)") << 2 << std::sqrt(2 / M_PI);
        QTest::newRow("3: sqrt(pi)/2") << 3 << std::sqrt(M_PI) / 2;
        QTest::newRow("7") << 7 << C4de7;
        QTest::newRow("9") << 9 << C4de9;
        // Gamma itself overflows here; c4 is about 1 - 1/(4n).
        QTest::newRow("2001") << 2001 << 1 - 1.0 / 8004 - 7.0 / (32.0 * 2001 * 2001);
    }
    void c4()
    {
        QFETCH(int, n);
        QFETCH(double, c4);
        QVERIFY2(Proche(C4(n), c4, 1e-7), qPrintable(QString::number(C4(n), 'g', 10)));
    }

    void angles_data()
    {
        // Each row names the function to call, the size or offset in mm, the distance in metres
        // and the expected angle or click count.
        QTest::addColumn<QString>("mesure");
        QTest::addColumn<double>("mm");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("attendu"); // NaN: none
        const double aucun = std::nan("");
        // 1 MOA is a sixtieth of a degree: 2 × 100 000 mm × tan(pi / 21600) ≈ 29.0888 mm.
        QTest::newRow("1 MOA at 100 m") << "taille moa" << 29.0888 << 100.0 << 1.0;
        QTest::newRow("1 MRAD at 100 m") << "taille mrad" << 100.0 << 100.0 << 2000 * std::atan(0.0005);
        // A size is taken as the full angle it subtends: 2 atan(13.34 / (2 × 10 000)) in minutes,
        // about 4.59 MOA, as the program prints.
        QTest::newRow("spread at 10 m") << "taille moa" << 13.34 << 10.0 << 2 * std::atan(13.34 / 20000) * 10800 / M_PI;
        // Offsets keep their sign and take atan(mm / (1000 × distance)) once, with no halving.
        QTest::newRow("offset left, signed") << "decalage mrad" << -3.4 << 10.0 << -1000 * std::atan(0.00034);
        QTest::newRow("offset down in MOA") << "decalage moa" << -29.0888 << 100.0 << -1.0;
        // A zero distance or a negative size gives no value.
        QTest::newRow("no distance") << "taille moa" << 10.0 << 0.0 << aucun;
        QTest::newRow("negative size") << "taille mrad" << -1.0 << 100.0 << aucun;
        // Clicks of 0.1 MRAD at 10 m for a group 3.4 mm high: 3.4 clicks down.
        QTest::newRow("clicks bring the group down") << "clics mrad 0.1" << 3.4 << 10.0 << -3.4;
        // −1 MOA, which is left at 100 m, needs four quarter-MOA clicks to the right, so +4.
        // Clicks have the opposite sign to the offset.
        QTest::newRow("clicks 1/4 MOA bring it right") << "clics moa 0.25" << -29.0888 << 100.0 << 4.0;
        // A click value of 0 gives no count.
        QTest::newRow("no click value") << "clics moa 0" << 3.0 << 100.0 << aucun;
    }
    void angles()
    {
        QFETCH(QString, mesure);
        QFETCH(double, mm);
        QFETCH(double, distance);
        QFETCH(double, attendu);
        std::optional<double> v;
        // The last branch takes every "clics" row. The unit comes from "mrad" in the name and the
        // click value from its third word.
        if (mesure == "taille moa")
            v = TailleMoa(mm, distance);
        else if (mesure == "taille mrad")
            v = TailleMrad(mm, distance);
        else if (mesure == "decalage moa")
            v = DecalageMoa(mm, distance);
        else if (mesure == "decalage mrad")
            v = DecalageMrad(mm, distance);
        else
            v = ClicsCorrection(mm, distance, mesure.contains("mrad"), mesure.section(' ', 2).toDouble());
        QCOMPARE(v.has_value(), !std::isnan(attendu));
        if (v)
            QVERIFY2(Proche(*v, attendu, 1e-4), qPrintable(QString::number(*v, 'g', 10)));
    }

    void shotsFile_data()
    {
        // Each row gives raw file bytes, the shots expected as written by Points, and the expected
        // error text, which is empty on success.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tirs");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("semicolons") << QByteArray("0;0\n10;2\n") << "0;0 10;2"
                                    << "";
        // Blank lines are skipped and CR LF endings are accepted.
        QTest::newRow("decimal commas, CR LF, blank line")
            << QByteArray("1,5;-2,25\r\n\r\n-3,5;4\r\n") << "1.5;-2.25 -3.5;4"
            << "";
        // A comma separates x from y when the decimals use points.
        QTest::newRow("commas between decimal points") << QByteArray("1.5,2.5\n-1,3\n") << "1.5;2.5 -1;3"
                                                       << "";
        QTest::newRow("tabs") << QByteArray("1,5\t2\n") << "1.5;2"
                              << "";
        QTest::newRow("blanks between decimal commas") << QByteArray("1,5 2,5\n") << "1.5;2.5"
                                                       << "";
        // The UTF-8 byte order mark and the title line are skipped.
        QTest::newRow("title line, UTF-8 mark") << QByteArray("\xEF\xBB\xBFx;y\n1;2\n") << "1;2"
                                                << "";
        // Columns are chosen by the names in the title line, here the third and fourth, and quoted
        // fields are read too.
        QTest::newRow("columns found by name")
            << QByteArray("Tir;Valeur;X (mm);Y (mm)\n1;10,4;0,5;-0,25\n2;9,8;\"1,5\";2\n") << "0.5;-0.25 1.5;2"
            << "";
        // A minus sign that is not the ASCII '-' is still read as a minus.
        QTest::newRow("a minus sign from a spreadsheet") << QByteArray("\xE2\x88\x92"
                                                                       "2;3\n")
                                                         << "-2;3"
                                                         << "";
        // A comma cannot mark both decimals and columns on one line, so the file is refused. The
        // error rows all expect no shots kept.
        QTest::newRow("commas both ways") << QByteArray("1;1\n1,5,2,5\n") << ""
                                          << "Ligne 2 : « 1,5,2,5 » : mettez « ; » entre x et y quand les décimales "
                                             "ont une virgule.";
        QTest::newRow("no y") << QByteArray("1;1\n2\n") << ""
                              << "Ligne 2 : il faut x et y en mm.";
        QTest::newRow("not a number") << QByteArray("x;y\n1;1\n2;a\n") << ""
                                      << "Ligne 3 : « a » n'est pas une "
                                         "coordonnée en mm.";
        // Coordinates must lie within ±10 000 mm.
        QTest::newRow("absurd") << QByteArray("1;1\n20000;0\n") << ""
                                << "Ligne 2 : 20000 mm est hors des limites (de -10000 à 10000 mm).";
        // A title line whose names match neither x nor y falls back to the first two columns.
        QTest::newRow("titles without x and y: the first two columns") << QByteArray("a;b\n1;2\n") << "1;2"
                                                                       << "";
        // A title that names only y is refused rather than guessed.
        QTest::newRow("y named in the first column only") << QByteArray("y;n\n1;1\n") << ""
                                                          << "Ligne 1 : les colonnes x et y ne se distinguent pas.";
        // A title and a blank line hold no shot, which is an error rather than an empty result.
        QTest::newRow("nothing") << QByteArray("x;y\n\n") << ""
                                 << "Le fichier ne contient aucun tir.";
    }
    void shotsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tirs);
        QFETCH(QString, erreur);
        // The bytes are read from memory; no file is involved.
        const TLectureTirs lu = LireTirsCsv(bytes);
        QCOMPARE(lu.Erreur, erreur);
        QCOMPARE(Points(lu.Tirs), tirs);
    }
};

// Runs the slots under a QCoreApplication.
QTEST_GUILESS_MAIN(TstShotScore)
#include "tst_shotscore.moc"
