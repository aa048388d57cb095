/*
 * Checks BallisticRecords, which stores shooting records per weapon and ammunition pair, and
 * CorrectionEnUnite, which converts a record's correction between MOA and MRAD. Each test builds
 * its own logbook with NewLogbook and works through a TDataModule1. TScriptedPrompts records the
 * message boxes, so a test can require that none appeared. Records are read back through Of,
 * ordered by date.
 */
#include "data/ballisticrecords.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace TestLogbook;

class TstBallisticRecords : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the logbook files so each call gets a new file in the shared temporary folder.
    int m_files = 0;

    // Two weapons and two ammunition, with or without the extension tables.
    QString NewLogbook(TDataModule1 &dm, bool extensions = true)
    {
        // An empty path means the template copy failed, and callers check for it before inserting
        // anything.
        const QString path = OpenTemplateCopy(dm, m_dir.path(), QStringLiteral("r%1.db").arg(++m_files), extensions);
        if (path.isEmpty())
            return QString();
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x'), "
                                        "(2, 'CZ', '457')"));
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference) VALUES "
                                        "(1, 'Sierra', 'MatchKing'), (2, 'Lapua', 'Scenar')"));
        return path;
    }

    // Fills only the fields every record needs; the conditions stay unset and Idx keeps its
    // default until Save assigns a key.
    static TReleveEnregistre Releve(qint32 arme, qint32 munition, double distance, double correction,
                                    const QDate &date = QDate(2026, 6, 1))
    {
        TReleveEnregistre r;
        r.IdArme = arme;
        r.IdMunition = munition;
        r.Distance = distance;
        r.Correction = correction;
        r.Date = date;
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PinFrenchLocale();
    }

    // Saved with every field, read back per weapon and ammunition, oldest first; updated in
    // place, deleted, and gone with its weapon or ammunition whatever program deletes it.
    void saveReadDelete()
    {
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        QVERIFY(BallisticRecords::Available(dm));

        TReleveEnregistre complet = Releve(1, 1, 600, -0.35, QDate(2026, 7, 14));
        complet.Unite = QStringLiteral("MOA");
        complet.Temperature = -4.5;
        complet.Pression = 962;
        complet.Humidite = 80;
        complet.TemperaturePoudre = 2;
        complet.Angle = -12;
        complet.Notes = QStringLiteral("vent nul, « ciel couvert »");
        TReleveEnregistre ancien = Releve(1, 1, 300, 1.2, QDate(2026, 3, 1));
        TReleveEnregistre autreMunition = Releve(1, 2, 400, 2.0);
        TReleveEnregistre autreArme = Releve(2, 1, 500, 3.0);
        // The older record is saved after the July one, so its coming first from Of shows a sort
        // by date, not by key.
        for (TReleveEnregistre *r : {&complet, &ancien, &autreMunition, &autreArme}) {
            QVERIFY(BallisticRecords::Save(dm, *r, QStringLiteral("Erreur : ")));
            QVERIFY(r->Idx > 0);
        }
        QVERIFY(complet.Idx != ancien.Idx);

        std::vector<TReleveEnregistre> lus = BallisticRecords::Of(dm, 1, 1);
        QCOMPARE(lus.size(), size_t(2));
        QCOMPARE(lus[0].Idx, ancien.Idx); // oldest first
        // A record saved without a unit reads back as MRAD, and its unset conditions as empty
        // optionals.
        QCOMPARE(lus[0].Unite, QStringLiteral("MRAD"));
        QVERIFY(!lus[0].Temperature && !lus[0].Pression && !lus[0].Humidite && !lus[0].TemperaturePoudre &&
                !lus[0].Angle);
        const TReleveEnregistre &l = lus[1];
        QCOMPARE(l.IdArme, 1);
        QCOMPARE(l.IdMunition, 1);
        QCOMPARE(l.Date, QDate(2026, 7, 14));
        QCOMPARE(l.Distance, 600.0);
        QCOMPARE(l.Correction, -0.35);
        QCOMPARE(l.Unite, QStringLiteral("MOA"));
        QCOMPARE(l.Temperature, std::optional<double>(-4.5));
        QCOMPARE(l.Pression, std::optional<double>(962));
        QCOMPARE(l.Humidite, std::optional<double>(80));
        QCOMPARE(l.TemperaturePoudre, std::optional<double>(2));
        QCOMPARE(l.Angle, std::optional<double>(-12));
        QCOMPARE(l.Notes, complet.Notes);

        // An update keeps the key and may empty a condition.
        complet.Correction = -0.5;
        // Save must clear the stored temperature rather than skip the empty field, as the read
        // below shows.
        complet.Temperature.reset();
        const qint64 cle = complet.Idx;
        QVERIFY(BallisticRecords::Save(dm, complet, QStringLiteral("Erreur : ")));
        QCOMPARE(complet.Idx, cle);
        lus = BallisticRecords::Of(dm, 1, 1);
        QCOMPARE(lus.size(), size_t(2));
        QCOMPARE(lus[1].Correction, -0.5);
        QVERIFY(!lus[1].Temperature);
        QCOMPARE(lus[1].Pression, std::optional<double>(962));

        QVERIFY(BallisticRecords::Delete(dm, ancien.Idx, QStringLiteral("Erreur : ")));
        lus = BallisticRecords::Of(dm, 1, 1);
        QCOMPARE(lus.size(), size_t(1));
        QCOMPARE(lus[0].Idx, cle);

        QCOMPARE(BallisticRecords::Of(dm, 1, 2).size(), size_t(1));
        // Deleting through ExecuteDirect, outside BallisticRecords, still removes that
        // ammunition's records; the weapon case follows.
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_MUNITIONS WHERE F_idx = 2"));
        QVERIFY(BallisticRecords::Of(dm, 1, 2).empty());
        QCOMPARE(BallisticRecords::Of(dm, 2, 1).size(), size_t(1));
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_ARMES WHERE F_idx = 2"));
        QVERIFY(BallisticRecords::Of(dm, 2, 1).empty());
        QCOMPARE(BallisticRecords::Of(dm, 1, 1).size(), size_t(1));
        QVERIFY(prompts.Shown.empty());
    }

    // A logbook without the table (opened read-only, say): nothing to read, nothing written, no
    // error box.
    void withoutTheTable()
    {
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm, false).isEmpty());
        QVERIFY(!BallisticRecords::Available(dm));
        QVERIFY(BallisticRecords::Of(dm, 1, 1).empty());
        TReleveEnregistre r = Releve(1, 1, 600, 2);
        QVERIFY(!BallisticRecords::Save(dm, r, QStringLiteral("Erreur : ")));
        // A refused save leaves Idx at zero rather than assigning a key.
        QCOMPARE(r.Idx, qint64(0));
        QVERIFY(!BallisticRecords::Delete(dm, 1, QStringLiteral("Erreur : ")));
        QVERIFY(prompts.Shown.empty());
    }

    // MRAD and MOA: a sixtieth of a degree is 0.290888 MRAD; the same unit is left untouched.
    void units_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("expected");
        QTest::newRow("MOA to MRAD") << "MOA" << 1.0 << "MRAD" << 0.2908882;
        // The reverse factor is the inverse, 1 / 0.2908882 ≈ 3.4377468, and the next row shows the
        // sign carries through.
        QTest::newRow("MRAD to MOA") << "MRAD" << 1.0 << "MOA" << 3.4377468;
        QTest::newRow("down stays down") << "MOA" << -10.0 << "MRAD" << -2.908882;
        QTest::newRow("same unit") << "MRAD" << 5.58 << "MRAD" << 5.58;
        // The stored unit is matched without regard to case, so "mrad" counts as MRAD and the
        // value is returned unchanged.
        QTest::newRow("case of the stored unit") << "mrad" << 2.0 << "MRAD" << 2.0;
    }
    void units()
    {
        QFETCH(QString, from);
        QFETCH(double, value);
        QFETCH(QString, to);
        QFETCH(double, expected);
        TReleveEnregistre r;
        r.Unite = from;
        r.Correction = value;
        const double got = CorrectionEnUnite(r, to);
        // The π-based factor is compared within 1e-6, and a failure prints the value with seven
        // decimals.
        QVERIFY2(std::abs(got - expected) < 1e-6, qPrintable(QString::number(got, 'f', 7)));
    }
};

QTEST_MAIN(TstBallisticRecords)
#include "tst_ballisticrecords.moc"
