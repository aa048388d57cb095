/*
 * Tests the session import from CSV and the session export. Rows parses CSV text, guesses the
 * column mapping from its header and reads the rows. TSessionImport takes them through SetRows,
 * lists unknown names in Missing, sorts each row in Check into ready, duplicate or problem, and
 * writes the ready rows in Write. The tests cover name matching, duplicate detection, creating
 * missing names, an import that fails halfway, the export's line format, and an export-then-import
 * round trip on the sample logbook. Every logbook is a template copy in m_dir filled with
 * kCatalogues.
 */
#include "core/clock.h"
#include "core/csvimport.h"
#include "core/textfile.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/groups.h"
#include "data/sessionimport.h"
#include "testlogbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

namespace {

// Catalogues with names that differ from the file's only by case, accents and blanks.
const char *const kCatalogues =
    "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre) VALUES (1, 'Tikka', 'T3x TAC A1', '.308 Win'), "
    "(2, 'Anschütz', '1907', '.22 LR'), (3, 'Glock', '17', '9 mm'), (4, 'Glock', '17', '9 mm'), "
    "(5, 'Walther', '', '.22 LR');"
    "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Société de tir de l''Étang');"
    "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Carabine 50 m');"
    "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_prixunitaire) VALUES "
    "(1, 'Lapua', 'Scenar-L 155 gr', '.308 Win', 2.1);"
    "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES (1, 'Zeiss', 'V4 4-16x44');";

// Applies the mapping GuessMapping derives from the header as it stands, with no column chosen by
// hand.
std::vector<TImportRow> Rows(const QByteArray &csv)
{
    const TCsvTable t = ReadCsv(csv);
    return ReadImportRows(t, GuessMapping(t.Header));
}

// Every session as text, without its key and picture, in a fixed order.
QStringList Sessions(const QString &path)
{
    QStringList out;
    // Every session column but key and picture; 23 of them, the count the loop below reads.
    const QString sql = QStringLiteral(
        "SELECT F_date, F_idarme, F_idmunition, F_idstand, F_idepreuve, F_tirs, F_mds, F_idoptique, F_decuivrant, "
        "F_decarbonnant, F_cleanemds, F_entretien, F_meteo, F_temperature, F_vent, F_pressionatm, F_humidite, "
        "F_score, F_notes, F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, F_energie_moyenne FROM T_SESSIONS");
    TDataModule1 dm;
    dm.Connect(path, true);
    TSqlQuery &q = dm.SQLQuery1;
    q.SetSQL(sql);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int c = 0; c < 23; ++c)
            cells << (q.IsNull(c) ? QStringLiteral("NULL") : QString::number(q.AsReal(c), 'g', 17) + q.AsText(c));
        out << cells.join(QLatin1Char('|'));
    }
    q.Close();
    // Sorted, because source and target give their sessions different keys and so perhaps a
    // different order.
    out.sort();
    return out;
}

} // namespace

class TstSessionImport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the files (i1.db, i2.db, ...) so each test gets one of its own.
    int m_files = 0;

    QString NewLogbook(TDataModule1 &dm)
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("i%1.db").arg(++m_files));
        Exec(path, QString::fromUtf8(kCatalogues));
        // An empty path tells the caller the open failed; matching checks for it.
        if (!dm.OpenDatabaseFile(path))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PinFrenchLocale();
        // Fixes today's date for the whole run.
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // Names found whatever their case, accents and blanks; a name two entries bear, or none, is a
    // problem until created.
    void matching_data()
    {
        QTest::addColumn<QString>("catalogue"); // the file's column
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key"); // 0: a problem
        QTest::addColumn<QString>("text");
        // Blanks are trimmed and collapsed and case ignored. "Anschutz" matches "Anschütz", and
        // Walther, with an empty model, matches by brand alone. Glock 17 is both entry 3 and entry
        // 4, so its name stays a problem. The stand row uses a typographic apostrophe against the
        // catalogue's straight one.
        QTest::newRow("weapon as shown") << "Arme"
                                         << "Tikka - T3x TAC A1" << 1 << "Prête";
        QTest::newRow("weapon: case and blanks") << "Arme"
                                                 << "  TIKKA  -  t3x tac a1 " << 1 << "Prête";
        QTest::newRow("weapon: accents") << "Arme"
                                         << "Anschutz - 1907" << 2 << "Prête";
        QTest::newRow("weapon without model") << "Arme"
                                              << "Walther" << 5 << "Prête";
        QTest::newRow("two weapons of that name")
            << "Arme"
            << "glock - 17" << 0 << "Arme : plusieurs fiches portent le nom « glock - 17 »";
        QTest::newRow("unknown weapon") << "Arme"
                                        << "Sako - TRG 22" << 0
                                        << "Arme : « Sako - TRG 22 » n'existe pas dans le carnet";
        QTest::newRow("range: accents, apostrophe, case") << "Stand"
                                                          << "societe de tir de l’etang" << 1 << "Prête";
        QTest::newRow("event") << "Épreuve"
                               << "CARABINE 50 M" << 1 << "Prête";
        QTest::newRow("ammunition") << "Munition"
                                    << "lapua - scenar-l 155 GR" << 1 << "Prête";
        QTest::newRow("optic") << "Optique"
                               << "zeiss - v4 4-16X44" << 1 << "Prête";
        QTest::newRow("unknown optic") << "Optique"
                                       << "Vortex" << 0 << "Optique : « Vortex » n'existe pas dans le carnet";
    }
    void matching()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(QString, text);
        TDataModule1 dm;
        QVERIFY(!NewLogbook(dm).isEmpty());
        const bool weapon = catalogue == QLatin1String("Arme");
        // One-row file. For a catalogue other than the weapon, its column is appended and the
        // weapon is the known Tikka, so only the tested name can fail. Example for Stand:
        // "Date;Arme;Nombre de tirs;Stand" then "01/03/2026;Tikka - T3x TAC A1;20;societe de tir
        // de l’etang".
        const QString csv = QStringLiteral("Date;Arme;Nombre de tirs%1\n01/03/2026;%2;20%3\n")
                                .arg(weapon ? QString() : QLatin1Char(';') + catalogue,
                                     weapon ? name : QStringLiteral("Tikka - T3x TAC A1"),
                                     weapon ? QString() : QLatin1Char(';') + name);
        TSessionImport import(dm);
        import.SetRows(Rows(csv.toUtf8()));
        import.Check();
        // A single row, so the first check is its own.
        const TImportCheck &c = import.Checks().front();
        QCOMPARE(c.Text, text);
        QCOMPARE(c.Status == TImportStatus::Ready, key > 0);
        if (key > 0) {
            // Picks the key field of the catalogue under test; Épreuve falls to the last branch.
            const qint32 got = weapon                                   ? c.IdArme
                               : catalogue == QLatin1String("Stand")    ? c.IdStand
                               : catalogue == QLatin1String("Munition") ? c.IdMunition
                               : catalogue == QLatin1String("Optique")  ? c.IdOptique
                                                                        : c.IdEpreuve;
            QCOMPARE(got, key);
        }
    }

    // A session equals a stored one with the same weapon, day, shots and score; any difference
    // makes it new.
    void duplicates_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("duplicate");
        // Stored sessions: 02/03 with 20 shots and 95.5, 04/03 with 10 shots and score 0, 05/03 as
        // ISO text with 30 shots and 90. Scores compare as numbers, so "95.50" equals 95,5 and an
        // empty score equals a stored 0.
        QTest::newRow("same") << "02/03/2026;Tikka - T3x TAC A1;20;95,5" << true;
        QTest::newRow("same, ISO date and point") << "2026-03-02;tikka - t3x tac a1;20;95.50" << true;
        QTest::newRow("other day") << "03/03/2026;Tikka - T3x TAC A1;20;95,5" << false;
        QTest::newRow("other shots") << "02/03/2026;Tikka - T3x TAC A1;21;95,5" << false;
        QTest::newRow("other score") << "02/03/2026;Tikka - T3x TAC A1;20;95,4" << false;
        QTest::newRow("other weapon") << "02/03/2026;Anschütz - 1907;20;95,5" << false;
        QTest::newRow("no score against a stored 0") << "04/03/2026;Tikka - T3x TAC A1;10;" << true;
        QTest::newRow("stored as ISO text by another program") << "05/03/2026;Tikka - T3x TAC A1;30;90" << true;
    }
    void duplicates()
    {
        QFETCH(QString, line);
        QFETCH(bool, duplicate);
        TDataModule1 dm;
        const QString path = NewLogbook(dm);
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs, F_score) VALUES (1, ") +
                         Jd(QDate(2026, 3, 2)) + QStringLiteral(", 20, 95.5), (1, ") + Jd(QDate(2026, 3, 4)) +
                         QStringLiteral(", 10, 0), (1, '2026-03-05', 30, 90)"));
        // Commits the three stored sessions so the count by path below starts from 3.
        dm.Commit();
        TSessionImport import(dm);
        import.SetRows(Rows(("Date;Arme;Nombre de tirs;Score\n" + line + "\n").toUtf8()));
        import.Check();
        QCOMPARE(import.Checks().front().Status, duplicate ? TImportStatus::Duplicate : TImportStatus::Ready);
        // Write returns how many sessions it wrote: 0 for a duplicate, 1 otherwise.
        QCOMPARE(import.Write(), duplicate ? 0 : 1);
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_SESSIONS"), duplicate ? 3 : 4);
    }

    // Missing names are listed once with their rows; a weapon or ammunition is created only with
    // its calibre, and only when a ready row uses it.
    void creatingMissingNames()
    {
        TDataModule1 dm;
        const QString path = NewLogbook(dm);
        TSessionImport import(dm);
        import.SetRows(Rows("Date;Arme;Nombre de tirs;Munition;Stand\n"
                            "01/03/2026;Sako - TRG 22;20;RWS - R50;Club\n"
                            "02/03/2026;SAKO - trg 22;30;;club\n"
                            "03/03/2026;Sako - TRG 22;;;Autre\n"));
        // Missing is filled by SetRows alone, before any Check. Differing case still counts as one
        // name: "SAKO - trg 22" joins "Sako - TRG 22" for 3 rows, and "club" joins "Club" for 2.
        std::vector<TImportMissing> &missing = import.Missing();
        QCOMPARE(missing.size(), size_t(4));
        QCOMPARE(missing[0].Name, QStringLiteral("Sako - TRG 22"));
        QCOMPARE(missing[0].Rows, 3);
        // A weapon needs a calibre before it can be created; a stand does not.
        QVERIFY(missing[0].NeedsCalibre());
        QCOMPARE(missing[1].Name, QStringLiteral("Club")); // in the order the file meets them
        QCOMPARE(missing[1].Rows, 2);
        QVERIFY(!missing[1].NeedsCalibre());
        QCOMPARE(missing[2].Name, QStringLiteral("RWS - R50"));
        QCOMPARE(missing[3].Name, QStringLiteral("Autre")); // used only by a row with a problem

        // Setting Create is not enough: row 1's weapon and ammunition still lack a calibre, and
        // Check gives that as the row's text.
        for (TImportMissing &m : missing)
            m.Create = true;
        import.Check();
        QCOMPARE(import.Checks()[0].Text, QStringLiteral("Arme : « Sako - TRG 22 » sera créée si vous donnez son "
                                                         "calibre ; Munition : « RWS - R50 » sera créée si vous "
                                                         "donnez son calibre"));
        // Given with blanks around it; the stored calibre below is trimmed.
        missing[0].Calibre = QStringLiteral(" 6.5 Creedmoor ");
        missing[2].Calibre = QStringLiteral(".22 LR");
        import.Check();
        QCOMPARE(import.Checks()[0].Text, QStringLiteral("Prête (à créer : arme, stand, munition)"));
        // Rows 1 and 2 are ready; row 3 stays a problem.
        QCOMPARE(import.Count(TImportStatus::Ready), 2);
        QCOMPARE(import.Count(TImportStatus::Problem), 1);

        QCOMPARE(import.Write(), 2);
        // The created weapon's name is split at " - " into brand and model.
        QCOMPARE(ScalarText(path, "SELECT F_marque || '|' || F_modele || '|' || F_calibre FROM T_ARMES WHERE F_idx = "
                                  "(SELECT MAX(F_idx) FROM T_ARMES)"),
                 QStringLiteral("Sako|TRG 22|6.5 Creedmoor"));
        QCOMPARE(ScalarText(path, "SELECT F_fabriquant || '|' || F_reference || '|' || F_calibre FROM T_MUNITIONS "
                                  "WHERE F_idx = 2"),
                 QStringLiteral("RWS|R50|.22 LR"));
        // Autre, wanted only by the problem row, is not created even with Create set.
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_STANDS WHERE F_name = 'Autre'"), 0);
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_SESSIONS S JOIN T_ARMES A ON A.F_idx = S.F_idarme JOIN "
                                 "T_STANDS ST ON ST.F_idx = S.F_idstand WHERE A.F_marque = 'Sako' AND ST.F_name = "
                                 "'Club'"),
                 2);
        // The row with an empty ammunition cell is stored with F_idmunition -1.
        QCOMPARE(ScalarInt(path, "SELECT F_idmunition FROM T_SESSIONS WHERE F_tirs = 30"), -1);
    }

    // A failure in the middle (here a trigger of another program refusing the second session)
    // leaves the logbook as it was: no session, no created name.
    void allOrNothing()
    {
        TDataModule1 dm;
        const QString path = NewLogbook(dm);
        // Refuses only 999 shots, which the second row carries, so the first row and a created
        // weapon come before the failure.
        dm.ExecuteDirect(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE INSERT ON T_SESSIONS WHEN NEW.F_tirs = 999 "
                                        "BEGIN SELECT RAISE(ABORT, 'refusée'); END"));
        dm.Commit();
        const QString before = Dump(path);
        TSessionImport import(dm);
        import.SetRows(Rows("Date;Arme;Nombre de tirs\n01/03/2026;Nouvelle - Arme;20\n02/03/2026;Tikka - T3x TAC "
                            "A1;999\n03/03/2026;Tikka - T3x TAC A1;10\n"));
        import.Missing()[0].Create = true;
        import.Missing()[0].Calibre = QStringLiteral(".30-06");
        import.Check();
        // All three pass Check, row 1 needing the weapon to create; the trigger only acts at
        // Write.
        QCOMPARE(import.Count(TImportStatus::Ready), 3);
        bool thrown = false;
        // Write must throw TDbError carrying the trigger's message rather than return a count.
        try {
            import.Write();
        } catch (const TDbError &e) {
            thrown = true;
            QVERIFY2(e.Message().contains(QStringLiteral("refusée")), qPrintable(e.Message()));
        }
        QVERIFY(thrown);
        // After the throw no transaction may remain open on the module.
        QVERIFY(!dm.TransactionActive());
        // Disconnects before dumping, so the dump reads the file as it stands on disk.
        dm.Disconnect();
        // Same dump: row 1's session and the created weapon were both undone.
        QCOMPARE(Dump(path), before);
    }

    // The export's lines: the header, the names as the windows show them, the cost as the main
    // window computes it, the best group, and fields with the separator, quotes or line breaks
    // quoted.
    void exportLines()
    {
        TDataModule1 dm;
        NewLogbook(dm);
        // Creates X_GROUPES, which the group rows below need.
        QVERIFY(EnsureExtensions(dm));
        // Météo holds the separator, and the notes hold double quotes and a CR LF, so three
        // quoting cases are covered.
        dm.ExecuteDirect(
            QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idmunition, F_idstand, F_idepreuve, "
                           "F_idoptique, F_tirs, F_mds, F_score, F_meteo, F_temperature, F_vent, F_pressionatm, "
                           "F_humidite, F_vitesse_moyenne, F_vitesse_sd, F_decuivrant, F_entretien, F_notes) VALUES "
                           "(7, 1, ") +
            Jd(QDate(2026, 3, 2)) +
            QStringLiteral(", 1, 1, 1, 1, 20, 1, 95.5, 'Beau; venté', -2.5, 3.25, 1013, 60, 870.4, 0, 1, 1, "
                           "'Bien \"groupé\".' || char(13, 10) || 'Suite')"));
        // 29.0888 at 100 is one minute of angle for millimetres at metres, so the best group shows
        // 1,00; the 40 group is larger.
        dm.ExecuteDirect(QStringLiteral("INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille) VALUES (7, "
                                        "100, 5, 29.0888), (7, 100, 5, 40)"));
        const QStringList lines = SessionExport::Lines(dm);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Date;Arme;Stand;Épreuve;Munition;Optique;Nombre de tirs;MDS;Score;Météo;"
                                          "Température (°C);Vent (m/s);Pression (hPa);Humidité (%);Vitesse moyenne;"
                                          "Vitesse écart type (SD);Vitesse écart maximal (ES);Énergie moyenne;Coût;"
                                          "Décuivrant;Décarbonant;Nettoyage MDS;Grand entretien;Meilleur groupe "
                                          "(MOA);Notes"));
        // Trace: F_mds 1 gives x, the cost 42 is 20 shots × 2.1, and the cleaning flags give x.
        // Empty columns stay empty. Numbers use a decimal comma. Fields holding ";", quotes or a
        // line break are wrapped in quotes, with inner quotes doubled and CR LF kept.
        QCOMPARE(lines[1], QStringLiteral("02/03/2026;Tikka - T3x TAC A1;Société de tir de l'Étang;Carabine 50 m;"
                                          "Lapua - Scenar-L 155 gr;Zeiss - V4 4-16x44;20;x;95,5;\"Beau; venté\";"
                                          "-2,5;3,25;1013;60;870,4;0;;;42;x;;;x;1,00;\"Bien \"\"groupé\"\".\r\n"
                                          "Suite\""));
    }

    // The sample logbook exported, then imported into the same logbook emptied of its sessions:
    // every session comes back field for field but its key and picture.
    void roundTripOnTheSample()
    {
        const QString sample = ScriptsDir() + QStringLiteral("/Exemple-Tavelrix.db");
        QVERIFY(QFile::exists(sample));
        const QString source = m_dir.filePath(QStringLiteral("source.db"));
        const QString target = m_dir.filePath(QStringLiteral("cible.db"));
        QVERIFY(QFile::copy(sample, source));
        QVERIFY(QFile::copy(sample, target));
        // Makes both copies writable by the owner, whatever permissions the copy left them.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        // The target keeps its catalogues, so every imported name resolves with nothing missing.
        Exec(target, "DELETE FROM T_SESSIONS");
        const QStringList expected = Sessions(source);
        // More than 100 sessions, so the round trip covers the sample broadly.
        QVERIFY(expected.size() > 100);

        const QString csv = m_dir.filePath(QStringLiteral("Toutes les sessions.csv"));
        {
            TDataModule1 dm;
            QVERIFY(dm.OpenDatabaseFile(source));
            // The block closes the source's module before the file is read back.
            QVERIFY(SaveTextLines(csv, SessionExport::Lines(dm), true));
        }
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TCsvTable table = ReadCsv(file.readAll());
        const TImportMapping mapping = GuessMapping(table.Header);
        // An empty text means every exported column mapped to a field.
        QCOMPARE(MappingProblem(mapping), QString());
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(target));
        TSessionImport import(dm);
        import.SetRows(ReadImportRows(table, mapping));
        QVERIFY(import.Missing().empty());
        import.Check();
        QCOMPARE(import.Count(TImportStatus::Ready), int(expected.size()));
        QCOMPARE(import.Write(), int(expected.size()));
        dm.Disconnect();
        const QStringList got = Sessions(target);
        // Compares pairwise before the sizes, so a failure names the first differing session.
        for (int i = 0; i < expected.size() && i < got.size(); ++i)
            QCOMPARE(got[i], expected[i]);
        QCOMPARE(got.size(), expected.size());

        // Imported again, every row is a stored session and nothing is written.
        QVERIFY(dm.OpenDatabaseFile(target));
        TSessionImport again(dm);
        again.SetRows(ReadImportRows(table, mapping));
        again.Check();
        // Every row now matches a stored session, so nothing is written.
        QCOMPARE(again.Count(TImportStatus::Duplicate), int(expected.size()));
        QCOMPARE(again.Write(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSessionImport)
#include "tst_sessionimport.moc"
