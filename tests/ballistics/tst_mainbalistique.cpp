#include "ballistics/formbalistique.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
};

QTEST_MAIN(TstMainBalistique)
#include "tst_mainbalistique.moc"
