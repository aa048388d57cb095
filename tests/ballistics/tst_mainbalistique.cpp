#include "ballistics/formbalistique.h"
#include "ballisticsfixture.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using K = TScriptedPrompts::Kind;

// The main window opens the ballistics window on its logbook with Ctrl+B, the "Balistique" menu
// and the tool button.
class TstMainBalistique : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void wiring()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        QAction *action = form.findChild<QAction *>(QStringLiteral("ActionShowBalistique"));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        const auto *item = form.findChild<QAction *>(QStringLiteral("MenuShowBalistique"));
        QVERIFY(item);
        QCOMPARE(item->property("source").value<QObject *>(), action);
        QCOMPARE(item->text(), QStringLiteral("Afficher le module balistique"));

        // No logbook open: nothing opens.
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        action->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    // On the sample logbook: its weapons, sights and ammunition, a table, the report folder.
    void computesFromTheSampleLogbook()
    {
        TMainFixture fx;
        const QString db = fx.Logbooks() + QStringLiteral("/Exemple.db");
        QVERIFY(QFile::copy(QStringLiteral(TAVELRIX_BINARY_DIR "/Scripts/Exemple-Tavelrix.db"), db));
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        const QString reports = form.Settings().Rapports_Balistiques;
        int rows = 0;
        QString folder;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFormBalistique *>(QApplication::activeModalWidget());
            if (!w)
                return;
            QVERIFY(w->ComboBoxArmes->count() > 0);
            QVERIFY(w->ComboBoxOptics->count() > 0);
            // The first weapon that has compatible ammunition in the sample.
            w->ComboBoxArmes->setCurrentIndex(0);
            for (int i = 1; i < w->ComboBoxArmes->count() && w->ComboBoxMunitions->count() == 0; ++i)
                w->ComboBoxArmes->setCurrentIndex(i);
            QVERIFY(w->ComboBoxMunitions->count() > 0);
            w->ComboBoxOptics->setCurrentIndex(0);
            w->ComboBoxMunitions->setCurrentIndex(0);
            // Whatever the sample leaves out, typed as a user would.
            const std::pair<QLineEdit *, const char *> typed[] = {
                {w->EditPasRayures, "12"},      {w->EditCalibre, "7,82"},   {w->EditHauteur, "4,5"},
                {w->EditVitesseBalle, "800"},   {w->EditPoidsBalle, "150"}, {w->EditLongueurBalle, "30"},
                {w->EditECoefBalistique, "0,4"}};
            for (const auto &[edit, text] : typed)
                if (edit->text().isEmpty())
                    edit->setText(QString::fromLatin1(text));
            if (w->ComboBoxModeleTrainee->currentIndex() < 0)
                w->ComboBoxModeleTrainee->setCurrentIndex(0);
            w->CalculerBalistique->trigger();
            rows = w->GridBalistique->RowCount();
            fx.prompts.AnswerCancel();
            w->ActionExportBalistiqueCSV->trigger();
            folder = fx.prompts.Shown.back().request.InitialDir;
            w->close();
        });
        // Through the tool button, as a user clicks it.
        form.findChild<QToolButton *>(QStringLiteral("SpeedButtonShowBalistique"))->click();
        QVERIFY2(rows == 13, qPrintable(fx.prompts.Texts().join('\n')));
        QCOMPARE(folder, reports);
        QVERIFY(fx.prompts.Texts(K::Error).isEmpty());
    }

    // The weapon selected in the main window is the one in hand: its default optic, the load of
    // its latest session. What the table used comes back at the next opening, and the main
    // window's own preferences stay beside it in the file.
    void startsFromTheWeaponInHand()
    {
        TMainFixture fx;
        const QString db = TestLogbook::CopyTemplate(fx.Logbooks(), QStringLiteral("Stand.db"));
        TestLogbook::Exec(db,
                          QString::fromUtf8(BallisticsTesting::LogbookSql()) +
                              QStringLiteral("UPDATE T_ARMES SET F_optique = 1, F_optiquedefaut = 2 WHERE F_idx = 1;"
                                             "INSERT INTO T_SESSIONS (F_idarme, F_date, F_idmunition) VALUES "
                                             "(1, 2460300.5, 2), (1, 2460400.5, 1), (2, 2460400.5, 3);"));
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        struct TSeen {
            int arme = -2, optique = -2, munition = -2;
            QString zerotage, temperature;
        };
        const auto open = [&form](const std::function<void(TFormBalistique *)> &use) {
            TSeen seen;
            QTimer::singleShot(0, [&] {
                auto *w = qobject_cast<TFormBalistique *>(QApplication::activeModalWidget());
                if (!w)
                    return;
                seen = {ComboGetId(w->ComboBoxArmes), ComboGetId(w->ComboBoxOptics), ComboGetId(w->ComboBoxMunitions),
                        w->EditZerotage->text(), w->EditTemperature->text()};
                if (use)
                    use(w);
                w->close();
            });
            form.ActionShowBalistique->trigger();
            return seen;
        };

        QVERIFY(form.SelectWeapon(1));
        TSeen seen = open([](TFormBalistique *w) {
            w->EditZerotage->setText(QStringLiteral("300"));
            w->EditTemperature->setText(QStringLiteral("-8"));
            w->CalculerBalistique->trigger();
        });
        QCOMPARE(seen.arme, 1);
        QCOMPARE(seen.optique, 2);  // its default optic
        QCOMPARE(seen.munition, 1); // the latest session's
        QVERIFY(fx.prompts.Texts().isEmpty());

        QVERIFY(form.SelectWeapon(2));
        seen = open({});
        QCOMPARE(seen.arme, 2);
        QCOMPARE(seen.optique, 0); // no optic: iron sights
        QCOMPARE(seen.munition, 3);
        QCOMPARE(seen.temperature, QStringLiteral("-8")); // the weather of the last table

        QVERIFY(form.SelectWeapon(1));
        seen = open({});
        QCOMPARE(seen.zerotage, QStringLiteral("300"));

        fx.Stop();
        QSettings prefs(TPreferences::FileNameBeside(fx.Cfg()), QSettings::IniFormat);
        QCOMPARE(prefs.value(QStringLiteral("Preferences/ArmeSelectionnee")).toInt(), 1);
        QCOMPARE(prefs.value(QStringLiteral("Balistique/Visee_1_2/Zerotage")).toDouble(), 300.0);
    }
};

QTEST_MAIN(TstMainBalistique)
#include "tst_mainbalistique.moc"
