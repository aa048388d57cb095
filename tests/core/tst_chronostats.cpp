// Statistics of a string of velocities and the powder's sensitivity, on figures worked by hand.
#include "core/chronostats.h"

#include <QTest>

#include <cmath>

namespace {

// A string of velocities around `moyenne`: the offsets sum to zero, so its mean is exact.
std::vector<double> Serie(double moyenne)
{
    return {moyenne - 4.5, moyenne + 1.5, moyenne + 3.0, moyenne - 2.0, moyenne + 2.0};
}

} // namespace

class TstChronoStats : public QObject
{
    Q_OBJECT
private slots:
    void stringStatistics_data()
    {
        QTest::addColumn<QList<double>>("vitesses");
        QTest::addColumn<double>("moyenne");
        QTest::addColumn<double>("ecart");
        QTest::addColumn<double>("sd");    // n - 1; negative: none
        QTest::addColumn<double>("sdPop"); // n
        QTest::addColumn<double>("sem");
        // Deviations -2 3 8 -7 -2: squares 130, so 130/4 and 130/5.
        QTest::newRow("five shots") << QList<double>{850, 855, 860, 845, 850} << 852.0 << 15.0 << std::sqrt(32.5)
                                    << std::sqrt(26.0) << std::sqrt(32.5) / std::sqrt(5.0);
        QTest::newRow("two shots") << QList<double>{800, 802} << 801.0 << 2.0 << std::sqrt(2.0) << 1.0 << 1.0;
        QTest::newRow("one shot: no deviation") << QList<double>{812.3} << 812.3 << 0.0 << -1.0 << -1.0 << -1.0;
        // Large values that agree to many digits: a sum of squares would lose the deviation.
        QTest::newRow("large, close values") << QList<double>{1e8 + 1, 1e8 + 2, 1e8 + 3} << 1e8 + 2 << 2.0 << 1.0
                                             << std::sqrt(2.0 / 3.0) << 1.0 / std::sqrt(3.0);
    }
    void stringStatistics()
    {
        QFETCH(QList<double>, vitesses);
        QFETCH(double, moyenne);
        QFETCH(double, ecart);
        QFETCH(double, sd);
        QFETCH(double, sdPop);
        QFETCH(double, sem);
        const std::optional<TStatsVitesses> s = StatsVitesses(std::vector<double>(vitesses.begin(), vitesses.end()));
        QVERIFY(s);
        QCOMPARE(s->Nombre, int(vitesses.size()));
        QCOMPARE(s->Moyenne, moyenne);
        QCOMPARE(s->Ecart, ecart);
        QCOMPARE(s->Ecart, s->Maximum - s->Minimum);
        QCOMPARE(s->EcartType.has_value(), sd >= 0);
        if (sd >= 0) {
            QVERIFY(std::fabs(*s->EcartType - sd) < 1e-9);
            QVERIFY(std::fabs(*s->EcartTypePopulation - sdPop) < 1e-9);
            QVERIFY(std::fabs(*s->ErreurMoyenne - sem) < 1e-9);
        }
    }

    void emptyString() { QVERIFY(!StatsVitesses({})); }

    // Strings shot at known temperatures on a known slope give it back through their means.
    void sensitivityFromAKnownSlope_data()
    {
        QTest::addColumn<QList<double>>("temperatures");
        QTest::addColumn<QList<double>>("ecarts"); // each mean's distance from the line
        QTest::addColumn<double>("pente");
        QTest::addColumn<double>("incertitude"); // negative: none, negative and pente 0: no fit
        QTest::newRow("four strings on the line")
            << QList<double>{0, 10, 20, 30} << QList<double>{0, 0, 0, 0} << 1.2 << 0.0;
        // Residuals +0.5 -0.5 -0.5 +0.5 are symmetric, so the slope stays; Sxx = 500 and the residual
        // variance 1 / (4 - 2): u = sqrt(0.5 / 500).
        QTest::newRow("four strings about the line")
            << QList<double>{0, 10, 20, 30} << QList<double>{0.5, -0.5, -0.5, 0.5} << 1.2 << std::sqrt(0.001);
        QTest::newRow("two strings 10 °C apart: no uncertainty")
            << QList<double>{5, 15} << QList<double>{0, 0} << 1.2 << -1.0;
        QTest::newRow("cold and hot, several at one temperature")
            << QList<double>{-5, -5, 25, 25, 25} << QList<double>{0, 0, 0, 0, 0} << 1.2 << 0.0;
        QTest::newRow("span under 10 °C") << QList<double>{15, 20, 24.9} << QList<double>{0, 0, 0} << 0.0 << -1.0;
        QTest::newRow("one string") << QList<double>{15} << QList<double>{0} << 0.0 << -1.0;
    }
    void sensitivityFromAKnownSlope()
    {
        QFETCH(QList<double>, temperatures);
        QFETCH(QList<double>, ecarts);
        QFETCH(double, pente);
        QFETCH(double, incertitude);
        std::vector<TPointSensibilite> points;
        for (qsizetype i = 0; i < temperatures.size(); ++i) {
            const double moyenne = 800.0 + 1.2 * temperatures[i] + ecarts[i];
            points.push_back({temperatures[i], StatsVitesses(Serie(moyenne))->Moyenne});
        }
        const std::optional<TSensibilite> s = SensibilitePoudre(points);
        QCOMPARE(s.has_value(), pente != 0.0);
        if (!s)
            return;
        QVERIFY2(std::fabs(s->Pente - pente) < 1e-9, qPrintable(QString::number(s->Pente, 'g', 17)));
        QVERIFY(std::fabs(s->Ordonnee - 800.0) < 1e-7);
        QCOMPARE(s->Series, int(points.size()));
        QCOMPARE(s->Incertitude.has_value(), incertitude >= 0);
        if (s->Incertitude)
            QVERIFY2(std::fabs(*s->Incertitude - incertitude) < 1e-9,
                     qPrintable(QString::number(*s->Incertitude, 'g', 17)));
    }

    void spanOfExactlyTenDegrees()
    {
        const std::optional<TSensibilite> s = SensibilitePoudre({{12.0, 810.0}, {22.0, 818.0}});
        QVERIFY(s);
        QCOMPARE(s->Etendue, kEtendueMinSensibilite);
        QVERIFY(std::fabs(s->Pente - 0.8) < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TstChronoStats)
#include "tst_chronostats.moc"
