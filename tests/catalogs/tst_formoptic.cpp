// The optics catalogue, and through it the catalogue window pattern that the four catalogues
// share (search, splitter, pop-up menu, exports, photo, failure handling).

#include "catalogtesting.h"

#include "catalogs/catalogrecords.h"
#include "catalogs/formaddoptic.h"
#include "catalogs/formoptic.h"
#include "widgets/dateedit.h"
#include "widgets/elidedlabel.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace CatalogTesting;

namespace {

// Builds one detail line in the layout the pane and the text export use: the label padded with
// spaces to width, then the value. For example, L("Hauteur", "4,5", 22) gives "Hauteur", then 15
// spaces, then "4,5". leftJustified is called without truncation, so a label longer than width
// would be kept whole and the value would follow it directly.
QString L(const QString &label, const QString &value, int width)
{
    return label.leftJustified(width, QLatin1Char(' ')) + value;
}

// Most tests share these three optics, with %1 left for the purchase date of key 1, either a date
// passed through TestLogbook::Jd or NULL. Key 1 has every field set, an image name and two note
// lines joined by CR LF. Key 2 has height 0, illumination 0 and no image. Key 3 begins with an
// accented capital. The tests expect the list order key 2, key 1, key 3, so grid rows 1 to 3 hold
// those keys and grid row 0 is the header.
const QString kThreeOptics = QStringLiteral(
    "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, F_planfocal, "
    "F_illumination, F_typereglage, F_valeurreglage100, F_notes, F_image) VALUES "
    "(1, 'Zeiss', 'V8 1-8x30', 4.5, '1-8', %1, '60', 'SFP', 1, 'MOA', '1/4', 'Ligne 1' || char(13,10) || 'Ligne 2', "
    "'zeiss.jpg'),"
    "(2, 'Vortex', 'Viper', 0, '', NULL, '', 'FFP', 0, 'MRAD', '0.1', '', ''),"
    "(3, 'Écho', 'Alpha', 3, '', NULL, '', 'FFP', 0, 'MRAD', '0.1', '', '');");

} // namespace

// Each private slot is one test that QtTest runs in declaration order. A slot whose name ends in
// _data supplies rows to the slot of the same name, which then runs once per row. Most tests build
// their own TFixture, so database state does not carry over between them.
class TstFormOptic : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The expected texts below rely on French formatting, such as
    // "4,5" for a height of 4.5 and "01/06/2023" for a date.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void listsRecordsWithPhotoMark()
    {
        TFixture fx;
        // Key 1 gets 1 June 2023 as its purchase date, which the pane later shows as 01/06/2023.
        fx.Exec(kThreeOptics.arg(TestLogbook::Jd(QDate(2023, 6, 1))));
        fx.Open();
        // The value passed to Show matches the memo point size checked just below.
        auto form = fx.Show<TFormOptic>(11);

        QCOMPARE(form->windowTitle(), QStringLiteral("Liste des optiques de visée"));
        QCOMPARE(form->size(), QSize(900, 576));
        QCOMPARE(form->Grid->objectName(), QStringLiteral("GridOptiques"));
        QCOMPARE(form->Grid->Cells(0, 0), QStringLiteral("Fabriquant - Référence"));
        QCOMPARE(form->Grid->Cells(1, 0), QStringLiteral("Réglage"));
        // Only key 1 has an image name, so only its list text ends with " *". The two header cells
        // show that Cells takes the column first and the row second.
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Vortex - Viper", "Zeiss - V8 1-8x30 *", "Écho - Alpha"}));
        QCOMPARE(Column(form->Grid, 1), (QStringList{"MRAD", "MOA", "MRAD"}));
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 3"));
        QCOMPARE(form->Memo->font().pointSize(), 11);
        QVERIFY(QFontInfo(form->Memo->font()).fixedPitch());
        QCOMPARE(form->PanelTitle->font().pointSize(), 11);
        QCOMPARE(form->Grid->verticalHeader()->defaultSectionSize(), 26);
        QCOMPARE(form->Grid->horizontalHeader()->height(), 30);

        // The first row is shown on opening; the photo mark stays out of the title band.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Vortex - Viper"));
        // Grid row 2 holds key 1, the fully filled record.
        QVERIFY(SelectRow(*form, 2));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Zeiss - V8 1-8x30"));
        // The expected pane has ten padded lines, a blank line, a 52-dash rule, the Notes heading
        // and another blank line. The notes follow, split at their CR LF into separate lines. The
        // stored height 4.5 appears as "4,5" and illumination 1 as "OUI".
        const QStringList expected = {
            L("Marque", "Zeiss", 22),
            L("Modèle", "V8 1-8x30", 22),
            L("Hauteur", "4,5", 22),
            L("Zoom", "1-8", 22),
            L("Date d'achat", "01/06/2023", 22),
            L("Réticule", "60", 22),
            L("Plan Focal", "SFP", 22),
            L("Illumination", "OUI", 22),
            L("Type de réglage", "MOA", 22),
            L("Valeur de réglage", "1/4", 22),
            "",
            QString(52, '-'),
            "Notes",
            "",
            "Ligne 1",
            "Ligne 2",
        };
        QCOMPARE(form->Memo->toPlainText(), expected.join('\n'));
        // The cursor is back at the start, so the pane opens on its first line and not at the end
        // of the notes.
        QCOMPARE(form->Memo->textCursor().position(), 0);

        // A height of 0 shows nothing, illumination 0 shows NON.
        QVERIFY(SelectRow(*form, 1));
        // Counting from the brand line at index 0, index 2 is the height line and index 7 is the
        // illumination line.
        const QStringList lines = form->Memo->toPlainText().split('\n');
        QCOMPARE(lines[2], L("Hauteur", "", 22));
        QCOMPARE(lines[7], L("Illumination", "NON", 22));
        // None of the selections above raised a prompt.
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void emptyCatalogueOffersOnlyAdd()
    {
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // With an empty table only the header row remains.
        QCOMPARE(form->Grid->RowCount(), 1);
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 0"));
        // With no record, the title band keeps its generic caption.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Caractéristiques"));

        // Calling the pop-up handler directly sets the items' enabled states without opening the
        // menu. Of the six items, only the first stays enabled when there is nothing to act on.
        form->PopupMenuPopup();
        QCOMPARE(form->PopupItems.size(), 6);
        QVERIFY(form->PopupItems[0]->isEnabled());
        for (int i = 1; i < 6; ++i)
            QVERIFY2(!form->PopupItems[i]->isEnabled(), qPrintable(form->PopupItems[i]->objectName()));
        // The shortcuts themselves stay available.
        QVERIFY(form->ActionEdit->isEnabled());

        // Five commands are fired on an empty list. Only edit and delete report the missing
        // selection, as the two expected texts show; the two exports and the photo command raise
        // nothing.
        form->ActionEdit->trigger();
        form->ActionDell->trigger();
        form->ActionSaveText->trigger();
        form->ActionSavePDF->trigger();
        form->ActionShowPhoto->trigger();
        QCOMPARE(fx.Prompts.Texts(), (QStringList{"Aucune optique sélectionnée", "Aucune optique sélectionnée"}));
    }

    void actionsCarryTheirShortcutsAndTexts()
    {
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // Each row pairs an action with its object name, shortcut and caption. The loop checks all
        // of them and also checks that the form holds the action, which makes its shortcut work in
        // this window.
        const struct {
            QAction *action;
            const char *name;
            const char *shortcut;
            const char *caption;
        } cases[] = {
            {form->ActionAdd, "ActionAddOptic", "F2", "Ajouter une optique"},
            {form->ActionEdit, "ActionEditOptic", "F3", "Modifier une optique"},
            {form->ActionDell, "ActionDellOptic", "F4", "Supprimer une optique"},
            {form->ActionSaveText, "ActionSaveText", "Ctrl+S", "Enregistrer l'optique dans un fichier TEXTE"},
            {form->ActionSavePDF, "ActionSavePDF", "Ctrl+P", "Enregistrer l'optique dans un fichier PDF"},
            {form->ActionShowPhoto, "ActionShowPhotoOptique", "F10", "Afficher la photo de l'optique"},
        };
        for (const auto &c : cases) {
            QCOMPARE(c.action->objectName(), QString::fromLatin1(c.name));
            QCOMPARE(c.action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
            QCOMPARE(c.action->text(), QString::fromUtf8(c.caption));
            QVERIFY(form->actions().contains(c.action));
        }
        // The PDF action's tooltip differs from its caption, so it is compared separately.
        QCOMPARE(form->ActionSavePDF->toolTip(),
                 QStringLiteral("Enregistrer l'optique sélectionné dans un fichier PDF"));
        QCOMPARE(form->SpeedBShowPhoto->toolTip(), QStringLiteral("Afficher la photo liée"));
        QCOMPARE(form->SpeedButtonDell->toolTip(), QStringLiteral("Supprimer une optique"));
        // The search edit accepts at most 30 characters.
        QCOMPARE(form->EditSearch->maxLength(), 30);
    }

    // Each row is typed after "Zei" has already selected grid row 2 (key 1). Matching ignores
    // case, and blanks around the text do not prevent a match. "Éc" finds row 3, but the
    // unaccented "ec" finds nothing and leaves row 2 selected. An empty search returns to row 1.
    void searchSelectsTheFirstMatchingRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("lower case") << "zei" << 2;
        QTest::newRow("blanks around") << "  VORTEX - " << 1;
        QTest::newRow("accent matches itself") << "Éc" << 3;
        QTest::newRow("unaccented does not match") << "ec" << 2; // stays where it was
        QTest::newRow("erased") << "" << 1;
    }
    void searchSelectsTheFirstMatchingRow()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // Starting from row 2 makes a failed search visible, because the selection does not move.
        form->EditSearch->setText(QStringLiteral("Zei"));
        QCOMPARE(form->Grid->Row(), 2);
        form->EditSearch->setText(typed);
        QCOMPARE(form->Grid->Row(), row);
        // The search selects; the pane keeps the row shown before.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Vortex - Viper"));
    }

    void splitterKeepsTheListWiderThan200()
    {
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // The splitter refuses a list pane of 200 pixels or less and accepts one of 201.
        QVERIFY(!form->Splitter1CanResize(200));
        QVERIFY(form->Splitter1CanResize(201));
        // Asking for 150 through setSizes still leaves the list wider than 200, so the limit also
        // holds for resizing done in code.
        form->Splitter1->setSizes({150, 700});
        QVERIFY(form->Splitter1->sizes().value(0) > 200);
    }

    // The pane, the title and the commands of the menu all follow the right-clicked row.
    void rightClickShowsItsRowFirst()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // The window must be exposed so that visualRect gives real viewport coordinates for the
        // click.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(SelectRow(*form, 1));
        // Model row 2 is the row that SelectRow(*form, 3) selects further down, the one holding
        // key 3.
        const QRect third = form->Grid->visualRect(form->Grid->model()->index(2, 0));
        QString titleInMenu, paneInMenu;
        qint32 keyInMenu = -1;
        // The zero-delay timer fires inside the menu's own event loop. It captures the title, pane
        // and key while the menu is open, then closes the menu so that sendEvent can return.
        QTimer::singleShot(0, [&] {
            titleInMenu = form->PanelTitle->text();
            paneInMenu = form->Memo->toPlainText();
            keyInMenu = CurrentKey(*form);
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        });
        // As the window system sends a right-click: the press, then the menu request.
        QWidget *viewport = form->Grid->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, third.center());
        // The menu request is delivered synchronously and returns only after the timer above has
        // closed the menu.
        QContextMenuEvent request(QContextMenuEvent::Mouse, third.center(), viewport->mapToGlobal(third.center()));
        QApplication::sendEvent(viewport, &request);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, third.center());
        QVERIFY(SelectRow(*form, 3)); // what a left click on that row shows
        // The key, title and pane seen while the menu was open must equal those of a plain
        // selection of that row.
        QCOMPARE(keyInMenu, CurrentKey(*form));
        QCOMPARE(titleInMenu, form->PanelTitle->text());
        QCOMPARE(paneInMenu, form->Memo->toPlainText());
        // Going back to row 1 proves the title captured in the menu came from row 3 and was not
        // simply the row 1 title shown before the click.
        QVERIFY(SelectRow(*form, 1));
        QVERIFY(titleInMenu != form->PanelTitle->text());
    }

    // An 80-character name is cut in the title band (here at the largest notes size); the list
    // keeps the width it has in a catalogue of short names.
    void longNameLeavesTheListAsItIs()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        // The list pane's width is measured first on a catalogue of short names. That window is
        // destroyed at the end of the block, before the long record is added.
        int listWidth = 0;
        {
            auto plain = fx.Show<TFormOptic>(12);
            QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
            // Processing events lets the splitter settle its layout before the width is read.
            QApplication::processEvents();
            listWidth = plain->Splitter1->sizes().value(0);
        }
        // 40 capitals, the " - " separator and 37 more capitals make the 80-character list text:
        // 40 + 3 + 37 = 80.
        const QString marque = QString(40, QLatin1Char('M'));
        const QString modele = QString(37, QLatin1Char('W'));
        // The record is added after the first window has closed, so only the second window lists
        // it.
        fx.Dm().ExecuteDirect(
            QStringLiteral("INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES (4, '%1', '%2')")
                .arg(marque, modele));
        auto form = fx.Show<TFormOptic>(12);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->SelectKey(4));
        QApplication::processEvents();
        // The list pane keeps exactly the width measured on short names.
        QCOMPARE(form->Splitter1->sizes().value(0), listWidth);
        const auto *title = qobject_cast<TElidedLabel *>(form->PanelTitle);
        QVERIFY(title);
        QVERIFY(title->text().contains(marque + QStringLiteral(" - ") + modele)); // whole, for the exports
        // The label shows an elided form that ends in the ellipsis character U+2026 and fits
        // inside its contents rectangle.
        QVERIFY(title->ShownText().endsWith(QChar(0x2026)));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->ShownText()) <= title->contentsRect().width());
    }

    void addsAnOptic()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QString caption;
        QDate proposedDate;
        QString defaults;
        // The callback runs once the dialog is shown. It first records what the dialog proposes,
        // then fills the fields as a user would.
        AnswerDialog<TFormAddOptic>([&](TFormAddOptic *d) {
            caption = d->windowTitle();
            proposedDate = d->DateEditAchat->Date();
            // The four combo texts are joined into one string, so a single comparison checks all
            // the default choices.
            defaults = d->ComboBoxPlanFocal->currentText() + d->ComboBoxIllumination->currentText() +
                       d->ComboBoxSystMesure->currentText() + d->ComboBoValeurClic->currentText();
            d->LabeledEditMarque->setText(QStringLiteral("  nightforce "));
            d->LabeledEditModele->setText(QStringLiteral("NX8"));
            d->LabeledEditHauteur->setText(QStringLiteral("3,8"));
            d->LabeledEditReticule->setText(QStringLiteral("MOAR"));
            // Index 3 of the click value list is stored as "1/4" and index 1 of the illumination
            // list as 1, as the stored row below shows.
            d->ComboBoValeurClic->setCurrentIndex(3);
            d->ComboBoxIllumination->setCurrentIndex(1);
            d->MemoNotes->setPlainText(QStringLiteral("  Réglée à 100 m  "));
            d->LabeledEditMarque->setFocus(); // OK runs the exit rule of the focused edit
        });
        form->ActionAdd->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une optique de visée ou un point rouge"));
        // The proposed purchase date is left untouched, and that same date is what gets stored.
        QCOMPARE(proposedDate, QDate(2024, 3, 15));
        QCOMPARE(defaults, QStringLiteral("FFPNonMRAD0.1"));
        QVERIFY(fx.Prompts.Shown.empty());

        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES"), 4);
        // One concatenated string checks every stored field at once. A NULL in SQLite
        // concatenation would make the whole result NULL, so a match also shows no field was left
        // NULL. The brand comes back trimmed with a capital first letter, "3,8" is stored as 3.8,
        // the notes are trimmed and the image field is empty.
        QCOMPARE(fx.Text("SELECT F_marque || '|' || F_modele || '|' || F_hauteur || '|' || F_reticule || '|' || "
                         "F_planfocal || '|' || F_illumination || '|' || F_typereglage || '|' || F_valeurreglage100 "
                         "|| '|' || F_notes || '|' || F_image || '|' || F_dateachat FROM T_OPTIQUES WHERE F_idx = 4"),
                 QStringLiteral("Nightforce|NX8|3.8|MOAR|FFP|1|MRAD|1/4|Réglée à 100 m||") +
                     TestLogbook::Jd(QDate(2024, 3, 15)));
        // The new optic is listed, selected and shown.
        QCOMPARE(CurrentKey(*form), 4);
        // The title band shows the new record, which means the list was reloaded and the new key
        // selected.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Nightforce - NX8"));
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 4"));
    }

    // The dialog itself refuses OK: it stays open with what was typed, the focus on the first
    // missing field, and OK closes once it is filled.
    void refusedOkKeepsTheDialog_data()
    {
        // A blank brand counts as missing. With both fields missing, the focus goes to the brand,
        // the first of the two.
        QTest::addColumn<QString>("marque");
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("focused");
        QTest::newRow("brand") << " "
                               << "NX8"
                               << "LabeledEditMarque";
        QTest::newRow("model") << "Nightforce"
                               << ""
                               << "LabeledEditModele";
        QTest::newRow("both: the first") << ""
                                         << ""
                                         << "LabeledEditMarque";
    }
    void refusedOkKeepsTheDialog()
    {
        QFETCH(QString, marque);
        QFETCH(QString, modele);
        QFETCH(QString, focused);
        // The prompts object collects the messages the dialog raises, which Texts reads back
        // below.
        TScriptedPrompts prompts;
        TFormAddOptic d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.LabeledEditMarque->setText(marque);
        d.LabeledEditModele->setText(modele);
        // The zoom text is set only to check that a refused OK keeps what was typed.
        d.LabeledEditZoom->setText(QStringLiteral("3-18"));
        d.ButtonOk->click();
        QVERIFY(d.isVisible());
        // Each refused click raises exactly one information message, the dialog's Required text.
        QCOMPARE(prompts.Texts(K::Information), QStringList{TFormAddOptic::Texts().Required});
        QCOMPARE(d.focusWidget()->objectName(), focused);
        QCOMPARE(d.LabeledEditZoom->text(), QStringLiteral("3-18"));
        d.LabeledEditMarque->setText(QStringLiteral("Nightforce"));
        d.LabeledEditModele->setText(QStringLiteral("NX8"));
        // With both fields filled, the same button now accepts and hides the dialog.
        d.ButtonOk->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void requiredFieldsMissing_data()
    {
        QTest::addColumn<QString>("marque");
        QTest::addColumn<QString>("modele");
        QTest::newRow("no brand") << "   "
                                  << "NX8";
        QTest::newRow("no model") << "Nightforce"
                                  << "";
    }
    void requiredFieldsMissing()
    {
        QFETCH(QString, marque);
        QFETCH(QString, modele);
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        const auto fill = [&](TFormAddOptic *d) {
            d->LabeledEditMarque->setText(marque);
            d->LabeledEditModele->setText(modele);
        };
        // The add and the edit are each turned down with this message, once apiece. The table is
        // left as it was: three rows, with key 1 keeping its brand.
        const QString message = QStringLiteral(
            "La marque ET le modèle de l'optique sont obligatoires\r\nEnregistrement de l'optique non valide");
        AnswerDialog<TFormAddOptic>(fill);
        form->ActionAdd->trigger();
        // Row 2 is key 1, whose brand is checked at the end to be unchanged.
        QVERIFY(SelectRow(*form, 2));
        AnswerDialog<TFormAddOptic>(fill);
        form->ActionEdit->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Information), (QStringList{message, message}));
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES"), 3);
        QCOMPARE(fx.Text("SELECT F_marque FROM T_OPTIQUES WHERE F_idx = 1"), QStringLiteral("Zeiss"));
    }

    void cancelSavesNothing()
    {
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // With false as the second argument the dialog is not accepted, and the test expects no
        // new row and no prompt.
        AnswerDialog<TFormAddOptic>(
            [](TFormAddOptic *d) {
                d->LabeledEditMarque->setText("A");
                d->LabeledEditModele->setText("B");
            },
            false);
        form->ActionAdd->trigger();
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES"), 0);
        QVERIFY(fx.Prompts.Shown.empty());
    }

    // Key 1 is stored with the given focal plane and click value, and the edit dialog is accepted
    // without touching them. A value found in the combo list is saved again. A value the list
    // cannot show, such as "0,25" or the lower-case "ffp", is saved as empty.
    void editKeepsWhatTheListsCannotShowOnlyIfChosen_data()
    {
        QTest::addColumn<QString>("planfocal");
        QTest::addColumn<QString>("clic");
        QTest::addColumn<QString>("saved"); // plan focal|click value
        QTest::newRow("both in the lists") << "SFP"
                                           << "1/8"
                                           << "SFP|1/8";
        QTest::newRow("click value unknown") << "FFP"
                                             << "0,25"
                                             << "FFP|";
        QTest::newRow("focal plane unknown") << "ffp"
                                             << "1"
                                             << "|1";
    }
    void editKeepsWhatTheListsCannotShowOnlyIfChosen()
    {
        QFETCH(QString, planfocal);
        QFETCH(QString, clic);
        QFETCH(QString, saved);
        TFixture fx;
        fx.Exec(kThreeOptics.arg(TestLogbook::Jd(QDate(2023, 6, 1))));
        fx.Exec(QStringLiteral("UPDATE T_OPTIQUES SET F_planfocal = '%1', F_valeurreglage100 = '%2' WHERE F_idx = 1")
                    .arg(planfocal, clic));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // Row 2 is key 1.
        QVERIFY(SelectRow(*form, 2));
        QString caption, hauteur, date, illumination;
        AnswerDialog<TFormAddOptic>([&](TFormAddOptic *d) {
            caption = d->windowTitle();
            hauteur = d->LabeledEditHauteur->text();
            date = d->DateEditAchat->Text();
            illumination = d->ComboBoxIllumination->currentText();
            d->DateEditAchat->SetDate(QDate()); // emptied: the stored date stays
        });
        form->ActionEdit->trigger();
        // The edit caption capitalises Optique, unlike the add caption.
        QCOMPARE(caption, QStringLiteral("Modifier une Optique de visée ou un point rouge"));
        QCOMPARE(hauteur, QStringLiteral("4,5"));
        QCOMPARE(date, QStringLiteral("01/06/2023"));
        // The dialog shows the stored illumination 1 as "Oui", while the pane shows it as "OUI".
        QCOMPARE(illumination, QStringLiteral("Oui"));
        QCOMPARE(fx.Text("SELECT F_planfocal || '|' || F_valeurreglage100 FROM T_OPTIQUES WHERE F_idx = 1"), saved);
        QCOMPARE(fx.Text("SELECT F_dateachat FROM T_OPTIQUES WHERE F_idx = 1"), TestLogbook::Jd(QDate(2023, 6, 1)));
        // Key 1 stays selected after the save.
        QCOMPARE(CurrentKey(*form), 1);
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void editOfAZeroHeightShowsAnEmptyEdit()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 1)); // Vortex, height 0, no date
        QString hauteur;
        AnswerDialog<TFormAddOptic>([&](TFormAddOptic *d) { hauteur = d->LabeledEditHauteur->text(); });
        form->ActionEdit->trigger();
        QCOMPARE(hauteur, QString());
        // IFNULL makes an absent date visible, since a NULL would turn the whole concatenation
        // into NULL. The empty height edit still leaves 0 stored, which reads back as "0.0", and
        // the date stays NULL.
        QCOMPARE(fx.Text("SELECT F_hauteur || '|' || IFNULL(F_dateachat, 'null') FROM T_OPTIQUES WHERE F_idx = 2"),
                 QStringLiteral("0.0|null"));
    }

    void editOfAnOpticDeletedMeanwhile()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 2));
        // The record is deleted after the window has listed and selected it.
        fx.Dm().ExecuteDirect(QStringLiteral("DELETE FROM T_OPTIQUES WHERE F_idx = 1"));
        bool seen = false;
        // seen becomes true only if the dialog is shown, and the test expects it never to open.
        AnswerDialog<TFormAddOptic>(nullptr, true, &seen);
        form->ActionEdit->trigger();
        QCoreApplication::processEvents(); // lets the unused answer run
        QVERIFY(!seen);
        // Instead of opening the dialog, the edit command reports no selection and reloads the
        // list, which no longer has key 1.
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Aucune optique sélectionnée"});
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Vortex - Viper", "Écho - Alpha"}));
    }

    void deletesAfterConfirmation()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        // A session refers to optic 1, so the test can check what deleting the optic does to that
        // session.
        fx.Exec("INSERT INTO T_SESSIONS (F_idarme, F_idoptique) VALUES (1, 1)");
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 2));
        // The question quotes the list text, photo mark included.
        const QString question = QStringLiteral(
            "La suppression d'une optique entraine la suppression de toutes les références associées à cette "
            "optique dans les séances réalisées avec celle-ci !\r\nEtes vous-sûr(e) de vouloir supprimer cette "
            "optique : Zeiss - V8 1-8x30 * ?");
        // A No leaves all three optics in place. The Yes that follows deletes key 1, and the same
        // question is asked both times.
        fx.Prompts.AnswerNo();
        form->ActionDell->trigger();
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES"), 3);
        fx.Prompts.AnswerYes();
        form->ActionDell->trigger();
        QCOMPARE(fx.Prompts.Texts(K::ConfirmYesCancel), (QStringList{question, question}));
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES WHERE F_idx = 1"), 0);
        // Sessions keep the old key.
        QCOMPARE(fx.Int("SELECT F_idoptique FROM T_SESSIONS"), 1);
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Vortex - Viper", "Écho - Alpha"}));
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 2"));
        // After the deletion, the first remaining row is shown.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Vortex - Viper"));
    }

    // Each row names the kind of statement that RefuseTrigger makes the table reject, along with
    // the expected error text; every text ends with the refusal reason.
    void failedWritesAreRolledBackAndReported_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert") << "INSERT"
                                << "Erreur insertion de l'optique : refusé";
        QTest::newRow("update") << "UPDATE"
                                << "Erreur modification de l'optique : refusé";
        QTest::newRow("delete") << "DELETE"
                                << "Erreur de suppression de l'OPTIQUE : refusé";
    }
    void failedWritesAreRolledBackAndReported()
    {
        QFETCH(QString, when);
        QFETCH(QString, message);
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        // The trigger is installed before the form opens, so reading still works and only the
        // named kind of write fails.
        fx.Exec(RefuseTrigger("T_OPTIQUES", when));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // Row 3 is selected so that the update and the delete both target key 3.
        QVERIFY(SelectRow(*form, 3));
        const auto fill = [](TFormAddOptic *d) {
            d->LabeledEditMarque->setText(QStringLiteral("Autre"));
            d->LabeledEditModele->setText(QStringLiteral("Modèle"));
        };
        // Add and edit both go through the filled dialog, while delete needs a Yes to its
        // confirmation.
        if (when == "INSERT") {
            AnswerDialog<TFormAddOptic>(fill);
            form->ActionAdd->trigger();
        } else if (when == "UPDATE") {
            AnswerDialog<TFormAddOptic>(fill);
            form->ActionEdit->trigger();
        } else {
            fx.Prompts.AnswerYes();
            form->ActionDell->trigger();
        }
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{message});
        // After the failure no transaction remains open, the table still holds its three rows with
        // none carrying the new brand, and the grid still lists three records under its header.
        QVERIFY(!fx.Dm().TransactionActive());
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES"), 3);
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_OPTIQUES WHERE F_marque = 'Autre'"), 0);
        QCOMPARE(form->Grid->RowCount(), 4);
    }

    void failedInsertSelectsNoOtherRecord()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Exec(RefuseTrigger("T_OPTIQUES", "INSERT"));
        fx.Open();
        // The connection's last inserted row id is now 1, which is also an optic's key.
        TStandValues range;
        // A stand record with only its name set is written through ExecRecordWrite before the
        // window opens.
        range.Name = QStringLiteral("Stand");
        ExecRecordWrite(TWriteKind::Insert, range);
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 3));
        AnswerDialog<TFormAddOptic>([](TFormAddOptic *d) {
            d->LabeledEditMarque->setText(QStringLiteral("Autre"));
            d->LabeledEditModele->setText(QStringLiteral("Modèle"));
        });
        form->ActionAdd->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{"Erreur insertion de l'optique : refusé"});
        QCOMPARE(CurrentKey(*form), 2); // the first row, not the optic that happens to carry key 1
        // The pane matches the first row that is now selected.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Vortex - Viper"));
    }

    void exportsTheTextFile()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg(TestLogbook::Jd(QDate(2023, 6, 1))));
        // The model "V8: 1/8" shows how the proposed file name is built: it appears there as "V8-
        // 1-8", with both ':' and '/' turned into '-'.
        fx.Exec("UPDATE T_OPTIQUES SET F_modele = 'V8: 1/8' WHERE F_idx = 1");
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 2));
        const QString path = fx.Reports + QStringLiteral("optique.txt");
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();

        QCOMPARE(fx.Prompts.Texts(K::Warning), QStringList());
        // The first prompt is the save dialog. Its request carries the title, filter, default
        // extension, reports folder and proposed name.
        const TFileDialogRequest &r = fx.Prompts.Shown[0].request;
        QCOMPARE(fx.Prompts.Shown[0].kind, K::SaveFile);
        QCOMPARE(r.Title, QStringLiteral("Enregistrer les infos de l'optique sous..."));
        QCOMPARE(r.Filter, QStringLiteral("Fichiers txt(*.txt),|*.txt"));
        QCOMPARE(r.DefaultExt, QStringLiteral("txt"));
        QCOMPARE(r.InitialDir, fx.Reports);
        QCOMPARE(r.FileName, QStringLiteral("Zeiss - V8- 1-8"));
        // After writing, the file is opened exactly once.
        QCOMPARE(fx.Prompts.Opened, QStringList{path});

        // The file uses wider columns than the pane (24 instead of 22) and a 60-dash rule instead
        // of 52. Every line, including the last, ends in CR LF, and the text is UTF-8.
        const QStringList lines = {
            L("Marque", "Zeiss", 24),
            L("Modèle", "V8: 1/8", 24),
            L("Hauteur", "4,5", 24),
            L("Zoom", "1-8", 24),
            L("Date d'achat", "01/06/2023", 24),
            L("Réticule", "60", 24),
            L("Plan Focal", "SFP", 24),
            L("Illumination", "OUI", 24),
            L("Type de réglage", "MOA", 24),
            L("Valeur de réglage", "1/4", 24),
            "",
            QString(60, '-'),
            "Notes",
            "",
            "Ligne 1",
            "Ligne 2",
        };
        QCOMPARE(FileBytes(path), (lines.join("\r\n") + "\r\n").toUtf8());

        // A height of 0 is written in the file.
        QVERIFY(SelectRow(*form, 1));
        fx.Prompts.AnswerFile(path);
        // The path now exists, so the export asks before replacing the file, and Yes lets it
        // write.
        fx.Prompts.AnswerYes();
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier " + path + " existe déjà !\r\nRemplacer le fichier existant ?"});
        // The pane leaves a zero height blank, but the file writes 0.
        QVERIFY(FileBytes(path).contains(L("Hauteur", "0", 24).toUtf8() + "\r\n"));
    }

    void textExportReplacesOnlyAfterConfirmation()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // A file already sitting at the chosen path holds known bytes.
        const QString path = fx.Reports + QStringLiteral("old.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        fx.Prompts.AnswerFile(path);
        // Answering No to the replace question keeps those bytes and opens nothing.
        fx.Prompts.AnswerNo();
        form->ActionSaveText->trigger();
        QCOMPARE(FileBytes(path), QByteArray("ancien"));
        QVERIFY(fx.Prompts.Opened.isEmpty());
    }

    void textExportFailures()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // A folder that does not exist cannot receive the file.
        fx.Prompts.AnswerFile(fx.Reports + QStringLiteral("absent/optique.txt"));
        form->ActionSaveText->trigger();
        // The write failure is reported as a warning, and the file is not opened.
        QCOMPARE(fx.Prompts.Texts(K::Warning), QStringList{"Impossible d'enregistrer le fichier !"});
        QVERIFY(fx.Prompts.Opened.isEmpty());

        // A record deleted since the listing.
        fx.Prompts.Clear();
        // Key 2 is the first row, shown since opening, so the export looks up a record that no
        // longer exists.
        fx.Dm().ExecuteDirect(QStringLiteral("DELETE FROM T_OPTIQUES WHERE F_idx = 2"));
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Aucune optique trouvée"});
    }

    // Written, but no application opens it: the general message, once.
    void textFileThatCannotBeOpened()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        // Row 2 is key 1.
        QVERIFY(SelectRow(*form, 2));
        ExportTextNobodyOpens(fx, *form, QStringLiteral("optique.txt"),
                              QStringLiteral("Le fichier a été enregistré mais n'a pas pu être ouvert : %1"));
    }

    void exportsThePdfSheet()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        fx.Open();
        auto form = fx.Show<TFormOptic>();
        QVERIFY(SelectRow(*form, 2));
        const QString path = fx.Reports + QStringLiteral("optique.pdf");
        fx.Prompts.AnswerFile(path);
        form->ActionSavePDF->trigger();
        const TFileDialogRequest &r = fx.Prompts.Shown.at(0).request;
        QCOMPARE(r.Title, QStringLiteral("Enregistrer l'optique au format PDF"));
        QCOMPARE(r.Filter, QStringLiteral("Fichiers pdf(*.pdf),|*.pdf"));
        QCOMPARE(r.InitialDir, fx.Reports);
        // The PDF name needs no replacement here, so it equals the list text without the photo
        // mark.
        QCOMPARE(r.FileName, QStringLiteral("Zeiss - V8 1-8x30"));
        // Only the file's leading bytes are checked, which is enough to see that a PDF was
        // written.
        QVERIFY(FileBytes(path).startsWith("%PDF"));
        QCOMPARE(fx.Prompts.Opened, QStringList{path});
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList());
    }

    void showsThePhoto()
    {
        TFixture fx;
        fx.Exec(kThreeOptics.arg("NULL"));
        // Key 3 gets a relative name that points one level above the photo folder.
        fx.Exec("UPDATE T_OPTIQUES SET F_image = '../secret.jpg' WHERE F_idx = 3");
        fx.Open();
        QImage(8, 8, QImage::Format_RGB32).save(fx.Photos + QStringLiteral("zeiss.jpg"));
        // An image is saved at that location too, so the refusal below cannot come from a missing
        // file.
        QImage(8, 8, QImage::Format_RGB32).save(fx.Photos + QStringLiteral("../secret.jpg"));
        auto form = fx.Show<TFormOptic>();

        QVERIFY(SelectRow(*form, 1)); // no photo
        form->ActionShowPhoto->trigger();
        QVERIFY(SelectRow(*form, 3)); // a name that leaves the photo folder
        form->ActionShowPhoto->trigger();
        // Key 2 has no image name and key 3's name leaves the folder, so each gets its own
        // message. The name outside the folder is reported as missing.
        QCOMPARE(fx.Prompts.Texts(),
                 (QStringList{"Aucune photo associée à cette optique !", "La photo n'existe pas ou a été déplacée !"}));

        QVERIFY(SelectRow(*form, 2));
        QString shown;
        QString title, subtitle;
        // The timer fires inside the photo window's modal loop. It reads the window's class name
        // and its two labels, then closes it so that trigger can return.
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (w) {
                title = w->findChild<QLabel *>("LabelTitle") ? w->findChild<QLabel *>("LabelTitle")->text() : QString();
                subtitle =
                    w->findChild<QLabel *>("LabeSubTitle") ? w->findChild<QLabel *>("LabeSubTitle")->text() : QString();
            }
            shown = w ? QString::fromLatin1(w->metaObject()->className()) : QString();
            if (w)
                w->close();
        });
        form->ActionShowPhoto->trigger();
        QCOMPARE(shown, QStringLiteral("TFormPhoto"));
        QCOMPARE(title, QStringLiteral("Photo associée à cette optique"));
        QCOMPARE(subtitle, QStringLiteral("Zeiss - V8 1-8x30"));
        // Showing the photo added no prompt to the two already recorded.
        QCOMPARE(fx.Prompts.Shown.size(), size_t(2));
    }

    void dialogRules()
    {
        TFixture fx;
        fx.Open();
        // The dialog is built on its own, without the catalogue window.
        TFormAddOptic d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Typed decimal: either separator key gives the comma, once; letters are dropped.
        d.LabeledEditHauteur->setFocus();
        // Traced key by key: '4', then '.' gives ',', then '5'; the second ',' is dropped because
        // a comma is already there, 'x' is dropped, and '2' is kept, giving "4,52".
        QTest::keyClicks(d.LabeledEditHauteur, "4.5,x2");
        QCOMPARE(d.LabeledEditHauteur->text(), QStringLiteral("4,52"));
        QCOMPARE(d.LabeledEditHauteur->maxLength(), 5);
        // The reticle is typed in capitals.
        QTest::keyClicks(d.LabeledEditReticule, "moa-r");
        QCOMPARE(d.LabeledEditReticule->text(), QStringLiteral("MOA-R"));
        // First-letter rule on leaving the edit; an accented first letter stays.
        d.LabeledEditMarque->setFocus();
        d.LabeledEditMarque->setText(QStringLiteral("  leupold "));
        // Moving the focus to the next edit is what applies the exit rule to the previous one.
        d.LabeledEditModele->setFocus();
        QCOMPARE(d.LabeledEditMarque->text(), QStringLiteral("Leupold"));
        d.LabeledEditModele->setText(QStringLiteral("éclair"));
        d.LabeledEditZoom->setFocus();
        QCOMPARE(d.LabeledEditModele->text(), QStringLiteral("éclair"));
        // A pasted non-number empties the decimal edit on exit.
        d.LabeledEditHauteur->setFocus();
        // setText bypasses the typing filter, so the non-number reaches the edit and is cleared
        // only when the focus leaves.
        d.LabeledEditHauteur->setText(QStringLiteral("12a"));
        d.LabeledEditZoom->setFocus();
        QCOMPARE(d.LabeledEditHauteur->text(), QString());
        // Removing the photo link asks first.
        d.LabeledEditDirPhotos->setText(QStringLiteral("a.jpg"));
        // No keeps the link, and the Yes that follows clears it.
        fx.Prompts.AnswerNo();
        d.ButtonSupprimerPhotos->click();
        QCOMPARE(d.LabeledEditDirPhotos->text(), QStringLiteral("a.jpg"));
        fx.Prompts.AnswerYes();
        d.ButtonSupprimerPhotos->click();
        QCOMPARE(d.LabeledEditDirPhotos->text(), QString());
        // Choosing a photo from elsewhere copies it into the optics' photo folder and keeps its bare name.
        d.SetPhotoFolder(fx.Photos);
        QTemporaryDir elsewhere;
        const QString picked = elsewhere.filePath(QStringLiteral("vortex.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(picked));
        fx.Prompts.AnswerFile(picked);
        d.ButtonRechercherPhoto->click();
        QCOMPARE(d.LabeledEditDirPhotos->text(), QStringLiteral("vortex.png"));
        // The file dialog started in the photo folder, and the copy there has the same size as the
        // picked file.
        QCOMPARE(fx.Prompts.Shown.back().request.InitialDir, fx.Photos);
        QVERIFY(QFileInfo(fx.Photos + QStringLiteral("vortex.png")).isFile());
        QCOMPARE(QFileInfo(fx.Photos + QStringLiteral("vortex.png")).size(), QFileInfo(picked).size());
        QVERIFY(d.ButtonConvertisseur);
        QCOMPARE(d.size(), QSize(642, 554));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every test slot. The moc
// include supplies the meta-object code for the class defined in this source file.
QTEST_MAIN(TstFormOptic)
#include "tst_formoptic.moc"
