#include "core/clock.h"
#include "widgets/stringgrid.h"
#include "mainfixture.h"
#include "testlogbook.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ItemEnabled(QMenu *menu, const char *name)
{
    QAction *a = menu->findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no menu item %s", name);
    return a->isEnabled();
}
} // namespace

class TstMainFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 12, 13));
    }

    void newLogbookFromTheTemplate()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        const QString path = fx.Logbooks() + QStringLiteral("/Nouveau.db");
        fx.prompts.AnswerFile(path);
        form.ActionNewDataBase->trigger();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Nouveau.db]"));
        QCOMPARE(fx.prompts.Shown.front().request.Title, QStringLiteral("Créer une nouvelle base de données"));
        QCOMPARE(fx.prompts.Shown.front().request.Filter, QStringLiteral("Fichiers db(*.db),|*.db"));
        QCOMPARE(fx.prompts.Shown.front().request.InitialDir, form.Settings().Datas);
        QCOMPARE(Bytes(path), Bytes(TemplatePath()));
        QCOMPARE(form.GridArmes->RowCount(), 1);
    }

    void newLogbookNeverOverwrites()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque) VALUES ('Garde')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        const QByteArray before = Bytes(open);
        fx.prompts.AnswerFile(open);
        form.ActionNewDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Warning),
                 QStringList{QStringLiteral("La base de données \" Club.db \" existe déjà,\r\nveuillez changer de nom pour la nouvelle base de données.")});
        QVERIFY(form.DatabaseOpen); // the open logbook is untouched
        QCOMPARE(Bytes(open), before);
    }

    void newLogbookCopyFailure()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/pas/de/dossier/Nouveau.db"));
        form.ActionNewDataBase->trigger();
        QCOMPARE(form.StatusSessions->text(), QString()); // as after closing
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Erreur de copie du fichier \"DataBaseScript.db\" vers sa nouvelle destination")});
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.dm.Connected());
        QVERIFY(form.Settings().DBName.isEmpty());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
    }

    void newLogbookWithoutTemplate()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.ScriptsDir = fx.dir.filePath(QStringLiteral("nulle-part/"));
        form.ActionNewDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Le fichier \"DataBaseScript.db\" n'a pas été trouvé dans le dossier des Scripts.\r\n"
                                            "Une réinstallation du programme pourra réparer ce fichier.")});
        QCOMPARE(fx.prompts.Texts(K::SaveFile), QStringList()); // stopped before the dialog
    }

    void openingANonLogbookClosesTheCurrentOne()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        const QString junk = fx.Logbooks() + QStringLiteral("/image.db");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        fx.prompts.AnswerFile(junk);
        form.ActionOpenDatabase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur ouverture de la base de données")});
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.GridArmes->RowCount(), 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QVERIFY(form.Settings().DBName.isEmpty());
        QCOMPARE(form.StatusSessions->text(), QString()); // as after closing
        // Cancelling the dialog keeps what is open.
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        fx.prompts.AnswerCancel();
        form.ActionOpenDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.GridArmes->RowCount(), 2);
    }

    void savingADatedCopy()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        const QString copy = fx.Logbooks() + QStringLiteral("/13122026-Club.db");
        fx.prompts.AnswerFile(copy);
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("13122026-Club.db"));
        QCOMPARE(fx.prompts.Shown.front().request.Title, QStringLiteral("Enregistrer la base de données sous..."));
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("La sauvegarde de la base de données est terminée.")});
        QCOMPARE(Bytes(copy), Bytes(open));
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Club.db]"));
        // Still editable.
        QVERIFY(fx.dm.Write(TWriteKind::Insert, QStringLiteral("INSERT INTO T_STANDS (F_name) VALUES ('S')"), {},
                            QStringLiteral("Erreur : ")));
        QCOMPARE(ScalarInt(open, "SELECT COUNT(*) FROM T_STANDS"), 1);

        // An existing copy is replaced only after Yes.
        fx.prompts.Clear();
        fx.prompts.AnswerFile(copy);
        fx.prompts.AnswerNo();
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("La base de données \" 13122026-Club.db \" existe déjà !\r\nRemplacer la base de données existante ?")});
        QCOMPARE(ScalarInt(copy, "SELECT COUNT(*) FROM T_STANDS"), 0);
        fx.prompts.AnswerFile(copy);
        fx.prompts.AnswerYes();
        form.ActionSaveDataBase->trigger();
        QCOMPARE(ScalarInt(copy, "SELECT COUNT(*) FROM T_STANDS"), 1);
    }

    void savingOntoTheOpenFileIsRefused()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/./Club.db"));
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Warning),
                 QStringList{QStringLiteral("Le nom et l'emplacement choisi est celui de la base de données ouverte !")});
        QVERIFY(form.DatabaseOpen);
    }

    void savingACopyThatFails()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/absent/copie.db"));
        form.ActionSaveDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Impossible de sauvegarder la base de données.")});
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());
        QVERIFY(form.DatabaseOpen);
        QVERIFY(fx.dm.Connected());
    }

    void optimiseRecordsTheDay()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        form.ActionOptimiseDataBase->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("La base de données a été optimisée avec succès !")});
        QCOMPARE(ScalarText(open, "SELECT F_datecompress FROM T_SYSTEM"), Jd(QDate(2026, 12, 13)));
    }

    void closeAsksFirst()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_marque, F_modele) VALUES ('A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        form.ComboBoxAffiche->setCurrentIndex(5);
        fx.prompts.AnswerNo();
        form.ActionCloseDatabase->trigger();
        QVERIFY(form.DatabaseOpen);
        fx.prompts.AnswerYes();
        form.ActionCloseDatabase->trigger();
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.dm.Connected());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QCOMPARE(form.GridArmes->RowCount(), 1);
        QCOMPARE(form.ComboBoxAffiche->currentIndex(), 4);
        QVERIFY(form.Settings().DBName.isEmpty());
        // Commands that need a logbook now do nothing.
        fx.prompts.Clear();
        form.ActionSaveDataBase->trigger();
        form.ActionOptimiseDataBase->trigger();
        form.ActionCloseDatabase->trigger();
        QVERIFY(fx.prompts.Shown.empty());
    }

    void menusEnableWhatApplies()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.MenuFilesClick();
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuSaveDataBase"));
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuCloseDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuNewDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuQuitter"));

        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (1, " + Jd(QDate(2026, 5, 1)) + ", 1), (1, "
                   + Jd(QDate(2026, 5, 2)) + ", 2);");
        fx.prompts.AnswerFile(open);
        form.ActionOpenDatabase->trigger();
        form.MenuFilesClick();
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuSaveDataBase"));
        QVERIFY(ItemEnabled(form.MenuFiles, "MenuOptimiseDataBase"));
        QVERIFY(form.CondW());
        QVERIFY(form.CondS());
        QVERIFY(!form.CondM());
        form.GridSessions->SelectRange(1, 2);
        QVERIFY(form.CondM());
        form.MenuOutilsClick();
        QVERIFY(!ItemEnabled(form.MenuOutils, "MenuDbUpdater")); // only with no logbook open
    }

    void sampleOpensAsACopy()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.ActionOpenSample->trigger();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Exemple-Tavelrix.db]"));
        QCOMPARE(form.Settings().DBName, form.Settings().Datas + QStringLiteral("Exemple-Tavelrix.db"));
        QVERIFY(form.GridArmes->RowCount() > 3);
        QVERIFY(fx.prompts.Shown.empty());
        // Changes stay in the copy, which opens again as it is.
        QVERIFY(fx.dm.Write(TWriteKind::Delete, QStringLiteral("DELETE FROM T_ARMES"), {}, QStringLiteral("Erreur : ")));
        form.ActionOpenSample->trigger();
        QCOMPARE(form.GridArmes->RowCount(), 1);
        QVERIFY(ScalarInt(ScriptsDir() + QStringLiteral("Exemple-Tavelrix.db"), "SELECT COUNT(*) FROM T_ARMES") > 3);
    }

    void logbookRemovedWhileOpen()
    {
        TMainFixture fx;
        const QString open = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(open, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B')");
        fx.WriteSettings(open);
        TMainForm &form = fx.Start();
        QVERIFY(QFile::remove(open));
        form.GridArmesClick();
        form.ActionOptimiseDataBase->trigger();
        fx.prompts.AnswerFile(fx.Logbooks() + QStringLiteral("/copie.db"));
        form.ActionSaveDataBase->trigger();
        // The copy cannot be made and reconnecting fails: no logbook stays open.
        QVERIFY(fx.prompts.Texts(K::Error).contains(QStringLiteral("Impossible de reconnecter la base de données.")));
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
    }
};

QTEST_MAIN(TstMainFiles)
#include "tst_mainfiles.moc"
