/*
 * Qt Test suite for the database upgrade window `TFormDbUpdater`. It covers backup naming through
 * `BackupPathOf`, what the window reports for each kind of chosen file, and the upgrade from
 * version 1.4 to 1.5 with its backup. Prompts and the file dialog are answered by
 * `TScriptedPrompts`, which takes queued answers before a click and records every prompt shown,
 * with its kind, text and request. The clock is pinned to 13 March 2025 so backup names are fixed.
 * Every test shares one temporary directory `m_dir`, so each removes the file names it expects to
 * be created anew.
 */
#include "core/clock.h"
#include "data/datamodule.h"
#include "filesizelimit.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/formdbupdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

class TstDbUpdater : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Chooses a file in the window through the open dialog.
    static void Choose(TFormDbUpdater &form, TScriptedPrompts &prompts, const QString &path)
    {
        // The answer must be queued before the click, because the click opens the file dialog at
        // once and takes the next queued answer.
        prompts.AnswerFile(path);
        form.BtnDB->click();
    }

private slots:
    // The pinned date appears in every backup name as dd-MM-yyyy.
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2025, 3, 13));
    }

    void backupName()
    {
        // The backup suffix goes before the last extension only: "Club.v2.db" becomes
        // "Club.v2_backup_13-03-2025.db".
        QCOMPARE(BackupPathOf(QStringLiteral("/home/u/Tir/Club.db")),
                 QStringLiteral("/home/u/Tir/Club_backup_13-03-2025.db"));
        QCOMPARE(BackupPathOf(QStringLiteral("/t/Club.v2.db")), QStringLiteral("/t/Club.v2_backup_13-03-2025.db"));
    }

    void versionReading_data()
    {
        // `setup` is SQL run on a fresh copy of the template, which reads as version 1.5 when left
        // untouched. "TEXT" instead replaces the file with plain text. A `kind` of -1 means no
        // prompt is expected besides the file dialog. `enabled` is the expected state of the
        // Update button after the choice.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1.4") << "UPDATE T_SYSTEM SET F_versiondatabase = '1.4'" << -1 << "" << true;
        QTest::newRow("1.4 with blanks") << "UPDATE T_SYSTEM SET F_versiondatabase = ' 1.4 '" << -1 << "" << true;
        QTest::newRow("1.5") << "" << int(K::Information)
                             << "Cette base de données est déjà en version 1.5.\r\nAucune mise à jour n'est nécessaire."
                             << false;
        QTest::newRow("other")
            << "UPDATE T_SYSTEM SET F_versiondatabase = '1.3'" << int(K::Warning)
            << "Version de base non reconnue (1.3).\r\nCette version de la base ne peut pas être mise à jour." << false;
        QTest::newRow("no row")
            << "DELETE FROM T_SYSTEM" << int(K::Error)
            << "Impossible de lire la version de cette base de données.\r\n\r\nVérifier qu'il s'agit bien "
               "d'une base de données valide pour Tavelrix."
            << false;
        QTest::newRow("text file")
            << "TEXT" << int(K::Error)
            << "Impossible de lire la version de cette base de données.\r\n\r\nVérifier qu'il s'agit bien "
               "d'une base de données valide pour Tavelrix."
            << false;
    }
    void versionReading()
    {
        QFETCH(QString, setup);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        const QString path = m_dir.filePath(QStringLiteral("v.db"));
        if (setup == QLatin1String("TEXT")) {
            // Removes any copy left by an earlier row, then writes 1300 bytes of text that are not
            // a SQLite file.
            QFile::remove(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("pas une base\n").repeated(100));
        } else {
            CopyTemplate(m_dir.path(), QStringLiteral("v.db"));
            if (!setup.isEmpty())
                Exec(path, setup);
        }
        TScriptedPrompts prompts;
        TDataModule1 dm;
        // The directory given to the form is the one the open dialog starts in, as checked by
        // `InitialDir` below.
        TFormDbUpdater form(m_dir.path());
        form.show();
        // Update stays disabled until a file of version 1.4 has been chosen. Surrounding blanks in
        // the stored version are still accepted as 1.4.
        QVERIFY(!form.ButtonUpdate->isEnabled());
        QCOMPARE(form.LabelVersion->text(), QStringLiteral("Version des base de données actuelles : 1.5"));
        Choose(form, prompts, path);
        QCOMPARE(prompts.Shown.front().request.Title, QStringLiteral("Ouvrir une base de données"));
        QCOMPARE(prompts.Shown.front().request.InitialDir, m_dir.path());
        QCOMPARE(form.EdDB->text(), path);
        QCOMPARE(form.ButtonUpdate->isEnabled(), enabled);
        // Without an expected message, the file dialog must be the only entry in `Shown`.
        if (kind < 0)
            QCOMPARE(prompts.Shown.size(), size_t(1));
        else
            QCOMPARE(prompts.Texts(K(kind)), QStringList{message});
        QVERIFY(!dm.Connected()); // the shared connection is left closed
    }

    void upgradeWithBackup()
    {
        // The session row with 42 shots marks the data, so its presence in the backup and in the
        // upgraded file can be checked.
        const QString path = MakeVersion14(m_dir.path(), QStringLiteral("Club.db"));
        Exec(path, "INSERT INTO T_SESSIONS (F_idarme, F_tirs) VALUES (1, 42)");
        const QString backup = m_dir.filePath(QStringLiteral("Club_backup_13-03-2025.db"));
        // Removed because `m_dir` outlives each test, and an old file would push the backup to
        // another name.
        QFile::remove(backup);
        TScriptedPrompts prompts;
        TDataModule1 dm;
        TFormDbUpdater form(m_dir.path());
        form.show();
        Choose(form, prompts, path);
        QVERIFY(form.ButtonUpdate->isEnabled());

        // Cancelling the confirmation creates no backup.
        prompts.AnswerNo();
        form.ButtonUpdate->click();
        QVERIFY(!QFile::exists(backup));
        QCOMPARE(prompts.Texts(K::ConfirmOkCancel),
                 QStringList{
                     QStringLiteral("Une sauvegarde de la base sera créée avant la mise à jour.\r\n\r\nContinuer ?")});

        prompts.Clear();
        prompts.AnswerYes();
        form.ButtonUpdate->click();
        QCOMPARE(prompts.Texts(K::Information),
                 QStringList{QStringLiteral("Mise à jour terminée avec succès.\r\n\r\nSauvegarde :\r\n") + backup});
        QCOMPARE(form.Progress->value(), 5);
        QVERIFY(form.ButtonUpdate->isEnabled());
        QVERIFY(!dm.Connected());
        QCOMPARE(ScalarText(path, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.5"));
        // The four new session columns are counted with `COUNT`, which skips nulls, and are added
        // to `COUNT(*)`. A total of 1 therefore means one row, with the new columns present and
        // empty. A missing column would make the query fail instead.
        QCOMPARE(ScalarInt(path, "SELECT COUNT(F_vitesse_moyenne) + COUNT(F_vitesse_sd) + COUNT(F_vitesse_es) "
                                 "+ COUNT(F_energie_moyenne) + COUNT(*) FROM T_SESSIONS"),
                 1);
        // The backup keeps the file as it was before the upgrade: version 1.4 with the 42 shots.
        QCOMPARE(ScalarText(backup, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.4"));
        QCOMPARE(ScalarInt(backup, "SELECT SUM(F_tirs) FROM T_SESSIONS"), 42);
        // The upgraded file now opens in the program.
        QVERIFY(dm.OpenDatabaseFile(path));
        dm.Disconnect();

        // A second click never overwrites the only backup made before the upgrade: the new one
        // takes the next free name, the first statement fails, nothing changes.
        const QString second = m_dir.filePath(QStringLiteral("Club_backup_13-03-2025_2.db"));
        QFile::remove(second);
        prompts.Clear();
        prompts.AnswerYes();
        form.ButtonUpdate->click();
        QCOMPARE(ScalarText(backup, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.4"));
        const QStringList errors = prompts.Texts(K::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral(
            "Impossible d'enregistrer les modifications.\r\n\r\nDétail : duplicate column name: F_vitesse_moyenne")));
        QVERIFY(errors[0].endsWith(
            QStringLiteral("Une sauvegarde de la base avant modification est disponible ici :\r\n") + second));
        QCOMPARE(ScalarInt(backup, "SELECT SUM(F_tirs) FROM T_SESSIONS"), 42);
        QCOMPARE(ScalarText(second, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.5"));
        QCOMPARE(ScalarText(path, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.5"));
        QVERIFY(!dm.Connected());
        // And a third one the name after.
        const QString third = m_dir.filePath(QStringLiteral("Club_backup_13-03-2025_3.db"));
        QFile::remove(third);
        prompts.Clear();
        prompts.AnswerYes();
        form.ButtonUpdate->click();
        // `value(0)` gives an empty string when no error was shown, so the check fails instead of
        // indexing past the list.
        QVERIFY(prompts.Texts(K::Error).value(0).endsWith(third));
        QCOMPARE(ScalarText(backup, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.4"));
        QVERIFY(QFileInfo(third).isFile());

        // Choosing it again reports it current.
        prompts.Clear();
        // The upgraded file is reported by a single Information prompt, as the "1.5" row above
        // shows, and Update is disabled again.
        Choose(form, prompts, path);
        QCOMPARE(prompts.Texts(K::Information).size(), 1);
        QVERIFY(!form.ButtonUpdate->isEnabled());
    }

    void missingFileOrFailedBackup()
    {
        TScriptedPrompts prompts;
        TDataModule1 dm;
        TFormDbUpdater form(m_dir.path());
        form.show();
        // The button is enabled by hand, because choosing a missing file through the window would
        // not enable it.
        form.EdDB->setText(m_dir.filePath(QStringLiteral("parti.db")));
        form.ButtonUpdate->setEnabled(true);
        form.ButtonUpdate->click();
        QCOMPARE(prompts.Texts(K::Warning), QStringList{QStringLiteral("Sélectionne une base SQLite valide.")});
        // A backup that cannot be written to the end (a full disk): no upgrade, no partial file.
        const QString path = MakeVersion14(m_dir.path(), QStringLiteral("Bloque.db"));
        const QStringList entries = Entries(m_dir.path());
        form.EdDB->setText(path);
        prompts.AnswerYes();
        {
            // File size is limited to 24 KiB only inside this block. `Active()` confirms the limit
            // took effect, otherwise the backup could succeed and the checks below would not test
            // a failed write.
            TFileSizeLimit limit(24 * 1024);
            QVERIFY(limit.Active());
            form.ButtonUpdate->click();
        }
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("La sauvegarde a échoué. La mise à jour est annulée.")});
        QCOMPARE(ScalarText(path, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.4"));
        // The directory listing is unchanged, which shows that the failed backup left no partial
        // file behind.
        QCOMPARE(Entries(m_dir.path()), entries);

        // A backup name taken by a folder: the next free name holds the backup.
        QDir().mkpath(m_dir.filePath(QStringLiteral("Bloque_backup_13-03-2025.db")));
        prompts.Clear();
        prompts.AnswerYes();
        form.ButtonUpdate->click();
        const QString backup = m_dir.filePath(QStringLiteral("Bloque_backup_13-03-2025_2.db"));
        QCOMPARE(prompts.Texts(K::Information),
                 QStringList{QStringLiteral("Mise à jour terminée avec succès.\r\n\r\nSauvegarde :\r\n") + backup});
        QCOMPARE(ScalarText(backup, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.4"));
        QCOMPARE(ScalarText(path, "SELECT F_versiondatabase FROM T_SYSTEM"), QStringLiteral("1.5"));
    }
};

QTEST_MAIN(TstDbUpdater)
#include "tst_dbupdater.moc"
