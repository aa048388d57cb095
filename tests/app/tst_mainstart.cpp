#include "core/clock.h"
#include "widgets/stringgrid.h"
#include "mainfixture.h"
#include "testlogbook.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TstMainStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void firstRunSettlesFoldersAndWritesEveryKey()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.Settings().Datas, fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/"));
        QVERIFY(QFileInfo(form.Settings().Photos_Graphiques).isDir());
        QCOMPARE(form.findChild<QComboBox *>("ComboBoxAffiche")->currentText(), QStringLiteral("L'année en cours"));
        fx.Stop();
        const QString cfg = ReadAll(fx.Cfg());
        QVERIFY(cfg.startsWith(QStringLiteral("[Application]\nDBName=\nDatas=") + fx.Docs()));
        QVERIFY(cfg.contains(QStringLiteral("Rapports_Stands=") + fx.Docs() + QStringLiteral("/Fichiers-Tavelrix/Rapports/Stands de tir/\n")));
        QVERIFY(cfg.endsWith(QStringLiteral("TriSesssionsAsc=1\nExitAppli=1\nSizeNotes=9\n")));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void reopensTheLastLogbook()
    {
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Club.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang) VALUES (1,'Tikka','T3x','B'),(2,'CZ','457','A');"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (2, " + Jd(QDate(2026, 2, 1)) + ", 30);");
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix [Club.db]"));
        QCOMPARE(form.GridArmes->RowCount(), 3);
        QCOMPARE(form.GridArmes->Row(), 1);
        QCOMPARE(form.GridArmes->Cells(0, 1), QStringLiteral("CZ - 457")); // rank A first
        QCOMPARE(form.GridSessions->RowCount(), 2);
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 1"));
        fx.Stop();
        QVERIFY(ReadAll(fx.Cfg()).contains(QStringLiteral("DBName=") + db + '\n'));
        // A second start reopens it too.
        TMainForm &again = fx.Start();
        QVERIFY(again.DatabaseOpen);
    }

    void refusedLogbookIsForgotten()
    {
        TMainFixture fx;
        const QString db = MakeVersion14(fx.Logbooks());
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(!form.DatabaseOpen);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelrix"));
        QCOMPARE(fx.prompts.Texts(K::Warning).size(), 1);
        QVERIFY(fx.prompts.Texts(K::Warning).first().contains(QStringLiteral("Version de la base : 1.4")));
        fx.Stop();
        QVERIFY(ReadAll(fx.Cfg()).startsWith(QStringLiteral("[Application]\nDBName=\n")));
    }

    void missingLogbookIsKept()
    {
        TMainFixture fx;
        const QString gone = fx.Logbooks() + QStringLiteral("/Parti.db");
        fx.WriteSettings(gone);
        TMainForm &form = fx.Start();
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(fx.prompts.Shown.empty());
        QCOMPARE(form.Settings().DBName, gone);
    }

    void quitAsksFirst()
    {
        TMainFixture fx;
        const QString db = CopyTemplate(fx.Logbooks());
        fx.WriteSettings(db, true);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        fx.prompts.AnswerNo();
        form.ActionQuitter->trigger();
        QVERIFY(form.isVisible());
        QVERIFY(form.DatabaseOpen);
        QVERIFY(fx.dm.Connected());
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("Etes-vous sûr(e) de vouloir quitter Tavelrix ?")});
        fx.prompts.AnswerYes();
        form.ActionQuitter->trigger();
        QVERIFY(!form.isVisible());
        QVERIFY(!fx.dm.Connected());
    }

    void quitWithoutQuestion()
    {
        TMainFixture fx;
        fx.WriteSettings(QString(), false);
        TMainForm &form = fx.Start();
        form.close();
        QVERIFY(!form.isVisible());
        QVERIFY(fx.prompts.Shown.empty());
    }

    void secondStartEndsSilently()
    {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QLockFile lock(runtime.path() + QStringLiteral("/Tavelrix_MUTEX.lock"));
        QVERIFY(lock.tryLock(0));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path() + QStringLiteral("/cfg"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        second.start(QStringLiteral(TAVELRIX_BINARY_DIR "/tavelrix"), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!QFile::exists(runtime.path() + QStringLiteral("/cfg/tavelrix/Tavelrix.cfg"))); // no window ran
    }
};

QTEST_MAIN(TstMainStart)
#include "tst_mainstart.moc"
