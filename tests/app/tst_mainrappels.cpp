#include "core/clock.h"
#include "editors/formaddsessions.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formoptions.h"
#include "tools/formrappels.h"
#include "tools/formreleve.h"
#include "widgets/dateedit.h"
#include "widgets/elidedlabel.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;

namespace {
const QDate kToday(2026, 3, 15);

void AnswerModal(const std::function<void(QWidget *)> &answer)
{
    QTimer::singleShot(0, [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            qFatal("no modal window");
        answer(w);
    });
}

// Two weapons: a rifle past its copper-cleaning limit, a pistol in order; sessions of 2025-2026.
struct TRappelsFixture : TMainFixture {
    QString db;
    explicit TRappelsFixture(const QByteArray &prefs = "RappelsOuverture=0\n")
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Rappels.db"));
        Exec(db, QStringLiteral(
                     "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_maxtirdecuivrant, F_rang) VALUES "
                     "(1, 'Tikka', 'T3x', 100, 1), (2, 'Walther', 'GSP', 0, 2);"
                     "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Club');"
                     "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, '50 m');"
                     "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES "
                     "(1, 'RWS', 'R50', '');"
                     "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idepreuve, F_idmunition, F_tirs) "
                     "VALUES (1, 1, %1, 1, 1, 1, 10), (2, 1, %2, 1, 1, 1, 150), (3, 2, %3, 1, 1, 1, 40);")
                     .arg(Jd(QDate(2025, 4, 1)), Jd(QDate(2025, 5, 1)), Jd(QDate(2026, 1, 10))));
        WriteSettings(db);
        QFile p(QFileInfo(Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg"));
        p.open(QIODevice::WriteOnly);
        p.write("[Preferences]\n" + prefs);
    }
    TFormRappels *Reminders() const { return form->findChild<TFormRappels *>(QStringLiteral("FormRappels")); }
    QStringList ReminderLines() const
    {
        QStringList lines;
        for (int i = 0; i < Reminders()->ListRappels->count(); ++i)
            lines << Reminders()->ListRappels->item(i)->text();
        return lines;
    }
};

// Tab from the first stop round to it again.
QStringList FocusChain(QWidget *window)
{
    const auto nameOf = [](const QWidget *w) {
        return w->objectName() == QLatin1String("DateText") ? w->parentWidget()->objectName() : w->objectName();
    };
    QStringList walked;
    for (int i = 0; i < 20; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            return walked << QStringLiteral("(focus outside)");
        if (!walked.isEmpty() && nameOf(focus) == walked.constFirst())
            break;
        walked << nameOf(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return walked;
}
} // namespace

class TstMainRappels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(kToday);
    }

    // The session editor marks a session as controlled with who validated it; the grid shows the
    // mark in its last column; unticking removes it.
    void controlledMarkThroughTheEditor()
    {
        TRappelsFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        QCOMPARE(form.GridSessions->Cells(10, 0), QStringLiteral("Contrôlée"));
        AnswerModal([](QWidget *w) {
            auto *f = qobject_cast<TFormAddSessions *>(w);
            QVERIFY(f->GroupBoxControle->isEnabled());
            QVERIFY(!f->CheckBoxSeanceControlee->isChecked());
            QVERIFY(!f->EditValidePar->isEnabled());
            f->DateEditSession->SetDate(QDate(2026, 3, 1));
            f->ComboBoxStands->setCurrentIndex(0);
            f->ComboBoxEpreuves->setCurrentIndex(0);
            f->ComboBoxMunitions->setCurrentIndex(0);
            f->LabeledEditTirs->setText(QStringLiteral("30"));
            f->CheckBoxSeanceControlee->click();
            QVERIFY(f->EditValidePar->isEnabled());
            f->EditValidePar->setText(QStringLiteral("  M.   Lefèvre, moniteur "));
            f->ButtonOk->click();
        });
        form.ActionAddSession->trigger();
        const qint64 key = ScalarInt(fx.db, "SELECT MAX(F_idx) FROM T_SESSIONS");
        QCOMPARE(
            ScalarText(fx.db,
                       QStringLiteral("SELECT F_validepar FROM X_SEANCES_CONTROLEES WHERE F_idsession = %1").arg(key)),
            QStringLiteral("M. Lefèvre, moniteur"));
        QCOMPARE(form.GridSessions->Cells(0, form.GridSessions->Row()), QStringLiteral("01/03/2026"));
        QCOMPARE(form.GridSessions->Cells(10, form.GridSessions->Row()), QStringLiteral("x"));

        // Modified: the editor shows the mark; unticked, it goes.
        bool shown = false;
        AnswerModal([&shown](QWidget *w) {
            auto *f = qobject_cast<TFormAddSessions *>(w);
            shown = f->CheckBoxSeanceControlee->isChecked() &&
                    f->EditValidePar->text() == QStringLiteral("M. Lefèvre, moniteur");
            f->CheckBoxSeanceControlee->click();
            f->ButtonOk->click();
        });
        form.ActionEditSession->trigger();
        QVERIFY(shown);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM X_SEANCES_CONTROLEES"), 0);
        QCOMPARE(form.GridSessions->Cells(10, form.GridSessions->Row()), QString());
        QVERIFY(fx.prompts.Shown.empty());
    }

    // Without the table (a logbook another program stripped, or one opened read-only) the mark
    // cannot be given: the group shows disabled and the session is saved without it.
    void markDisabledWithoutTheTable()
    {
        TRappelsFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        Exec(fx.db, "DROP TABLE X_SEANCES_CONTROLEES");
        bool disabled = false;
        AnswerModal([&disabled](QWidget *w) {
            auto *f = qobject_cast<TFormAddSessions *>(w);
            disabled = !f->GroupBoxControle->isEnabled() && !f->GroupBoxControle->toolTip().isEmpty();
            f->reject();
        });
        form.ActionEditSession->trigger();
        QVERIFY(disabled);
        QVERIFY(fx.prompts.Shown.empty());
    }

    // Under the statistics: the last session of any weapon and the date by which the next is due;
    // the controlled-session count only when followed.
    void statisticsLines_data()
    {
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<QString>("controlled");
        QTest::newRow("not followed") << QByteArray("RappelsOuverture=0\n") << QString();
        QTest::newRow("followed") << QByteArray("RappelsOuverture=0\nSuivreSeancesControlees=1\n")
                                  << QStringLiteral(
                                         "Séances contrôlées : 1/3 sur les 12 derniers mois ; la prochaine compte dès "
                                         "aujourd'hui");
    }
    void statisticsLines()
    {
        QFETCH(QByteArray, prefs);
        QFETCH(QString, controlled);
        TRappelsFixture fx(prefs);
        fx.Start();
        Exec(fx.db, "INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (3, 'A')");
        TMainForm &form = *fx.form;
        QVERIFY(form.SelectWeapon(1)); // practice counts every weapon, whichever is selected
        QCOMPARE(form.LabelPratique->text(), QStringLiteral("Pratique régulière (toutes armes) : dernière séance le "
                                                            "10/01/2026 ; la prochaine au plus tard le 10/01/2027"));
        QCOMPARE(form.LabelSeancesControlees->text(), controlled);
        QCOMPARE(form.LabelSeancesControlees->isVisibleTo(&form), !controlled.isEmpty());
    }

    // At the window's smallest width a line too long for the column ends in an ellipsis, never cut
    // at a letter, and stays whole as the hint.
    void statisticsLineTooLongIsElided()
    {
        TRappelsFixture fx(QByteArray("RappelsOuverture=0\nSuivreSeancesControlees=1\n"));
        TMainForm &form = fx.Start();
        Exec(fx.db, "DROP TABLE X_SEANCES_CONTROLEES");
        form.show();
        form.resize(form.minimumSizeHint());
        form.FillPractice();
        QApplication::processEvents();
        const QString whole =
            QStringLiteral("Séances contrôlées : non suivies, le carnet est ouvert sans ses tables complémentaires");
        QCOMPARE(form.LabelSeancesControlees->text(), whole);
        QCOMPARE(form.LabelSeancesControlees->toolTip(), whole);
        const QString shown = form.LabelSeancesControlees->ShownText();
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < whole.size(), qPrintable(shown));
        QVERIFY(form.LabelSeancesControlees->width() <= 564);
    }

    // The weapon list marks the weapons at or past their cleaning warning; the mark follows a
    // session that crosses the limit, and the warning share of the options.
    void weaponListMarks()
    {
        TRappelsFixture fx;
        TMainForm &form = fx.Start();
        const auto marked = [&form](int row) {
            return !form.GridArmes->model()->index(row - 1, 0).data(Qt::DecorationRole).isNull();
        };
        QCOMPARE(form.GridArmes->Cells(0, 1), QStringLiteral("Tikka - T3x"));
        QVERIFY(marked(1));
        QVERIFY(!marked(2));
        QCOMPARE(form.GridArmes->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Entretien à faire"));
        // Cleaned in a new session: the mark goes at once.
        QVERIFY(form.SelectWeapon(1));
        Exec(fx.db, "UPDATE T_SESSIONS SET F_decuivrant = 1 WHERE F_idx = 2");
        form.GridArmesClick();
        QVERIFY(!marked(1));
    }

    // At open, the list shows when something is due and the user wants it; unticking its box
    // keeps it closed at the next open. It walks by the keyboard: list, box, close; Escape closes.
    void remindersAtOpen()
    {
        TRappelsFixture fx("RappelsOuverture=1\n");
        TMainForm &form = fx.Start();
        QTRY_VERIFY(fx.Reminders() && fx.Reminders()->isVisible());
        TFormRappels *r = fx.Reminders();
        QVERIFY(!r->isModal());
        QCOMPARE(r->LabelTitre->text(), QStringLiteral("1 rappel au 15/03/2026"));
        QCOMPARE(fx.ReminderLines(), QStringList{"Tikka - T3x : entretien à faire : décuivrant (150 tirs sur 100)"});
        r->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r));
        QTRY_COMPARE(QApplication::focusWidget(), r->ListRappels);
        QCOMPARE(FocusChain(r), (QStringList{"ListRappels", "CheckBoxRappelsOuverture", "ButtonFermer"}));
        QVERIFY(r->CheckBoxRappelsOuverture->isChecked());
        r->CheckBoxRappelsOuverture->click();
        QVERIFY(!form.Preferences().RappelsOuverture);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!fx.Reminders());

        // From the menu it shows whatever the choice.
        form.ActionShowRappels->trigger();
        QVERIFY(fx.Reminders() && fx.Reminders()->isVisible());
        QVERIFY(!fx.Reminders()->CheckBoxRappelsOuverture->isChecked());
        fx.Reminders()->close();
        fx.Stop();
        QVERIFY(QFile(QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg"))
                    .open(QIODevice::ReadOnly));
        QCOMPARE(TPreferences::Load(QFileInfo(fx.Cfg()).absolutePath() + QStringLiteral("/Tavelrix-Preferences.cfg"))
                     .RappelsOuverture,
                 false);
    }

    // The list belongs to its logbook: closing the logbook takes it away.
    void listGoesWithItsLogbook()
    {
        TRappelsFixture fx("RappelsOuverture=1\n");
        TMainForm &form = fx.Start();
        QTRY_VERIFY(fx.Reminders() && fx.Reminders()->isVisible());
        fx.prompts.AnswerYes();
        form.ActionCloseDatabase->trigger();
        QVERIFY(!form.DatabaseOpen);
        QVERIFY(!fx.Reminders());
    }

    void noListAtOpen_data()
    {
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<bool>("due");
        QTest::newRow("turned off") << QByteArray("RappelsOuverture=0\n") << true;
        QTest::newRow("nothing due") << QByteArray("RappelsOuverture=1\n") << false;
    }
    void noListAtOpen()
    {
        QFETCH(QByteArray, prefs);
        QFETCH(bool, due);
        TRappelsFixture fx(prefs);
        if (!due)
            Exec(fx.db, "UPDATE T_ARMES SET F_maxtirdecuivrant = 0");
        fx.Start();
        QTest::qWait(50);
        QVERIFY(!fx.Reminders());
        // The menu still shows the list, empty or not.
        fx.form->ActionShowRappels->trigger();
        QVERIFY(fx.Reminders()->isVisible());
        QCOMPARE(fx.Reminders()->LabelTitre->text(),
                 due ? QStringLiteral("1 rappel au 15/03/2026") : QStringLiteral("Aucun rappel au 15/03/2026"));
    }

    // The options: a tab of their own, kept in the preferences.
    void optionsTab()
    {
        TRappelsFixture fx;
        TMainForm &form = fx.Start();
        AnswerModal([](QWidget *w) {
            auto *o = qobject_cast<TFormOptions *>(w);
            QVERIFY(!o->CheckBoxRappelsOuverture->isChecked());
            QCOMPARE(o->SpinEditRappelsJours->value(), 60);
            QVERIFY(!o->CheckBoxSeancesControlees->isChecked());
            o->CheckBoxRappelsOuverture->setChecked(true);
            o->SpinEditRappelsJours->setValue(45);
            o->CheckBoxSeancesControlees->setChecked(true);
            o->ButtonOk->click();
        });
        form.ActionShowOptions->trigger();
        QVERIFY(form.Preferences().RappelsOuverture);
        QCOMPARE(form.Preferences().RappelsJours, 45);
        QVERIFY(form.Preferences().SuivreSeancesControlees);
        // Followed from now on: the count shows at once.
        QVERIFY(form.LabelSeancesControlees->text().startsWith(QStringLiteral("Séances contrôlées : 0/3")));
    }

    // "Relevé des séances contrôlées": the period asked (keyboard order, a period that ends before
    // it starts refused), then the PDF lists the sessions of that period only.
    void releve()
    {
        TRappelsFixture fx;
        TMainForm &form = fx.Start();
        Exec(fx.db, "INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (1, 'Mme Durand'), "
                    "(3, 'M. Lefèvre')");
        const QString pdf = fx.dir.filePath(QStringLiteral("releve.pdf"));
        fx.prompts.AnswerFile(pdf);
        QStringList chain;
        QString refusal;
        AnswerModal([&](QWidget *w) {
            auto *f = qobject_cast<TFormReleve *>(w);
            QVERIFY(f);
            QVERIFY(QTest::qWaitForWindowActive(f));
            QCOMPARE(f->First(), QDate(2025, 3, 15));
            QCOMPARE(f->Last(), kToday);
            chain = FocusChain(f);
            f->DateEditFin->SetDate(QDate(2025, 1, 1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            refusal = f->LabelErreur->text();
            QVERIFY(f->isVisible());
            f->DateEditDebut->SetDate(QDate(2025, 5, 1));
            f->DateEditFin->SetDate(kToday);
            f->ButtonOk->click();
        });
        form.ActionReleveControlees->trigger();
        QCOMPARE(chain, (QStringList{"DateEditDebut", "DateEditFin", "ButtonOk", "ButtonCancel"}));
        QCOMPARE(refusal, QStringLiteral("La période se termine avant de commencer."));
        QVERIFY(QFileInfo(pdf).isFile());
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(20000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Relevé des séances contrôlées")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Du 01/05/2025 au 15/03/2026")));
        QVERIFY(text.contains(QStringLiteral("10/01/2026")));
        QVERIFY(text.contains(QStringLiteral("Walther - GSP")));
        QVERIFY(text.contains(QStringLiteral("M. Lefèvre")));
        QVERIFY(text.contains(QStringLiteral("1 séance contrôlée")));
        QVERIFY(!text.contains(QStringLiteral("Mme Durand"))); // 1 April 2025: before the period
    }
};

QTEST_MAIN(TstMainRappels)
#include "tst_mainrappels.moc"
