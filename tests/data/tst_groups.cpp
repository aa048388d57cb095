#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/groups.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

class TstGroups : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    // A logbook with its extensions, two weapons and three sessions (1 and 2 of weapon 1, 3 of 2).
    QString NewLogbook(TDataModule1 &dm, bool extensions = true)
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("g%1.db").arg(++m_files));
        if (!dm.OpenDatabaseFile(path))
            return QString();
        if (extensions && !EnsureExtensions(dm))
            return QString();
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x'), "
                                        "(2, 'CZ', '457')"));
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_date, F_idarme, F_tirs) VALUES "
                                        "(1, 2461000, 1, 20), (2, 2461010, 1, 30), (3, 2461020, 2, 50)"));
        return path;
    }

    static TGroupe Groupe(double distance, double taille, int tirs = 5)
    {
        TGroupe g;
        g.Distance = distance;
        g.Taille = taille;
        g.Tirs = tirs;
        return g;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The true angle: close to the small-angle rule at short range, and it keeps the size's sign
    // rules at the edges.
    void angles_data()
    {
        QTest::addColumn<double>("taille");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("moa"); // < 0: nothing
        QTest::addColumn<double>("mrad");
        QTest::newRow("1 MOA at 100 m") << 29.0888 << 100.0 << 1.0 << 0.290888;
        QTest::newRow("1 MRAD at 100 m") << 100.0 << 100.0 << 3.437747 << 1.0;
        QTest::newRow("50 mm at 50 m") << 50.0 << 50.0 << 3.437747 << 1.0;
        QTest::newRow("1 m at 10 m: the true angle") << 1000.0 << 10.0 << 343.488627 << 99.916791;
        QTest::newRow("a single hole") << 0.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("no distance") << 20.0 << 0.0 << -1.0 << -1.0;
        QTest::newRow("negative size") << -1.0 << 100.0 << -1.0 << -1.0;
    }
    void angles()
    {
        QFETCH(double, taille);
        QFETCH(double, distance);
        QFETCH(double, moa);
        QFETCH(double, mrad);
        const std::optional<double> a = GroupeMoa(taille, distance);
        const std::optional<double> m = GroupeMrad(taille, distance);
        QCOMPARE(a.has_value(), moa >= 0);
        QCOMPARE(m.has_value(), mrad >= 0);
        if (a) {
            QVERIFY2(std::abs(*a - moa) < 1e-4, qPrintable(QString::number(*a, 'f', 6)));
            QVERIFY2(std::abs(*m - mrad) < 1e-4, qPrintable(QString::number(*m, 'f', 6)));
        }
    }

    // Stored and read back in order, replaced as a whole, the best per session, and gone with the
    // session whatever program deletes it.
    void storeAndBest()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        QVERIFY(Groups::Available(dm));
        TGroupe a = Groupe(100, 30, 5);
        a.DecalageHaut = 12.5;
        a.Notes = QStringLiteral("à froid");
        TGroupe b = Groupe(200, 40, 10); // 0.69 MOA, the best of session 1
        b.DecalageDroite = -4;
        dm.StartTransaction();
        Groups::ReplaceOfSession(dm, 1, {a, b});
        Groups::ReplaceOfSession(dm, 2, {Groupe(100, 50)});
        Groups::ReplaceOfSession(dm, 3, {Groupe(50, 10)});
        dm.Commit();

        const std::vector<TGroupe> read = Groups::OfSession(dm, 1);
        QCOMPARE(read.size(), size_t(2));
        QCOMPARE(read[0].IdSession, 1);
        QCOMPARE(read[0].Distance, 100.0);
        QCOMPARE(read[0].Taille, 30.0);
        QCOMPARE(read[0].Tirs, 5);
        QCOMPARE(read[0].DecalageHaut, std::optional<double>(12.5));
        QVERIFY(!read[0].DecalageDroite);
        QCOMPARE(read[0].Notes, QStringLiteral("à froid"));
        QCOMPARE(read[1].DecalageDroite, std::optional<double>(-4));
        QVERIFY(std::abs(*Groups::BestMoa(read) - *GroupeMoa(40, 200)) < 1e-12);

        const QHash<qint32, double> weapon1 = Groups::BestMoaBySession(dm, 1);
        QCOMPARE(weapon1.size(), 2);
        QVERIFY(std::abs(weapon1.value(1) - *GroupeMoa(40, 200)) < 1e-12);
        QVERIFY(!weapon1.contains(3));
        QCOMPARE(Groups::BestMoaBySession(dm).size(), 3);

        dm.StartTransaction();
        Groups::ReplaceOfSession(dm, 1, {Groupe(25, 8)});
        dm.Commit();
        QCOMPARE(Groups::OfSession(dm, 1).size(), size_t(1));
        QCOMPARE(Groups::OfSession(dm, 2).size(), size_t(1));

        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = 2"));
        QVERIFY(Groups::OfSession(dm, 2).empty());
        QCOMPARE(Groups::OfSession(dm, 3).size(), size_t(1));
        QVERIFY(!Groups::BestMoa({}));
    }

    // A logbook without the table (opened read-only, say) has no groups, and no error.
    void withoutTheTable()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm, false).isEmpty());
        QVERIFY(!Groups::Available(dm));
        QVERIFY(Groups::OfSession(dm, 1).empty());
        QVERIFY(Groups::BestMoaBySession(dm, 1).isEmpty());
    }
};

QTEST_MAIN(TstGroups)
#include "tst_groups.moc"
