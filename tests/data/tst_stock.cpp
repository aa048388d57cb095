/*
 * Checks the ammunition stock against small logbooks built in a temporary directory: each test
 * copies the template, adds a weapon and two ammunition, then writes movements and sessions with
 * direct SQL. StockDesMunitions is then read through Followed, which keeps only the row of one
 * ammunition. All dates are offsets from one fixed day, passed in as today, so the outcome never
 * depends on the clock. Rows with a change column run one more statement and read the stock again.
 */
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/stock.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

namespace {
const QDate kToday(2026, 3, 15);

// The ammunition followed in the cases (1) and another one of the same calibre (2).
void AddAmmunition(TDataModule1 &dm)
{
    // Key 1 matters: every session written by AddSessions names weapon 1.
    dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x')"));
    // Both share a calibre, so a session can be moved from ammunition 1 to 2 without changing the
    // weapon.
    dm.ExecuteDirect(QStringLiteral("INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, "
                                    "F_prixunitaire) VALUES (1, 'Lapua', 'Scenar', '.308 Win', 0.5), "
                                    "(2, 'Sako', 'Range', '.308 Win', 0.4)"));
}

// "A:-10:100:25" a purchase 10 days before today of 100 rounds for 25 (no price when left out),
// "I:-5:80" an inventory, "C:-3:-2" a correction; separated by blanks.
void AddMovements(TDataModule1 &dm, const QString &movements)
{
    static const QHash<QString, int> types = {{"A", 0}, {"I", 1}, {"C", 2}};
    for (const QString &m : movements.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = m.split(QLatin1Char(':'));
        // Every movement goes to ammunition 1; for example "A:-10:100:25" gives type 0, today
        // minus 10 days, quantity 100 and total price 25, and without the fourth field the price
        // is NULL.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, F_quantite, "
                                        "F_prixtotal) VALUES (1, %1, %2, %3, %4)")
                             .arg(types.value(f[0]))
                             .arg(Jd(kToday.addDays(f[1].toInt())))
                             .arg(f[2])
                             .arg(f.size() > 3 ? f[3] : QStringLiteral("NULL")));
    }
}

// "-5:30" a session 5 days before today of 30 shots with ammunition 1; "-5:30:2" with
// ammunition 2; "2026-03-10:20" a date another program wrote as text. Keys from 1 in order.
void AddSessions(TDataModule1 &dm, const QString &sessions)
{
    int key = 0;
    for (const QString &s : sessions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = s.split(QLatin1Char(':'));
        // Only a ten-character field with a dash is taken as a text date, as "2026-03-10"; a
        // negative offset such as "-5" holds a dash too but is two characters long.
        const QString date = f[0].contains(QLatin1Char('-'), Qt::CaseSensitive) && f[0].size() == 10
                                 ? QLatin1Char('\'') + f[0] + QLatin1Char('\'')
                                 : Jd(kToday.addDays(f[0].toInt()));
        // The placeholders are filled in order, so %3 is the ammunition (1 when left out) and %4
        // the shots from the second field.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_date, F_idarme, F_idmunition, F_tirs) "
                                        "VALUES (%1, %2, 1, %3, %4)")
                             .arg(++key)
                             .arg(date)
                             .arg(f.size() > 2 ? f[2] : QStringLiteral("1"))
                             .arg(f[1]));
    }
}

// Empty when the ammunition is not among the followed ones, which the tests check with QVERIFY
// before reading the stock.
std::optional<TStockMunition> Followed(TDataModule1 &dm, qint64 id, const QDate &today = kToday)
{
    for (const TStockMunition &s : StockDesMunitions(dm, today))
        if (s.IdMunition == id)
            return s;
    return std::nullopt;
}
} // namespace

class TstStock : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers each copy (c1.db, c2.db…) so every test gets a fresh file in the one directory.
    int m_files = 0;

    // A logbook with its extensions, the weapon and the two ammunition.
    QString NewLogbook(TDataModule1 &dm)
    {
        const QString path = OpenTemplateCopy(dm, m_dir.path(), QStringLiteral("c%1.db").arg(++m_files));
        // An empty path tells the caller the copy could not be opened; the tests verify it before
        // writing.
        if (path.isEmpty())
            return QString();
        AddAmmunition(dm);
        return path;
    }

private slots:
    void initTestCase()
    {
        // The directory must exist before NewLogbook copies into it.
        QVERIFY(m_dir.isValid());
        PinFrenchLocale();
    }

    // The stock today, then after a change to the sessions, which it follows by itself.
    void stockRule_data()
    {
        QTest::addColumn<QString>("movements");
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("expectedAfter");

        // An empty change ends the row after the first comparison, and its second figure then
        // repeats the first.
        const QString none;
        QTest::newRow("purchase alone") << "A:-10:100:25" << none << qint64(100) << none << qint64(100);
        QTest::newRow("purchase then sessions") << "A:-10:100"
                                                << "-5:30 -1:20" << qint64(50) << none << qint64(50);
        // 100 minus the 10 shot on the purchase's day; the sessions 11 and 400 days back come
        // before the count starts.
        QTest::newRow("sessions before the first purchase are not counted")
            << "A:-10:100"
            << "-400:500 -11:50 -10:10" << qint64(90) << none << qint64(90);
        // The session on the inventory's day is already in its 80, so only the later 10 is taken
        // off: 70.
        QTest::newRow("inventory then a session the same day") << "A:-30:100 I:-5:80"
                                                               << "-5:30 -4:10" << qint64(70) << none << qint64(70);
        QTest::newRow("sessions before the inventory are in its count")
            << "I:-5:40"
            << "-6:10 -30:5" << qint64(40) << none << qint64(40);
        // The 50 bought that day is in the 80 counted, so only the 5 shot afterwards leave it: 75.
        QTest::newRow("a purchase on the inventory's day is in its count")
            << "I:-10:80 A:-10:50"
            << "-9:5" << qint64(75) << none << qint64(75);
        QTest::newRow("the last inventory counts") << "I:-20:50 A:-15:100 I:-10:200"
                                                   << "-15:10 -5:5" << qint64(195) << none << qint64(195);
        QTest::newRow("two inventories on one day: the last entered")
            << "I:-10:50 I:-10:60" << none << qint64(60) << none << qint64(60);
        // The correction 20 days back comes before the inventory and is dropped; 100 - 2 + 5 =
        // 103.
        QTest::newRow("corrections after the start, not before the inventory")
            << "C:-20:7 I:-10:100 C:-3:-2 C:-2:5" << none << qint64(103) << none << qint64(103);
        // A correction that starts the count takes off the session on its own day, unlike an
        // inventory: -3 - 2 = -5, so the stock can go below zero.
        QTest::newRow("a first correction starts the count") << "C:-10:-3"
                                                             << "-10:2 -11:50" << qint64(-5) << none << qint64(-5);
        QTest::newRow("movements and sessions after today wait") << "A:-10:100 A:2:50 I:3:10"
                                                                 << "1:10" << qint64(100) << none << qint64(100);
        QTest::newRow("another ammunition's sessions") << "A:-10:100"
                                                       << "-5:30:2" << qint64(100) << none << qint64(100);
        // Five days before today, counted like an offset session: 100 - 20 = 80.
        QTest::newRow("a date written as text") << "A:-10:100"
                                                << "2026-03-10:20" << qint64(80) << none << qint64(80);
        QTest::newRow("a deleted session")
            << "A:-10:100"
            << "-5:30 -4:20" << qint64(50) << "DELETE FROM T_SESSIONS WHERE F_idx = 1" << qint64(80);
        QTest::newRow("a corrected number of shots")
            << "A:-10:100"
            << "-5:30" << qint64(70) << "UPDATE T_SESSIONS SET F_tirs = 10 WHERE F_idx = 1" << qint64(90);
        QTest::newRow("a session moved before the first purchase")
            << "A:-10:100"
            << "-5:30" << qint64(70)
            << QStringLiteral("UPDATE T_SESSIONS SET F_date = %1 WHERE F_idx = 1").arg(Jd(kToday.addDays(-11)))
            << qint64(100);
        QTest::newRow("a session given another ammunition")
            << "A:-10:100"
            << "-5:30" << qint64(70) << "UPDATE T_SESSIONS SET F_idmunition = 2 WHERE F_idx = 1" << qint64(100);
        // Once on the inventory's day the session falls inside its count and no longer lowers the
        // stock.
        QTest::newRow("a session moved onto the inventory's day")
            << "I:-10:100"
            << "-5:30" << qint64(70)
            << QStringLiteral("UPDATE T_SESSIONS SET F_date = %1 WHERE F_idx = 1").arg(Jd(kToday.addDays(-10)))
            << qint64(100);
    }
    void stockRule()
    {
        QFETCH(QString, movements);
        QFETCH(QString, sessions);
        QFETCH(qint64, expected);
        QFETCH(QString, change);
        QFETCH(qint64, expectedAfter);
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        AddMovements(dm, movements);
        AddSessions(dm, sessions);
        std::optional<TStockMunition> s = Followed(dm, 1);
        QVERIFY(s);
        QCOMPARE(s->Stock, expected);
        if (change.isEmpty())
            return;
        // No refresh is called between the change and the new reading, so the stock must come from
        // the tables at each call.
        dm.ExecuteDirect(change);
        s = Followed(dm, 1);
        QVERIFY(s);
        QCOMPARE(s->Stock, expectedAfter);
    }

    // Where the count starts, as the window tells it.
    void startOfTheCount()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        AddMovements(dm, QStringLiteral("C:-12:1 A:-8:100"));
        std::optional<TStockMunition> s = Followed(dm, 1);
        QVERIFY(s);
        // With no inventory, the earliest movement, here the correction, starts the count.
        QCOMPARE(s->Depart, kToday.addDays(-12));
        QVERIFY(!s->DepartInventaire);
        AddMovements(dm, QStringLiteral("I:-3:40"));
        s = Followed(dm, 1);
        // A later inventory moves the start to its own day and marks it as one.
        QCOMPARE(s->Depart, kToday.addDays(-3));
        QVERIFY(s->DepartInventaire);
    }

    // Only ammunition with a movement is followed; a threshold alone does not follow it.
    void followedAmmunitionAndFigures()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        QVERIFY(StockDesMunitions(dm, kToday).empty());
        dm.ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_SEUILS (F_idmunition, F_seuil) VALUES (2, 50), (1, 60)"));
        // A threshold row alone does not make either ammunition followed.
        QVERIFY(StockDesMunitions(dm, kToday).empty());
        // Purchases: 100 for 25, 50 for 15, 10 with no price (left out of the average).
        AddMovements(dm, QStringLiteral("A:-400:100:25 A:-300:50:15 A:-200:10"));
        // Twelve months back from 15/03/2026 is 15/03/2025, included; the day before is not.
        const QDate yearStart(2025, 3, 15);
        // Shots of ammunition 1 are 7, 20 and 30, one day before, on and after the window's first
        // day; the 40 belong to ammunition 2.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_date, F_idarme, F_idmunition, F_tirs) VALUES "
                                        "(%1, 1, 1, 7), (%2, 1, 1, 20), (%3, 1, 1, 30), (%4, 1, 2, 40)")
                             .arg(Jd(yearStart.addDays(-1)))
                             .arg(Jd(yearStart))
                             .arg(Jd(kToday))
                             .arg(Jd(kToday.addDays(-3))));
        const std::vector<TStockMunition> all = StockDesMunitions(dm, kToday);
        QCOMPARE(all.size(), size_t(1));
        const TStockMunition &s = all.front();
        QCOMPARE(s.IdMunition, qint64(1));
        QCOMPARE(s.Nom, QStringLiteral("Lapua - Scenar"));
        QCOMPARE(s.Calibre, QStringLiteral(".308 Win"));
        // 160 bought, less the 57 of ammunition 1, all shot after the first purchase 400 days
        // back.
        QCOMPARE(s.Stock, qint64(160 - 57));
        QVERIFY(s.Seuil);
        QCOMPARE(*s.Seuil, qint64(60));
        QVERIFY(!s.SousSeuil());
        // Only priced purchases count: (25 + 15) / (100 + 50); the 10 bought without a price are
        // left out.
        QCOMPARE(s.PrixMoyen, 40.0 / 150.0);
        // 20 + 30: the session the day before the window's start is excluded.
        QCOMPARE(s.Utilisees12Mois, qint64(50));
        // Equals the 50 shots at the ammunition's unit price of 0.5.
        QCOMPARE(s.Cout12Mois, 25.0);
        // At the threshold is below it.
        AddMovements(dm, QStringLiteral("I:-1:90")); // 90 - 30 shot today
        QVERIFY(Followed(dm, 1)->SousSeuil());
        // Saving no threshold removes it from the followed row.
        QVERIFY(SaveSeuil(dm, 1, std::nullopt, QString()));
        QVERIFY(!Followed(dm, 1)->Seuil);
        QVERIFY(SaveSeuil(dm, 1, 80, QString()));
        // The second save replaces the first: one threshold for each ammunition.
        QVERIFY(SaveSeuil(dm, 1, 59, QString()));
        QCOMPARE(*Followed(dm, 1)->Seuil, qint64(59));
    }

    // Movements are written, listed newest first and deleted; the listing of the ammunition not
    // followed yet follows them.
    void movementsWrittenAndListed()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        // Both ammunition are unfollowed until one has a movement.
        QCOMPARE(MunitionsNonSuivies(dm).size(), size_t(2));
        TStockMouvement m;
        m.IdMunition = 2;
        m.Type = int(TStockType::Achat);
        m.Date = kToday.addDays(-4);
        m.Quantite = 500;
        m.PrixTotal = 212.5;
        m.Notes = QStringLiteral("Armurerie\r\nfacture 12");
        QVERIFY(SaveMouvement(dm, m, QString()));
        m.Type = int(TStockType::Inventaire);
        m.Date = kToday.addDays(-1);
        m.Quantite = 480;
        m.PrixTotal.reset();
        m.Notes.clear();
        QVERIFY(SaveMouvement(dm, m, QString()));
        const auto remaining = MunitionsNonSuivies(dm);
        QCOMPARE(remaining.size(), size_t(1));
        // The name here also carries the calibre, unlike Nom in StockDesMunitions.
        QCOMPARE(remaining.front().second, QStringLiteral("Lapua - Scenar - .308 Win"));
        std::vector<TStockMouvement> list = MouvementsDeMunition(dm, 2);
        QCOMPARE(list.size(), size_t(2));
        // Newest first: the inventory of yesterday comes before the purchase four days back.
        QCOMPARE(list[0].Type, int(TStockType::Inventaire));
        QVERIFY(!list[0].PrixTotal);
        QCOMPARE(list[1].Date, kToday.addDays(-4));
        QCOMPARE(*list[1].PrixTotal, 212.5);
        QCOMPARE(list[1].Notes, QStringLiteral("Armurerie\r\nfacture 12"));
        // Modified in place.
        TStockMouvement edited = list[0];
        edited.Quantite = 470;
        // The edited copy keeps its Idx, so the row is rewritten rather than added; the stock is
        // 470, not a sum of two inventories.
        QVERIFY(SaveMouvement(dm, edited, QString()));
        QCOMPARE(Followed(dm, 2)->Stock, qint64(470));
        QVERIFY(DeleteMouvement(dm, edited.Idx, QString()));
        // With the inventory gone, the purchase of 500 alone sets the stock.
        QCOMPARE(Followed(dm, 2)->Stock, qint64(500));
        QVERIFY(SavePrixUnitaire(dm, 2, 0.425, QString()));
        QCOMPARE(Followed(dm, 2)->PrixUnitaire, 0.425);
    }

    // A logbook opened without the stock tables (read-only) has no stock, and no error.
    void withoutTheTables()
    {
        // Copied but not opened through OpenTemplateCopy, so the stock tables are never added.
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("nu.db"));
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(!StockTablesPresent(dm));
        QVERIFY(StockDesMunitions(dm, kToday).empty());
    }
};

// The moc file included below holds the code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TstStock)
#include "tst_stock.moc"
