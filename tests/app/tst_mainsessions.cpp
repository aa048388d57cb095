/*
 * Drives the main window's session commands through Qt Test and checks what each leaves in the
 * logbook: adding sessions, copying the last one, editing, typing groups, deleting, replacing a
 * column over a selection, finding the best score, and using the calculator beside modal dialogs.
 * Each test builds a TSessionsFixture, which is a copied logbook with one weapon, two ranges, one
 * event, one ammunition and one session per given score, then starts the main form. A modal dialog
 * blocks the action's trigger() inside exec(), so its answer is queued first with
 * QTimer::singleShot(0); the queued code runs inside the dialog's event loop, finds it through
 * activeModalWidget(), acts, and closes it so trigger() returns. Results are read back from the
 * database with SQL, from grid cells and from the scripted prompts' recorded texts.
 */
#include "app/formreplacevalue.h"
#include "charts/formcalculscore.h"
#include "core/clock.h"
#include "editors/formaddsessions.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formcalc.h"
#include "widgets/dateedit.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Answers the session editor once it shows: `fill`, then OK. When OK is refused (the editor
// stays open), `refused` runs on it if given, else the editor is cancelled.
void AnswerSessionEditor(const std::function<void(TFormAddSessions &)> &fill, QString *caption = nullptr,
                         const std::function<void(TFormAddSessions &)> &refused = {})
{
    // Copies fill and refused by value, because this function returns before the timer fires. The
    // caption pointer is also copied, so the caller's string must outlive the trigger() call that
    // shows the editor.
    QTimer::singleShot(0, [=] {
        // Anything other than the editor here means the action showed another dialog or none;
        // qFatal stops the run instead of leaving an exec() that never returns.
        auto *f = qobject_cast<TFormAddSessions *>(QApplication::activeModalWidget());
        if (!f)
            qFatal("the session editor is not shown");
        if (caption)
            *caption = f->windowTitle();
        fill(*f);
        // An accepted OK hides the editor, so a still-visible editor after the click means OK was
        // refused.
        f->ButtonOk->click();
        if (f->isVisible() && refused)
            refused(*f);
        // The last reject makes exec() return on every path, whether or not refused ran or itself
        // clicked OK again; without it the caller's trigger() would never come back.
        if (f->isVisible())
            f->reject();
    });
}

// Types each text into the focused cell of a grid and moves on with Tab, one key at a time as a
// user does (the first key opens the cell's editor).
// The editor shown by exec() becomes the active window only once the window system says so;
// keys sent before that reach no control.
void Activate(QWidget &dialog)
{
    // QVERIFY in this void helper returns only from Activate on failure; the caller goes on typing
    // into whatever has focus.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Focus is looked up again for every key because the first key opens the cell's editor and moves
// focus into it. An empty text sends only Tab and leaves the cell blank. For example, {"100", "5"}
// sends 1, 0, 0, Tab, 5, Tab.
void TypeCells(const QStringList &cells)
{
    for (const QString &text : cells) {
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// A cell without an item counts as empty text, so a row with a distance, shots and size only reads
// "100|10|30|||".
QStringList GroupRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Joins session 1's groups in key order into one string. Missing offsets print '-', and groups are
// separated by " ; ", so two groups compare as a single text.
const char *const kGroupsSql =
    "SELECT group_concat(g, ' ; ') FROM (SELECT F_distance || '/' || F_tirs || '/' || F_taille || '/' || "
    "ifnull(F_decalagehaut, '-') || '/' || ifnull(F_decalagedroite, '-') || '/' || F_notes AS g FROM X_GROUPES "
    "WHERE F_idsession = 1 ORDER BY F_idx)";

// The score list is split on exactly ", ". Session i+1 is dated 1 January 2026 plus i days, has
// 10*(i+1) shots and note "note i+1", and uses range 1. The default "95, 98, 98" therefore gives
// sessions 1 to 3 with 10, 20 and 30 shots. Scores go into the SQL unquoted, so each must be a
// numeric literal.
struct TSessionsFixture : TMainFixture {
    QString db;
    explicit TSessionsFixture(const QString &scores = QStringLiteral("95, 98, 98"))
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Sessions.db"));
        const QStringList s = scores.split(", ");
        QString sql =
            "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'A', 'B');"
            "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Ancien'), (2, 'Nouveau');"
            "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'E');"
            "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES (1, 'RWS', 'R50', '.22 LR');";
        for (int i = 0; i < s.size(); ++i)
            sql +=
                QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idepreuve, F_idmunition, "
                               "F_tirs, F_score, F_notes) VALUES (%1, 1, %2, 1, 1, 1, %3, %4, 'note %1');")
                    .arg(i + 1)
                    .arg(Jd(QDate(2026, 1, 1 + i)))
                    .arg(10 * (i + 1))
                    .arg(s[i]);
        Exec(db, sql);
        WriteSettings(db);
    }
    // Reads column 4 of the sessions grid from row 1 onward, in displayed order, so a comparison
    // checks both the set of sessions and their sort.
    QStringList Shots() const
    {
        QStringList out;
        for (int r = 1; r < form->GridSessions->RowCount(); ++r)
            out << form->GridSessions->Cells(4, r);
        return out;
    }
};
// Triggers `action`, which shows the session editor, and runs `use` on the editor's calculator
// button, or on that of the score calculator opened from the editor; then closes what it opened.
void UseCalculatorFromEditor(QAction *action, bool throughScoreCalculator,
                             const std::function<void(QDialog *, QPushButton *)> &use)
{
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TFormAddSessions *>(QApplication::activeModalWidget());
        if (!editor)
            qFatal("the session editor is not shown");
        if (throughScoreCalculator) {
            // Queued before ButtonCalculScore is clicked, because that click runs the score
            // calculator's own exec() and only returns once it is closed.
            QTimer::singleShot(0, [&] {
                auto *score = qobject_cast<TFormCalculScore *>(QApplication::activeModalWidget());
                if (!score)
                    qFatal("the score calculator is not shown");
                use(score, score->ButtonCalculatrice);
                score->reject();
            });
            editor->ButtonCalculScore->click();
        } else {
            use(editor, editor->ButtonCalculatrice);
        }
        // Closing the editor ends the exec() started by trigger(). A calculator parented to it
        // goes with it, which the tests check afterwards through a QPointer.
        editor->reject();
    });
    action->trigger();
}
} // namespace

class TstMainSessions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The French locale explains the decimal commas expected in texts such as "12,00" and
        // "97,5". The fixed today of 15 March 2026 sets a new session's date and the bounds of the
        // current-year view.
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void addSelectsTheNewSession()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        QString caption;
        AnswerSessionEditor(
            [](TFormAddSessions &f) {
                f.DateEditSession->SetDate(QDate(2026, 1, 2));
                f.ComboBoxStands->setCurrentIndex(f.ComboBoxStands->findText(QStringLiteral("Nouveau")));
                f.ComboBoxEpreuves->setCurrentIndex(0);
                f.ComboBoxMunitions->setCurrentIndex(0);
                f.LabeledEditTirs->setText(QStringLiteral("25"));
                f.EditTemperature->setText(QStringLiteral("-5"));
            },
            &caption);
        form.ActionAddSession->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une session de tir"));
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());
        // The new session shares 2 January with session 2 but is on range 2, so the sort places it
        // after session 2 and before session 3. That gives shots 10, 20, 25, 30 and puts it on row
        // 3.
        QCOMPARE(fx.Shots(), (QStringList{"10", "20", "25", "30"}));
        QCOMPARE(form.GridSessions->Row(), 3); // the new one, sorted by date then range
        // Key 4 is the row inserted here. The typed "-5" reads back as "-5.0", so the temperature
        // is stored as a real number.
        QCOMPARE(
            ScalarText(fx.db,
                       "SELECT F_idarme || '|' || F_idstand || '|' || F_temperature FROM T_SESSIONS WHERE F_idx = 4"),
            QStringLiteral("1|2|-5.0"));

        // A session without shots is refused: the message once, the editor kept open with what
        // was typed and the focus on the shots; cancelling then stores nothing.
        QString focused, notes;
        AnswerSessionEditor(
            [](TFormAddSessions &f) {
                f.ComboBoxStands->setCurrentIndex(0);
                f.ComboBoxEpreuves->setCurrentIndex(0);
                f.ComboBoxMunitions->setCurrentIndex(0);
                f.MemoNotes->setPlainText(QStringLiteral("Vent fort"));
                f.LabeledEditTirs->clear();
            },
            nullptr,
            [&](TFormAddSessions &f) {
                // Read inside the refused callback, while the editor is still open and before the
                // final reject closes it.
                focused = f.focusWidget()->objectName();
                notes = f.MemoNotes->toPlainText();
            });
        form.ActionAddSession->trigger();
        // Exactly one information text and no warning show that the refusal is reported once.
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{TFormAddSessions::RequiredMessage()});
        QVERIFY(fx.prompts.Texts(K::Warning).isEmpty());
        QCOMPARE(focused, QStringLiteral("LabeledEditTirs"));
        QCOMPARE(notes, QStringLiteral("Vent fort"));
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 4);
    }

    // A refused OK is not the end: the user completes the editor and OK stores everything typed.
    void refusedOkThenCompleted()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        AnswerSessionEditor(
            [](TFormAddSessions &f) {
                // Index -1 leaves no range chosen, which is the field OK refuses on here.
                f.ComboBoxStands->setCurrentIndex(-1);
                f.ComboBoxEpreuves->setCurrentIndex(0);
                f.ComboBoxMunitions->setCurrentIndex(0);
                f.LabeledEditTirs->setText(QStringLiteral("12"));
                f.EditScore->setText(QStringLiteral("97,5"));
            },
            nullptr,
            [](TFormAddSessions &f) {
                // The refusal moves focus to the missing field. The callback then chooses the
                // second range and clicks OK again; the editor then hides, so the helper's reject
                // is skipped.
                QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.ComboBoxStands));
                f.ComboBoxStands->setCurrentIndex(1);
                f.ButtonOk->click();
            });
        form.ActionAddSession->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{TFormAddSessions::RequiredMessage()});
        // The "97,5" typed with a comma is stored as 97.5, and the range chosen after the refusal
        // is kept together with the shots typed before it.
        QCOMPARE(
            ScalarText(fx.db, "SELECT F_idstand || '|' || F_tirs || '|' || F_score FROM T_SESSIONS WHERE F_idx = 4"),
            QStringLiteral("2|12|97.5"));
    }

    // "Nouvelle session comme la dernière": the weapon's latest session (date, then key) gives its
    // range, event, ammunition, optic and silencer; everything else is a new session's.
    void newSessionLikeTheLast()
    {
        TSessionsFixture fx;
        // Sessions 8 and 9 share the latest date, 20 February, and 9 has the higher key, so its
        // values are the ones copied. Session 7 on 1 February and the fixture's January sessions
        // are older.
        Exec(fx.db, QStringLiteral("INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (2, 'Silhouettes');"
                                   "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) "
                                   "VALUES (2, 'Geco', 'Target', '9 mm Luger');"
                                   "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES (1, 'Zeiss', 'V4');"
                                   "UPDATE T_ARMES SET F_calibre = '.22 LR' WHERE F_idx = 1;"
                                   // Two sessions on the latest day: the higher key wins.
                                   "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idepreuve, "
                                   "F_idmunition, F_idoptique, F_mds, F_tirs, F_score, F_notes, F_meteo, F_decuivrant, "
                                   "F_image) VALUES (8, 1, %1, 1, 1, 1, -1, 0, 5, 50, 'a', 'b', 1, 'x.jpg'), "
                                   "(9, 1, %1, 2, 2, 2, 1, 1, 60, 99, 'Notes', 'Pluie', 1, 'p.jpg'), "
                                   "(7, 1, %2, 1, 1, 1, -1, 0, 5, 50, '', '', 0, '');")
                        .arg(Jd(QDate(2026, 2, 20)), Jd(QDate(2026, 2, 1))));
        TMainForm &form = fx.Start();
        struct {
            QString stand, epreuve, munition, optic, tirs, score, notes, meteo, image;
            bool mds, calibreFilter, decuivrant;
            QDate date;
        } seen;
        QString caption;
        AnswerSessionEditor(
            [&](TFormAddSessions &f) {
                seen = {f.ComboBoxStands->currentText(),    f.ComboBoxEpreuves->currentText(),
                        f.ComboBoxMunitions->currentText(), f.ComboBoxOptics->currentText(),
                        f.LabeledEditTirs->text(),          f.EditScore->text(),
                        f.MemoNotes->toPlainText(),         f.EditMeteo->text(),
                        f.LabeledEditDirPhotos->text(),     f.CheckBoxMDS->isChecked(),
                        f.CheckBoxCalibre->isChecked(),     f.CheckBoxDecuivrant->isChecked(),
                        f.DateEditSession->Date()};
                f.LabeledEditTirs->setText(QStringLiteral("40"));
            },
            &caption);
        // Only the shots are changed in the editor, to 40, before OK. Every other checked value is
        // what the action preset.
        form.ActionAddSessionLikeLast->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une session de tir"));
        QCOMPARE(seen.stand, QStringLiteral("Nouveau"));
        QCOMPARE(seen.epreuve, QStringLiteral("Silhouettes"));
        // Another calibre than the weapon's: the list shows every calibre to keep it.
        QCOMPARE(seen.munition, QStringLiteral("Geco - Target  (9 mm Luger)"));
        // Session 9's ammunition is 9 mm Luger while the weapon is .22 LR, so the calibre filter
        // is off and that ammunition stays selectable.
        QVERIFY(!seen.calibreFilter);
        QCOMPARE(seen.optic, QStringLiteral("Zeiss - V4"));
        QVERIFY(seen.mds);
        // Shots, date, score, notes, weather, photo and the copper-cleaning box are not copied:
        // session 9 had 60 shots, a score, texts and a checked box.
        QCOMPARE(seen.tirs, QStringLiteral("0"));
        QCOMPARE(seen.date, QDate(2026, 3, 15));
        for (const QString &empty : {seen.score, seen.notes, seen.meteo, seen.image})
            QCOMPARE(empty, QString());
        QVERIFY(!seen.decuivrant);
        // Saved as a new session, and selected.
        QCOMPARE(ScalarText(fx.db,
                            "SELECT F_idstand || '|' || F_idepreuve || '|' || F_idmunition || '|' || F_idoptique "
                            "|| '|' || F_mds || '|' || F_tirs || '|' || F_date FROM T_SESSIONS WHERE F_idx = 10"),
                 QStringLiteral("2|2|2|1|1|40|") + Jd(QDate(2026, 3, 15)));
        QCOMPARE(form.SelectedSession()->Idx, 10);
        // No prompt of any kind was shown during the whole action.
        QVERIFY(fx.prompts.Shown.empty());
    }

    void newSessionLikeTheLastWithoutSessions()
    {
        TSessionsFixture fx(QStringLiteral("95"));
        // Range 1 is marked favourite so that the plain new-session defaults can be told apart
        // from a copy.
        Exec(fx.db, "DELETE FROM T_SESSIONS; UPDATE T_STANDS SET F_favori = 1 WHERE F_idx = 1;");
        TMainForm &form = fx.Start();
        QString stand, tirs;
        // Nothing else filled in: OK is refused and the editor cancelled.
        AnswerSessionEditor([&](TFormAddSessions &f) {
            stand = f.ComboBoxStands->currentText();
            tirs = f.LabeledEditTirs->text();
        });
        form.ActionAddSessionLikeLast->trigger();
        // The plain new session: the favourite range, "0" shots.
        QCOMPARE(stand, QStringLiteral("Ancien"));
        QCOMPARE(tirs, QStringLiteral("0"));
        QCOMPARE(form.ActionAddSessionLikeLast->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F2")));
        // Zero rows confirms the refused, then cancelled, editor stored nothing.
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 0);
    }

    // A failed insert selects nothing new: the connection's last inserted key is a range's, equal
    // to another session's key.
    void failedInsertKeepsTheSelection()
    {
        TSessionsFixture fx;
        // The trigger aborts every insert into T_SESSIONS, so the editor's OK must fail.
        Exec(fx.db, "CREATE TRIGGER refuse BEFORE INSERT ON T_SESSIONS BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
        TMainForm &form = fx.Start();
        // Session 1 is selected first, so a wrong jump to key 3 after the failure would be
        // visible.
        form.SelectSession(1);
        // This range insert through the same connection leaves 3 as the last inserted key, which
        // is also session 3's key.
        QVERIFY(fx.dm.Write(TWriteKind::Insert,
                            QStringLiteral("INSERT INTO T_STANDS (F_idx, F_name) VALUES (3, 'Rapide')"), {},
                            QStringLiteral("Erreur : ")));
        AnswerSessionEditor([](TFormAddSessions &f) {
            f.ComboBoxStands->setCurrentIndex(0);
            f.ComboBoxEpreuves->setCurrentIndex(0);
            f.ComboBoxMunitions->setCurrentIndex(0);
        });
        form.ActionAddSession->trigger();
        // The error text is the prefix followed by the trigger's RAISE message.
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur insertion de la Session : refusé")});
        QCOMPARE(form.SelectedSession()->Idx, 1);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 3);
    }

    // Groups typed in the editor's grid with the keyboard are saved with the session, shown in
    // the grid's last column, read back, deleted; a wrong value is refused with its message and
    // nothing of the session is saved.
    void groupsWithTheKeyboard()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        form.SelectSession(1);
        AnswerSessionEditor([](TFormAddSessions &f) {
            Activate(f);
            f.ButtonAjouterGroupe->setFocus();
            // Space on the focused button adds a group and gives focus to the grid; the comparison
            // right after checks that.
            QTest::keyClick(f.ButtonAjouterGroupe, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), f.GridGroupes);
            // Fills group 1 in column order: distance 100, shots 5, size 18,5, one offset -3, the
            // other offset left empty, and note "froid".
            TypeCells({"100", "5", "18,5", "-3", "", "froid"});
            // Insert in the grid adds the next group, at the same distance, on its shots.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            // After Insert the current cell is the shots column, because the distance is already
            // copied from the group above.
            QCOMPARE(f.GridGroupes->currentColumn(), 1);
            TypeCells({"10", "30"});
            QCOMPARE(f.LabelGroupeAngle->text(), QStringLiteral("Groupe 2 : 30,00 mm = 1,03 MOA = 0,30 MRAD"));
        });
        form.ActionEditSession->trigger();
        QVERIFY(fx.prompts.Shown.empty());
        // Stored with dots, the empty offsets as '-' and group 2's empty note as nothing after the
        // last slash.
        QCOMPARE(ScalarText(fx.db, kGroupsSql), QStringLiteral("100.0/5/18.5/-3.0/-/froid ; 100.0/10/30.0/-/-/"));
        // Column 11 shows 0,64. That matches group 1's 18,5 scaled against group 2's 30 for 1,03,
        // so it holds the smaller of the two values.
        QCOMPARE(form.GridSessions->Cells(11, form.GridSessions->Row()), QStringLiteral("0,64"));

        QStringList shown;
        AnswerSessionEditor([&shown](TFormAddSessions &f) {
            Activate(f);
            shown = GroupRows(f.GridGroupes);
            f.GridGroupes->setFocus();
            f.GridGroupes->setCurrentCell(0, 2);
            // Ctrl+Delete with row 0 current removes group 1. The rows were read just before, with
            // comma decimals.
            QTest::keyClick(f.GridGroupes, Qt::Key_Delete, Qt::ControlModifier);
        });
        form.ActionEditSession->trigger();
        QCOMPARE(shown, (QStringList{"100|5|18,5|-3||froid", "100|10|30|||"}));
        QCOMPARE(ScalarText(fx.db, kGroupsSql), QStringLiteral("100.0/10/30.0/-/-/"));
        // With only group 2 left, column 11 shows its 1,03.
        QCOMPARE(form.GridSessions->Cells(11, form.GridSessions->Row()), QStringLiteral("1,03"));

        QString focusedCell;
        AnswerSessionEditor(
            [](TFormAddSessions &f) {
                Activate(f);
                // The shots change to 99 checks that a refused group also blocks the session's own
                // fields.
                f.LabeledEditTirs->setText(QStringLiteral("99"));
                f.ButtonAjouterGroupe->setFocus();
                QTest::keyClick(f.ButtonAjouterGroupe, Qt::Key_Space);
                // A group with 0 shots is out of the accepted 1 to 1000, so OK is refused.
                TypeCells({"0"});
            },
            nullptr,
            [&focusedCell](TFormAddSessions &f) {
                focusedCell =
                    QStringLiteral("%1,%2").arg(f.GridGroupes->currentRow()).arg(f.GridGroupes->currentColumn());
            });
        form.ActionEditSession->trigger();
        QCOMPARE(fx.prompts.Texts(K::Warning),
                 QStringList{
                     QStringLiteral("Groupe 2 : le nombre de tirs doit être un nombre entier de 1 à 1000 (ex. : 5).")});
        // After the refusal the grid's current cell is row 1, column 1, which is the shots of
        // group 2.
        QCOMPARE(focusedCell, QStringLiteral("1,1"));
        QCOMPARE(ScalarText(fx.db, kGroupsSql), QStringLiteral("100.0/10/30.0/-/-/"));
        // Both the groups and session 1's shots are still as before.
        QCOMPARE(ScalarInt(fx.db, "SELECT F_tirs FROM T_SESSIONS WHERE F_idx = 1"), 10);
    }

    // The session and its groups are written together: a group refused by the file leaves the
    // session as it was.
    void groupsAndSessionAllOrNothing()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        // Created through the application's own connection after start, so inserts into X_GROUPES
        // fail while the session write runs.
        fx.dm.ExecuteDirect(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON X_GROUPES BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        form.SelectSession(1);
        AnswerSessionEditor([](TFormAddSessions &f) {
            Activate(f);
            f.LabeledEditTirs->setText(QStringLiteral("77"));
            f.ButtonAjouterGroupe->click();
            TypeCells({"50", "5", "12"});
        });
        form.ActionEditSession->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("Erreur modification de la Session : refusé")});
        // The session update is undone together with the failed group: shots stay 10 and no group
        // exists.
        QCOMPARE(ScalarInt(fx.db, "SELECT F_tirs FROM T_SESSIONS WHERE F_idx = 1"), 10);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM X_GROUPES"), 0);
        // A new session likewise: no session without its groups.
        AnswerSessionEditor([](TFormAddSessions &f) {
            Activate(f);
            f.ComboBoxStands->setCurrentIndex(0);
            f.ComboBoxEpreuves->setCurrentIndex(0);
            f.ComboBoxMunitions->setCurrentIndex(0);
            f.LabeledEditTirs->setText(QStringLiteral("12"));
            f.ButtonAjouterGroupe->click();
            TypeCells({"50", "5", "12"});
        });
        form.ActionAddSession->trigger();
        // The count of 2 includes the error from the edit above, so this add reported exactly one
        // more.
        QCOMPARE(fx.prompts.Texts(K::Error).size(), 2);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 3);
    }

    void editKeepsWhatIsNotTouched()
    {
        TSessionsFixture fx;
        // Session 2 is moved to June 2025 with a temperature, so it falls outside the current-year
        // view and only shows in the view of everything.
        Exec(fx.db, "UPDATE T_SESSIONS SET F_temperature = -5, F_date = " + Jd(QDate(2025, 6, 1)) + " WHERE F_idx = 2");
        TMainForm &form = fx.Start();
        form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::Tout));
        // GridArmesClick is called after each view change to reload the sessions grid for it.
        form.GridArmesClick();
        // Row 1 now holds session 2, the oldest.
        QCOMPARE(form.GridSessions->Cells(0, 1), QStringLiteral("01/06/2025"));
        form.GridSessions->SetRow(1);
        QString caption;
        AnswerSessionEditor([](TFormAddSessions &) {}, &caption);
        form.ActionEditSession->trigger();
        QCOMPARE(caption, QStringLiteral("Modifier une session de tir"));
        QCOMPARE(ScalarText(fx.db,
                            "SELECT F_temperature || '|' || F_tirs || '|' || F_notes FROM T_SESSIONS WHERE F_idx = 2"),
                 QStringLiteral("-5.0|20|note 2"));
        // Moved into the current year, it shows in that view after the refresh.
        form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::AnneeEnCours));
        form.GridArmesClick();
        // The untouched edit kept the 2025 date, so the current-year view holds only sessions 1
        // and 3.
        QCOMPARE(fx.Shots(), (QStringList{"10", "30"}));
        form.GridSessions->SetRow(1);
        // Back to the view of everything so that session 2 is again on row 1 for the next edit.
        form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::Tout));
        form.GridArmesClick();
        form.GridSessions->SetRow(1);
        AnswerSessionEditor([](TFormAddSessions &f) { f.DateEditSession->SetDate(QDate(2026, 2, 1)); });
        form.ActionEditSession->trigger();
        form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::AnneeEnCours));
        form.GridArmesClick();
        // Dated 1 February, after session 3's 3 January, so session 2 now sorts last in the
        // current-year view.
        QCOMPARE(fx.Shots(), (QStringList{"10", "30", "20"}));
    }

    // The calculator opened from a modal dialog works beside it: clicks and keys go through the
    // window system, which drops them for a window blocked by a modal one.
    void calculatorBesideTheEditors_data()
    {
        QTest::addColumn<bool>("fromScoreCalculator");
        QTest::newRow("session editor") << false;
        QTest::newRow("score calculator") << true;
    }
    void calculatorBesideTheEditors()
    {
        QFETCH(bool, fromScoreCalculator);
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        QPointer<TFormCalc> calc;
        QString owner; // class of the calculator's parent
        int calculators = 0;
        QString tape, copied;
        bool flagWhileShown = false;
        QApplication::clipboard()->clear();
        const auto use = [&](QDialog *dialog, QPushButton *opener) {
            // The second click must not open a second calculator; the count of children checks
            // that.
            opener->click();
            opener->click(); // one at a time
            calculators = int(dialog->findChildren<TFormCalc *>().size());
            calc = dialog->findChild<TFormCalc *>();
            if (!calc)
                return;
            owner =
                calc->parentWidget() ? QString::fromLatin1(calc->parentWidget()->metaObject()->className()) : QString();
            // Read while the calculator is shown, to check that the main form's flag is set even
            // when the calculator belongs to a dialog.
            flagWhileShown = form.CalculatorOpen;
            QWindow *w = calc->windowHandle();
            // Clicks the button widget through the calculator's window, so the click passes
            // through the window system as a user's would, not through a direct slot call.
            QTest::mouseClick(w, Qt::LeftButton, {}, calc->SpeedB[7]->mapTo(calc, calc->SpeedB[7]->rect().center()));
            QTest::keyClick(w, Qt::Key_Plus);
            QTest::keyClick(w, Qt::Key_5);
            QTest::keyClick(w, Qt::Key_Return);
            // Ctrl+C puts the result on the clipboard, which was cleared at the start so a
            // leftover text cannot pass the check.
            QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
            for (const QString &line : calc->Processor().Lines())
                tape += line.trimmed() + QLatin1Char('|');
            copied = QApplication::clipboard()->text();
        };
        UseCalculatorFromEditor(form.ActionAddSession, fromScoreCalculator, use);
        QCOMPARE(calculators, 1);
        QCOMPARE(owner, QString::fromLatin1(fromScoreCalculator ? "TFormCalculScore" : "TFormAddSessions"));
        QVERIFY(flagWhileShown);
        // The tape reads 7, +, 5, =, the result 12,00, then a separator line of 19 underscores,
        // each line trimmed and ended with '|'.
        QCOMPARE(tape, QStringLiteral("7|+|5|=|12,00|") + QString(19, QLatin1Char('_')) + QLatin1Char('|'));
        QCOMPARE(copied, QStringLiteral("12,00"));
        // Gone with its dialog, and the flag with it: F11 opens a new one, centred on the screen.
        QTRY_VERIFY(calc.isNull());
        QVERIFY(!form.CalculatorOpen);
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F11);
        QVERIFY(form.CalculatorOpen);
        calc = form.findChild<TFormCalc *>();
        QVERIFY(calc);
        // F11 creates the new calculator as a child of the main form, and its frame is compared
        // with the centre of the screen's available area.
        const QPoint screenCentre = calc->screen()->availableGeometry().center();
        // Within the frame's few pixels, unknown before the window is first shown.
        const QPoint offCentre = calc->frameGeometry().center() - screenCentre;
        QVERIFY(std::abs(offCentre.x()) <= 3 && std::abs(offCentre.y()) <= 3);
        calc->close();
        QVERIFY(!form.CalculatorOpen);
        QVERIFY(fx.prompts.Shown.empty());
    }

    // F11 first, then modal dialogs: the calculator stays usable beside each of them, where it
    // was, through the window system; it stays the only one, and whenever it goes the flag goes
    // with it, so the editor's button opens one again.
    void calculatorOpenedBeforeTheDialogs_data()
    {
        QTest::addColumn<bool>("throughScoreCalculator");
        QTest::addColumn<bool>("closedBeside");
        QTest::newRow("kept past the editor") << false << false;
        QTest::newRow("closed beside the editor") << false << true;
        QTest::newRow("beside the score calculator") << true << false;
    }
    void calculatorOpenedBeforeTheDialogs()
    {
        QFETCH(bool, throughScoreCalculator);
        QFETCH(bool, closedBeside);
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F11);
        QVERIFY(form.CalculatorOpen);
        QPointer<TFormCalc> calc = form.findChild<TFormCalc *>();
        QVERIFY(calc);
        // Its position is kept to check later that opening from a dialog neither moves it nor
        // creates another.
        const QPoint where = calc->pos();
        const auto visibleCalculators = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                n += w->isVisible() && qobject_cast<TFormCalc *>(w) ? 1 : 0;
            return n;
        };
        const auto clickOn = [](TFormCalc *c, QWidget *button) {
            QTest::mouseClick(c->windowHandle(), Qt::LeftButton, {}, button->mapTo(c, button->rect().center()));
        };
        const auto tapeOf = [](const TFormCalc *c) {
            QString tape;
            for (const QString &line : c->Processor().Lines())
                tape += line.trimmed() + QLatin1Char('|');
            return tape;
        };
        QString tape, reopenedOwner;
        int calculators = 0;
        QPoint placeBeside;
        bool flagAfterFermer = true;
        const auto use = [&](QDialog *dialog, QPushButton *opener) {
            QApplication::processEvents();
            // With a calculator already open, the dialog's button must not create another, so the
            // count stays 1.
            opener->click(); // one is open: no second one
            calculators = visibleCalculators();
            if (!calc)
                return;
            placeBeside = calc->pos();
            clickOn(calc, calc->SpeedB[7]);
            QTest::keyClick(calc->windowHandle(), Qt::Key_Plus);
            QTest::keyClick(calc->windowHandle(), Qt::Key_5);
            QTest::keyClick(calc->windowHandle(), Qt::Key_Return);
            tape = tapeOf(calc);
            if (!closedBeside)
                return;
            // Closing through its own button must clear the main form's flag. The next opener
            // click then makes a fresh calculator owned by the dialog.
            clickOn(calc, calc->ButtonClose);
            flagAfterFermer = form.CalculatorOpen;
            opener->click();
            // Only a visible calculator found under the dialog counts as reopened, so a leftover
            // hidden child does not satisfy the check.
            if (auto *reopened = dialog->findChild<TFormCalc *>(); reopened && reopened->isVisible())
                reopenedOwner = QString::fromLatin1(reopened->parentWidget()->metaObject()->className());
        };
        UseCalculatorFromEditor(form.ActionEditSession, throughScoreCalculator, use);
        QCOMPARE(calculators, 1);
        QCOMPARE(placeBeside, where);
        QCOMPARE(tape, QStringLiteral("7|+|5|=|12,00|") + QString(19, QLatin1Char('_')) + QLatin1Char('|'));
        if (closedBeside) {
            QVERIFY(!flagAfterFermer);
            QCOMPARE(reopenedOwner, QStringLiteral("TFormAddSessions"));
            // That one went with its editor, and the flag with it.
            QTRY_COMPARE(visibleCalculators(), 0);
            QVERIFY(!form.CalculatorOpen);
        } else {
            // Back with the main window once the dialogs are gone, still usable.
            QApplication::processEvents();
            QVERIFY(calc);
            QVERIFY(calc->isVisible());
            // Once the dialogs close, the calculator opened by F11 is again a child of the main
            // form, at its first position, and the flag is still set.
            QCOMPARE(calc->parentWidget(), &form);
            QCOMPARE(calc->pos(), where);
            QVERIFY(form.CalculatorOpen);
            clickOn(calc, calc->SpeedB[4]);
            // A further click on 4 appends after the separator line, which shows the tape kept its
            // earlier lines.
            QVERIFY2(tapeOf(calc).endsWith(QStringLiteral("_|4|")), qPrintable(tapeOf(calc)));
            clickOn(calc, calc->ButtonClose);
            QVERIFY(!form.CalculatorOpen);
        }
        QVERIFY(fx.prompts.Shown.empty());
    }

    void deleteOne()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        form.GridSessions->SetRow(2);
        // The first attempt is answered No, so the rows must stay unchanged; the second, answered
        // Yes, removes session 2.
        fx.prompts.AnswerNo();
        form.ActionDellSession->trigger();
        // Row 2 is session 2, dated 2 January 2026, shown day first under the French locale.
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("Etes-vous sûr(e) de vouloir supprimer la session du 02/01/2026 ?")});
        QCOMPARE(fx.Shots(), (QStringList{"10", "20", "30"}));
        fx.prompts.AnswerYes();
        form.ActionDellSession->trigger();
        QCOMPARE(fx.Shots(), (QStringList{"10", "30"}));
    }

    void deleteSeveral()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        // With only the current row selected, the action refuses with an information message and
        // asks nothing.
        form.ActionDellMultiSessions->trigger(); // one row selected
        QCOMPARE(
            fx.prompts.Texts(K::Information),
            QStringList{QStringLiteral("La sélection des sessions à supprimer doit être > à 2.\r\nPour supprimer une "
                                       "seule session, utilisez la fonction \"Supprimer une session\"")});
        // Rows 2 and 3 are sessions 2 and 3, so only session 1 with 10 shots remains.
        form.GridSessions->SelectRange(2, 3);
        fx.prompts.AnswerYes();
        form.ActionDellMultiSessions->trigger();
        QCOMPARE(fx.Shots(), QStringList{"10"});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 1);
    }

    void failedDeleteLeavesEveryRow()
    {
        TSessionsFixture fx;
        // Only the delete of key 3 is aborted, yet keys 1 and 2 must also stay. This shows that
        // all the deletes run in one transaction that is rolled back as a whole.
        Exec(fx.db, "CREATE TRIGGER T_REFUS BEFORE DELETE ON T_SESSIONS WHEN OLD.F_idx = 3 "
                    "BEGIN SELECT RAISE(ABORT, 'suppression refusée'); END;");
        TMainForm &form = fx.Start();
        form.GridSessions->SelectRange(1, 3);
        fx.prompts.AnswerYes();
        form.ActionDellMultiSessions->trigger();
        QCOMPARE(fx.prompts.Texts(K::Error), QStringList{QStringLiteral("suppression refusée")});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 3);
        // No transaction may be left open after the failure.
        QVERIFY(!fx.dm.TransactionActive());
    }

    void replaceTheRange()
    {
        TSessionsFixture fx;
        TMainForm &form = fx.Start();
        form.GridSessions->SelectRange(1, 3);
        QStringList items;
        QTimer::singleShot(0, [&items] {
            auto *f = qobject_cast<TFormReplaceValue *>(QApplication::activeModalWidget());
            QVERIFY(f);
            // The first tab is the ranges tab, with no value preselected in its list.
            QCOMPARE(f->PageControl->currentIndex(), 0);
            QCOMPARE(f->ComboBoxStands->currentIndex(), -1); // nothing preselected
            for (int i = 0; i < f->ComboBoxMunitions->count(); ++i)
                items << f->ComboBoxMunitions->itemText(i);
            f->ComboBoxStands->setCurrentIndex(f->ComboBoxStands->findText(QStringLiteral("Nouveau")));
            f->ButtonOk->click();
        });
        form.ActionReplaceValue->trigger();
        // The replace dialog lists ammunition as maker - reference [calibre], unlike the session
        // editor's "(calibre)" form.
        QCOMPARE(items, QStringList{QStringLiteral("RWS - R50 [.22 LR]")});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS WHERE F_idstand = 2"), 3);
        // Each session keeps its shots, note and event 1, so "10note 11" means 10 shots, "note 1"
        // and event 1.
        QCOMPARE(ScalarText(fx.db, "SELECT group_concat(F_tirs || F_notes || F_idepreuve, '|') FROM T_SESSIONS"),
                 QStringLiteral("10note 11|20note 21|30note 31"));
        // Column 1 of the sessions grid shows the range name after the refresh.
        QCOMPARE(form.GridSessions->Cells(1, 1), QStringLiteral("Nouveau"));

        // No choice: the message, nothing changes.
        form.GridSessions->SelectRange(1, 2);
        QTimer::singleShot(0, [] {
            auto *f = qobject_cast<TFormReplaceValue *>(QApplication::activeModalWidget());
            // The ammunition tab with nothing chosen: OK reports the missing value and nothing is
            // written.
            f->PageControl->setCurrentIndex(2);
            f->ButtonOk->click();
        });
        form.ActionReplaceValue->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("Valeur non sélectionnée")});
    }

    // Each tab writes its own column and leaves the other two as they were.
    void replaceOnEachTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("choice");
        // Written as range|event|ammunition keys. For the ammunition tab "1|1|2" means that only
        // the ammunition moved to key 2.
        QTest::addColumn<QString>("stored"); // range|event|ammunition of every session afterwards
        QTest::addColumn<QString>("shown");  // the grid's cell of that column
        QTest::newRow("Stands de tir") << 0 << "Nouveau"
                                       << "2|1|1"
                                       << "Nouveau";
        QTest::newRow("Epreuves de tir") << 1 << "Vitesse"
                                         << "1|2|1"
                                         << "Vitesse";
        // The list text includes the calibre in brackets, while the grid shows only maker -
        // reference.
        QTest::newRow("Munition") << 2 << "Eley - Tenex [.22 LR]"
                                  << "1|1|2"
                                  << "Eley - Tenex";
    }
    void replaceOnEachTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        TSessionsFixture fx;
        Exec(fx.db, "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (2, 'Vitesse');"
                    "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES (2, 'Eley', 'Tenex', "
                    "'.22 LR');");
        TMainForm &form = fx.Start();
        form.GridSessions->SelectRange(1, 3);
        QTimer::singleShot(0, [tab, choice] {
            auto *f = qobject_cast<TFormReplaceValue *>(QApplication::activeModalWidget());
            QVERIFY(f);
            f->PageControl->setCurrentIndex(tab);
            // Takes the first combo box on the current tab's page, which is the list for that
            // tab's column.
            auto *list = f->PageControl->currentWidget()->findChild<QComboBox *>();
            list->setCurrentIndex(list->findText(choice));
            QVERIFY(list->currentIndex() >= 0);
            f->ButtonOk->click();
        });
        form.ActionReplaceValue->trigger();
        QVERIFY(fx.prompts.Shown.empty());
        QCOMPARE(ScalarText(fx.db, "SELECT group_concat(v, ' ') FROM (SELECT F_idstand || '|' || F_idepreuve || '|' || "
                                   "F_idmunition AS v FROM T_SESSIONS ORDER BY F_idx)"),
                 (QStringList{stored, stored, stored}.join(' ')));
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(form.GridSessions->Cells(1 + tab, row), shown);
    }

    void bestScore_data()
    {
        QTest::addColumn<QString>("scores");
        QTest::addColumn<int>("row");
        // Two 98s: the first one, on row 2, is chosen. With 95.5 against 95.25 the decimals decide
        // and row 1 wins. With all scores 0 the selection stays on the starting row 3.
        QTest::newRow("first of two equal") << "95, 98, 98" << 2;
        QTest::newRow("decimals") << "95.5, 95.25, 0" << 1;
        QTest::newRow("no score: nothing changes") << "0, 0, 0" << 3;
    }
    void bestScore()
    {
        QFETCH(QString, scores);
        QFETCH(int, row);
        TSessionsFixture fx(scores);
        TMainForm &form = fx.Start();
        // Starting on row 3 makes "nothing changes" distinguishable from a move to the first row.
        form.GridSessions->SetRow(3);
        form.ActionSearchBestScore->trigger();
        QCOMPARE(form.GridSessions->Row(), row);
    }
};

// The class is declared in this .cpp, so its Q_OBJECT needs the generated moc file included below.
QTEST_MAIN(TstMainSessions)
#include "tst_mainsessions.moc"
