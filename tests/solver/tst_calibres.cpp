/*
 * Checks the calibre table and its two lookups with Qt Test. The first test walks a list of
 * diameter groups that must cover rows 1 to 166 with no gap or overlap, and checks every row's
 * diameter and the names at both ends of each group. The second test checks that CalibreNames
 * returns the table's names in order, with no blanks around any name and no two names that differ
 * only by case. The last test checks that TrouverCalibre and DiametreCalibre agree on each input:
 * whole names, outer blanks ignored, ASCII case folded, and both outputs reset to an empty name
 * and zero when no row matches.
 */
#include "solver/ucalibres.h"

#include <QSet>
#include <QTest>

// Each test reads the table through the same free functions, so the tests can run in any order.
class TstCalibres : public QObject
{
    Q_OBJECT
private slots:
    // Rows are checked by groups of one diameter: every row's diameter, and the names at both
    // ends of each group, so a row slipped into the wrong group or a shifted row shows up.
    void groupsOfDiameters_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("diametre");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        // Row ranges are 1-based and inclusive. A group of one row has the same number twice and
        // the same name at both ends.
        const struct {
            int first, last;
            double d;
            const char *a, *b;
        } groups[] = {
            {1, 1, 4, "4 mm Flobert", "4 mm Flobert"},
            {2, 2, 4.5, "4.5 mm Diabolo", "4.5 mm Diabolo"},
            {3, 3, 5.08, "5.0 mm Diabolo", "5.0 mm Diabolo"},
            {4, 4, 5.5, "5.5 mm Diabolo", "5.5 mm Diabolo"},
            {5, 5, 6.35, "6.35 mm Diabolo", "6.35 mm Diabolo"},
            {6, 6, 9, "9 mm Big Bore Diabolo", "9 mm Big Bore Diabolo"},
            {7, 12, 4.37, ".17 HM2", ".17 WSM"},
            {13, 13, 5.18, ".204 Ruger", ".204 Ruger"},
            {14, 30, 5.69, ".22 Short", ".22-250 Remington"},
            {31, 39, 6.17, ".243 Winchester", ".240 Weatherby Magnum"},
            {40, 40, 6.35, ".25 ACP", ".25 ACP"},
            {41, 44, 6.53, ".250 Savage", ".257 Weatherby Magnum"},
            {45, 53, 6.71, "6.5 Creedmoor", "6.5X50 Arisaka"},
            {54, 54, 6.8, "6.5X52 Carcano", "6.5X52 Carcano"},
            {55, 59, 7.04, ".270 Winchester", "6.8 Western"},
            {60, 70, 7.21, "7 mm-08 Remington", ".28 Nosler"},
            {71, 89, 7.82, ".30 Carbine", "7.62X39"},
            {90, 90, 7.92, "7.62X54R", "7.62X54R"},
            {91, 91, 7.85, "7.5X54 French", "7.5X54 French"},
            {92, 92, 7.82, "7.5X55 Swiss", "7.5X55 Swiss"},
            {93, 95, 7.92, "7.65X53 Argentine", ".303 Sporting"},
            {96, 96, 7.94, ".32 ACP", ".32 ACP"},
            {97, 97, 7.87, ".32-20 Winchester", ".32-20 Winchester"},
            {98, 99, 7.94, ".327 Federal Magnum", ".32 H&R Magnum"},
            {100, 100, 8.3, "8X50R Lebel", "8X50R Lebel"},
            {101, 105, 8.2, "8X56R Mannlicher", "8 mm Remington Magnum"},
            {106, 111, 8.59, ".338 Federal", ".338 Edge"},
            {112, 116, 9.07, ".35 Remington", ".358 Norma Magnum"},
            {117, 117, 9.1, ".36 Poudre Noire", ".36 Poudre Noire"},
            {118, 118, 9.27, "9X18 Makarov", "9X18 Makarov"},
            {119, 124, 9.02, "9X19 Parabellum", ".38 Super"},
            {125, 127, 9.07, ".357 Magnum", ".38 Special wad-cutter"},
            {128, 131, 9.53, ".375 Winchester", ".375 Remington Ultra Magnum"},
            {132, 133, 10.17, ".40 S&W", "10 mm Auto"},
            {134, 134, 10.41, ".41 Magnum", ".41 Magnum"},
            {135, 137, 10.57, ".416 Rigby", ".416 Weatherby Magnum"},
            {138, 138, 10.92, ".44-40 Winchester", ".44-40 Winchester"},
            {139, 139, 10.16, ".38-40 Winchester", ".38-40 Winchester"},
            {140, 143, 10.92, ".44 Special", ".44 Poudre Noire"},
            {144, 144, 11.45, ".45 ACP", ".45 ACP"},
            {145, 146, 11.48, ".45 Colt", ".45 Schofield"},
            {147, 147, 11.45, ".45 Winchester Magnum", ".45 Winchester Magnum"},
            {148, 148, 11, "11MM73 Gras", "11MM73 Gras"},
            {149, 152, 11.63, ".450 Bushmaster", ".458 Lott"},
            {153, 154, 11.53, ".454 Casull", ".460 S&W Magnum"},
            {155, 155, 12.14, ".470 Nitro Express", ".470 Nitro Express"},
            {156, 156, 12.07, ".475 Linebaugh", ".475 Linebaugh"},
            {157, 157, 12.19, ".480 Ruger", ".480 Ruger"},
            {158, 159, 12.7, ".50 Action Express", ".500 S&W Magnum"},
            {160, 160, 12.9, ".500 Nitro Express", ".500 Nitro Express"},
            {161, 161, 12.95, ".50 BMG", ".50 BMG"},
            {162, 162, 10.41, ".410 Bore", ".410 Bore"},
            {163, 163, 13.97, "28 Gauge", "28 Gauge"},
            {164, 164, 15.63, "20 Gauge", "20 Gauge"},
            {165, 165, 16.84, "16 Gauge", "16 Gauge"},
            {166, 166, 18.53, "12 Gauge", "12 Gauge"},
        };
        // Holds the row the next group must start on. After {7, 12}, it is 13, so the group that
        // follows must begin at 13.
        int expectedFirst = 1;
        for (const auto &g : groups) {
            // The groups must tile the whole table, or a missing group would go unnoticed.
            QCOMPARE(g.first, expectedFirst);
            expectedFirst = g.last + 1;
            QTest::addRow("rows %d-%d", g.first, g.last)
                << g.first << g.last << g.d << QString::fromLatin1(g.a) << QString::fromLatin1(g.b);
        }
        // The last group ends at 166, which leaves 167 here. Any other value means the groups stop
        // short of the table or run past it.
        QCOMPARE(expectedFirst, 167);
    }

    void groupsOfDiameters()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(double, diametre);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        // The size is checked before any indexing, so a shorter table fails on the count and does
        // not read past its end.
        const auto &table = TableCalibres();
        QCOMPARE(int(table.size()), 166);
        for (int row = first; row <= last; ++row)
            QCOMPARE(table[row - 1].Diametre, diametre);
        QCOMPARE(table[first - 1].Name, firstName);
        QCOMPARE(table[last - 1].Name, lastName);
    }

    void namesAreUniqueAndListedInOrder()
    {
        // The list must match the table in length, in its two ends, and name by name at each
        // index.
        const QStringList names = CalibreNames();
        QCOMPARE(names.size(), 166);
        QCOMPARE(names.constFirst(), QStringLiteral("4 mm Flobert"));
        QCOMPARE(names.constLast(), QStringLiteral("12 Gauge"));
        QSet<QString> folded;
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(names[i], TableCalibres()[i].Name);
            // trimmed() removes the blanks at both ends. A stored name that had any would differ
            // here, and the message prints that name.
            QVERIFY2(names[i] == names[i].trimmed(), qPrintable(names[i]));
            // A name that differed from another only by case could never be found by lookup.
            folded.insert(names[i].toUpper());
        }
        // Each name adds one entry unless its upper-case form is already in the set, so 166
        // entries means no two names collide.
        QCOMPARE(folded.size(), 166);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("diametre");
        // The row column holds the table's own spelling. A match therefore returns the stored
        // name, not the text that was typed.
        QTest::newRow("blanks and lower case") << " .308 winchester  " << true << ".308 Winchester" << 7.82;
        QTest::newRow("exact") << ".22 LR" << true << ".22 LR" << 5.69;
        QTest::newRow("tab and line end") << "\t12 gauge\r\n" << true << "12 Gauge" << 18.53;
        QTest::newRow("first row") << "4 MM FLOBERT" << true << "4 mm Flobert" << 4.0;
        QTest::newRow("punctuation kept") << ".32 h&r magnum" << true << ".32 H&R Magnum" << 7.94;
        QTest::newRow("same diameter, other row") << ".25 acp" << true << ".25 ACP" << 6.35;
        // Only the blanks at the ends are dropped. A doubled inner blank makes the name differ
        // from every row.
        QTest::newRow("inner blanks count") << ".308  Winchester" << false << "" << 0.0;
        // A name matches only as a whole, so a start shared by several rows finds nothing.
        QTest::newRow("prefix only") << ".308" << false << "" << 0.0;
        QTest::newRow("unknown") << "Calibre inconnu" << false << "" << 0.0;
        QTest::newRow("empty") << "" << false << "" << 0.0;
        QTest::newRow("blanks only") << "   " << false << "" << 0.0;
        // Only a-z is folded: the long s folds to "s" under Unicode rules, not here.
        QTest::newRow("non-ASCII look-alike") << QStringLiteral(".22 \u017Fhort") << false << "" << 0.0;
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, row);
        QFETCH(double, diametre);
        // The record starts with values that are in no row. On failure the test expects an empty
        // name and 0.0, so a lookup that left the record unchanged would fail.
        TCalibre c{QStringLiteral("précédent"), 99.0};
        QCOMPARE(TrouverCalibre(name, c), found);
        QCOMPARE(c.Name, row);
        QCOMPARE(c.Diametre, diametre);
        // The same holds for the diameter: it starts at -1 and must come back as 0.0 when no row
        // matches.
        double d = -1;
        QCOMPARE(DiametreCalibre(name, d), found);
        QCOMPARE(d, diametre);
    }
};

// The class is declared in this .cpp file, so the moc output included below supplies its Q_OBJECT
// code. QTEST_MAIN adds the main function that runs every private slot.
QTEST_MAIN(TstCalibres)
#include "tst_calibres.moc"
