#include "solver/saisiebalistique.h"

#include "testlogbook.h"

#include <QTest>

namespace {

// Every figure the window requires, filled.
TSaisieBalistique Remplie()
{
    TSaisieBalistique s;
    s.PasRayures = QStringLiteral("11");
    s.Calibre = QStringLiteral("7,82");
    s.Hauteur = QStringLiteral("4,5");
    s.VitesseBalle = QStringLiteral("790");
    s.PoidsBalle = QStringLiteral("175");
    s.LongueurBalle = QStringLiteral("31,2");
    s.CoefBalistique = QStringLiteral("0,243");
    return s;
}

} // namespace

class TstSaisieBalistique : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void records()
    {
        TSaisieBalistique s = Remplie();
        s.SensRayures = SensGauche;
        s.Unite = 1;
        s.ValeurClic = 4;
        s.ModeleTrainee = ModeleG7;
        s.Pas = QStringLiteral("25");
        s.Temperature = QStringLiteral("-5,5"); // a paste can bring a sign; the reading takes it
        const TLectureSaisie l = LireSaisieBalistique(s);
        QVERIFY(!l.Refus);
        const TEntreesBalistique &e = *l.Entrees;
        QCOMPARE(e.Arme.PasRayures, 11.0);
        QCOMPARE(e.Arme.SensRayures, SensGauche);
        QCOMPARE(e.Arme.Diametre, 7.82);
        QCOMPARE(e.Munition.ModeleTrainee, ModeleG7);
        QCOMPARE(e.Munition.LongueurBalle, 31.2);
        QCOMPARE(e.Munition.CoefBalistique, 0.243);
        QCOMPARE(e.Optique.Unite, QStringLiteral("MOA"));
        QCOMPARE(e.Optique.ValeurClic, 0.125);
        QCOMPARE(e.Optique.DistanceZero, 50.0);
        QCOMPARE(e.Tir.Pas, 25);
        QCOMPARE(e.Tir.Temperature, -5.5);
        QCOMPARE(e.Tir.Pression, 1024.0);
        QCOMPARE(e.Tir.Humidite, 66.0);
    }

    void clickValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::newRow("0.1") << 0 << 0.1;
        QTest::newRow("0.01") << 1 << 0.01;
        QTest::newRow("1/2") << 2 << 0.5;
        QTest::newRow("1/4") << 3 << 0.25;
        QTest::newRow("1/8") << 4 << 0.125;
        QTest::newRow("1") << 5 << 1.0;
        QTest::newRow("no selection") << -1 << 0.1;
        QTest::newRow("out of the list") << 6 << 0.1;
    }
    void clickValues()
    {
        QFETCH(int, index);
        QFETCH(double, value);
        QCOMPARE(ValeurDuClic(index), value);
        if (index >= 0 && index < ClicsBalistique().size())
            QCOMPARE(ClicsBalistique().at(index).contains('/') ? 1.0 / ClicsBalistique().at(index).mid(2).toDouble()
                                                               : ClicsBalistique().at(index).toDouble(),
                     value);
    }

    // A step that is not a whole number falls back to 50; several empty fields name the first.
    void stepAndOrder()
    {
        TSaisieBalistique s = Remplie();
        s.Pas = QStringLiteral("beaucoup");
        QCOMPARE(LireSaisieBalistique(s).Entrees->Tir.Pas, 50);
        s.Hauteur.clear();
        s.CoefBalistique.clear();
        s.DistanceFin.clear();
        const TLectureSaisie l = LireSaisieBalistique(s);
        QVERIFY(!l.Entrees);
        QCOMPARE(int(l.Refus->Champ), int(TChampBalistique::Hauteur));
        // The drag model comes after the coefficient and before the first distance.
        s = Remplie();
        s.ModeleTrainee = -1;
        s.DistanceDebut.clear();
        QCOMPARE(int(LireSaisieBalistique(s).Refus->Champ), int(TChampBalistique::ModeleTrainee));
        s.ModeleTrainee = ModeleG1;
        s.CoefBalistique = QStringLiteral("abc");
        QCOMPARE(int(LireSaisieBalistique(s).Refus->Champ), int(TChampBalistique::CoefBalistique));
    }

    void csvLines()
    {
        const QStringList lignes = LignesCsvBalistique(3, [](int col, int row) {
            if (row == 1)
                return QString::number(col);
            return col == 0 ? QStringLiteral("a;b") : col == 1 ? QStringLiteral("dit \"non\"") : QStringLiteral("x");
        });
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes[0].section(';', 0, 1), QStringLiteral("Distance mètres;Temps de vol (sec)"));
        QCOMPARE(lignes[1], QStringLiteral("0;1;2;3;4;5;6;7;8;9;10;11"));
        QVERIFY(lignes[2].startsWith(QStringLiteral("\"a;b\";\"dit \"\"non\"\"\";x;")));
        QCOMPARE(LignesCsvBalistique(1, [](int, int) { return QString(); }).size(), 1);
    }

    void correctionCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("up") << "U12,5" << 12.5 << true;
        QTest::newRow("down") << "D0,1" << -0.1 << true;
        QTest::newRow("left") << "L3,25" << -3.25 << true;
        QTest::newRow("right") << "R1234,6" << 1234.6 << true;
        QTest::newRow("no letter") << "0,00" << 0.0 << true;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("letter alone") << "U" << 0.0 << false;
        QTest::newRow("other letter") << "X2" << 0.0 << false;
    }
    void correctionCells()
    {
        QFETCH(QString, cell);
        QFETCH(double, value);
        QFETCH(bool, valid);
        const std::optional<double> read = ValeurCorrection(cell);
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(*read, value);
    }
};

QTEST_MAIN(TstSaisieBalistique)
#include "tst_saisiebalistique.moc"
