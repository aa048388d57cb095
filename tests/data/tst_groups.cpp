/*
 * Checks the group measurements of a session and the pictures of a session, on copies of the
 * template logbook in a temporary directory. Pure functions are tested from data rows: the
 * size-to-angle conversions and the parsing of one grid row into a TGroupe or a French refusal.
 * The storage tests build a logbook with NewLogbook, then write through ReplaceOfSession inside a
 * transaction they open and commit. They read back through OfSession and the best-MOA queries,
 * then delete a session with plain SQL to see its rows go. Each storage test has a twin built
 * without extensions, where Available is false and the reads return nothing or only F_image.
 */
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/groups.h"
#include "data/sessionphotos.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

class TstGroups : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the logbook files, so each NewLogbook call writes a fresh g1.db, g2.db and so on in
    // the one temporary directory.
    int m_files = 0;

    // A logbook with its extensions, two weapons and three sessions (1 and 2 of weapon 1, 3 of 2).
    QString NewLogbook(TDataModule1 &dm, bool extensions = true)
    {
        const QString path = OpenTemplateCopy(dm, m_dir.path(), QStringLiteral("g%1.db").arg(++m_files), extensions);
        // An empty path means the copy could not be opened; callers check isEmpty before using dm.
        if (path.isEmpty())
            return QString();
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x'), "
                                        "(2, 'CZ', '457')"));
        // Sessions 1 and 2 belong to weapon 1 and session 3 to weapon 2, which BestMoaBySession's
        // weapon filter relies on in storeAndBest.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_date, F_idarme, F_tirs) VALUES "
                                        "(1, 2461000, 1, 20), (2, 2461010, 1, 30), (3, 2461020, 2, 50)"));
        return path;
    }

    // Builds a group with only the fields the angle needs; offsets and notes stay unset, and tirs
    // defaults to 5.
    static TGroupe Groupe(double distance, double taille, int tirs = 5)
    {
        TGroupe g;
        g.Distance = distance;
        g.Taille = taille;
        g.Tirs = tirs;
        return g;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PinFrenchLocale();
    }

    // The true angle: close to the small-angle rule at short range, and it keeps the size's sign
    // rules at the edges.
    void angles_data()
    {
        QTest::addColumn<double>("taille");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("moa"); // < 0: nothing
        QTest::addColumn<double>("mrad");
        // The expected values follow 2·atan(taille / (2·distance)), with taille in mm and distance
        // in m. For example, 29.0888 mm at 100 m gives 0.000290888 rad, which is 1 MOA and
        // 0.290888 mrad.
        QTest::newRow("1 MOA at 100 m") << 29.0888 << 100.0 << 1.0 << 0.290888;
        QTest::newRow("1 MRAD at 100 m") << 100.0 << 100.0 << 3.437747 << 1.0;
        QTest::newRow("50 mm at 50 m") << 50.0 << 50.0 << 3.437747 << 1.0;
        // Here the small-angle rule would give 100 mrad, but 2·atan(1000 / 20000) is 99.916791
        // mrad, which is 343.488627 MOA.
        QTest::newRow("1 m at 10 m: the true angle") << 1000.0 << 10.0 << 343.488627 << 99.916791;
        // A size of zero is a real group, reading 0 rather than nothing; only a zero distance or a
        // negative size gives no value.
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
        // A negative expected value stands for "no value", so each has_value is compared to that
        // sign.
        QCOMPARE(a.has_value(), moa >= 0);
        QCOMPARE(m.has_value(), mrad >= 0);
        // The rows give both angles or neither, so m is read only when a has a value.
        if (a) {
            QVERIFY2(std::abs(*a - moa) < 1e-4, qPrintable(QString::number(*a, 'f', 6)));
            QVERIFY2(std::abs(*m - mrad) < 1e-4, qPrintable(QString::number(*m, 'f', 6)));
        }
    }

    // What the session editor's grid accepts: both separators, signed offsets, the limits, and a
    // French message naming the field for each refusal.
    void groupInput_data()
    {
        QTest::addColumn<QStringList>("cells"); // distance, shots, size, up, right, notes
        QTest::addColumn<QString>("error");     // empty: read
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("tirs");
        QTest::addColumn<double>("taille");
        QTest::addColumn<QString>("haut"); // "" when none
        QTest::addColumn<QString>("droite");
        const QString none;
        QTest::newRow("comma") << QStringList{"100", "5", "18,5", "", "", " à froid "} << none << 100.0 << 5 << 18.5
                               << ""
                               << "";
        QTest::newRow("point and blanks")
            << QStringList{" 91.44 ", " 10 ", "25.4", "", "", ""} << none << 91.44 << 10 << 25.4 << ""
            << "";
        QTest::newRow("signed offsets") << QStringList{"300", "3", "0", "-12,5", "+7", ""} << none << 300.0 << 3 << 0.0
                                        << "-12.5"
                                        << "7";
        // The test expects "-0" to be read as a value that prints as "0", not as an empty offset
        // and not as "-0".
        QTest::newRow("zero offset, no minus")
            << QStringList{"50", "5", "10", "-0", "0", ""} << none << 50.0 << 5 << 10.0 << "0"
            << "0";
        // Each bound is accepted as typed; the refused rows just past them ("3000,1", "-10000,5")
        // show that the limits are inclusive.
        QTest::newRow("limits") << QStringList{"3000", "1000", "10000", "-10000", "10000", ""} << none << 3000.0 << 1000
                                << 10000.0 << "-10000"
                                << "10000";
        // Refused rows carry zeros for the read fields, which groupInput never fetches once g is
        // empty.
        const auto refused = [](const char *name, QStringList cells, const char *error) {
            QTest::newRow(name) << cells << QString::fromUtf8(error) << 0.0 << 0 << 0.0 << ""
                                << "";
        };
        refused("no distance", {"", "5", "18", "", "", "x"}, "la distance (m) est obligatoire.");
        refused("zero distance", {"0", "5", "18", "", "", ""},
                "la distance doit être un nombre de mètres supérieur à 0 et d'au plus 3000 (ex. : 100).");
        refused("distance too far", {"3000,1", "5", "18", "", "", ""},
                "la distance doit être un nombre de mètres supérieur à 0 et d'au plus 3000 (ex. : 100).");
        refused("distance in words", {"cent", "5", "18", "", "", ""},
                "la distance doit être un nombre de mètres supérieur à 0 et d'au plus 3000 (ex. : 100).");
        refused("no shots", {"100", " ", "18", "", "", ""}, "le nombre de tirs est obligatoire.");
        refused("shots not whole", {"100", "5,5", "18", "", "", ""},
                "le nombre de tirs doit être un nombre entier de 1 à 1000 (ex. : 5).");
        refused("no shot", {"100", "0", "18", "", "", ""},
                "le nombre de tirs doit être un nombre entier de 1 à 1000 (ex. : 5).");
        refused("no size", {"100", "5", "", "3", "", ""}, "la taille du groupe (mm) est obligatoire.");
        refused("negative size", {"100", "5", "-1", "", "", ""},
                "la taille du groupe doit être un nombre de millimètres de 0 à 10000 (ex. : 18,5).");
        refused("two separators", {"100", "5", "1,2,3", "", "", ""},
                "la taille du groupe doit être un nombre de millimètres de 0 à 10000 (ex. : 18,5).");
        refused("up offset", {"100", "5", "18", "haut", "", ""},
                "le décalage vers le haut doit être un nombre de millimètres de -10000 à 10000, négatif vers le bas "
                "(ex. : -12,5), ou rester vide.");
        refused("right offset too far", {"100", "5", "18", "", "-10000,5", ""},
                "le décalage vers la droite doit être un nombre de millimètres de -10000 à 10000, négatif vers la "
                "gauche (ex. : 7), ou rester vide.");
        refused("not a number", {"100", "5", "nan", "", "", ""},
                "la taille du groupe doit être un nombre de millimètres de 0 à 10000 (ex. : 18,5).");
    }
    void groupInput()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, error);
        TGroupeSaisie s{cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
        // Every row has at least one non-blank cell, so the reader is never handed a row the grid
        // would skip as empty.
        QVERIFY(!s.IsEmpty());
        // The preset text proves that ReadGroupeSaisie overwrites the message, clearing it on
        // success, rather than leaving it untouched.
        QString said = QStringLiteral("not cleared");
        const std::optional<TGroupe> g = ReadGroupeSaisie(s, said);
        QCOMPARE(said, error);
        QCOMPARE(g.has_value(), error.isEmpty());
        if (!g)
            return;
        QFETCH(double, distance);
        QFETCH(int, tirs);
        QFETCH(double, taille);
        QFETCH(QString, haut);
        QFETCH(QString, droite);
        QCOMPARE(g->Distance, distance);
        QCOMPARE(g->Tirs, tirs);
        QCOMPARE(g->Taille, taille);
        // Turns an optional offset into text, so an absent offset compares as "" and a present one
        // as QString::number prints it.
        const auto text = [](const std::optional<double> &v) { return v ? QString::number(*v) : QString(); };
        QCOMPARE(text(g->DecalageHaut), haut);
        QCOMPARE(text(g->DecalageDroite), droite);
        QCOMPARE(g->Notes, cells[5].trimmed());
        QVERIFY(TGroupeSaisie{}.IsEmpty());
    }

    // The first picture is F_image; its caption is kept only while F_image still names it; the
    // others come in their order, and go with the session.
    void sessionPictures()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        QVERIFY(SessionPhotos::Available(dm));
        const std::vector<TPhotoSeance> photos = {{QStringLiteral("a.jpg"), QStringLiteral("Premier groupe")},
                                                  {QStringLiteral("b.jpg"), QString()},
                                                  {QStringLiteral("c.jpg"), QStringLiteral("Dernier")}};
        dm.StartTransaction();
        SessionPhotos::ReplaceOfSession(dm, 1, photos);
        SessionPhotos::ReplaceOfSession(dm, 2, {{QStringLiteral("seule.jpg"), QString()}});
        dm.Commit();
        // Reading with the same F_image, "a.jpg", gives back all three photos, the caption of the
        // first included.
        QCOMPARE(SessionPhotos::OfSession(dm, 1, QStringLiteral("a.jpg")), photos);
        // A first picture without caption needs no row.
        QCOMPARE(ScalarInt(dm.DatabaseName(), QStringLiteral("SELECT COUNT(*) FROM X_PHOTOS_SESSIONS WHERE "
                                                             "F_idsession = 2")),
                 qint64(0));
        // Session 1 stores rank 0 too, because its first picture has a caption to keep.
        QCOMPARE(ScalarText(dm.DatabaseName(), QStringLiteral("SELECT group_concat(F_rang || F_image, ' ') FROM "
                                                              "(SELECT * FROM X_PHOTOS_SESSIONS WHERE F_idsession = 1 "
                                                              "ORDER BY F_rang)")),
                 QStringLiteral("0a.jpg 1b.jpg 2c.jpg"));

        // Another program put another picture in F_image: the old caption is not its own.
        std::vector<TPhotoSeance> changed = photos;
        changed[0] = {QStringLiteral("autre.jpg"), QString()};
        // The name passed is trimmed before it is compared and returned, and the stored caption of
        // rank 0 is dropped because the names differ.
        QCOMPARE(SessionPhotos::OfSession(dm, 1, QStringLiteral(" autre.jpg ")), changed);
        // ... or emptied it: the others are still the session's.
        QCOMPARE(SessionPhotos::OfSession(dm, 1, QString()), (std::vector<TPhotoSeance>{photos[1], photos[2]}));

        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = 1"));
        // Deleting the session through plain SQL also removes its picture rows, all of which
        // belong to session 1, so the count drops to zero.
        QCOMPARE(ScalarInt(dm.DatabaseName(), QStringLiteral("SELECT COUNT(*) FROM X_PHOTOS_SESSIONS")), qint64(0));
    }

    void sessionPicturesWithoutTheTable()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm, false).isEmpty());
        QVERIFY(!SessionPhotos::Available(dm));
        // Without the table, the session's pictures are just F_image with no caption, and nothing
        // when F_image is empty.
        QCOMPARE(SessionPhotos::OfSession(dm, 1, QStringLiteral("a.jpg")),
                 (std::vector<TPhotoSeance>{{QStringLiteral("a.jpg"), QString()}}));
        QVERIFY(SessionPhotos::OfSession(dm, 1, QString()).empty());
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
        // 40 mm at 200 m is 0.0002 rad, about 0.69 MOA, against about 1.03 MOA for a's 30 mm at
        // 100 m; the smaller angle is the best.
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
        // BestMoa works on groups already read and takes the smallest GroupeMoa among them.
        QVERIFY(std::abs(*Groups::BestMoa(read) - *GroupeMoa(40, 200)) < 1e-12);

        // Filtered to weapon 1, the result holds sessions 1 and 2 only; session 3 belongs to
        // weapon 2.
        const QHash<qint32, double> weapon1 = Groups::BestMoaBySession(dm, 1);
        QCOMPARE(weapon1.size(), 2);
        QVERIFY(std::abs(weapon1.value(1) - *GroupeMoa(40, 200)) < 1e-12);
        QVERIFY(!weapon1.contains(3));
        QCOMPARE(Groups::BestMoaBySession(dm).size(), 3);

        dm.StartTransaction();
        // Replacing session 1 swaps its whole list for one group and leaves session 2's group
        // untouched.
        Groups::ReplaceOfSession(dm, 1, {Groupe(25, 8)});
        dm.Commit();
        QCOMPARE(Groups::OfSession(dm, 1).size(), size_t(1));
        QCOMPARE(Groups::OfSession(dm, 2).size(), size_t(1));

        // The groups of session 2 go with it while session 3's stay, whatever deletes the session
        // row.
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = 2"));
        QVERIFY(Groups::OfSession(dm, 2).empty());
        QCOMPARE(Groups::OfSession(dm, 3).size(), size_t(1));
        // An empty list has no best angle.
        QVERIFY(!Groups::BestMoa({}));
    }

    // A logbook without the table (opened read-only, say) has no groups, and no error.
    void withoutTheTable()
    {
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm, false).isEmpty());
        // Reading from a logbook without the table raises no error: it returns an empty list and
        // an empty hash.
        QVERIFY(!Groups::Available(dm));
        QVERIFY(Groups::OfSession(dm, 1).empty());
        QVERIFY(Groups::BestMoaBySession(dm, 1).isEmpty());
    }
};

QTEST_MAIN(TstGroups)
#include "tst_groups.moc"
