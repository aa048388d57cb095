#include "data/datamodule.h"
#include "data/extensions.h"
#include "filesizelimit.h"
#include "mainfixture.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// An extension shaped as the real ones will be: rows of a weapon and of a session, removed with
// them by triggers.
std::vector<TExtension> TestExtensions(int version = 1)
{
    return {{"essai",
             version,
             {{"X_ESSAI_ARMES",
               "CREATE TABLE IF NOT EXISTS X_ESSAI_ARMES (F_idx INTEGER PRIMARY KEY, "
               "F_idarme INTEGER NOT NULL, F_numero TEXT)",
               "F_idx F_idarme F_numero"},
              {"X_ESSAI_SESSIONS",
               "CREATE TABLE IF NOT EXISTS X_ESSAI_SESSIONS (F_idx INTEGER PRIMARY KEY, "
               "F_idsession INTEGER NOT NULL, F_taille REAL)",
               "F_idx F_idsession F_taille"}},
             {{"X_ESSAI_ARMES_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_ESSAI_ARMES_SUPPR AFTER DELETE ON T_ARMES "
                                      "BEGIN DELETE FROM X_ESSAI_ARMES WHERE F_idarme = OLD.F_idx; END"},
              {"X_ESSAI_SESSIONS_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_ESSAI_SESSIONS_SUPPR AFTER DELETE ON "
                                         "T_SESSIONS BEGIN DELETE FROM X_ESSAI_SESSIONS WHERE F_idsession = "
                                         "OLD.F_idx; END"}}}};
}

// The logbook format others read: every schema object that is not ours, and T_SYSTEM.
QString PartsSchema(const QString &path)
{
    QString text;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT type || '|' || name || '|' || tbl_name || '|' || IFNULL(sql, '') FROM sqlite_master "
        "WHERE name NOT LIKE 'X\\_%' ESCAPE '\\' AND tbl_name NOT LIKE 'X\\_%' ESCAPE '\\' ORDER BY type, name",
        -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        text += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) + QLatin1Char('\n');
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return text + QStringLiteral("T_SYSTEM:") +
           ScalarText(path, "SELECT F_versiondatabase || '|' || "
                            "IFNULL(F_datecompress, '') FROM T_SYSTEM");
}

qint64 Count(const QString &path, const char *sql)
{
    return ScalarInt(path, sql);
}
} // namespace

class TstExtensions : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The template, the sample and a logbook written before the extensions get them, and the
    // logbook's own tables and T_SYSTEM stay byte for byte as the template has them.
    void createdBesideTheLogbooksTables_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("template") << TemplatePath();
        QTest::newRow("sample") << ScriptsDir() + QStringLiteral("Exemple-Tavelrix.db");
        QTest::newRow("written before") << QString();
    }
    void createdBesideTheLogbooksTables()
    {
        QFETCH(QString, source);
        TScriptedPrompts prompts;
        QString path;
        if (source.isEmpty()) {
            path = CopyTemplate(m_dir.path(), QStringLiteral("avant.db"));
            Exec(path, "INSERT INTO T_ARMES (F_marque) VALUES ('A'); INSERT INTO T_SESSIONS (F_idarme) VALUES (1)");
        } else {
            path = m_dir.filePath(QFileInfo(source).fileName());
            QFile::remove(path);
            QVERIFY(QFile::copy(source, path));
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        const QString before = PartsSchema(path);
        QCOMPARE(PartsSchema(TemplatePath()), PartsSchema(CopyTemplate(m_dir.path(), QStringLiteral("t.db"))));
        {
            TDataModule1 dm;
            QVERIFY(dm.OpenDatabaseFile(path));
            QString detail;
            QVERIFY2(EnsureExtensions(dm, TestExtensions(), &detail), qPrintable(detail));
            QVERIFY(!dm.TransactionActive());
        }
        QCOMPARE(PartsSchema(path), before);
        QCOMPARE(PartsSchema(path), PartsSchema(TemplatePath()));
        // The sample may hold extension tables of its own already: only the test's are counted.
        QCOMPARE(Count(path, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_ESSAI%' ESCAPE '\\' OR "
                             "name = 'X_SYSTEM'"),
                 5);
        QCOMPARE(ScalarText(path, "SELECT F_nom || ' ' || F_version FROM X_SYSTEM"), QStringLiteral("essai 1"));
        QCOMPARE(ScalarText(path, "PRAGMA quick_check"), QStringLiteral("ok"));
    }

    // Nothing missing: nothing written, not even a transaction that would need the write lock.
    void writesNothingWhenNothingIsMissing()
    {
        TScriptedPrompts prompts;
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("deux.db"));
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(EnsureExtensions(dm, TestExtensions()));
        const qint64 counter = Count(path, "PRAGMA schema_version");
        dm.ExecuteDirect(QStringLiteral("PRAGMA query_only = 1")); // any write would now fail
        QString detail;
        QVERIFY2(EnsureExtensions(dm, TestExtensions(), &detail), qPrintable(detail));
        QCOMPARE(Count(path, "PRAGMA schema_version"), counter);
        // No extension at all: nothing is created, X_SYSTEM neither.
        const QString bare = CopyTemplate(m_dir.path(), QStringLiteral("nu.db"));
        TDataModule1 other;
        QVERIFY(other.OpenDatabaseFile(bare));
        QVERIFY(EnsureExtensions(other, {}));
        QCOMPARE(Count(bare, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_%' ESCAPE '\\'"), 0);
    }

    // A file that refuses writes: false with SQLite's reason, nothing half made, no transaction.
    void aFileThatRefusesWritesGetsNone()
    {
        TScriptedPrompts prompts;
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("lecture.db"));
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        dm.ExecuteDirect(QStringLiteral("PRAGMA query_only = 1"));
        QString detail;
        QVERIFY(!EnsureExtensions(dm, TestExtensions(), &detail));
        QVERIFY(detail.contains(QStringLiteral("readonly")));
        QVERIFY(!dm.TransactionActive());
        dm.ExecuteDirect(QStringLiteral("PRAGMA query_only = 0"));
        QCOMPARE(Count(path, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_%' ESCAPE '\\'"), 0);
    }

    // Rows of a weapon or a session go with it, whatever program deletes.
    void rowsGoWithTheirWeaponOrSession()
    {
        TScriptedPrompts prompts;
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("suppr.db"));
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque) VALUES (1, 'A'), (2, 'B');"
                   "INSERT INTO T_SESSIONS (F_idx, F_idarme) VALUES (10, 1), (11, 2)");
        {
            TDataModule1 dm;
            QVERIFY(dm.OpenDatabaseFile(path));
            QVERIFY(EnsureExtensions(dm, TestExtensions()));
        }
        Exec(path, "INSERT INTO X_ESSAI_ARMES (F_idarme, F_numero) VALUES (1, 'N1'), (2, 'N2');"
                   "INSERT INTO X_ESSAI_SESSIONS (F_idsession, F_taille) VALUES (10, 12.5), (11, 30)");
        Exec(path, "DELETE FROM T_ARMES WHERE F_idx = 1; DELETE FROM T_SESSIONS WHERE F_idx = 10");
        QCOMPARE(ScalarText(path, "SELECT group_concat(F_numero) FROM X_ESSAI_ARMES"), QStringLiteral("N2"));
        QCOMPARE(Count(path, "SELECT COUNT(*) FROM X_ESSAI_SESSIONS WHERE F_idsession = 11"), 1);
        QCOMPARE(Count(path, "SELECT COUNT(*) FROM X_ESSAI_SESSIONS"), 1);
    }

    // The open check looks at the extension tables that exist; one not created yet is no fault.
    void theOpenCheckKnowsTheExtensionTables()
    {
        TScriptedPrompts prompts;
        TExtensionsOverride extensions(TestExtensions());
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("verif.db"));
        {
            TDataModule1 dm;
            QVERIFY(dm.OpenDatabaseFile(path)); // none of them yet
            QVERIFY(EnsureExtensions(dm));
        }
        Exec(path, "DROP TABLE X_ESSAI_SESSIONS; CREATE TABLE X_ESSAI_SESSIONS (F_idx INTEGER, F_idsession INTEGER)");
        TDataModule1 dm;
        QVERIFY(!dm.OpenDatabaseFile(path));
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Le carnet « verif.db » est endommagé ou incomplet : colonne absente de "
                                            "X_ESSAI_SESSIONS : F_taille")});
    }

    // A later version recorded by a newer program stays; an older one is raised.
    void versionsOnlyGoUp()
    {
        TScriptedPrompts prompts;
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("version.db"));
        TDataModule1 dm;
        QVERIFY(dm.OpenDatabaseFile(path));
        QVERIFY(EnsureExtensions(dm, TestExtensions(3)));
        QVERIFY(EnsureExtensions(dm, TestExtensions(2)));
        QCOMPARE(ScalarInt(path, "SELECT F_version FROM X_SYSTEM WHERE F_nom = 'essai'"), 3);
        QVERIFY(EnsureExtensions(dm, TestExtensions(4)));
        QCOMPARE(ScalarInt(path, "SELECT F_version FROM X_SYSTEM WHERE F_nom = 'essai'"), 4);
    }

    // Through the main window: a logbook whose file cannot grow opens as today, with one line in
    // the status bar; a sound one gets the tables after the backup, which is the file as it was.
    void theMainWindowOpensWithOrWithoutThem()
    {
        TExtensionsOverride extensions(TestExtensions());
        for (const bool full : {true, false}) {
            TMainFixture fx;
            const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
            fx.WriteSettings(open);
            std::optional<TFileSizeLimit> limit;
            if (full)
                limit.emplace(QFileInfo(open).size());
            TMainForm &form = fx.Start();
            limit.reset();
            QVERIFY(form.DatabaseOpen);
            QVERIFY(fx.prompts.Shown.empty());
            const QString said = form.statusBar()->currentMessage();
            QCOMPARE(said.contains(QStringLiteral("Les tables complémentaires de Tavelrix n'ont pas pu être créées")),
                     full);
            QCOMPARE(Count(open, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_%' ESCAPE '\\'"),
                     full ? 0 : 5);
            QVERIFY(!fx.dm.TransactionActive());
        }
    }
};

QTEST_MAIN(TstExtensions)
#include "tst_extensions.moc"
