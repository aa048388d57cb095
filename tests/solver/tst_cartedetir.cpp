// The range card's rows and the reading of its distances.
#include "solver/cartedetir.h"

#include "testlogbook.h"

#include <QTest>

#include <cmath>

namespace {
// The .308 load of the reference tables, zero at 100 m, MRAD clicks of 0,1.
TEntreesBalistique Entrees308(bool organes = false)
{
    TSaisieBalistique s;
    s.PasRayures = QStringLiteral("10");
    s.Calibre = QStringLiteral("7,82");
    s.Hauteur = QStringLiteral("4,5");
    s.Zerotage = QStringLiteral("100");
    s.VitesseBalle = QStringLiteral("790");
    s.PoidsBalle = QStringLiteral("175");
    s.LongueurBalle = QStringLiteral("31,2");
    s.CoefBalistique = QStringLiteral("0,243");
    s.ModeleTrainee = ModeleG7;
    s.Vent = QStringLiteral("5"); // the card leaves the day's wind out
    s.VentOrientation = QStringLiteral("90");
    s.OrganesDeVisee = organes;
    const TLectureSaisie l = LireSaisieBalistique(s);
    if (!l.Entrees)
        qFatal("the load is refused: %s", qPrintable(l.Refus->Message));
    return *l.Entrees;
}
} // namespace

class TstCarteDeTir : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void distances_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("distances");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("list") << "100 200 300" << QList<int>{100, 200, 300} << QString();
        QTest::newRow("sorted, repeats once") << " 300;100  200 100 " << QList<int>{100, 200, 300} << QString();
        QTest::newRow("bounds") << "1 5000" << QList<int>{1, 5000} << QString();
        QTest::newRow("empty") << "  " << QList<int>{}
                               << "Indiquez au moins une distance en mètres, par exemple « 100 200 300 ».";
        QTest::newRow("decimal comma")
            << "100 12,5" << QList<int>{}
            << "« 12,5 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.";
        QTest::newRow("zero") << "0 100" << QList<int>{}
                              << "« 0 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.";
        QTest::newRow("too far") << "5001" << QList<int>{}
                                 << "« 5001 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.";
        QTest::newRow("negative") << "-100" << QList<int>{}
                                  << "« -100 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.";
        QString many;
        for (int d = 50; d <= 1050; d += 50)
            many += QString::number(d) + QLatin1Char(' ');
        QTest::newRow("21 distances") << many << QList<int>{} << "Une carte de tir tient au plus 20 distances.";
    }
    void distances()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, distances);
        QFETCH(QString, refusal);
        const TDistancesCarte lecture = LireDistancesCarte(text);
        QCOMPARE(lecture.Refus, refusal);
        QCOMPARE(QList<int>(lecture.Distances.begin(), lecture.Distances.end()), distances);
    }

    // Elevation in whole clicks; a 10 km/h wind from the left carries the bullet right (hold left)
    // and from the right the other way; the two holds differ by twice the spin drift, which the
    // calm flight shows alone (within 0,01 %: the wind changes the time of flight a little).
    void rows()
    {
        const TEntreesBalistique e = Entrees308();
        const std::vector<int> d{100, 300, 600, 1000};
        const std::vector<TLigneCarte> lignes = LignesCarteDeTir(e, d);
        TParamsTir calme = e.Tir;
        calme.VitesseVent = 0;
        const std::vector<double> dd(d.begin(), d.end());
        const auto points = CalculerPoints(e.Arme, e.Munition, e.Optique, calme, dd);
        QCOMPARE(lignes.size(), d.size());
        for (size_t i = 0; i < d.size(); ++i) {
            const TLigneCarte &l = lignes[i];
            QVERIFY(l.Atteint);
            QCOMPARE(l.Elevation, points[i].Elevation);
            QCOMPARE(l.TexteElevation, FormatUD(std::round(points[i].Elevation / 0.1), 0));
            QVERIFY2(l.VentGauche < 0 && l.VentDroite > 0, qPrintable(QString::number(d[i])));
            const double spin = -points[i].DeriveUnite;
            QVERIFY2(std::fabs((l.VentGauche + l.VentDroite) / 2 - spin) < 1e-4 * std::fabs(spin),
                     qPrintable(QStringLiteral("%1 m: %2 %3, spin %4")
                                    .arg(d[i])
                                    .arg(l.VentGauche, 0, 'g', 12)
                                    .arg(l.VentDroite, 0, 'g', 12)
                                    .arg(spin, 0, 'g', 12)));
            QCOMPARE(l.TexteVentGauche, FormatLR(std::round(l.VentGauche / 0.1), 0));
            QCOMPARE(l.TexteTempsVol, FormatDecimales(points[i].TempsVol, 2));
        }
        QCOMPARE(lignes[0].TexteElevation, QStringLiteral("0")); // the zero
        QVERIFY(lignes[2].TexteElevation.startsWith(QLatin1Char('U')));
    }

    // Iron sights: no clicks to count, the unit to one decimal.
    void ironSights()
    {
        const std::vector<TLigneCarte> lignes = LignesCarteDeTir(Entrees308(true), {600});
        QVERIFY(lignes[0].Atteint);
        QCOMPARE(lignes[0].TexteElevation, FormatUD(lignes[0].Elevation, 1));
        QVERIFY(lignes[0].TexteElevation.contains(QLatin1Char(',')));
    }

    // A distance the flight never reaches gets dashes, not figures.
    void beyondTheFlight()
    {
        TEntreesBalistique e = Entrees308();
        e.Munition.CoefBalistique = 0.02; // the bullet falls under 20 m/s long before 5 000 m
        const std::vector<TLigneCarte> lignes = LignesCarteDeTir(e, {100, 5000});
        QVERIFY(lignes[0].Atteint);
        QVERIFY(!lignes[1].Atteint);
        QCOMPARE(lignes[1].TexteElevation, QStringLiteral("—"));
        QCOMPARE(lignes[1].TexteTempsVol, QStringLiteral("—"));
    }
};

QTEST_GUILESS_MAIN(TstCarteDeTir)
#include "tst_cartedetir.moc"
