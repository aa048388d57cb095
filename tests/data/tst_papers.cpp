/*
 * Tests the papers queries: which documents in X_DOCUMENTS are due by a given day, how their due
 * text reads, and how a weapon's administrative record is read, saved and listed. Each test builds
 * its own logbook with NewLogbook. That is a template copy in the shared temporary directory
 * holding two weapons. The test then adds rows by direct SQL and checks what DocumentsAEcheance,
 * EcheanceText, ReadArmeAdmin, SaveArmeAdmin and ArmeAdminLines give back against kToday.
 */
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/papers.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

namespace {
// The day passed to every call, so windows and expected texts never depend on the clock; 60 days
// after it is 14/05/2026, 61 days is 15/05/2026.
const QDate kToday(2026, 3, 15);
}

class TstPapers : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the database files (p1.db, p2.db, ...) so each test gets a file of its own in m_dir.
    int m_files = 0;

    // A logbook with its extensions and two weapons.
    bool NewLogbook(TDataModule1 &dm)
    {
        // An empty path means the copy or the open failed; the caller's QVERIFY then stops that
        // test.
        if (OpenTemplateCopy(dm, m_dir.path(), QStringLiteral("p%1.db").arg(++m_files)).isEmpty())
            return false;
        // Weapon 2 reads back as "Glock - 17", which documentsDueOrderAndWeapon expects as its
        // name.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES "
                                        "(1, 'Tikka', 'T3x'), (2, 'Glock', '17')"));
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Expected texts are French, with dd/MM/yyyy dates, a decimal comma and the euro sign.
        PinFrenchLocale();
    }

    // Which documents are due: expired, or expiring within the days given, both ends included.
    void documentsDue_data()
    {
        // Pasted into the INSERT as raw SQL, so a row can give a Jd value, NULL or a quoted
        // string.
        QTest::addColumn<QString>("expiry"); // SQL value of F_dateexpiration
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("text"); // EcheanceText

        QTest::newRow("expired long ago") << Jd(QDate(2020, 1, 1)) << 60 << true << "Expiré depuis le 01/01/2020";
        QTest::newRow("expired yesterday") << Jd(kToday.addDays(-1)) << 60 << true << "Expiré depuis le 14/03/2026";
        QTest::newRow("expires today") << Jd(kToday) << 60 << true << "Expire le 15/03/2026";
        // With a 60-day window, 14/05/2026 is still due and 15/05/2026 is not; with 0 days, only
        // today and earlier are due.
        QTest::newRow("last day of the window") << Jd(kToday.addDays(60)) << 60 << true << "Expire le 14/05/2026";
        QTest::newRow("the day after the window") << Jd(kToday.addDays(61)) << 60 << false << "";
        QTest::newRow("no window, expires tomorrow") << Jd(kToday.addDays(1)) << 0 << false << "";
        QTest::newRow("no window, expires today") << Jd(kToday) << 0 << true << "Expire le 15/03/2026";
        QTest::newRow("no expiry") << "NULL" << 60 << false << "";
        // A quoted ISO text instead of Jd's form must still read as 01/04/2026, 17 days ahead,
        // inside the window.
        QTest::newRow("written as text by another program") << "'2026-04-01'" << 60 << true << "Expire le 01/04/2026";
    }
    void documentsDue()
    {
        QFETCH(QString, expiry);
        QFETCH(int, days);
        QFETCH(bool, due);
        QFETCH(QString, text);
        TDataModule1 dm;
        QVERIFY(NewLogbook(dm));
        dm.ExecuteDirect(
            QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_dateexpiration) VALUES (0, 'Licence', %1)")
                .arg(expiry));
        const std::vector<TDocumentEcheance> list = DocumentsAEcheance(dm, kToday, days);
        // One document per run, so "due" means exactly one returned row.
        QCOMPARE(list.size(), size_t(due ? 1 : 0));
        if (due) {
            QCOMPARE(list.front().Libelle, QStringLiteral("Licence"));
            QCOMPARE(EcheanceText(list.front().Expiration, kToday, days), text);
        }
    }

    // The soonest first, each with its weapon's name; the shooter's own has none.
    void documentsDueOrderAndWeapon()
    {
        TDataModule1 dm;
        QVERIFY(NewLogbook(dm));
        // Inserted out of date order (+30 days, -2, +3 years, +5), so only the query's sort can
        // give the expected order.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_dateexpiration) VALUES "
                                        "(2, 'Autorisation', %1), (0, 'Certificat médical', %2), "
                                        "(1, 'Autorisation', %3), (0, 'Assurance', %4)")
                             .arg(Jd(kToday.addDays(30)))
                             .arg(Jd(kToday.addDays(-2)))
                             .arg(Jd(kToday.addYears(3)))
                             .arg(Jd(kToday.addDays(5))));
        const std::vector<TDocumentEcheance> list = DocumentsAEcheance(dm, kToday, 60);
        // The three-year authorisation of weapon 1 lies beyond 60 days, leaving -2, +5 and +30 in
        // that order.
        QCOMPARE(list.size(), size_t(3));
        QCOMPARE(list[0].Libelle, QStringLiteral("Certificat médical"));
        QCOMPARE(list[0].IdArme, qint64(0));
        QVERIFY(list[0].Arme.isEmpty());
        QCOMPARE(list[1].Libelle, QStringLiteral("Assurance"));
        QCOMPARE(list[2].Arme, QStringLiteral("Glock - 17"));
        QCOMPARE(list[2].IdArme, qint64(2));
        QCOMPARE(list[2].Expiration, kToday.addDays(30));
        // A deleted weapon takes its papers with it.
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_ARMES WHERE F_idx = 2"));
        // Weapon 2's +30 document is no longer returned, leaving the shooter's two.
        QCOMPARE(DocumentsAEcheance(dm, kToday, 60).size(), size_t(2));
    }

    // One row per weapon: a second save replaces the first; empty fields stay empty (NULL price).
    void weaponIdentity()
    {
        TDataModule1 dm;
        QVERIFY(NewLogbook(dm));
        // A weapon with nothing saved still reads as a record carrying its key, empty and with no
        // lines.
        TArmeAdmin a = ReadArmeAdmin(dm, 1);
        QCOMPARE(a.IdArme, qint64(1));
        QVERIFY(a.IsEmpty());
        QVERIFY(ArmeAdminLines(a).isEmpty());
        a.NumeroSerie = QStringLiteral("T3X-45871");
        a.Categorie = QStringLiteral("C");
        a.Titre = QStringLiteral("Déclaration");
        a.NumeroTitre = QStringLiteral("2021-0042");
        a.DateTitre = QDate(2021, 6, 3);
        a.PrixAchat = 1289.9;
        a.Vendeur = QStringLiteral("Armurerie du Centre");
        QVERIFY(SaveArmeAdmin(dm, a, QString()));
        a.Vendeur = QStringLiteral("Armurerie du Nord");
        a.PrixAchat.reset();
        a.DateTitre = QDate();
        // This second save of weapon 1 must replace the first: the read below sees the new seller
        // and the cleared price and date.
        QVERIFY(SaveArmeAdmin(dm, a, QString()));
        const TArmeAdmin b = ReadArmeAdmin(dm, 1);
        QCOMPARE(b.NumeroSerie, a.NumeroSerie);
        QCOMPARE(b.Vendeur, QStringLiteral("Armurerie du Nord"));
        QVERIFY(!b.PrixAchat);
        QVERIFY(!b.DateTitre.isValid());
        // Nothing was saved for weapon 2, so weapon 1's record does not show through another key.
        QVERIFY(ReadArmeAdmin(dm, 2).IsEmpty());
        // Empty fields give no line: without price or date there are four, the title line joining
        // title and number.
        QCOMPARE(ArmeAdminLines(b),
                 QStringList({QStringLiteral("Numéro de série : T3X-45871"), QStringLiteral("Catégorie : C"),
                              QStringLiteral("Titre de détention : Déclaration n° 2021-0042"),
                              QStringLiteral("Vendeur : Armurerie du Nord")}));
        a.PrixAchat = 1289.9;
        a.DateTitre = QDate(2021, 6, 3);
        a.Titre.clear();
        QVERIFY(SaveArmeAdmin(dm, a, QString()));
        // mid(2, 2) picks the title and price lines: with no title the line starts at "n°" and
        // adds the date; 1289.9 shows with two decimals.
        QCOMPARE(ArmeAdminLines(ReadArmeAdmin(dm, 1)).mid(2, 2),
                 QStringList({QStringLiteral("Titre de détention : n° 2021-0042 du 03/06/2021"),
                              QStringLiteral("Prix d'achat : 1289,90 €")}));
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_ARMES WHERE F_idx = 1"));
        QVERIFY(ReadArmeAdmin(dm, 1).IsEmpty());
    }

    // A logbook opened without the tables (read-only) has no papers, and no error.
    void withoutTheTables()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("nu.db"));
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(!PapersTablesPresent(dm));
        // With the tables absent the queries return nothing instead of failing.
        QVERIFY(DocumentsAEcheance(dm, kToday, 60).empty());
        QVERIFY(ReadArmeAdmin(dm, 1).IsEmpty());
    }
};

QTEST_MAIN(TstPapers)
#include "tst_papers.moc"
