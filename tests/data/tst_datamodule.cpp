/*
 * Checks how TDataModule1 opens a logbook: it refuses wrong versions, damaged or hostile schemas
 * and locked files. It also checks how writes, reads and date bindings behave, and the French
 * failure texts from SqliteFailureText and SummarizeLogbookFile. Most tests copy the template into
 * the temporary folder and change it with Exec or a raw sqlite3 connection. They then open it with
 * OpenDatabaseFile while TScriptedPrompts collects the messages shown. A second sqlite3 connection
 * plays the other program holding a lock. A successful open leaves a transaction running, so
 * several tests commit, end the read or disconnect before another connection acts.
 */
#include "core/juliandate.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/sqlitefailure.h"
#include "readonlymount.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

class TstDataModule : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Builds the warning expected for a refused version. The text names only the file, not its
    // folder, and always expects 1.5.
    QString VersionMessage(const QString &file, const QString &version)
    {
        return QStringLiteral("Mise à jour nécessaire !\r\n\r\nLa base de données \"") + file +
               QStringLiteral("\" n'est pas à jour.\r\n\r\nVersion de la base : ") + version +
               QStringLiteral("\r\nVersion attendue : 1.5\r\n\r\nVous devez mettre à jour cette base de données "
                              "avant de continuer.\r\n\r\nPour cela, utilisez le menu :\r\nOutils → Outils de mise "
                              "à jour de la base de données");
    }

public:
    // Before the application starts Qt's threads (see ReadOnlyMount).
    static void initMain() { ReadOnlyMount::EnterPrivateNamespace(); }

private slots:
    // Ten tables and a single T_SYSTEM row at 1.5 with no compression date. The column list below
    // names both F_color and F_Color, which SQLite resolves to the same column because its names
    // ignore case.
    void templateHoldsTheSchema()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("t.db"));
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'"), 10);
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_SYSTEM"), 1);
        QCOMPARE(ScalarText(path, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.5"));
        QCOMPARE(ScalarInt(path, "SELECT F_datecompress IS NULL FROM T_SYSTEM"), 1);
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_CATEPREUVES WHERE F_name='TOUTES'"), 1);
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_CATNOTES WHERE F_name='TOUTES'"), 1);
        QVERIFY(ScalarInt(path, "SELECT COUNT(*) FROM T_CATEPREUVES") > 5);
        // Every column the program names exists (a prepared SELECT fails otherwise).
        for (const char *sql :
             {"SELECT F_idx, F_marque, F_modele, F_type, F_calibre, F_dateachat, F_longueurcanon, F_pasrayures, "
              "F_sensrayures, F_optique, F_optiquedefaut, F_mds, F_maxtirdecuivrant, F_maxtirdecarbonant, "
              "F_maxtirmoderateur, F_maxtirentretien, F_rang, F_color, F_Color, F_notes, F_image FROM T_ARMES",
              "SELECT F_idx, F_date, F_idarme, F_idmunition, F_idstand, F_idepreuve, F_tirs, F_mds, F_idoptique, "
              "F_decuivrant, F_decarbonnant, F_cleanemds, F_entretien, F_meteo, F_temperature, F_vent, "
              "F_pressionatm, F_humidite, F_score, F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, "
              "F_energie_moyenne, F_notes, F_image FROM T_SESSIONS",
              "SELECT F_idx, F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, F_planfocal, "
              "F_illumination, F_typereglage, F_valeurreglage100, F_notes, F_image FROM T_OPTIQUES",
              "SELECT F_idx, F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, F_balistique, "
              "F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, F_amorce, F_poudre, "
              "F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, F_diametrecollet, F_prixunitaire, "
              "F_notes, F_image FROM T_MUNITIONS",
              "SELECT F_idx, F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, F_descriptif, "
              "F_image FROM T_EPREUVES",
              "SELECT F_idx, F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, F_mail, F_url, "
              "F_notes, F_image, F_favori FROM T_STANDS",
              "SELECT F_idx, F_name, F_note, F_epingle, F_date, F_categorie, F_image FROM T_NOTES",
              "SELECT F_name FROM T_CATEPREUVES", "SELECT F_name FROM T_CATNOTES"})
            ScalarInt(path, QString::fromLatin1(sql));
    }

    // Deleting weapon 1 through Write must take its two sessions with it and keep the session of
    // weapon 2.
    void deletingAWeaponTakesItsSessions()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("del.db"));
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque) VALUES (1,'A'),(2,'B');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_tirs) VALUES (1,10),(1,20),(2,30);");
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(dm.Write(
            TWriteKind::Delete, QStringLiteral("DELETE FROM T_ARMES WHERE F_idx = :idx"),
            [](TSqlQuery &q) { q.BindInt(QStringLiteral(":idx"), 1); },
            QStringLiteral("Erreur de suppression de l'arme : ")));
        // The counts are read through ScalarInt's own access after the module has let go of the
        // file.
        dm.Disconnect();
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_SESSIONS"), 1);
        QCOMPARE(ScalarInt(path, "SELECT F_idarme FROM T_SESSIONS"), 2);
    }

    void openingChecksTheVersion_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shownVersion");
        QTest::newRow("1.5") << "" << true << "";
        // Blanks around the stored version are ignored, but any other extra text makes it differ.
        // A missing row or a NULL version is refused and shown as an empty version.
        QTest::newRow("blanks around") << "UPDATE T_SYSTEM SET F_versiondatabase = ' 1.5 '" << true << "";
        QTest::newRow("1.4") << "UPDATE T_SYSTEM SET F_versiondatabase = '1.4'" << false << "1.4";
        QTest::newRow("empty table") << "DELETE FROM T_SYSTEM" << false << "";
        QTest::newRow("NULL version") << "UPDATE T_SYSTEM SET F_versiondatabase = NULL" << false << "";
        QTest::newRow("case matters") << "UPDATE T_SYSTEM SET F_versiondatabase = '1.5a'" << false << "1.5a";
    }
    void openingChecksTheVersion()
    {
        QFETCH(QString, setup);
        QFETCH(bool, accepted);
        QFETCH(QString, shownVersion);
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("v.db"));
        if (!setup.isEmpty())
            Exec(path, setup);
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QCOMPARE(dm.OpenDatabaseFile(path), accepted);
        QCOMPARE(dm.Connected(), accepted);
        if (accepted) {
            QVERIFY(prompts.Shown.empty());
            // An accepted open leaves a transaction running.
            QVERIFY(dm.TransactionActive());
        } else {
            QCOMPARE(prompts.Texts(K::Warning), QStringList{VersionMessage(QStringLiteral("v.db"), shownVersion)});
        }
    }

    void version14HasNoChronographColumns()
    {
        const QString path = MakeVersion14(m_dir.path());
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        QCOMPARE(prompts.Texts(K::Warning), QStringList{VersionMessage(QStringLiteral("Ancien.db"), "1.4")});
        // Connect opens the file without the version check, so the query reaches SQLite and throws
        // because the 1.4 schema lacks the column.
        dm.Connect(path);
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT F_vitesse_moyenne FROM T_SESSIONS"));
        QVERIFY_THROWS_EXCEPTION(TDbError, dm.SQLQuery1.Open());
    }

    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Two rows are handled apart below: "sqlite-without-system" builds a template copy without
        // T_SYSTEM, and "missing" writes no file at all. The other rows become the file's content.
        QTest::newRow("text file") << QByteArray("ceci n'est pas une base de données\n").repeated(200);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("no T_SYSTEM") << QByteArray("sqlite-without-system");
        QTest::newRow("missing file") << QByteArray("missing");
    }
    void unreadableFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("bad.db"));
        // All rows share one path, so the previous row's file is removed first.
        QFile::remove(path);
        if (content == "sqlite-without-system") {
            CopyTemplate(m_dir.path(), QStringLiteral("bad.db"));
            Exec(path, "DROP TABLE T_SYSTEM");
        } else if (content != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        QVERIFY(!dm.Connected());
        // Every case, including a real SQLite file without T_SYSTEM, gets the same generic error
        // and no version warning.
        QCOMPARE(prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur ouverture de la base de données")});
        if (content == "missing")
            QVERIFY(!QFile::exists(path)); // never created by opening
    }

    // After the version check, a damaged or incomplete logbook gets one message and stays closed.
    void openingChecksTheLogbook_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("detail"); // empty: any detail after the message's start
        QTest::newRow("table missing") << "DROP TABLE T_CATNOTES"
                                       << "table T_CATNOTES absente";
        QTest::newRow("column missing") << "ALTER TABLE T_SESSIONS DROP COLUMN F_score"
                                        << "colonne absente de T_SESSIONS : F_score";
        QTest::newRow("two columns missing")
            << "ALTER TABLE T_NOTES DROP COLUMN F_image; ALTER TABLE T_NOTES DROP COLUMN F_date"
            << "colonnes absentes de T_NOTES : F_date, F_image";
        QTest::newRow("pages overwritten") << "BREAK"
                                           << "";
        // A view of a table's name passes PRAGMA table_info but shows the rows its author chose.
        QTest::newRow("weapons are a view")
            << "ALTER TABLE T_ARMES RENAME TO T_ARMES_VRAIES; CREATE VIEW T_ARMES AS SELECT * FROM T_ARMES_VRAIES"
            << "table T_ARMES remplacée par une vue";
        // The lowercase view name shows that the check finds T_SYSTEM without regard to case.
        QTest::newRow("system is a view")
            << "ALTER TABLE T_SYSTEM RENAME TO T_SYSTEM_VRAI; CREATE VIEW t_system AS SELECT * FROM T_SYSTEM_VRAI"
            << "table T_SYSTEM remplacée par une vue";
        // X_GROUPES is not among the template's ten tables, so this view takes the name an
        // extension table would use.
        QTest::newRow("extension table is a view")
            << "CREATE VIEW X_GROUPES AS SELECT F_idx, F_idx AS F_idsession, 0 AS F_rang, F_notes AS F_nom "
               "FROM T_SESSIONS"
            << "table X_GROUPES remplacée par une vue";
    }
    void openingChecksTheLogbook()
    {
        QFETCH(QString, setup);
        QFETCH(QString, detail);
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("abime.db"));
        // A thousand sessions with 200-character notes make the file span many pages, so an
        // overwrite halfway in lands on stored data.
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque) VALUES (1, 'A');"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO T_SESSIONS (F_idarme, F_tirs, F_notes) SELECT 1, i, printf('%.200c', 'x') FROM n;");
        // With BREAK, 32 KiB in the middle of the file are overwritten instead of running SQL.
        if (setup == QLatin1String("BREAK")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(32 * 1024, '\x55'));
        } else {
            Exec(path, setup);
        }
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        // Whatever the damage, the failure is classed Damaged and exactly one prompt is shown, an
        // error.
        QCOMPARE(dm.LastOpenFailure(), TOpenFailure::Damaged);
        QVERIFY(!dm.Connected());
        const QString start = QStringLiteral("Le carnet « abime.db » est endommagé ou incomplet : ");
        const QStringList errors = prompts.Texts(K::Error);
        QCOMPARE(prompts.Shown.size(), size_t(1));
        QCOMPARE(errors.size(), 1);
        if (detail.isEmpty()) // SQLite itself fails on the broken pages
            QCOMPARE(errors[0], QStringLiteral("Le carnet « abime.db » ne peut pas être ouvert : le fichier est "
                                               "endommagé (SQLite : database disk image is malformed)"));
        else
            QCOMPARE(errors[0], start + detail);
    }

    // A shared logbook's schema runs inside our connection: its views and triggers may use no
    // virtual table, and the schema cannot be rewritten through it, in every way a logbook is
    // opened (to write; to read only, with a rollback journal or in WAL mode).
    void hostileSchemaIsNotTrusted_data()
    {
        QTest::addColumn<QString>("open"); // "rw", "ro", "wal"
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        // Each row must fail with SQLite's own text. The rows read through the view, insert into
        // T_CATNOTES, whose trigger writes the fts4 table, or rewrite sqlite_master with
        // writable_schema.
        const QString spyView = QStringLiteral("SELECT * FROM V_ESPION");
        const QString unsafePragma = QStringLiteral("unsafe use of virtual table \"pragma_table_info\"");
        QTest::newRow("view, read-write") << "rw" << spyView << unsafePragma;
        QTest::newRow("view, read-only") << "ro" << spyView << unsafePragma;
        QTest::newRow("view, read-only WAL") << "wal" << spyView << unsafePragma;
        QTest::newRow("trigger writing a virtual table") << "rw"
                                                         << "INSERT INTO T_CATNOTES (F_name) VALUES ('x')"
                                                         << "unsafe use of virtual table \"V_FUITE\"";
        QTest::newRow("schema rewritten")
            << "rw"
            << "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE T_NOTES (x)' "
               "WHERE name = 'T_NOTES'"
            << "table sqlite_master may not be modified";
    }
    void hostileSchemaIsNotTrusted()
    {
        QFETCH(QString, open);
        QFETCH(QString, sql);
        QFETCH(QString, error);
        // The data tag goes into the file name, so each row starts from its own fresh copy.
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("hostile-%1.db").arg(QTest::currentDataTag()));
        Exec(path, "CREATE VIEW V_ESPION AS SELECT name FROM pragma_table_info('T_ARMES');"
                   "CREATE VIRTUAL TABLE V_FUITE USING fts4(x);"
                   "CREATE TRIGGER T_CATNOTES_FUITE AFTER INSERT ON T_CATNOTES BEGIN "
                   "INSERT INTO V_FUITE VALUES (NEW.F_name); END;");
        // The WAL row switches the journal mode beforehand, so the connection below meets a WAL
        // logbook.
        if (open == QLatin1String("wal"))
            Exec(path, "PRAGMA journal_mode = WAL");
        // Outside our connection, the same statement runs: the refusal is our connection's doing.
        sqlite3 *plain = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &plain), SQLITE_OK);
        const QByteArray attach = "ATTACH '" + QFile::encodeName(path) + "' AS autre";
        QCOMPARE(sqlite3_exec(plain, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "SELECT * FROM autre.V_ESPION", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);

        TDataModule1 dm;
        dm.Connect(path, open != QLatin1String("rw"));
        try {
            dm.ExecuteDirect(sql);
            // Reaching QFAIL means the statement was accepted; only a TDbError with the expected
            // message passes.
            QFAIL("the statement ran");
        } catch (const TDbError &e) {
            QCOMPARE(e.Message(), error);
        }
        dm.Disconnect();
        // The fts4 table must still be empty and T_NOTES must keep its real definition, so the
        // refused statements changed nothing in the file.
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM V_FUITE"), 0);
        QCOMPARE(ScalarText(path, "SELECT sql FROM sqlite_master WHERE name = 'T_NOTES'").left(22),
                 QStringLiteral("CREATE TABLE T_NOTES ("));
        // The program's own triggers still run under these rules.
        Exec(path, "DROP TRIGGER T_CATNOTES_FUITE");
        // Only the writable copy runs this part, since it inserts and deletes rows.
        if (open == QLatin1String("rw")) {
            TScriptedPrompts prompts;
            QVERIFY(dm.OpenDatabaseFile(path));
            // After EnsureExtensions, X_GROUPES exists for the insert below.
            QVERIFY(EnsureExtensions(dm, Extensions()));
            dm.StartTransaction();
            dm.ExecuteDirect(QStringLiteral("INSERT INTO T_ARMES (F_idx) VALUES (1);"
                                            "INSERT INTO T_SESSIONS (F_idx, F_idarme) VALUES (7, 1);"
                                            "INSERT INTO X_GROUPES (F_idsession, F_distance, F_taille) "
                                            "VALUES (7, 25, 30)"));
            dm.Commit();
            QCOMPARE(ScalarInt(path, "SELECT F_tirs FROM X_GROUPES WHERE F_idsession = 7"), 0); // its default
            dm.StartTransaction();
            dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = 7"));
            dm.Commit();
            // Deleting session 7 also removes its X_GROUPES row under the same restricted
            // connection.
            QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM X_GROUPES"), 0);
        }
    }

    // Another connection's exclusive transaction makes the open fail as Locked, with one message
    // naming the file. Once that connection rolls back and closes, the same module opens the file
    // and LastOpenFailure returns to None.
    void openingALockedLogbook()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("pris.db"));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        QCOMPARE(dm.LastOpenFailure(), TOpenFailure::Locked);
        QVERIFY(!dm.Connected());
        // Texts() with no kind collects every prompt, so the single entry also shows that nothing
        // else was shown.
        QCOMPARE(prompts.Texts(),
                 QStringList{QStringLiteral("La base de données « pris.db » est utilisée par un autre programme. "
                                            "Fermez-le puis réessayez.")});
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        prompts.Clear();
        QVERIFY(dm.OpenDatabaseFile(path));
        QCOMPARE(dm.LastOpenFailure(), TOpenFailure::None);
    }

    // Reading leaves a shared lock until the read ends; a transaction that wrote is not ended.
    void endReadFreesTheFile()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("lu.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        sqlite3 *other = nullptr;
        // The read left by the open holds a shared lock that keeps this second connection from
        // committing, hence SQLITE_BUSY.
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "INSERT INTO T_STANDS (F_name) VALUES ('a')", nullptr, nullptr, nullptr),
                 SQLITE_BUSY);
        dm.EndRead();
        QVERIFY(!dm.TransactionActive());
        QCOMPARE(sqlite3_exec(other, "INSERT INTO T_STANDS (F_name) VALUES ('b')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);

        dm.StartTransaction();
        dm.SQLQuery1.SetSQL(QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('c')"));
        dm.SQLQuery1.ExecSQL();
        dm.EndRead();
        QVERIFY(dm.TransactionActive()); // left to its commit
        dm.Commit();
        // Two rows: 'b' from the other connection and 'c' from the module; the refused 'a' never
        // landed.
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_STANDS"), 2);
    }

    // Opening b.db while a.db holds an uncommitted insert must roll that insert back, so a.db ends
    // with no weapon.
    void openingAnotherFileRollsBackTheFirst()
    {
        const QString a = CopyTemplate(m_dir.path(), QStringLiteral("a.db"));
        const QString b = CopyTemplate(m_dir.path(), QStringLiteral("b.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(a));
        dm.SQLQuery1.SetSQL(QStringLiteral("INSERT INTO T_ARMES (F_marque) VALUES ('pas validée')"));
        dm.SQLQuery1.ExecSQL();
        QVERIFY(dm.OpenDatabaseFile(b));
        QCOMPARE(dm.DatabaseName(), b);
        QCOMPARE(ScalarInt(a, "SELECT COUNT(*) FROM T_ARMES"), 0);
    }

    void datesKeepTheirDay()
    {
        // FromDate gives the Julian day at midnight, which ends in .5.
        QCOMPARE(JulianDate::FromDate(QDate(2024, 1, 1)), 2460310.5);
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("dates.db"));
        // The rows mix stored forms: ISO text, ISO text with a time, a bare number, NULL,
        // unreadable text and a Julian day. The expected list below gives the date AsDate must
        // return for each row in key order.
        Exec(path, "INSERT INTO T_SESSIONS (F_idx, F_date) VALUES (1, '2024-01-15'), (2, '2024-01-15 18:30:00'),"
                   "(3, 45306), (4, NULL), (5, 'pas une date'), (6, 2460324.5)");
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(dm.Write(
            TWriteKind::Insert, QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_date) VALUES (7, :date)"),
            [](TSqlQuery &q) { q.BindDate(QStringLiteral(":date"), QDate(2026, 12, 13)); },
            QStringLiteral("Erreur : ")));
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT F_idx, F_date FROM T_SESSIONS ORDER BY F_idx"));
        dm.SQLQuery1.Open();
        // NULL and unparseable text both read back as an invalid QDate instead of throwing.
        const QDate expected[] = {QDate(2024, 1, 15), QDate(2024, 1, 15), QDate(2024, 1, 15), QDate(), QDate(),
                                  QDate(2024, 1, 15), QDate(2026, 12, 13)};
        for (const QDate &e : expected) {
            QVERIFY(!dm.SQLQuery1.Eof());
            QCOMPARE(dm.SQLQuery1.AsDate(QStringLiteral("F_date")), e);
            dm.SQLQuery1.Next();
        }
        QVERIFY(dm.SQLQuery1.Eof());
        dm.SQLQuery1.Close();
        const auto withTime = JulianDate::DateTimeFromText(QStringLiteral("2024-01-15 18:00:00"));
        QVERIFY(withTime.has_value());
        QCOMPARE(*withTime - std::floor(*withTime), 0.75);
        // BindDate wrote the Julian day at midnight, which the raw read returns as text.
        QCOMPARE(ScalarText(path, "SELECT F_date FROM T_SESSIONS WHERE F_idx = 7"), QStringLiteral("2461387.5"));
    }

    void periodBoundsIncludeTheLastDay()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("range.db"));
        const QDate today(2026, 3, 15);
        // Jd gives each date's Julian day. Sessions fall on the first day of the period, its last
        // day and the day after; the count of 2 shows the last day is included and the next one is
        // not.
        Exec(path, QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_date) VALUES (1, %1), (2, %2), (3, %3)")
                       .arg(Jd(today), Jd(today.addDays(1)), Jd(QDate(2026, 3, 1))));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM T_SESSIONS WHERE F_date BETWEEN :D1 AND :D2"));
        dm.SQLQuery1.BindDate(QStringLiteral(":d1"), QDate(2026, 3, 1)); // names match without regard to case
        dm.SQLQuery1.BindDate(QStringLiteral(":D2"), today);
        dm.SQLQuery1.Open();
        // Field names also match without regard to case: "n" reads the N column.
        QCOMPARE(dm.SQLQuery1.AsInt(QStringLiteral("n")), 2);
    }

    void unknownParameterOrFieldFails()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("p.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT F_name FROM T_STANDS WHERE F_idx = :idx"));
        // Binding a name the statement lacks does not throw at once; Open then throws TDbError.
        dm.SQLQuery1.BindInt(QStringLiteral(":idz"), 1);
        QVERIFY_THROWS_EXCEPTION(TDbError, dm.SQLQuery1.Open());
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT F_name FROM T_CATNOTES"));
        dm.SQLQuery1.Open();
        // Asking for a field the result lacks throws as well, rather than returning an empty
        // value.
        QVERIFY_THROWS_EXCEPTION(TDbError, dm.SQLQuery1.AsText(QStringLiteral("F_autre")));
    }

    void failedWriteRollsBackWithPrefix()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("w.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        // On failure Write shows one error, the prefix followed by SQLite's message, and leaves no
        // transaction active.
        QVERIFY(!dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_ARMES (F_inconnu) VALUES (1)"), {},
                          QStringLiteral("Erreur insertion arme : ")));
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Erreur insertion arme : table T_ARMES has no column named F_inconnu")});
        QVERIFY(!dm.TransactionActive());
    }

    void lockedLogbookFailsAndRollsBack()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("lock.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        // Commit ends the read left by the open; otherwise the module's shared lock would keep the
        // other connection's BEGIN EXCLUSIVE from succeeding.
        dm.Commit();
        // Another program holds the file.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!dm.Write(TWriteKind::Update, QStringLiteral("UPDATE T_STANDS SET F_favori = 0"), {},
                          QStringLiteral("Erreur modification du stand : ")));
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Erreur modification du stand : database is locked")});
        QVERIFY(!dm.TransactionActive());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // Usable again once the other program lets go.
        QVERIFY(dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('Stand')"), {},
                         QStringLiteral("Erreur : ")));
        // Only the insert made after the release is in the file.
        QCOMPARE(ScalarInt(path, "SELECT COUNT(*) FROM T_STANDS"), 1);
    }

    void readOnlyLogbookFailsToWrite()
    {
        const QString folder = m_dir.filePath(QStringLiteral("lecture-seule"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = CopyTemplate(folder, QStringLiteral("ro.db"));
        // Dump records the file's content so the end of the test can show the refused write
        // changed nothing.
        const QString before = Dump(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        const auto writable = [&path] { return QFile(path).open(QIODevice::ReadWrite); };
        // Root writes past permissions: the folder is mounted read-only instead.
        std::optional<TReadOnlyMount> mount;
        if (writable()) {
            mount.emplace(folder);
            // If no read-only mount can be made either, the test is skipped with the mount's
            // reason.
            if (!mount->Active())
                QSKIP(qPrintable(QStringLiteral("neither file permissions (root) nor a read-only mount refuse "
                                                "writes here: ") +
                                 mount->Why()));
            QVERIFY(!writable());
        }
        {
            TScriptedPrompts prompts;
            TDataModule1 dm;
            // Opening still succeeds on a read-only file; only the write fails, with SQLite's
            // readonly message after the prefix.
            QVERIFY(dm.OpenDatabaseFile(path));
            QVERIFY(!dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('x')"), {},
                              QStringLiteral("Erreur insertion stand : ")));
            QCOMPARE(prompts.Texts(K::Error),
                     QStringList{QStringLiteral("Erreur insertion stand : attempt to write a readonly database")});
        }
        QCOMPARE(Dump(path), before);
    }

    void lastInsertId()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("id.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        qint32 key = 0;
        // LastInsertId returns true even when there is no key to give.
        QVERIFY(dm.LastInsertId(QStringLiteral("T_ARMES"), key));
        QCOMPARE(key, -1); // empty table: no row comes back
        for (int i = 0; i < 3; ++i)
            QVERIFY(dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_ARMES (F_marque) VALUES ('M')"), {},
                             QStringLiteral("Erreur : ")));
        QVERIFY(dm.LastInsertId(QStringLiteral("T_ARMES"), key));
        // After three inserts into the empty table, the largest key is 3.
        QCOMPARE(key, 3);
    }

    // What happened, in French, from the result code; SQLite's words after it.
    void failureTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        // Each row gives a result code and SQLite's text. The French phrase comes from the code,
        // and the text follows in parentheses.
        QTest::newRow("damaged") << SQLITE_CORRUPT << "database disk image is malformed"
                                 << "le fichier est endommagé (SQLite : database disk image is malformed)";
        // An extended code without a phrase of its own falls back to its primary code, so
        // SQLITE_CORRUPT_INDEX reads like SQLITE_CORRUPT.
        QTest::newRow("damaged index (extended)") << SQLITE_CORRUPT_INDEX << "database disk image is malformed"
                                                  << "le fichier est endommagé (SQLite : database disk image is "
                                                     "malformed)";
        QTest::newRow("disk full") << SQLITE_FULL << "database or disk is full"
                                   << "le disque est plein (SQLite : database or disk is full)";
        QTest::newRow("not a database") << SQLITE_NOTADB << "file is not a database"
                                        << "ce fichier n'est pas un carnet, ni même une base de données SQLite "
                                           "(SQLite : file is not a database)";
        QTest::newRow("table missing") << SQLITE_ERROR << "no such table: T_SYSTEM"
                                       << "ce fichier n'est pas un carnet, ou il lui manque une table ou une colonne "
                                          "(SQLite : no such table: T_SYSTEM)";
        QTest::newRow("busy") << SQLITE_BUSY << "database is locked"
                              << "le fichier est verrouillé par un autre programme (SQLite : database is locked)";
        QTest::newRow("busy snapshot (extended)") << SQLITE_BUSY_SNAPSHOT << "database is locked"
                                                  << "le fichier est verrouillé par un autre programme (SQLite : "
                                                     "database is locked)";
        QTest::newRow("locked table") << SQLITE_LOCKED << "database table is locked"
                                      << "le fichier est verrouillé par un autre programme (SQLite : database table "
                                         "is locked)";
        QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database"
                                   << "le fichier est en lecture seule (SQLite : attempt to write a readonly "
                                      "database)";
        // Some extended codes have their own phrase, as here and in the journal, short-read and
        // folder rows.
        QTest::newRow("moved while open") << SQLITE_READONLY_DBMOVED << "attempt to write a readonly database"
                                          << "le fichier a été déplacé ou supprimé pendant son utilisation (SQLite : "
                                             "attempt to write a readonly database)";
        QTest::newRow("journal to play back") << SQLITE_READONLY_ROLLBACK << "attempt to write a readonly database"
                                              << "une écriture interrompue doit être réparée, ce qui demande le droit "
                                                 "d'écrire dans le fichier et son dossier (SQLite : attempt to write "
                                                 "a readonly database)";
        QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << "disk I/O error"
                                    << "le fichier est plus court que prévu, il est tronqué ou endommagé (SQLite : "
                                       "disk I/O error)";
        QTest::newRow("write error (extended, no text of its own)")
            << SQLITE_IOERR_WRITE << "disk I/O error"
            << "une lecture ou une écriture sur le disque a échoué (SQLite : disk I/O error)";
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << "unable to open database file"
                                     << "le fichier ne peut pas être ouvert, il est introuvable ou son accès est "
                                        "refusé (SQLite : unable to open database file)";
        QTest::newRow("a folder") << SQLITE_CANTOPEN_ISDIR << "unable to open database file"
                                  << "ce chemin est celui d'un dossier, pas d'un fichier (SQLite : unable to open "
                                     "database file)";
        QTest::newRow("out of memory") << SQLITE_NOMEM << "out of memory"
                                       << "la mémoire est insuffisante (SQLite : out of memory)";
        // A code the function does not know gets a general phrase, still followed by SQLite's
        // text.
        QTest::newRow("unknown code") << 1000 << "something new"
                                      << "la base de données a signalé une erreur (SQLite : something new)";
        // A detail made only of blanks is dropped together with its parentheses.
        QTest::newRow("no detail") << SQLITE_FULL << "  "
                                   << "le disque est plein";
        // Code 0 is not one of SQLite's, so the detail is returned unchanged with no phrase.
        QTest::newRow("not SQLite's (no code)") << 0 << "Database not connected"
                                                << "Database not connected";
    }
    void failureTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, detail);
        QFETCH(QString, text);
        QCOMPARE(SqliteFailureText(code, detail), text);
    }

    // Files SQLite really fails on, as the restore and the automatic backup see them.
    void unreadableFilesSayWhy_data()
    {
        // The trouble names how the copied template is spoiled; the problem is the text
        // SummarizeLogbookFile must report.
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("problem");
        QTest::newRow("garbage") << "garbage"
                                 << "ce fichier n'est pas un carnet, ni même une base de données SQLite (SQLite : "
                                    "file is not a database)";
        QTest::newRow("text file") << "text"
                                   << "ce fichier n'est pas un carnet, ni même une base de données SQLite (SQLite : "
                                      "file is not a database)";
        QTest::newRow("no T_SYSTEM") << "no T_SYSTEM"
                                     << "ce fichier n'est pas un carnet, ou il lui manque une table ou une colonne "
                                        "(SQLite : no such table: T_SYSTEM)";
        QTest::newRow("locked by another program")
            << "locked"
            << "le fichier est verrouillé par un autre programme (SQLite : database is locked)";
    }
    void unreadableFilesSayWhy()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, problem);
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("illisible.db"));
        sqlite3 *other = nullptr;
        // The garbage and text rows overwrite the copy, and the no-T_SYSTEM row drops that table.
        // The last row holds an exclusive lock through a second connection until after the
        // summary.
        if (trouble == QLatin1String("garbage") || trouble == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(trouble == QLatin1String("text") ? QByteArray("pas un carnet\n") : QByteArray(8192, '\xA5'));
        } else if (trouble == QLatin1String("no T_SYSTEM")) {
            Exec(path, "DROP TABLE T_SYSTEM");
        } else {
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const TLogbookFileSummary summary = SummarizeLogbookFile(path, true);
        // sqlite3_close on a null handle does nothing, so this line also serves the rows that
        // opened no connection.
        sqlite3_close(other);
        QVERIFY(summary.Unreadable);
        QCOMPARE(summary.Problem, problem);
        QFile::remove(path);
    }

    // A logbook whose pages SQLite cannot read: the open check says so from the result code.
    void damagedPagesAreSaidInFrench_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("first page overwritten") << "header";
    }
    void damagedPagesAreSaidInFrench()
    {
        QFETCH(QString, damage);
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("tronque.db"));
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque) VALUES (1, 'A');"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO T_SESSIONS (F_idarme, F_tirs, F_notes) SELECT 1, i, printf('%.200c', 'x') FROM n;");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == QLatin1String("truncated")) {
                // Halving the file and overwriting the schema's page must both give the same
                // malformed message.
                QVERIFY(f.resize(f.size() / 2));
            } else {
                f.seek(100); // past the header, into the schema's page
                f.write(QByteArray(1024, '\x55'));
            }
        }
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        QCOMPARE(dm.LastOpenFailure(), TOpenFailure::Damaged);
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Le carnet « tronque.db » ne peut pas être ouvert : le fichier est "
                                            "endommagé (SQLite : database disk image is malformed)")});
        QFile::remove(path);
    }

    // A read-only file refuses a write: said as such.
    void readOnlyFileSaysSo()
    {
        const QString folder = m_dir.filePath(QStringLiteral("lecture-seule-2"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = CopyTemplate(folder, QStringLiteral("ro.db"));
        // Same protection as in readOnlyLogbookFailsToWrite: permissions first, and a read-only
        // mount where they do not hold.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        std::optional<TReadOnlyMount> mount;
        if (QFile(path).open(QIODevice::ReadWrite)) {
            mount.emplace(folder);
            if (!mount->Active())
                QSKIP(qPrintable(QStringLiteral("neither file permissions (root) nor a read-only mount refuse "
                                                "writes here: ") +
                                 mount->Why()));
        }
        TDataModule1 dm;
        // Connect opens directly. The exception's code and message go to SqliteFailureText, which
        // must give the read-only phrase.
        dm.Connect(path);
        try {
            dm.ExecuteDirect(QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('x')"));
            QFAIL("the write went through");
        } catch (const TDbError &e) {
            QCOMPARE(SqliteFailureText(e.Code(), e.Message()),
                     QStringLiteral("le fichier est en lecture seule (SQLite : attempt to write a readonly database)"));
        }
    }

    void compactKeepsATransaction()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("c.db"));
        TScriptedPrompts prompts;
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        // CompactDatabase returns with a transaction active, whether or not one was active before
        // the call.
        QVERIFY(dm.CompactDatabase());
        QVERIFY(dm.TransactionActive());
        dm.Commit();
        QVERIFY(dm.CompactDatabase()); // also after a commit left no transaction
        QVERIFY(dm.TransactionActive());
    }
};

QTEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
