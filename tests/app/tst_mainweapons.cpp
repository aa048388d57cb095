/*
 * Qt Test cases that drive the main window's weapon commands (add, edit and delete) against a
 * copied logbook seeded with two weapons and three sessions. Each test builds a TWeaponFixture,
 * starts the main form and schedules AnswerEditor before triggering an action. The editor is
 * modal, so the trigger blocks until the editor closes, and the queued answer runs inside that
 * modal loop. Assertions then read the grid, the session title label, the scripted prompts and the
 * database through SQL. initTestCase fixes the locale and today's date, so captions, messages and
 * the stored purchase date are predictable.
 */
#include "core/clock.h"
#include "editors/formarm.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Answers the weapon editor once it shows: fills it, then OK (true) or Cancel (false). When OK is
// refused (the editor stays open), `refused` runs on it if given, else the editor is cancelled.
void AnswerEditor(const std::function<void(TFormArm &)> &fill, bool ok, QString *caption = nullptr,
                  const std::function<void(TFormArm &)> &refused = {})
{
    // The zero-delay timer fires only once the editor's modal event loop spins. It must be
    // scheduled before the action is triggered, because the trigger does not return while the
    // editor is open.
    QTimer::singleShot(0, [=] {
        // qobject_cast gives null when no modal widget is active or it is another kind of window.
        // qFatal then ends the run instead of leaving the test waiting on an editor nobody closes.
        auto *form = qobject_cast<TFormArm *>(QApplication::activeModalWidget());
        if (!form)
            qFatal("the weapon editor is not shown");
        if (caption)
            *caption = form->windowTitle();
        fill(*form);
        if (!ok) {
            form->reject();
            return;
        }
        form->ButtonOk->click();
        // A still-visible editor after the OK click means OK was refused. The callback may
        // complete the fields and click OK again.
        if (form->isVisible() && refused)
            refused(*form);
        // A final reject guarantees the modal loop ends, so the trigger returns even when the
        // refusal is not handled.
        if (form->isVisible())
            form->reject();
    });
}

// findText returns -1 for text absent from the list, and setCurrentIndex(-1) leaves that combo
// with no selection. This is how a test leaves the calibre unset.
void Fill(TFormArm &f, const QString &marque, const QString &modele, const QString &calibre, const QString &rang)
{
    f.LabeledEditMarque->setText(marque);
    f.LabeledEditModele->setText(modele);
    f.ComboBoxCalibre->setCurrentIndex(f.ComboBoxCalibre->findText(calibre));
    f.ComboBoxRang->setCurrentIndex(f.ComboBoxRang->findText(rang));
}

// Weapon 2 carries a calibre the editor cannot list and 150 for the first counter. Two of the
// three sessions belong to it, which the delete test relies on.
struct TWeaponFixture : TMainFixture {
    QString db;
    TWeaponFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Armes.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_maxtirdecuivrant) VALUES "
                 "(1, 'Anschütz', '1907', '.22 LR', 'A', 0), (2, 'Tikka', 'T3x', 'Calibre maison', 'C', 150);"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (2, " +
                     Jd(QDate(2026, 1, 2)) + ", 10), (2, " + Jd(QDate(2026, 1, 3)) + ", 20), (1, " +
                     Jd(QDate(2026, 1, 4)) + ", 5);");
        // The rows are written before WriteSettings and before any test calls Start, so the form
        // finds them when it opens the logbook.
        WriteSettings(db);
    }
};
} // namespace

class TstMainWeapons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        // A fixed today of 2026-03-15 is the value addSelectsTheNewWeapon expects in F_dateachat
        // for a new weapon.
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void addSelectsTheNewWeapon()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QString caption;
        AnswerEditor(
            [](TFormArm &f) {
                Fill(f, QStringLiteral(" Sako "), QStringLiteral("TRG 22"), QStringLiteral("6.5 Creedmoor"),
                     QStringLiteral("B"));
            },
            true, &caption);
        form.ActionAddArme->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        // Three weapons give four grid rows. Rank B lands at row 2, after Anschütz (A) at row 1
        // and before Tikka (C) at row 3.
        QCOMPARE(form.GridArmes->RowCount(), 4);
        QCOMPARE(form.GridArmes->Row(), 2); // sorted between rank A and rank C
        QCOMPARE(form.GridArmes->Cells(0, 2), QStringLiteral("Sako - TRG 22"));
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Sako - TRG 22"));
        // The make " Sako " is stored trimmed, the purchase date defaults to today and the default
        // optic is -1.
        QCOMPARE(ScalarText(fx.db,
                            "SELECT F_marque || '|' || F_calibre || '|' || F_rang || '|' || F_dateachat || '|' || "
                            "F_optiquedefaut FROM T_ARMES WHERE F_idx = 3"),
                 QStringLiteral("Sako|6.5 Creedmoor|B|") + Jd(QDate(2026, 3, 15)) + QStringLiteral("|-1"));
        // A successful add shows no prompt of any kind.
        QVERIFY(fx.prompts.Shown.empty());
    }

    // A missing field: the message once (an information box), the editor kept open with what was
    // typed and the focus on the first missing field; nothing stored until it is completed.
    void addRefusesMissingFields_data()
    {
        QTest::addColumn<QString>("marque");
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("calibre");
        QTest::addColumn<QString>("focused");
        QTest::newRow("make") << ""
                              << "TRG 22"
                              << ".308 Winchester"
                              << "LabeledEditMarque";
        // Spaces alone count as a missing model.
        QTest::newRow("blank model") << "Sako"
                                     << "  "
                                     << ".308 Winchester"
                                     << "LabeledEditModele";
        QTest::newRow("calibre") << "Sako"
                                 << "TRG 22"
                                 << ""
                                 << "ComboBoxCalibre";
        // With every field missing, focus goes to the first one, the make.
        QTest::newRow("all: the first") << ""
                                        << ""
                                        << ""
                                        << "LabeledEditMarque";
    }
    void addRefusesMissingFields()
    {
        QFETCH(QString, marque);
        QFETCH(QString, modele);
        QFETCH(QString, calibre);
        QFETCH(QString, focused);
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QString focus, notes;
        AnswerEditor(
            [&](TFormArm &f) {
                Fill(f, marque, modele, calibre, QStringLiteral("B"));
                f.MemoNotes->setPlainText(QStringLiteral("Détente réglée"));
            },
            true, nullptr,
            [&](TFormArm &f) {
                // Runs while the refused editor is still open, so it records the focus and checks
                // the notes typed before OK survived.
                focus = f.focusWidget()->objectName();
                notes = f.MemoNotes->toPlainText();
            });
        form.ActionAddArme->trigger();
        // Exactly one information box and no warning, however many fields are missing.
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La marque, le modèle et le calibre de l'arme sont "
                                            "obligatoires\r\nEnregistrement de l'arme non validé")});
        QVERIFY(fx.prompts.Texts(K::Warning).isEmpty());
        QCOMPARE(focus, focused);
        QCOMPARE(notes, QStringLiteral("Détente réglée"));
        // Still two rows: the refused weapon was never inserted.
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
    }

    void refusedOkThenCompleted()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        AnswerEditor([](TFormArm &f) { Fill(f, "Sako", "", "6.5 Creedmoor", "B"); }, true, nullptr,
                     [](TFormArm &f) {
                         f.LabeledEditModele->setText(QStringLiteral("TRG 22"));
                         // The second OK succeeds and closes the editor, so AnswerEditor's final
                         // reject is skipped.
                         f.ButtonOk->click();
                     });
        form.ActionAddArme->trigger();
        QCOMPARE(ScalarText(fx.db,
                            "SELECT F_marque || '|' || F_modele || '|' || F_calibre || '|' || F_rang FROM T_ARMES "
                            "WHERE F_idx = 3"),
                 QStringLiteral("Sako|TRG 22|6.5 Creedmoor|B"));
        // The completed weapon becomes the selected row.
        QCOMPARE(form.GridArmes->Cells(0, form.GridArmes->Row()), QStringLiteral("Sako - TRG 22"));
        // Cancel stores nothing.
        AnswerEditor([](TFormArm &f) { Fill(f, "A", "B", ".22 LR", "A"); }, false);
        form.ActionAddArme->trigger();
        // Still three rows after the cancelled add.
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 3);
    }

    // A failed insert selects nothing new, even when the connection's last inserted key (a range's)
    // is another weapon's key.
    void failedInsertKeepsTheSelection()
    {
        TWeaponFixture fx;
        // The trigger aborts every insert into T_ARMES with the text 'refusé', which the error
        // message then carries.
        Exec(fx.db, "CREATE TRIGGER refuse BEFORE INSERT ON T_ARMES BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        // Inserting stand key 1 leaves the connection's last inserted key at 1, which is also
        // Anschütz's key. Selecting from that key would wrongly move the selection away from
        // Tikka.
        QVERIFY(fx.dm.Write(TWriteKind::Insert,
                            QStringLiteral("INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Rapide')"), {},
                            QStringLiteral("Erreur : ")));
        AnswerEditor([](TFormArm &f) { Fill(f, "Sako", "TRG 22", "6.5 Creedmoor", "B"); }, true);
        form.ActionAddArme->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur insertion arme : refusé")});
        QCOMPARE(form.SelectedWeapon()->Idx, 2);
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Tikka - T3x"));
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
    }

    void editKeepsTheRowSelected()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(1));
        QString caption;
        AnswerEditor(
            [](TFormArm &f) {
                QCOMPARE(f.LabeledEditMarque->text(), QStringLiteral("Anschütz"));
                f.LabeledEditModele->setText(QStringLiteral("1913"));
                // Rank Z sorts after C, so Anschütz moves from row 1 to row 2 behind Tikka.
                f.ComboBoxRang->setCurrentIndex(f.ComboBoxRang->findText(QStringLiteral("Z")));
            },
            true, &caption);
        form.ActionEditArme->trigger();
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        QCOMPARE(form.GridArmes->Cells(0, form.GridArmes->Row()), QStringLiteral("Anschütz - 1913"));
        QCOMPARE(form.GridArmes->Row(), 2); // now after rank C
        QCOMPARE(ScalarText(fx.db, "SELECT F_modele || F_rang FROM T_ARMES WHERE F_idx = 1"), QStringLiteral("1913Z"));
    }

    void editWithAnUnknownCalibre()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        QString focus;
        AnswerEditor(
            [](TFormArm &f) {
                QCOMPARE(f.ComboBoxCalibre->currentIndex(), -1); // not in the list: nothing selected
                QCOMPARE(f.LabeledEditdecuivrant->text(), QStringLiteral("150"));
                QCOMPARE(f.LabeledEditDecarbonant->text(), QString()); // 0 shows empty
            },
            true, nullptr, [&](TFormArm &f) { focus = f.focusWidget()->objectName(); });
        form.ActionEditArme->trigger();
        // On edit, the message's last word is "valide", whereas the add message ends in "validé".
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La marque, le modèle et le calibre de l'arme sont "
                                            "obligatoires\r\nEnregistrement de l'arme non valide")});
        QCOMPARE(focus, QStringLiteral("ComboBoxCalibre"));
        // The refused edit leaves the stored calibre untouched.
        QCOMPARE(ScalarText(fx.db, "SELECT F_calibre FROM T_ARMES WHERE F_idx = 2"), QStringLiteral("Calibre maison"));
    }

    void deleteAsksAndTakesTheSessions()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        // Answering no shows the confirmation but deletes nothing.
        fx.prompts.AnswerNo();
        form.ActionDellArme->trigger();
        QCOMPARE(
            fx.prompts.Texts(K::ConfirmYesCancel),
            QStringList{QStringLiteral("La suppression d'une arme entraine la suppression de toutes les données "
                                       "associées à cette arme ainsi que toutes les séances réalisées avec celle-ci !"
                                       "\r\nEtes-vous sûr(e) de vouloir supprimer l'arme : Tikka - T3x ?")});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
        // Answering yes removes Tikka together with its two sessions: three sessions drop to one.
        fx.prompts.AnswerYes();
        form.ActionDellArme->trigger();
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 1);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 1);
        // The selection falls on the remaining weapon, and the session title follows it.
        QCOMPARE(form.GridArmes->Row(), 1);
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Anschütz - 1907"));
    }

    void reachableFromEverywhere()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        // Double click on the weapon list opens the editor on that weapon.
        QString caption;
        AnswerEditor([](TFormArm &) {}, false, &caption);
        // Double-clicks the centre of the first cell so the grid's own mouse handling opens the
        // editor.
        const QRect r = form.GridArmes->visualRect(form.GridArmes->model()->index(0, 0));
        QTest::mouseDClick(form.GridArmes->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        // Shortcut, pop-up item and tool button reach the same commands.
        caption.clear();
        // The window must be active for the Ctrl+F2 key press to reach the form's shortcut.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AnswerEditor([](TFormArm &) {}, false, &caption);
        QTest::keyClick(form.GridArmes, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        caption.clear();
        AnswerEditor([](TFormArm &) {}, false, &caption);
        form.PopupMenuGridArme->findChild<QAction *>(QStringLiteral("PopupMenuEditArme"))->trigger();
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        caption.clear();
        AnswerEditor([](TFormArm &) {}, false, &caption);
        form.findChild<QAbstractButton *>(QStringLiteral("SpeedButtonAddArme"))->click();
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        fx.prompts.AnswerNo();
        // With the scripted answer no, the menu's delete item shows exactly one confirmation and
        // removes nothing.
        form.MenuArmes->findChild<QAction *>(QStringLiteral("MenuIDelArme"))->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel).size(), 1);
    }

    void nothingWithoutALogbook()
    {
        // The plain fixture opens no logbook, so the weapon actions have nothing to act on.
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.ActionAddArme->trigger();
        form.ActionEditArme->trigger();
        form.ActionDellArme->trigger();
        QVERIFY(fx.prompts.Shown.empty());
        // No editor was scheduled to be answered here, so an open modal widget would mean an
        // action had wrongly shown the editor.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs the private slots, starting
// with initTestCase.
QTEST_MAIN(TstMainWeapons)
#include "tst_mainweapons.moc"
