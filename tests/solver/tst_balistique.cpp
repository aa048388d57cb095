#include "solver/ubalistiquemoteur.h"

#include "core/numformat.h"

#include "testlogbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// A .308 match load: 175 grains, G1 0.505, 790 m/s, zeroed at 100 m under a 4.5 cm sight.
struct TCas {
    TParamsArme Arme{11.0, SensDroite, 7.82};
    TParamsMunition Munition{ModeleG1, 175.0, 31.2, 790.0, 0.505};
    TParamsOptique Optique{4.5, 100.0, QStringLiteral("MRAD"), 0.1};
    TParamsTir Tir{50.0, 600.0, 50, 15.0, 1013.25, 0.0, 0.0, 0.0};
};

TTableTexte Calculer(const TCas &cas)
{
    TTableTexte table;
    CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
    return table;
}

// Reads a correction cell back as a signed number: U and R positive, D and L negative.
double Signe(const QString &cell)
{
    QString text = cell;
    double sign = 1.0;
    if (!text.isEmpty() && text[0].isLetter()) {
        if (text[0] == QLatin1Char('D') || text[0] == QLatin1Char('L'))
            sign = -1.0;
        text.remove(0, 1);
    }
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok)
        qFatal("unreadable cell %s", qPrintable(cell));
    return sign * value;
}

// The row whose distance cell is `distance`; 0 when there is none.
int Ligne(const TTableTexte &table, int distance)
{
    for (int row = 1; row < table.RowCount(); ++row)
        if (table.Cells(0, row) == QString::number(distance))
            return row;
    return 0;
}

enum TColonne {
    ColDistance,
    ColTemps,
    ColVitesse,
    ColEnergie,
    ColElevCm,
    ColElevMrad,
    ColElevMoa,
    ColElevClics,
    ColDeriveCm,
    ColDeriveMrad,
    ColDeriveMoa,
    ColDeriveClics
};

// One row of a reference table (tests/data/reference, README there).
struct TReference {
    double Distance = 0;   // m along the line of sight
    double Chute = 0;      // cm across the line of sight, negative below
    double Correction = 0; // MRAD, tan(correction) = -chute / distance
    double Vitesse = 0;    // m/s
    double Temps = 0;      // s
    double Derive = 0;     // cm, positive right, spin drift included
    double DeriveMrad = 0; // MRAD, atan(derive / horizontal distance)
};

std::vector<TReference> LireReference(const QString &cas)
{
    QFile file(QStringLiteral(TAVELRIX_SOURCE_DIR "/tests/data/reference/") + cas + QStringLiteral(".csv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const QList<QByteArray> head = lines.first().trimmed().split(';');
    const auto col = [&](const char *name) {
        const int i = int(head.indexOf(QByteArray(name)));
        if (i < 0)
            qFatal("no column %s", name);
        return i;
    };
    const int distance = col("range_m"), chute = col("drop_cm"), correction = col("corr_mrad"),
              vitesse = col("velocity_mps"), temps = col("tof_s"), derive = col("windage_cm"),
              deriveMrad = col("windage_mrad");
    std::vector<TReference> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].trimmed().split(';');
        rows.push_back({f[distance].toDouble(), f[chute].toDouble(), f[correction].toDouble(), f[vitesse].toDouble(),
                        f[temps].toDouble(), f[derive].toDouble(), f[deriveMrad].toDouble()});
    }
    return rows;
}

// The reference load (tests/data/reference/README.md): .308 Win 175 gr, G7 0.243, 790 m/s, 4.5 cm
// sight zeroed at 100 m, 10 in right twist, 15 °C, 1013.25 hPa, dry air.
TCas CasReference()
{
    TCas cas;
    cas.Arme = TParamsArme{10.0, SensDroite, 7.82};
    cas.Munition = TParamsMunition{ModeleG7, 175.0, 31.2, 790.0, 0.243};
    cas.Optique = TParamsOptique{4.5, 100.0, QStringLiteral("MRAD"), 0.1};
    cas.Tir = TParamsTir{100.0, 1000.0, 100, 15.0, 1013.25, 0.0, 0.0, 0.0};
    return cas;
}

// The points of a case at the reference's distances.
std::vector<TPointBalistique> PointsReference(const TCas &cas, const std::vector<TReference> &reference)
{
    std::vector<double> distances;
    for (const TReference &r : reference)
        distances.push_back(r.Distance);
    return CalculerPoints(cas.Arme, cas.Munition, cas.Optique, cas.Tir, distances);
}

// Collects what lies outside the larger of a relative and an absolute tolerance.
struct TEcarts {
    QStringList Lignes;
    void Comparer(const char *what, double distance, double ours, double theirs, double relative, double floor)
    {
        const double tolerance = std::max(relative * std::fabs(theirs), floor);
        if (!(std::fabs(ours - theirs) <= tolerance))
            Lignes << QStringLiteral("%1 at %2 m: %3 against %4 (tolerance %5)")
                          .arg(QLatin1String(what))
                          .arg(distance)
                          .arg(ours)
                          .arg(theirs)
                          .arg(tolerance);
    }
};

} // namespace

class TstBalistique : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void dragTables()
    {
        for (int modele : {ModeleG1, ModeleG7}) {
            const TTableDrag table = ChargerTableDrag(modele);
            QCOMPARE(int(table.size()), modele == ModeleG1 ? 79 : 59);
            QCOMPARE(table.front().Mach, 0.0);
            QCOMPARE(table.back().Mach, 5.0);
            for (size_t i = 1; i < table.size(); ++i)
                QVERIFY2(table[i - 1].Mach < table[i].Mach, qPrintable(QString::number(i)));
        }
        QVERIFY(ChargerTableDrag(2).empty());
        QVERIFY(ChargerTableDrag(-1).empty());
    }

    void cdPourMach_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<double>("mach");
        QTest::addColumn<double>("cd");
        QTest::newRow("G1 beyond the last point") << ModeleG1 << 6.0 << 0.4988;
        QTest::newRow("G7 beyond the last point") << ModeleG7 << 6.0 << 0.173;
        QTest::newRow("G1 below the first point") << ModeleG1 << -0.5 << 0.2629;
        QTest::newRow("G7 at Mach 0") << ModeleG7 << 0.0 << 0.1198;
        QTest::newRow("G1 on a point") << ModeleG1 << 0.3 << 0.2214;
        QTest::newRow("G1 flat between 0.65 and 0.7") << ModeleG1 << 0.67 << 0.2165;
        QTest::newRow("G1 halfway") << ModeleG1 << 0.325 << (0.2214 + 0.2155) / 2;
        QTest::newRow("G1 a quarter into a pair") << ModeleG1 << 2.625 << 0.5325 + (0.5264 - 0.5325) / 4;
        QTest::newRow("G7 halfway across Mach 1") << ModeleG7 << 1.0125 << (0.3803 + 0.4015) / 2;
        QTest::newRow("G7 uneven spacing") << ModeleG7 << 4.5 << (0.2068 + 0.173) / 2;
    }
    void cdPourMach()
    {
        QFETCH(int, modele);
        QFETCH(double, mach);
        QFETCH(double, cd);
        QVERIFY(std::fabs(CdPourMach(ChargerTableDrag(modele), mach) - cd) < 1e-12);
    }

    void emptyDragTableThrows()
    {
        try {
            CdPourMach(TTableDrag(), 1.0);
            QFAIL("no error raised");
        } catch (const TBalistiqueError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Table de traînée vide."));
        }
    }

    void atmosphere()
    {
        // Dry standard air at sea level.
        QVERIFY(std::fabs(DensiteAir(1013.25, 15.0, 0.0) - 1.2250) < 1e-4);
        // Water vapour is lighter than dry air, and warm air lighter than cold.
        QVERIFY(DensiteAir(1013.25, 25.0, 80.0) < DensiteAir(1013.25, 25.0, 0.0));
        QVERIFY(DensiteAir(1013.25, 30.0, 0.0) < DensiteAir(1013.25, 0.0, 0.0));
        QVERIFY(DensiteAir(900.0, 15.0, 0.0) < DensiteAir(1013.25, 15.0, 0.0));
        QCOMPARE(VitesseSon(0.0), 331.3);
        QVERIFY(std::fabs(VitesseSon(15.0) - 340.275) < 0.001);
    }

    void stability()
    {
        // 168 grains, 1.215 in long, .308 in, 1 in 12, 2650 ft/s in standard air: about 1.71.
        const double sg = StabiliteMiller(168.0, 0.308 * 25.4, 1.215 * 25.4, 12.0, 2650 * 0.3048, 15.0, 1013.25);
        QVERIFY2(std::fabs(sg - 1.71) < 0.01, qPrintable(QString::number(sg)));
        // Thin air steadies the bullet, as does a faster twist.
        QVERIFY(StabiliteMiller(168.0, 7.82, 30.86, 12.0, 808.0, 15.0, 850.0) > sg);
        QVERIFY(StabiliteMiller(168.0, 7.82, 30.86, 10.0, 808.0, 15.0, 1013.25) > sg);
        QCOMPARE(StabiliteMiller(168.0, 7.82, 30.86, 0.0, 808.0, 15.0, 1013.25), 0.0);
        QCOMPARE(StabiliteMiller(168.0, 0.0, 30.86, 12.0, 808.0, 15.0, 1013.25), 0.0);
    }

    void spinDrift()
    {
        const double gauche = DeriveSpin(2.0, 1.0, SensGauche);
        QVERIFY(std::fabs(gauche - 1.25 * 3.2 * 0.0254) < 1e-12);
        QCOMPARE(DeriveSpin(2.0, 1.0, SensDroite), -gauche);
        QVERIFY(DeriveSpin(2.0, 0.8, SensGauche) < gauche);
        QCOMPARE(DeriveSpin(0.0, 1.0, SensGauche), 0.0);
        QCOMPARE(DeriveSpin(-1.0, 1.0, SensDroite), 0.0);
    }

    void interpolation()
    {
        TEtatBalle a{10, 1, 2, 800, 4, -2, 0.01};
        TEtatBalle b{11, 3, 4, 790, 2, 0, 0.02};
        const TEtatBalle m = InterpolerEtat(a, b, 10.25);
        QCOMPARE(m.x, 10.25);
        QCOMPARE(m.y, 1.5);
        QCOMPARE(m.z, 2.5);
        QCOMPARE(m.vx, 797.5);
        QCOMPARE(m.vy, 3.5);
        QCOMPARE(m.vz, -1.5);
        QCOMPARE(m.t, 0.0125);
        // Two states at the same distance: the first one, placed at the asked distance.
        const TEtatBalle s = InterpolerEtat(a, TEtatBalle{10, 9, 9, 9, 9, 9, 9}, 12.0);
        QCOMPARE(s.x, 12.0);
        QCOMPARE(s.y, 1.0);
        QCOMPARE(s.t, 0.01);
    }

    void eulerStep()
    {
        const TTableDrag g1 = ChargerTableDrag(ModeleG1);
        // At rest (under 0.1 m/s through the air) only gravity acts; the position moves with the
        // velocity already updated.
        TEtatBalle repos;
        PasEuler(repos, g1, 355.0, 1.225, 340.0, 0.0, 0.0, 0.001);
        QCOMPARE(repos.vy, -9.80665e-3);
        QCOMPARE(repos.y, -9.80665e-6);
        QCOMPARE(repos.x, 0.0);
        QCOMPARE(repos.t, 0.001);
        // At Mach 2.35 (G1 Cd 0.5527) with still air, drag slows along the line of flight.
        TEtatBalle balle;
        balle.vx = 2.35 * 340.0;
        PasEuler(balle, g1, 355.0, 1.2, 340.0, 0.0, 0.0, 0.001);
        const double freinage = 2.35 * 340.0 * 2.35 * 340.0 * 0.6 * 0.5527 * 0.7853981633974483 / 355.0;
        QVERIFY(std::fabs((2.35 * 340.0 - balle.vx) / 0.001 - freinage) < 1e-6);
        QVERIFY(std::fabs(balle.x - balle.vx * 0.001) < 1e-12);
        QCOMPARE(balle.vz, 0.0);
        // A wind towards +z drags the bullet towards +z; a tail wind lowers the drag.
        TEtatBalle travers;
        travers.vx = 800;
        PasEuler(travers, g1, 355.0, 1.2, 340.0, 0.0, 5.0, 0.001);
        QVERIFY(travers.vz > 0 && travers.z > 0);
        TEtatBalle arriere;
        arriere.vx = 800;
        PasEuler(arriere, g1, 355.0, 1.2, 340.0, 10.0, 0.0, 0.001);
        TEtatBalle calme;
        calme.vx = 800;
        PasEuler(calme, g1, 355.0, 1.2, 340.0, 0.0, 0.0, 0.001);
        QVERIFY(arriere.vx > calme.vx);
    }

    void formatCorrections_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << true << 12.46 << 1 << "U12,5";
        QTest::newRow("down") << true << -3.0 << 1 << "D3,0";
        QTest::newRow("exactly minus 0.1") << true << -0.1 << 1 << "D0,1";
        QTest::newRow("exactly 0.1") << true << 0.1 << 1 << "U0,1";
        QTest::newRow("just under 0.1 shows no letter") << true << 0.0999 << 1 << "0,0";
        QTest::newRow("small negative shows no letter") << true << -0.05 << 2 << "0,00";
        QTest::newRow("zero") << true << 0.0 << 2 << "0,00";
        QTest::newRow("left") << false << -0.35 << 2 << "L0,35";
        QTest::newRow("right") << false << 0.347 << 2 << "R0,35";
        QTest::newRow("under threshold in a 0.00 column") << false << 0.099 << 2 << "0,00";
        QTest::newRow("large left") << false << -1234.56 << 1 << "L1234,6";
    }
    void formatCorrections()
    {
        QFETCH(bool, vertical);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(vertical ? FormatUD(value, decimals) : FormatLR(value, decimals), expected);
    }

    // The table's own number format writes exactly what FormatFloat writes, ties and large
    // values included.
    void fastCellFormat_data()
    {
        QTest::addColumn<double>("value");
        const double values[] = {
            0.0,       -0.0,   0.05,   -0.05,     0.04999,       2.675,    8.325, 1.005, 0.125,
            -0.125,    0.0005, 1234.5, 1234.45,   -1234.45,      999.9995, 9.95,  99.95, -9.95,
            0.1 + 0.2, 1e-300, 5e8,    1e9 + 0.5, 123456789.125, 1e15,     -1e20, 1e300, 3.0000000000000004};
        for (double v : values)
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void fastCellFormat()
    {
        QFETCH(double, value);
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const QString pattern = decimals ? "0." + QString(decimals, '0') : QStringLiteral("0");
            QCOMPARE(FormatDecimales(value, decimals), FormatFloat(pattern, value));
        }
    }
    void fastCellFormatSweep()
    {
        // Every thousandth and quarter-thousandth over the table's usual ranges, both signs.
        for (int i = -400000; i <= 400000; i += 37) {
            for (double value : {i / 1000.0, i / 4000.0, i * 0.0137, i * 3.3}) {
                for (int decimals = 0; decimals <= 3; ++decimals) {
                    const QString pattern = decimals ? "0." + QString(decimals, '0') : QStringLiteral("0");
                    const QString fast = FormatDecimales(value, decimals);
                    if (fast != FormatFloat(pattern, value))
                        QFAIL(qPrintable(QString("%1 with %2 decimals: %3 against %4")
                                             .arg(value, 0, 'g', 17)
                                             .arg(decimals)
                                             .arg(fast, FormatFloat(pattern, value))));
                }
            }
        }
    }

    // Each refusal leaves the table as it was, and the checks run in their fixed order.
    void validations_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<double>("bc");
        QTest::addColumn<double>("v0");
        QTest::addColumn<double>("zero");
        QTest::addColumn<QString>("message");
        const QString modele = QStringLiteral("Modèle de traînée non reconnu.");
        const QString bc = QStringLiteral("Le coefficient balistique doit être strictement positif.");
        const QString v0 = QStringLiteral("La vitesse initiale doit être strictement positive.");
        const QString zero = QStringLiteral("La distance de zérotage doit être strictement positive.");
        QTest::newRow("model 2") << 2 << 0.5 << 800.0 << 100.0 << modele;
        QTest::newRow("model -1 before a zero coefficient") << -1 << 0.0 << 0.0 << 0.0 << modele;
        QTest::newRow("coefficient 0") << ModeleG1 << 0.0 << 800.0 << 100.0 << bc;
        QTest::newRow("negative coefficient before velocity") << ModeleG7 << -0.2 << 0.0 << 0.0 << bc;
        QTest::newRow("velocity 0") << ModeleG1 << 0.5 << 0.0 << 100.0 << v0;
        QTest::newRow("negative velocity before zero") << ModeleG1 << 0.5 << -10.0 << 0.0 << v0;
        QTest::newRow("zero distance 0") << ModeleG7 << 0.25 << 800.0 << 0.0 << zero;
        QTest::newRow("negative zero distance") << ModeleG1 << 0.5 << 800.0 << -100.0 << zero;
    }
    void validations()
    {
        QFETCH(int, modele);
        QFETCH(double, bc);
        QFETCH(double, v0);
        QFETCH(double, zero);
        QFETCH(QString, message);
        TTableTexte table = Calculer(TCas());
        const int rows = table.RowCount();
        const QString cell = table.Cells(ColElevCm, rows - 1);
        TCas cas;
        cas.Munition.ModeleTrainee = modele;
        cas.Munition.CoefBalistique = bc;
        cas.Munition.VitesseInitiale = v0;
        cas.Optique.DistanceZero = zero;
        try {
            CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
            QFAIL("no error raised");
        } catch (const TBalistiqueError &e) {
            QCOMPARE(e.Message(), message);
        }
        QCOMPARE(table.RowCount(), rows);
        QCOMPARE(table.Cells(ColElevCm, rows - 1), cell);
    }

    void outputDistances_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("final");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("distances");
        QStringList to600;
        for (int d = 50; d <= 600; d += 50)
            to600 << QString::number(d);
        QTest::newRow("final on a step") << 50.0 << 600.0 << 50 << to600;
        QTest::newRow("final between steps") << 50.0 << 620.0 << 50 << (QStringList(to600) << "620");
        QTest::newRow("from the muzzle") << 0.0 << 300.0 << 100 << QStringList{"0", "100", "200", "300"};
        QTest::newRow("first not on a step") << 25.0 << 300.0 << 100 << QStringList{"25", "125", "225", "300"};
        QTest::newRow("first beyond final") << 500.0 << 300.0 << 100 << QStringList{"300"};
        QTest::newRow("final 0") << 0.0 << 0.0 << 50 << QStringList();
        // A step that does not move forward gives one row, not one per integration step.
        QTest::newRow("step 0") << 100.0 << 300.0 << 0 << QStringList{"100", "300"};
    }
    void outputDistances()
    {
        QFETCH(double, first);
        QFETCH(double, final);
        QFETCH(int, step);
        QFETCH(QStringList, distances);
        TCas cas;
        cas.Tir.DistanceDebut = first;
        cas.Tir.DistanceFin = final;
        cas.Tir.Pas = step;
        TTableTexte table;
        table.SetRowCount(40); // an older, longer table is cut back
        table.SetCells(0, 0, QStringLiteral("Distance"));
        CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
        QStringList got;
        for (int row = 1; row < table.RowCount(); ++row) {
            got << table.Cells(ColDistance, row);
            for (int col = 0; col < ColonnesBalistique; ++col)
                QVERIFY2(!table.Cells(col, row).isEmpty(), qPrintable(QString("%1,%2").arg(col).arg(row)));
        }
        QCOMPARE(got, distances);
        QCOMPARE(table.Cells(0, 0), QStringLiteral("Distance"));
    }

    void zeroAngleMeetsTheBoreAxis()
    {
        const TTableDrag g1 = ChargerTableDrag(ModeleG1);
        const double coefSI = 0.505 * 703.06957964;
        const double rho = DensiteAir(1013.25, 15.0, 0.0);
        const double c = VitesseSon(15.0);
        const double angle = AngleDeZero(g1, coefSI, rho, c, 790.0, 300.0);
        QVERIFY(angle > 0 && angle < 0.0087);
        QVERIFY(std::fabs(HauteurAuZero(angle, g1, coefSI, rho, c, 790.0, 300.0)) < 1e-6);
        QCOMPARE(AngleDeZero(g1, coefSI, rho, c, 790.0, 0.0), 0.0);
        // Out of reach within 5°: the search settles on its upper bound.
        const double horsDePortee = AngleDeZero(g1, coefSI, rho, c, 60.0, 1000.0);
        QVERIFY(std::fabs(horsDePortee - 0.08726646259971647) < 1e-9);
    }

    // Physically known behaviour of a whole table, for each drag model.
    void trajectory_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<double>("bc");
        QTest::newRow("G1") << ModeleG1 << 0.505;
        QTest::newRow("G7") << ModeleG7 << 0.243;
    }
    void trajectory()
    {
        QFETCH(int, modele);
        QFETCH(double, bc);
        TCas cas;
        cas.Munition.ModeleTrainee = modele;
        cas.Munition.CoefBalistique = bc;
        cas.Arme.PasRayures = 0; // no spin drift
        cas.Tir.DistanceDebut = 100;
        cas.Tir.Pas = 25;
        const TTableTexte table = Calculer(cas);
        QCOMPARE(table.RowCount(), 1 + 21);
        // Sighted in at 100 m: no correction there.
        const int zeroRow = Ligne(table, 100);
        QVERIFY(std::fabs(Signe(table.Cells(ColElevCm, zeroRow))) < 0.2);
        QCOMPARE(table.Cells(ColElevMrad, zeroRow), QStringLiteral("0,00"));
        double cm = 0, temps = 0, vitesse = 1e9, energie = 1e12;
        for (int row = zeroRow + 1; row < table.RowCount(); ++row) {
            const double c = Signe(table.Cells(ColElevCm, row));
            QVERIFY2(c > cm, qPrintable(table.Cells(ColDistance, row)));
            cm = c;
            const double t = Signe(table.Cells(ColTemps, row));
            QVERIFY(t > temps);
            temps = t;
            const double v = Signe(table.Cells(ColVitesse, row));
            QVERIFY(v < vitesse);
            vitesse = v;
            const double e = Signe(table.Cells(ColEnergie, row));
            QVERIFY(e < energie);
            energie = e;
            QCOMPARE(table.Cells(ColDeriveCm, row), QStringLiteral("0,0"));
        }
        // A 175 grain .308 at 790 m/s needs about 6 mrad up at 600 m and is still supersonic there.
        const int last = Ligne(table, 600);
        const double mrad = Signe(table.Cells(ColElevMrad, last));
        QVERIFY2(mrad > 5.0 && mrad < 7.0, qPrintable(table.Cells(ColElevMrad, last)));
        QVERIFY(Signe(table.Cells(ColVitesse, last)) > 400);
        // The angular columns agree with the centimetres.
        QVERIFY(std::fabs(Signe(table.Cells(ColElevCm, last)) / 600.0 * 10.0 - mrad) < 0.011);
        QVERIFY(std::fabs(Signe(table.Cells(ColElevMoa, last)) - mrad * 3.4377) < 0.03);
        QVERIFY(std::fabs(Signe(table.Cells(ColElevClics, last)) - mrad * 10.0) < 0.11);
        // Muzzle energy of 175 grains at 790 m/s, less than a step of travel later.
        QVERIFY(Signe(table.Cells(ColEnergie, 1)) < 0.5 * 175 * 6.479891e-5 * 790 * 790);
    }

    // With next to no drag the trajectory is the parabola of a shot in vacuum, which checks the
    // zeroing, the line of sight and the time of flight against closed forms.
    void nearVacuumParabola()
    {
        TCas cas;
        cas.Munition.CoefBalistique = 1e9;
        cas.Munition.VitesseInitiale = 800;
        cas.Arme.PasRayures = 0;
        cas.Tir.DistanceDebut = 100;
        cas.Tir.Pas = 100;
        const TTableTexte table = Calculer(cas);
        const double g = 9.80665, v = 800, h = 0.045, zero = 100;
        const double angle = std::asin(g * zero / (v * v)) / 2;
        for (int row = 1; row < table.RowCount(); ++row) {
            const double x = 100.0 * row;
            const double t = x / (v * std::cos(angle));
            const double y = x * std::tan(angle) - g * t * t / 2;
            const double e = (h - h / zero * x - y) * 100;
            QVERIFY2(std::fabs(Signe(table.Cells(ColElevCm, row)) - e) < 1.0,
                     qPrintable(QString("%1 m: %2 against %3").arg(x).arg(table.Cells(ColElevCm, row)).arg(e)));
            QVERIFY(std::fabs(Signe(table.Cells(ColTemps, row)) - t) < 0.0015);
        }
        QCOMPARE(table.Cells(ColVitesse, 6), QStringLiteral("800"));
    }

    // The same bullet described by its G1 and its G7 coefficient gives nearly the same drops;
    // the same number used as a G7 coefficient means less drag than as a G1 coefficient.
    void g7AgainstG1()
    {
        TCas g1;
        TCas g7;
        g7.Munition.ModeleTrainee = ModeleG7;
        g7.Munition.CoefBalistique = 0.243;
        TCas g7SameNumber = g7;
        g7SameNumber.Munition.CoefBalistique = g1.Munition.CoefBalistique;
        const TTableTexte a = Calculer(g1), b = Calculer(g7), c = Calculer(g7SameNumber);
        for (int distance : {300, 400, 500, 600}) {
            const double chuteG1 = Signe(a.Cells(ColElevCm, Ligne(a, distance)));
            const double chuteG7 = Signe(b.Cells(ColElevCm, Ligne(b, distance)));
            QVERIFY2(std::fabs(chuteG7 - chuteG1) < 0.08 * chuteG1,
                     qPrintable(QString("%1 m: %2 %3").arg(distance).arg(chuteG1).arg(chuteG7)));
            QVERIFY(Signe(c.Cells(ColElevCm, Ligne(c, distance))) < chuteG1);
        }
    }

    // Wind from the right (90°) pushes the bullet left, to be corrected with R; its drift grows in
    // proportion to the crosswind; a head wind moves nothing sideways.
    void wind_data()
    {
        QTest::addColumn<double>("direction");
        QTest::addColumn<double>("sign");
        QTest::newRow("from the right") << 90.0 << 1.0;
        QTest::newRow("from the left") << 270.0 << -1.0;
        QTest::newRow("from the right, quartering") << 45.0 << 1.0;
        QTest::newRow("from the target") << 0.0 << 0.0;
        QTest::newRow("from behind") << 180.0 << 0.0;
    }
    void wind()
    {
        QFETCH(double, direction);
        QFETCH(double, sign);
        TCas cas;
        cas.Arme.PasRayures = 0;
        cas.Tir.DirectionVent = direction;
        double previous = 0;
        for (double speed : {2.0, 4.0, 8.0}) {
            cas.Tir.VitesseVent = speed;
            const TTableTexte table = Calculer(cas);
            const double cm = Signe(table.Cells(ColDeriveCm, Ligne(table, 600)));
            if (sign == 0) {
                QCOMPARE(cm, 0.0);
                continue;
            }
            QVERIFY(cm * sign > 0);
            if (previous != 0)
                QVERIFY2(std::fabs(cm / previous - 2.0) < 0.02, qPrintable(QString("%1 %2").arg(previous).arg(cm)));
            previous = cm;
        }
        if (sign != 0 && direction == 90.0) {
            // 8 m/s full value at 600 m: well over a metre for this bullet.
            QVERIFY(std::fabs(previous) > 100 && std::fabs(previous) < 250);
        }
    }

    void spinDriftInTable_data()
    {
        QTest::addColumn<double>("twist");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QChar>("letter");
        QTest::newRow("left twist") << 11.0 << 7.82 << SensGauche << QChar('R');
        QTest::newRow("right twist") << 11.0 << 7.82 << SensDroite << QChar('L');
        QTest::newRow("twist 0") << 0.0 << 7.82 << SensDroite << QChar();
        QTest::newRow("diameter 0") << 11.0 << 0.0 << SensGauche << QChar();
    }
    void spinDriftInTable()
    {
        QFETCH(double, twist);
        QFETCH(double, diameter);
        QFETCH(int, direction);
        QFETCH(QChar, letter);
        TCas cas;
        cas.Arme = TParamsArme{twist, direction, diameter};
        const TTableTexte table = Calculer(cas);
        const QString cell = table.Cells(ColDeriveCm, Ligne(table, 600));
        if (letter.isNull()) {
            for (int row = 1; row < table.RowCount(); ++row)
                QCOMPARE(table.Cells(ColDeriveCm, row), QStringLiteral("0,0"));
            return;
        }
        QCOMPARE(cell.at(0), letter);
        // Some centimetres at 600 m, and growing with distance.
        QVERIFY(std::fabs(Signe(cell)) > 3 && std::fabs(Signe(cell)) < 40);
        QVERIFY(std::fabs(Signe(table.Cells(ColDeriveCm, Ligne(table, 300)))) < std::fabs(Signe(cell)));
    }

    // Clicks follow the unit's column; only "MRAD", in any case, counts as MRAD.
    void units_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("click");
        QTest::addColumn<bool>("mrad");
        QTest::newRow("MRAD 0.1") << "MRAD" << 0.1 << true;
        QTest::newRow("mrad lower case") << "mrad" << 0.1 << true;
        QTest::newRow("MRAD 0.01") << "MRAD" << 0.01 << true;
        QTest::newRow("MOA 1/4") << "MOA" << 0.25 << false;
        QTest::newRow("MOA 1/8") << "MOA" << 0.125 << false;
        QTest::newRow("other text counts as MOA") << "mil" << 0.5 << false;
        QTest::newRow("empty counts as MOA") << "" << 1.0 << false;
    }
    void units()
    {
        QFETCH(QString, unit);
        QFETCH(double, click);
        QFETCH(bool, mrad);
        TCas cas;
        cas.Optique.Unite = unit;
        cas.Optique.ValeurClic = click;
        cas.Tir.VitesseVent = 5;
        cas.Tir.DirectionVent = 90;
        const TTableTexte table = Calculer(cas);
        const int row = Ligne(table, 500);
        for (int col : {ColElevClics, ColDeriveClics}) {
            const double angle = Signe(table.Cells(col - (mrad ? 2 : 1), row));
            const double clicks = Signe(table.Cells(col, row));
            // The angle cell is rounded to 0.005, so the click count may differ by that much.
            QVERIFY2(std::fabs(clicks - angle / click) <= 0.005 / click + 0.05,
                     qPrintable(QString("%1 %2").arg(angle).arg(clicks)));
        }
    }

    // Angles would be huge so close to the muzzle: at 1 m or less they are shown as 0.
    void noAnglesAtOneMetre()
    {
        TCas cas;
        cas.Tir = TParamsTir{0.0, 2.0, 1, 15.0, 1013.25, 0.0, 5.0, 90.0};
        const TTableTexte table = Calculer(cas);
        QCOMPARE(table.RowCount(), 4);
        for (int row : {1, 2}) {
            QCOMPARE(table.Cells(ColElevCm, row).at(0), QChar('U')); // the sight is above the bore
            for (int col : {ColElevMrad, ColElevMoa, ColDeriveMrad, ColDeriveMoa})
                QCOMPARE(table.Cells(col, row), QStringLiteral("0,00"));
            for (int col : {ColElevClics, ColDeriveClics})
                QCOMPARE(table.Cells(col, row), QStringLiteral("0,0"));
        }
        QCOMPARE(table.Cells(ColElevCm, 1), QStringLiteral("U4,5"));
        QCOMPARE(table.Cells(ColTemps, 1), QStringLiteral("0,000"));
        QVERIFY(table.Cells(ColElevMrad, 3).startsWith(QChar('U')));
    }

    // Without a length or a pressure the stability formula has nothing to divide by: no spin drift,
    // as without a diameter or a twist, instead of an infinite drift.
    void noStabilityWithoutLengthOrPressure_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<double>("humidity");
        QTest::newRow("length 0") << 0.0 << 1013.25 << 50.0;
        QTest::newRow("negative length") << -31.2 << 1013.25 << 50.0;
        QTest::newRow("pressure 0, dry") << 31.2 << 0.0 << 0.0;
        QTest::newRow("pressure 0, humid") << 31.2 << 0.0 << 66.0;
        QTest::newRow("negative pressure") << 31.2 << -500.0 << 66.0;
    }
    void noStabilityWithoutLengthOrPressure()
    {
        QFETCH(double, length);
        QFETCH(double, pressure);
        QFETCH(double, humidity);
        QCOMPARE(StabiliteMiller(175.0, 7.82, length, 11.0, 790.0, 15.0, pressure), 0.0);
        TCas cas;
        cas.Munition.LongueurBalle = length;
        cas.Tir.Pression = pressure;
        cas.Tir.Humidite = humidity;
        const TTableTexte table = Calculer(cas);
        QCOMPARE(table.RowCount(), 1 + 12);
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col : {ColDeriveCm, ColDeriveMrad, ColDeriveMoa, ColDeriveClics})
                QVERIFY2(Signe(table.Cells(col, row)) == 0, qPrintable(table.Cells(col, row)));
    }

    // Vapour cannot make the air lighter than nothing: no pressure is a vacuum, whatever the humidity.
    void densityNeverNegative()
    {
        QCOMPARE(DensiteAir(0.0, 22.0, 66.0), 0.0);
        QCOMPARE(DensiteAir(0.0, 22.0, 0.0), 0.0);
        QCOMPARE(DensiteAir(10.0, 40.0, 100.0), 0.0); // vapour pressure above the pressure
        QCOMPARE(DensiteAir(1013.25, -300.0, 50.0), 0.0);
        QVERIFY(DensiteAir(1013.25, 22.0, 66.0) > 1.1);
        // In a vacuum the bullet keeps its speed along the line of flight.
        TEtatBalle balle;
        balle.vx = 800;
        QVERIFY(PasEuler(balle, ChargerTableDrag(ModeleG1), 355.0, DensiteAir(0.0, 22.0, 66.0), 340.0, 0, 0, 0.001));
        QCOMPARE(balle.vx, 800.0);
    }

    // An explicit step whose drag would take away all of the air speed turns the bullet around and
    // grows without bound from there; the step says so.
    void unstableStep()
    {
        const TTableDrag g1 = ChargerTableDrag(ModeleG1);
        TEtatBalle balle;
        balle.vx = 800;
        QVERIFY(PasEuler(balle, g1, 0.505 * 703.06957964, 1.2, 340.0, 0, 0, 0.001));
        balle = TEtatBalle();
        balle.vx = 800;
        QVERIFY(!PasEuler(balle, g1, 1e-9 * 703.06957964, 1.2, 340.0, 0, 0, 0.001));
        balle = TEtatBalle();
        balle.vx = std::numeric_limits<double>::max();
        QVERIFY(!PasEuler(balle, g1, 0.505 * 703.06957964, 1.2, 340.0, 0, 0, 1.0));
        // A trial that breaks down counts as falling short of the zero.
        QCOMPARE(HauteurAuZero(0.01, g1, 1e-9 * 703.06957964, 1.2, 340.0, 800.0, 100.0), TrajectoireRompue);
    }

    // A coefficient typed as 1e-9 used to make x jump far and the row loop write rows without end.
    void tinyCoefficientFinishesAtOnce_data()
    {
        QTest::addColumn<double>("bc");
        QTest::addColumn<int>("step");
        QTest::newRow("1e-9") << 1e-9 << 50;
        QTest::newRow("1e-9, step 10") << 1e-9 << 10;
        QTest::newRow("1e-6") << 1e-6 << 50;
        QTest::newRow("1e-4") << 1e-4 << 50;
        QTest::newRow("1e-300") << 1e-300 << 1;
    }
    void tinyCoefficientFinishesAtOnce()
    {
        QFETCH(double, bc);
        QFETCH(int, step);
        TCas cas;
        cas.Munition.CoefBalistique = bc;
        cas.Tir.Pas = step;
        QElapsedTimer timer;
        timer.start();
        const TTableTexte table = Calculer(cas);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(table.RowCount() <= 1 + 600 / step);
        for (int row = 1; row < table.RowCount(); ++row)
            QVERIFY(Signe(table.Cells(ColDistance, row)) <= 600);
    }

    // Whatever the inputs, a table either is refused with the engine's message or holds only
    // finite numbers: no "inf", no "nan", no negative time, no row past the final distance.
    void finiteCellsOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        const double huge = 1e300;
        const char *fields[] = {"twist",       "diameter", "weight",   "length", "velocity", "bc",
                                "height",      "zero",     "click",    "first",  "final",    "step",
                                "temperature", "pressure", "humidity", "wind",   "direction"};
        for (const char *field : fields)
            for (double value : {0.0, -1.0, -huge, huge, 1e-9})
                QTest::newRow(qPrintable(QString("%1 %2").arg(field).arg(value))) << QString(field) << value;
        QTest::newRow("temperature at absolute zero") << "temperature" << -273.15;
        QTest::newRow("temperature at Buck's pole") << "temperature" << -257.14;
        QTest::newRow("temperature just below Buck's pole") << "temperature" << -257.15;
        QTest::newRow("sight height 1e307") << "height" << 1e307;
    }
    void finiteCellsOnly()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        TCas cas;
        cas.Tir.VitesseVent = 4;
        cas.Tir.DirectionVent = 60;
        cas.Tir.Humidite = 66;
        const std::map<QString, double *> doubles = {{"twist", &cas.Arme.PasRayures},
                                                     {"diameter", &cas.Arme.Diametre},
                                                     {"weight", &cas.Munition.PoidsBalle},
                                                     {"length", &cas.Munition.LongueurBalle},
                                                     {"velocity", &cas.Munition.VitesseInitiale},
                                                     {"bc", &cas.Munition.CoefBalistique},
                                                     {"height", &cas.Optique.HauteurOptique},
                                                     {"zero", &cas.Optique.DistanceZero},
                                                     {"click", &cas.Optique.ValeurClic},
                                                     {"first", &cas.Tir.DistanceDebut},
                                                     {"final", &cas.Tir.DistanceFin},
                                                     {"temperature", &cas.Tir.Temperature},
                                                     {"pressure", &cas.Tir.Pression},
                                                     {"humidity", &cas.Tir.Humidite},
                                                     {"wind", &cas.Tir.VitesseVent},
                                                     {"direction", &cas.Tir.DirectionVent}};
        if (field == "step")
            cas.Tir.Pas = std::fabs(value) >= 1e9 ? (value < 0 ? -2000000000 : 2000000000) : int(value);
        else
            *doubles.at(field) = value;
        // The slowest cases (a zero far away costs forty full trials) still end in bounded time.
        TTableTexte table;
        QElapsedTimer timer;
        timer.start();
        try {
            CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
        } catch (const TBalistiqueError &e) {
            QVERIFY(!e.Message().isEmpty());
            QCOMPARE(table.RowCount(), 1);
            return;
        }
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        static const QRegularExpression number(QStringLiteral("^[UDLR]?[0-9]+(,[0-9]+)?$"));
        const double final = std::max(cas.Tir.DistanceFin, 0.0);
        QVERIFY(table.RowCount() <= 1 + 100000);
        double previous = -1;
        for (int row = 1; row < table.RowCount(); ++row) {
            for (int col = 0; col < ColonnesBalistique; ++col) {
                QString cell = table.Cells(col, row);
                // A negative weight (which only a direct call can pass) gives a negative energy.
                if (col == ColEnergie && field == "weight" && value < 0 && cell.startsWith('-'))
                    cell.remove(0, 1);
                QVERIFY2(number.match(cell).hasMatch(),
                         qPrintable(QString("%1,%2: %3").arg(col).arg(row).arg(table.Cells(col, row))));
            }
            const double distance = Signe(table.Cells(ColDistance, row));
            QVERIFY(distance <= final + 0.5);
            QVERIFY(distance > previous);
            previous = distance;
        }
    }

    // Case A of the reference tables: the .308 load computed by an independent library (fourth-
    // order steps, its own air). Drop, correction, velocity and time of flight from 100 to 1000 m
    // agree within the larger of 0.5 % and 0.5 cm, 0.01 MRAD, 0.5 m/s, 1 ms; the same comparison
    // fails when the drag is 2 % off (the coefficient divided by 1.02 or 0.98), so it is tight
    // enough to see an error in a drag table.
    // How the reference's conventions become ours:
    // - range_m runs along the line of sight; the shot is level, so it is our distance. Our line
    //   of sight falls 4.5 cm over the 100 m zero (0.45 mrad), which changes distances and drops
    //   by under a millionth.
    // - drop_cm is the bullet across the line of sight, negative below; our elevation cell is the
    //   correction, "U" (positive) when the bullet is below: drop = -(signed cell).
    // - corr_mrad is an angle with tan(corr) = -drop / range; our MRAD cell is the ratio itself,
    //   so the reference becomes 1000 tan(corr / 1000).
    // - velocity_mps and tof_s are our speed and time of flight.
    // - The air (15 °C, 1013.25 hPa, 0 %): no vapour, so the vapour formulas play no part; the
    //   reference's density (CIPM, 1.22552 kg/m³) is 0.04 % above ours, and its change with
    //   height starts 30 ft below the muzzle, past 850 m here, for under 0.1 %.
    // - The twist (10 in, right) only moves the bullet sideways, which is not compared.
    void referenceCaseA_data()
    {
        QTest::addColumn<double>("drag"); // drag factor, applied through the coefficient
        QTest::addColumn<bool>("agrees");
        QTest::newRow("our drag") << 1.0 << true;
        QTest::newRow("drag 2 % higher") << 1.02 << false;
        QTest::newRow("drag 2 % lower") << 0.98 << false;
    }
    void referenceCaseA()
    {
        QFETCH(double, drag);
        QFETCH(bool, agrees);
        const std::vector<TReference> reference = LireReference(QStringLiteral("A"));
        QCOMPARE(int(reference.size()), 10);
        TCas cas;
        cas.Arme = TParamsArme{10.0, SensDroite, 7.82};
        cas.Munition = TParamsMunition{ModeleG7, 175.0, 31.2, 790.0, 0.243 / drag};
        cas.Optique = TParamsOptique{4.5, 100.0, QStringLiteral("MRAD"), 0.1};
        cas.Tir = TParamsTir{100.0, 1000.0, 100, 15.0, 1013.25, 0.0, 0.0, 0.0};
        const TTableTexte table = Calculer(cas);
        QStringList ecarts;
        const auto comparer = [&](const char *what, double distance, double ours, double theirs, double floor) {
            const double tolerance = std::max(0.005 * std::fabs(theirs), floor);
            if (!(std::fabs(ours - theirs) <= tolerance))
                ecarts << QStringLiteral("%1 at %2 m: %3 against %4 (tolerance %5)")
                              .arg(QLatin1String(what))
                              .arg(distance)
                              .arg(ours)
                              .arg(theirs)
                              .arg(tolerance);
        };
        for (const TReference &r : reference) {
            const int row = Ligne(table, int(r.Distance));
            QVERIFY2(row > 0, qPrintable(QString::number(r.Distance)));
            comparer("drop (cm)", r.Distance, -Signe(table.Cells(ColElevCm, row)), r.Chute, 0.5);
            comparer("correction (MRAD)", r.Distance, Signe(table.Cells(ColElevMrad, row)),
                     1000.0 * std::tan(r.Correction / 1000.0), 0.01);
            comparer("velocity (m/s)", r.Distance, Signe(table.Cells(ColVitesse, row)), r.Vitesse, 0.5);
            comparer("time of flight (s)", r.Distance, Signe(table.Cells(ColTemps, row)), r.Temps, 0.001);
        }
        if (agrees)
            QVERIFY2(ecarts.isEmpty(), qPrintable(ecarts.join(QLatin1Char('\n'))));
        else
            QVERIFY(!ecarts.isEmpty());
    }

    // The points are the table's rows as numbers: each cell reads back from the point at its
    // distance, asked in any order and repeated; past an early end, and for a distance that is
    // no distance, nothing is reached.
    void pointsAreTheTableRows_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<int>("sens");
        QTest::addColumn<double>("vent");
        QTest::addColumn<double>("v0");
        QTest::addColumn<double>("bc");
        QTest::addColumn<double>("zero");
        QTest::addColumn<int>("pas");
        QTest::newRow("MRAD, right twist, wind from the right")
            << "MRAD" << SensDroite << 4.0 << 790.0 << 0.505 << 100.0 << 25;
        QTest::newRow("MOA, left twist, no wind") << "MOA" << SensGauche << 0.0 << 790.0 << 0.505 << 100.0 << 25;
        QTest::newRow("ends early under 20 m/s") << "MRAD" << SensDroite << 0.0 << 60.0 << 0.005 << 20.0 << 5;
    }
    void pointsAreTheTableRows()
    {
        QFETCH(QString, unite);
        QFETCH(int, sens);
        QFETCH(double, vent);
        QFETCH(double, v0);
        QFETCH(double, bc);
        QFETCH(double, zero);
        QFETCH(int, pas);
        TCas cas;
        cas.Optique.Unite = unite;
        cas.Optique.DistanceZero = zero;
        cas.Arme.SensRayures = sens;
        cas.Tir.VitesseVent = vent;
        cas.Tir.DirectionVent = 90;
        cas.Munition.VitesseInitiale = v0;
        cas.Munition.CoefBalistique = bc;
        cas.Tir.DistanceDebut = pas;
        cas.Tir.DistanceFin = 1200;
        cas.Tir.Pas = pas;
        const TTableTexte table = Calculer(cas);
        const int rows = table.RowCount() - 1;
        QVERIFY(rows > 3);
        const double last = Signe(table.Cells(ColDistance, rows));
        std::vector<double> distances;
        for (int row = rows; row >= 1; --row)
            distances.push_back(Signe(table.Cells(ColDistance, row)));
        distances.push_back(last);       // a repeat
        distances.push_back(last + pas); // past an early end, or past the table's final distance
        distances.push_back(-5);         // behind the muzzle
        distances.push_back(std::nan(""));
        const std::vector<TPointBalistique> points =
            CalculerPoints(cas.Arme, cas.Munition, cas.Optique, cas.Tir, distances);
        QCOMPARE(points.size(), distances.size());
        const bool mrad = unite == QLatin1String("MRAD");
        for (int i = 0; i < rows; ++i) {
            const TPointBalistique &p = points[size_t(i)];
            const int row = rows - i;
            QCOMPARE(p.Distance, distances[size_t(i)]);
            QVERIFY(p.Atteint);
            QCOMPARE(FormatDecimales(p.TempsVol, 3), table.Cells(ColTemps, row));
            QCOMPARE(FormatDecimales(p.Vitesse, 0), table.Cells(ColVitesse, row));
            QCOMPARE(FormatDecimales(p.Energie, 0), table.Cells(ColEnergie, row));
            // The table shows the correction: up for a bullet below, right for a bullet left.
            QCOMPARE(FormatUD(-p.ChuteCm, 1), table.Cells(ColElevCm, row));
            QCOMPARE(FormatUD(p.Elevation, 2), table.Cells(mrad ? ColElevMrad : ColElevMoa, row));
            QCOMPARE(FormatLR(-p.DeriveCm, 1), table.Cells(ColDeriveCm, row));
            QCOMPARE(FormatLR(-p.DeriveUnite, 2), table.Cells(mrad ? ColDeriveMrad : ColDeriveMoa, row));
            // Without wind the whole drift is spin drift: right with a right twist.
            if (vent == 0 && p.Distance > 100) {
                QCOMPARE(p.DeriveCm, p.DeriveSpinCm);
                QCOMPARE(p.DeriveSpinCm > 0, sens == SensDroite);
            }
        }
        QVERIFY(points[size_t(rows)].Atteint);
        QCOMPARE(points[size_t(rows)].ChuteCm, points[0].ChuteCm);
        // The points fly as far as their own farthest distance, not to the table's final one.
        QCOMPARE(points[size_t(rows) + 1].Atteint, last == 1200);
        for (size_t i = size_t(rows) + 2; i < points.size(); ++i)
            QVERIFY2(!points[i].Atteint, qPrintable(QString::number(points[i].Distance)));
    }

    // Iron sights have no clicks: the two click cells stay empty, the ten others are what a scope
    // gets; a .22 LR with a diopter zeroed at 50 m gets its table.
    void ironSights_data()
    {
        QTest::addColumn<double>("poids");
        QTest::addColumn<double>("v0");
        QTest::addColumn<double>("bc");
        QTest::addColumn<double>("hauteur");
        QTest::addColumn<double>("zero");
        QTest::addColumn<double>("fin");
        QTest::newRow(".308 at 100 m") << 175.0 << 790.0 << 0.505 << 4.5 << 100.0 << 600.0;
        QTest::newRow(".22 LR diopter at 50 m") << 40.0 << 330.0 << 0.13 << 2.0 << 50.0 << 100.0;
    }
    void ironSights()
    {
        QFETCH(double, poids);
        QFETCH(double, v0);
        QFETCH(double, bc);
        QFETCH(double, hauteur);
        QFETCH(double, zero);
        QFETCH(double, fin);
        TCas cas;
        cas.Munition.PoidsBalle = poids;
        cas.Munition.VitesseInitiale = v0;
        cas.Munition.CoefBalistique = bc;
        cas.Optique.HauteurOptique = hauteur;
        cas.Optique.DistanceZero = zero;
        cas.Tir.DistanceDebut = 10;
        cas.Tir.DistanceFin = fin;
        cas.Tir.Pas = 10;
        cas.Tir.VitesseVent = 3;
        cas.Tir.DirectionVent = 270;
        const TTableTexte lunette = Calculer(cas);
        cas.Optique.OrganesDeVisee = true;
        const TTableTexte visee = Calculer(cas);
        QCOMPARE(visee.RowCount(), lunette.RowCount());
        QCOMPARE(visee.RowCount(), 1 + int(fin) / 10);
        for (int row = 1; row < visee.RowCount(); ++row)
            for (int col = 0; col < ColonnesBalistique; ++col) {
                if (col == ColElevClics || col == ColDeriveClics) {
                    QVERIFY(visee.Cells(col, row).isEmpty());
                    QVERIFY(!lunette.Cells(col, row).isEmpty());
                } else {
                    QCOMPARE(visee.Cells(col, row), lunette.Cells(col, row));
                }
            }
        QCOMPARE(visee.Cells(ColElevMrad, Ligne(visee, int(zero))), QStringLiteral("0,00"));
    }

    // Case B, the same load shot 30° uphill with its level zero. Conventions converted:
    // - the library keeps the bore 4.5 cm vertically under the sight when the rifle tilts; our
    //   mount is rigid (4.5 cm across the line of sight), which puts the bullet lower by
    //   h (1 - cos 30°) = 0.60 cm at every distance: that is taken off its drop_cm;
    // - its range_m and drop_cm are along and across the line of sight, as our distance and drop;
    // - the correction is then -drop / range (our MRAD is the ratio, not the angle);
    // - both thin the air with the height above the muzzle (standard lapse rate).
    // Without the mount conversion the 100 m rows differ by the 0.6 cm.
    void referenceCaseB_data()
    {
        QTest::addColumn<bool>("montage"); // the rigid-mount conversion applied
        QTest::addColumn<bool>("agrees");
        QTest::newRow("rigid mount") << true << true;
        QTest::newRow("vertical offset left as it is") << false << false;
    }
    void referenceCaseB()
    {
        QFETCH(bool, montage);
        QFETCH(bool, agrees);
        const std::vector<TReference> reference = LireReference(QStringLiteral("B"));
        QCOMPARE(int(reference.size()), 10);
        TCas cas = CasReference();
        cas.Tir.AngleTir = 30;
        const std::vector<TPointBalistique> points = PointsReference(cas, reference);
        const double decalage = montage ? 4.5 * (1 - std::cos(30 * M_PI / 180)) : 0.0;
        TEcarts ecarts;
        for (size_t i = 0; i < reference.size(); ++i) {
            const TReference &r = reference[i];
            const TPointBalistique &p = points[i];
            QVERIFY(p.Atteint);
            const double chute = r.Chute - decalage;
            ecarts.Comparer("drop (cm)", r.Distance, p.ChuteCm, chute, 0.005, 0.5);
            ecarts.Comparer("correction (MRAD)", r.Distance, p.Elevation, -chute / r.Distance * 10.0, 0.005, 0.01);
            ecarts.Comparer("velocity (m/s)", r.Distance, p.Vitesse, r.Vitesse, 0.005, 0.5);
            ecarts.Comparer("time of flight (s)", r.Distance, p.TempsVol, r.Temps, 0.005, 0.001);
        }
        if (agrees)
            QVERIFY2(ecarts.Lignes.isEmpty(), qPrintable(ecarts.Lignes.join(QLatin1Char('\n'))));
        else
            QVERIFY(!ecarts.Lignes.isEmpty());
    }

    // Cases D and E, Coriolis at 45° N firing east and west, against case A: what Coriolis adds
    // (D - A, E - A) is a few centimetres, which the absolute tolerance would hide, so the
    // differences are compared, within 3 % or 0.1 cm. Conventions: its latitude is positive
    // north and its azimuth a bearing clockwise from north, as ours; its windage_cm is positive
    // right as our DeriveCm (the spin drift, in both, falls out of the difference); both zero
    // without Coriolis. The wrong hemisphere, or a bearing read anticlockwise, must not agree.
    void referenceCoriolis_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("azimut");
        QTest::addColumn<bool>("agrees");
        QTest::newRow("D, east") << "D" << 45.0 << 90.0 << true;
        QTest::newRow("E, west") << "E" << 45.0 << 270.0 << true;
        QTest::newRow("D against 45° S") << "D" << -45.0 << 90.0 << false;
        QTest::newRow("D against an anticlockwise bearing") << "D" << 45.0 << 270.0 << false;
    }
    void referenceCoriolis()
    {
        QFETCH(QString, cas);
        QFETCH(double, latitude);
        QFETCH(double, azimut);
        QFETCH(bool, agrees);
        const std::vector<TReference> a = LireReference(QStringLiteral("A"));
        const std::vector<TReference> reference = LireReference(cas);
        QCOMPARE(reference.size(), a.size());
        TCas sans = CasReference();
        TCas avec = sans;
        avec.Tir.Coriolis = true;
        avec.Tir.Latitude = latitude;
        avec.Tir.Azimut = azimut;
        const std::vector<TPointBalistique> pa = PointsReference(sans, a), pc = PointsReference(avec, reference);
        TEcarts ecarts;
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(reference[i].Distance, a[i].Distance);
            ecarts.Comparer("vertical difference (cm)", a[i].Distance, pc[i].ChuteCm - pa[i].ChuteCm,
                            reference[i].Chute - a[i].Chute, 0.03, 0.1);
            ecarts.Comparer("horizontal difference (cm)", a[i].Distance, pc[i].DeriveCm - pa[i].DeriveCm,
                            reference[i].Derive - a[i].Derive, 0.03, 0.1);
        }
        // The zero was found without it: the 100 m row is not exactly on the line.
        if (agrees) {
            QVERIFY(pc[0].ChuteCm != pa[0].ChuteCm);
            QVERIFY2(ecarts.Lignes.isEmpty(), qPrintable(ecarts.Lignes.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!ecarts.Lignes.isEmpty());
        }
    }

    // Case H, powder and air at 35 °C, 790 m/s measured at 15 °C, 1 m/s per °C: 810 m/s on the
    // day, zeroed with 790 m/s in the day's air, so the 100 m row is 0.41 cm high. The same
    // conventions and tolerances as case A. Ignoring the powder, or zeroing with the day's
    // velocity, must not agree.
    void referenceCaseH_data()
    {
        QTest::addColumn<double>("sensibilite");
        QTest::addColumn<double>("v0");
        QTest::addColumn<bool>("agrees");
        QTest::newRow("1 m/s per °C from 15 °C") << 1.0 << 790.0 << true;
        QTest::newRow("no sensitivity") << 0.0 << 790.0 << false;
        // The zero then moves with the velocity: nothing at 100 m.
        QTest::newRow("zeroed with the day's velocity") << 0.0 << 810.0 << false;
    }
    void referenceCaseH()
    {
        QFETCH(double, sensibilite);
        QFETCH(double, v0);
        QFETCH(bool, agrees);
        const std::vector<TReference> h = LireReference(QStringLiteral("H"));
        TCas cas = CasReference();
        cas.Tir.Temperature = 35;
        cas.Munition.Sensibilite = sensibilite;
        cas.Munition.TemperatureReference = 15;
        cas.Munition.VitesseInitiale = v0;
        const std::vector<TPointBalistique> points = PointsReference(cas, h);
        TEcarts ecarts;
        for (size_t i = 0; i < h.size(); ++i) {
            const TReference &r = h[i];
            const TPointBalistique &p = points[i];
            ecarts.Comparer("drop (cm)", r.Distance, p.ChuteCm, r.Chute, 0.005, 0.5);
            ecarts.Comparer("correction (MRAD)", r.Distance, p.Elevation, 1000.0 * std::tan(r.Correction / 1000.0),
                            0.005, 0.01);
            ecarts.Comparer("velocity (m/s)", r.Distance, p.Vitesse, r.Vitesse, 0.005, 0.5);
            ecarts.Comparer("time of flight (s)", r.Distance, p.TempsVol, r.Temps, 0.005, 0.001);
        }
        // The hot day shows at the zero distance: high by about 0.4 cm.
        ecarts.Comparer("drop at the zero (cm)", 100, points[0].ChuteCm, h[0].Chute, 0.0, 0.05);
        if (agrees)
            QVERIFY2(ecarts.Lignes.isEmpty(), qPrintable(ecarts.Lignes.join(QLatin1Char('\n'))));
        else
            QVERIFY(!ecarts.Lignes.isEmpty());
    }

    // Case I, 10 km/h full value from the shooter's left. Conventions: its wind direction is
    // where the wind comes from, 90° from the left; ours counts 90° from the right, so its 90° is
    // our 270°. Its windage_cm is positive right and includes the spin drift, as our DeriveCm;
    // its windage_mrad is atan(windage / horizontal distance) (level here, so the range), our
    // DeriveUnite the ratio. Within the larger of 0.5 % and 0.5 cm / 0.01 MRAD. The wind from
    // the other side must not agree.
    void referenceCaseI_data()
    {
        QTest::addColumn<double>("direction");
        QTest::addColumn<bool>("agrees");
        QTest::newRow("from the left, our 270°") << 270.0 << true;
        QTest::newRow("from the right, our 90°") << 90.0 << false;
    }
    void referenceCaseI()
    {
        QFETCH(double, direction);
        QFETCH(bool, agrees);
        const std::vector<TReference> reference = LireReference(QStringLiteral("I"));
        TCas cas = CasReference();
        cas.Tir.VitesseVent = 10.0 / 3.6;
        cas.Tir.DirectionVent = direction;
        const std::vector<TPointBalistique> points = PointsReference(cas, reference);
        TEcarts ecarts;
        for (size_t i = 0; i < reference.size(); ++i) {
            const TReference &r = reference[i];
            ecarts.Comparer("windage (cm)", r.Distance, points[i].DeriveCm, r.Derive, 0.005, 0.5);
            ecarts.Comparer("windage (MRAD)", r.Distance, points[i].DeriveUnite,
                            1000.0 * std::tan(r.DeriveMrad / 1000.0), 0.005, 0.01);
        }
        if (agrees)
            QVERIFY2(ecarts.Lignes.isEmpty(), qPrintable(ecarts.Lignes.join(QLatin1Char('\n'))));
        else
            QVERIFY(!ecarts.Lignes.isEmpty());
    }

    // What each new input does, in directions a shooter knows. Against the level table of the
    // same load at 800 m: uphill and downhill both hit high (less gravity across the line of
    // sight), uphill in thinner air keeps more speed than downhill; Coriolis moves the bullet
    // right in the north and left in the south, up firing east and down firing west, and leaves
    // the zero within a millimetre (it was found without it); hot powder is faster, hits high,
    // also at the zero (the sight was set with the reference velocity), and drifts less.
    void advancedInputs_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("latitude"); // NaN: no Coriolis
        QTest::addColumn<double>("azimut");
        QTest::addColumn<double>("poudre"); // NaN: the air temperature
        QTest::addColumn<int>("haut");      // sign of the change of height at 800 m
        QTest::addColumn<int>("droite");    // sign of the change of drift at 800 m
        QTest::addColumn<int>("vitesse");   // sign of the change of speed at 800 m
        QTest::addColumn<int>("auZero");    // sign of the change of height at the 100 m zero
        const double non = std::nan("");
        QTest::newRow("30° uphill") << 30.0 << non << 0.0 << non << 1 << 0 << 1 << 1;
        QTest::newRow("30° downhill") << -30.0 << non << 0.0 << non << 1 << 0 << -1 << 1;
        QTest::newRow("45° N, east") << 0.0 << 45.0 << 90.0 << non << 1 << 1 << 0 << 0;
        QTest::newRow("45° N, west") << 0.0 << 45.0 << 270.0 << non << -1 << 1 << 0 << 0;
        QTest::newRow("45° S, north") << 0.0 << -45.0 << 0.0 << non << 0 << -1 << 0 << 0;
        QTest::newRow("powder at 35 °C") << 0.0 << non << 0.0 << 35.0 << 1 << -1 << 1 << 1;
        QTest::newRow("powder at -5 °C") << 0.0 << non << 0.0 << -5.0 << -1 << 1 << -1 << -1;
    }
    void advancedInputs()
    {
        QFETCH(double, angle);
        QFETCH(double, latitude);
        QFETCH(double, azimut);
        QFETCH(double, poudre);
        QFETCH(int, haut);
        QFETCH(int, droite);
        QFETCH(int, vitesse);
        QFETCH(int, auZero);
        TCas niveau = CasReference();
        niveau.Munition.Sensibilite = 1.0;
        TCas cas = niveau;
        cas.Tir.AngleTir = angle;
        if (!std::isnan(latitude)) {
            cas.Tir.Coriolis = true;
            cas.Tir.Latitude = latitude;
            cas.Tir.Azimut = azimut;
        }
        if (!std::isnan(poudre))
            cas.Tir.TemperaturePoudre = poudre;
        const std::vector<double> distances{100, 800};
        const std::vector<TPointBalistique> a =
            CalculerPoints(niveau.Arme, niveau.Munition, niveau.Optique, niveau.Tir, distances);
        const std::vector<TPointBalistique> b = CalculerPoints(cas.Arme, cas.Munition, cas.Optique, cas.Tir, distances);
        const auto signe = [](double ecart, double seuil) { return ecart > seuil ? 1 : ecart < -seuil ? -1 : 0; };
        QCOMPARE(signe(b[1].ChuteCm - a[1].ChuteCm, 0.5), haut);
        QCOMPARE(signe(b[1].DeriveCm - a[1].DeriveCm, 0.5), droite);
        QCOMPARE(signe(b[1].Vitesse - a[1].Vitesse, 0.5), vitesse);
        QCOMPARE(signe(b[0].ChuteCm - a[0].ChuteCm, 0.1), auZero);
    }

    // The day's velocity follows the powder temperature from where it was measured; an empty
    // powder temperature is the air's.
    void velocityOfTheDay_data()
    {
        QTest::addColumn<double>("sensibilite");
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("air");
        QTest::addColumn<double>("poudre"); // NaN: empty
        QTest::addColumn<double>("vitesse");
        QTest::newRow("no sensitivity") << 0.0 << 15.0 << 35.0 << 40.0 << 790.0;
        QTest::newRow("powder hotter") << 1.0 << 15.0 << 15.0 << 35.0 << 810.0;
        QTest::newRow("powder colder, negative sensitivity") << -0.5 << 20.0 << 15.0 << 0.0 << 800.0;
        QTest::newRow("empty powder: the air") << 2.0 << 15.0 << -5.0 << std::nan("") << 750.0;
    }
    void velocityOfTheDay()
    {
        QFETCH(double, sensibilite);
        QFETCH(double, reference);
        QFETCH(double, air);
        QFETCH(double, poudre);
        QFETCH(double, vitesse);
        TCas cas;
        cas.Munition.Sensibilite = sensibilite;
        cas.Munition.TemperatureReference = reference;
        cas.Tir.Temperature = air;
        if (!std::isnan(poudre))
            cas.Tir.TemperaturePoudre = poudre;
        QCOMPARE(VitesseDuJour(cas.Munition, cas.Tir), vitesse);
        // The table's first row (1 m) carries it.
        cas.Tir.DistanceDebut = 1;
        const TTableTexte table = Calculer(cas);
        QVERIFY2(std::fabs(Signe(table.Cells(ColVitesse, 1)) - vitesse) <= 1.0, qPrintable(table.Cells(ColVitesse, 1)));
    }

    // Left empty, or at 0, the new inputs leave the table as it was; a powder at its reference
    // temperature too.
    void advancedInputsLeftEmpty()
    {
        TCas cas;
        cas.Tir.VitesseVent = 3;
        cas.Tir.DirectionVent = 45;
        const TTableTexte avant = Calculer(cas);
        cas.Tir.AngleTir = 0;
        cas.Tir.Latitude = 45; // without Coriolis set, unused
        cas.Munition.Sensibilite = 1.5;
        cas.Munition.TemperatureReference = 15;
        cas.Tir.TemperaturePoudre = 15;
        const TTableTexte apres = Calculer(cas);
        QCOMPARE(apres.RowCount(), avant.RowCount());
        for (int row = 1; row < avant.RowCount(); ++row)
            for (int col = 0; col < ColonnesBalistique; ++col)
                QCOMPARE(apres.Cells(col, row), avant.Cells(col, row));
    }

    // Truing: corrections computed with 790 m/s, fitted from another starting velocity, give
    // 790 back; observations taken on days of different temperatures, each computed in its own
    // air and powder temperature, give one velocity at the reference temperature. Left without
    // the powder's sensitivity, the same observations no longer agree with each other.
    void truing_data()
    {
        QTest::addColumn<QList<double>>("distances");
        QTest::addColumn<QList<double>>("temperatures"); // air and powder of each observation
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<double>("sensibilite"); // m/s per °C, in the fit as in the truth
        QTest::addColumn<double>("depart");
        QTest::newRow("600 m from 820 m/s")
            << QList<double>{600} << QList<double>{15} << QList<double>{0} << 0.0 << 820.0;
        QTest::newRow("two days, 35 and -5 °C")
            << QList<double>{600, 650} << QList<double>{35, -5} << QList<double>{0, 0} << 1.0 << 820.0;
        QTest::newRow("uphill and downhill, from below")
            << QList<double>{500, 700} << QList<double>{20, 5} << QList<double>{20, -15} << 0.8 << 700.0;
    }
    void truing()
    {
        QFETCH(QList<double>, distances);
        QFETCH(QList<double>, temperatures);
        QFETCH(QList<double>, angles);
        QFETCH(double, sensibilite);
        QFETCH(double, depart);
        TCas cas = CasReference();
        cas.Munition.Sensibilite = sensibilite;
        cas.Munition.TemperatureReference = 15;
        std::vector<TReleveBalistique> releves;
        for (qsizetype i = 0; i < distances.size(); ++i) {
            TReleveBalistique r;
            r.Distance = distances[i];
            r.Tir = cas.Tir;
            r.Tir.Temperature = temperatures[i];
            r.Tir.AngleTir = angles[i];
            r.Correction = CalculerPoints(cas.Arme, cas.Munition, cas.Optique, r.Tir, {r.Distance})[0].Elevation;
            releves.push_back(r);
        }
        TParamsMunition essai = cas.Munition;
        essai.VitesseInitiale = depart;
        const TAjustementVitesse a = AjusterVitesse(cas.Arme, essai, cas.Optique, releves);
        QVERIFY2(a.Vitesse, qPrintable(a.Refus));
        QVERIFY2(std::fabs(*a.Vitesse - 790.0) <= 1.0, qPrintable(QString::number(*a.Vitesse)));
        QCOMPARE(a.Residus.size(), releves.size());
        for (double residu : a.Residus)
            QVERIFY2(std::fabs(residu) < 0.01, qPrintable(QString::number(residu)));
        if (sensibilite != 0) {
            essai.Sensibilite = 0;
            const TAjustementVitesse sans = AjusterVitesse(cas.Arme, essai, cas.Optique, releves);
            QVERIFY2(sans.Vitesse, qPrintable(sans.Refus));
            double pire = 0;
            for (double residu : sans.Residus)
                pire = std::max(pire, std::fabs(residu));
            QVERIFY2(pire > 0.05, qPrintable(QString::number(pire)));
        }
    }

    // The residual is what was seen less what is computed: a shot that needed more than the
    // others shows positive.
    void truingResidualSign()
    {
        TCas cas = CasReference();
        std::vector<TReleveBalistique> releves(2);
        for (size_t i = 0; i < 2; ++i) {
            releves[i].Distance = i == 0 ? 500 : 700;
            releves[i].Tir = cas.Tir;
            releves[i].Correction =
                CalculerPoints(cas.Arme, cas.Munition, cas.Optique, cas.Tir, {releves[i].Distance})[0].Elevation;
        }
        releves[1].Correction += 0.3;
        const TAjustementVitesse a = AjusterVitesse(cas.Arme, cas.Munition, cas.Optique, releves);
        QVERIFY2(a.Vitesse, qPrintable(a.Refus));
        QVERIFY(a.Residus[1] > 0.05);
        QVERIFY(a.Residus[0] < 0);
        QVERIFY(*a.Vitesse < 790); // more drop: slower
    }

    // What the truing refuses, with its reason.
    void truingRefusals_data()
    {
        QTest::addColumn<QList<double>>("distances");
        QTest::addColumn<QList<double>>("corrections"); // MRAD
        QTest::addColumn<QString>("message");
        const auto nbsp = [](const char *text) { return QString::fromUtf8(text).replace('_', QChar(0x00A0)); };
        QTest::newRow("none") << QList<double>{} << QList<double>{}
                              << nbsp("Aucun relevé_: il faut au moins une distance et la correction qui y a touché.");
        QTest::newRow("inside the zero") << QList<double>{600, 80} << QList<double>{4.7, 0.1}
                                         << nbsp("Relevé à 80_m_: il est en deçà de la distance de zérotage "
                                                 "(100_m)_; là, l'écart vient du réglage de la visée, pas de la "
                                                 "vitesse.");
        QTest::newRow("at the zero") << QList<double>{100} << QList<double>{0.0}
                                     << nbsp("Relevé à 100_m_: il est en deçà de la distance de zérotage "
                                             "(100_m)_; là, l'écart vient du réglage de la visée, pas de la "
                                             "vitesse.");
        QTest::newRow("under Mach 1.2") << QList<double>{1000} << QList<double>{14.4}
                                        << nbsp("Relevé à 1_000_m_: la balle y est sous Mach 1,2_; là, l'écart "
                                                "vient de la traînée, pas de la vitesse.");
        QTest::newRow("no velocity so fast") << QList<double>{600} << QList<double>{-20.0}
                                             << nbsp("Aucune vitesse entre 20 et 2_000_m/s ne reproduit ces "
                                                     "relevés.");
        QTest::newRow("no distance") << QList<double>{0} << QList<double>{1.0}
                                     << nbsp("Relevé_: la distance doit être positive et la correction un nombre.");
    }
    void truingRefusals()
    {
        QFETCH(QList<double>, distances);
        QFETCH(QList<double>, corrections);
        QFETCH(QString, message);
        TCas cas = CasReference();
        std::vector<TReleveBalistique> releves;
        for (qsizetype i = 0; i < distances.size(); ++i) {
            TReleveBalistique r;
            r.Distance = distances[i];
            r.Correction = corrections[i];
            r.Tir = cas.Tir;
            releves.push_back(r);
        }
        const TAjustementVitesse a = AjusterVitesse(cas.Arme, cas.Munition, cas.Optique, releves);
        QVERIFY(!a.Vitesse);
        QCOMPARE(a.Refus, message);
    }

    // Under Mach 1.2 the drop is the drag model's, not the velocity's: an observation there is
    // refused, a transonic one (Mach 1.0 to 1.2) as well as a subsonic one. Each row's correction is
    // the one 790 m/s gives, and its Mach number there is checked first.
    void truingMachLimit_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("machMin");
        QTest::addColumn<double>("machMax");
        QTest::addColumn<bool>("refused");
        QTest::newRow("700 m, Mach 1.23") << 700.0 << 1.2 << 1.25 << false;
        QTest::newRow("725 m, Mach 1.19") << 725.0 << 1.15 << 1.2 << true;
        QTest::newRow("800 m, Mach 1.10") << 800.0 << 1.05 << 1.15 << true;
        QTest::newRow("875 m, Mach 1.01") << 875.0 << 1.0 << 1.05 << true;
    }
    void truingMachLimit()
    {
        QFETCH(double, distance);
        QFETCH(double, machMin);
        QFETCH(double, machMax);
        QFETCH(bool, refused);
        const TCas cas = CasReference();
        const TPointBalistique vrai = CalculerPoints(cas.Arme, cas.Munition, cas.Optique, cas.Tir, {distance})[0];
        const double mach = vrai.Vitesse / VitesseSon(cas.Tir.Temperature);
        QVERIFY2(mach > machMin && mach < machMax, qPrintable(QString::number(mach)));
        TReleveBalistique r;
        r.Distance = distance;
        r.Correction = vrai.Elevation;
        r.Tir = cas.Tir;
        TParamsMunition essai = cas.Munition;
        essai.VitesseInitiale = 820;
        const TAjustementVitesse a = AjusterVitesse(cas.Arme, essai, cas.Optique, {r});
        if (refused) {
            QVERIFY2(!a.Vitesse, qPrintable(QString::number(a.Vitesse.value_or(0))));
            QCOMPARE(a.Refus,
                     QStringLiteral("Relevé à %1\u00a0m\u00a0: la balle y est sous Mach 1,2\u00a0; là, l'écart "
                                    "vient de la traînée, pas de la vitesse.")
                         .arg(distance));
        } else {
            QVERIFY2(a.Vitesse, qPrintable(a.Refus));
            QVERIFY2(std::fabs(*a.Vitesse - 790.0) <= 1.0, qPrintable(QString::number(*a.Vitesse)));
        }
    }

    // A bullet that cannot reach the final distance ends the table with no final row, and the
    // result says why and where the bullet was.
    void endsEarly_data()
    {
        QTest::addColumn<double>("v0");
        QTest::addColumn<double>("bc");
        QTest::addColumn<double>("final");
        QTest::addColumn<int>("fin");
        QTest::newRow("slows under 20 m/s") << 60.0 << 0.005 << 2000.0 << int(TFinTable::VitesseMinimale);
        QTest::newRow("60 s of flight") << 100.0 << 1.0 << 100000.0 << int(TFinTable::TempsMaximal);
    }
    void endsEarly()
    {
        QFETCH(double, v0);
        QFETCH(double, bc);
        QFETCH(double, final);
        QFETCH(int, fin);
        TCas cas;
        cas.Munition.VitesseInitiale = v0;
        cas.Munition.CoefBalistique = bc;
        cas.Optique.DistanceZero = 20;
        cas.Tir.DistanceDebut = 5;
        cas.Tir.DistanceFin = final;
        cas.Tir.Pas = 5;
        TTableTexte table;
        const TResultatTable resultat = CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
        QVERIFY(table.RowCount() > 2);
        QCOMPARE(resultat.Lignes, table.RowCount() - 1);
        QCOMPARE(int(resultat.Fin), fin);
        const int last = table.RowCount() - 1;
        const double distance = Signe(table.Cells(ColDistance, last));
        QVERIFY(distance < final);
        QCOMPARE(distance, Signe(table.Cells(ColDistance, last - 1)) + 5);
        QVERIFY(Signe(table.Cells(ColTemps, last)) <= 60.0);
        // Past the last row, short of the next one.
        QVERIFY2(resultat.DistanceArret >= distance && resultat.DistanceArret < distance + 5,
                 qPrintable(QString::number(resultat.DistanceArret)));
    }

    // A table that reaches its final distance says so, whatever ends its last step; a step that
    // breaks down at once leaves no row and says where.
    void howTheTableEnded_data()
    {
        QTest::addColumn<double>("v0");
        QTest::addColumn<double>("bc");
        QTest::addColumn<double>("final");
        QTest::addColumn<int>("fin");
        QTest::addColumn<int>("rows");
        QTest::newRow("complete") << 790.0 << 0.505 << 600.0 << int(TFinTable::Complete) << 12;
        QTest::newRow("complete, final between steps") << 790.0 << 0.505 << 620.0 << int(TFinTable::Complete) << 13;
        QTest::newRow("unstable from the first step") << 790.0 << 1e-9 << 600.0 << int(TFinTable::CalculInstable) << 0;
    }
    void howTheTableEnded()
    {
        QFETCH(double, v0);
        QFETCH(double, bc);
        QFETCH(double, final);
        QFETCH(int, fin);
        QFETCH(int, rows);
        TCas cas;
        cas.Munition.VitesseInitiale = v0;
        cas.Munition.CoefBalistique = bc;
        cas.Tir.DistanceFin = final;
        TTableTexte table;
        const TResultatTable resultat = CalculerTableBalistique(cas.Arme, cas.Munition, cas.Optique, cas.Tir, table);
        QCOMPARE(int(resultat.Fin), fin);
        QCOMPARE(resultat.Lignes, rows);
        QCOMPARE(table.RowCount(), rows + 1);
        QCOMPARE(resultat.DistanceArret, 0.0);
        if (rows > 0)
            QCOMPARE(Signe(table.Cells(ColDistance, rows)), final);
    }

    void endOfTableMessages_data()
    {
        QTest::addColumn<int>("fin");
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        const auto nbsp = [](const char *text) { return QString::fromUtf8(text).replace('_', QChar(0x00A0)); };
        QTest::newRow("complete") << int(TFinTable::Complete) << 0.0 << 12 << QString();
        QTest::newRow("under 20 m/s, thousands") << int(TFinTable::VitesseMinimale) << 1843.4 << 36
                                                 << nbsp("Table arrêtée à 1_843_m, avant la distance finale_: la "
                                                         "vitesse de la balle est tombée sous 20_m/s.");
        QTest::newRow("60 s, rounded up to a new group")
            << int(TFinTable::TempsMaximal) << 999.5 << 19
            << nbsp("Table arrêtée à 1_000_m, avant la distance finale_: la balle a atteint 60_s de vol.");
        QTest::newRow("unstable, no row") << int(TFinTable::CalculInstable) << 0.4 << 0
                                          << nbsp("Aucune ligne calculée, calcul arrêté à 0_m_: le calcul est devenu "
                                                  "instable (traînée trop forte pour "
                                                  "le pas de calcul).");
        QTest::newRow("under 20 m/s before the first distance")
            << int(TFinTable::VitesseMinimale) << 33.7 << 0
            << nbsp("Aucune ligne calculée, calcul arrêté à 34_m_: la vitesse de la balle est tombée sous 20_m/s.");
        QTest::newRow("complete without a row")
            << int(TFinTable::Complete) << 0.0 << 0 << QStringLiteral("Aucune ligne calculée.");
    }
    void endOfTableMessages()
    {
        QFETCH(int, fin);
        QFETCH(double, distance);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QCOMPARE(MessageFinTable(TResultatTable{TFinTable(fin), distance, rows}), message);
    }
};

QTEST_MAIN(TstBalistique)
#include "tst_balistique.moc"
