// The notebook: pinned and dated order, category filter, the note's text in the pane and its
// category under the list, the edit dialog's values, and the text and PDF exports.

#include "catalogtesting.h"

#include "catalogs/formaddblocnotes.h"
#include "catalogs/formblocnotes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

using namespace CatalogTesting;
using TestLogbook::Jd;

namespace {

// Dates around the pinned "today" of the fixture (15 March 2024).
const QString kNotes =
    QStringLiteral("INSERT INTO T_NOTES (F_idx, F_name, F_note, F_epingle, F_date, F_categorie, F_image) VALUES "
                   "(1, 'Réglage lunette', 'Deux clics à droite\r\nà 100 m', 0, %1, 'OPTIQUES', ''),"
                   "(2, 'Vieux rappel', 'Licence', 2, %2, 'DIVERS', 'licence.jpg'),"
                   "(3, 'Achat poudre', '', 0, %3, 'MUNITIONS', ''),"
                   "(4, 'Assemblée', 'AG du club', 1, %4, 'DIVERS', ''),"
                   "(5, 'Bilan', '  texte\n\nlibre\n', 1, %4, 'DIVERS', '');")
        .arg(Jd(QDate(2024, 3, 15)), Jd(QDate(2023, 6, 1)), Jd(QDate(2024, 1, 10)), Jd(QDate(2024, 2, 2)));

} // namespace

// Each slot builds its own TFixture, so every test starts from a logbook holding only the SQL it
// runs before Open(). Messages and their answers go through fx.Prompts: the slots pre-load answers
// there and read back the texts shown.
class TstFormBlocNotes : public QObject
{
    Q_OBJECT

private slots:
    // Dates are compared as French text such as "15/03/2024", so the locale is pinned once, before
    // any slot runs.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void pinnedFirstThenRecentThenTitle()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        // The 12 passed to Show is the point size the test later expects on the memo.
        auto form = fx.Show<TFormBlocNotes>(12);
        QCOMPARE(form->windowTitle(), QStringLiteral("Bloc-Notes"));
        QCOMPARE(form->size(), QSize(928, 600));
        // The notebook has a category filter instead of a search box, so EditSearch is null.
        QVERIFY(!form->EditSearch);
        QCOMPARE(form->LabelFilter->text(), QStringLiteral("Catégories"));
        QCOMPARE(form->ComboBoxCategorie->itemText(0), QStringLiteral("TOUTES"));
        QCOMPARE(form->ComboBoxCategorie->currentIndex(), 0);
        QVERIFY(form->findChild<QToolButton *>("SpeedBSaveText"));
        // There are three columns: title, date, and a "*" column for pinned notes. Row 0 holds the
        // headers, so data rows start at 1.
        QCOMPARE(form->Grid->ColCount(), 3);
        QCOMPARE((QStringList{form->Grid->Cells(0, 0), form->Grid->Cells(1, 0), form->Grid->Cells(2, 0)}),
                 (QStringList{"Notes", "Date", "*"}));

        // Pinned (F_epingle 1 or more) above today's note; two pinned of one date by title.
        QCOMPARE(Column(form->Grid, 0),
                 (QStringList{"Vieux rappel *", "Assemblée", "Bilan", "Réglage lunette", "Achat poudre"}));
        // Note 2 has F_epingle 2 and the oldest date, yet it comes first. Pinned notes therefore
        // sort by F_epingle descending before date, and unpinned notes go newest first: 15/03
        // before 10/01. The " *" after a title marks a note whose F_image is set.
        QCOMPARE(Column(form->Grid, 1),
                 (QStringList{"01/06/2023", "02/02/2024", "02/02/2024", "15/03/2024", "10/01/2024"}));
        // Every row with F_epingle above 0, including the value 2, gets the "*".
        QCOMPARE(Column(form->Grid, 2), (QStringList{"*", "*", "*", "", ""}));
        // The count leaves out the header: 5 notes in a grid of 6 rows.
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 5"));

        // The first row is shown: its title without the photo mark, its text, its category.
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Vieux rappel"));
        // The selection starts on the first data row, which is note 2.
        QCOMPARE(form->Memo->toPlainText(), QStringLiteral("Licence"));
        QCOMPARE(form->LabelCategorie->text(), QStringLiteral("DIVERS"));
        QCOMPARE(form->Memo->font().pointSize(), 12);

        // Line breaks of the text are lines of the pane.
        QVERIFY(form->SelectKey(1));
        // The stored CR LF becomes a single line break in the memo.
        QCOMPARE(form->Memo->toPlainText(), QStringLiteral("Deux clics à droite\nà 100 m"));
        QCOMPARE(form->LabelCategorie->text(), QStringLiteral("OPTIQUES"));
    }

    void categoryFilter()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        // Setting the combo text reloads the list at once. Only notes whose F_categorie is DIVERS
        // stay, in the same pinned order.
        form->ComboBoxCategorie->setCurrentText(QStringLiteral("DIVERS"));
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Vieux rappel *", "Assemblée", "Bilan"}));
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 3"));

        // A category without notes: empty list, nothing shown under it.
        form->ComboBoxCategorie->setCurrentText(QStringLiteral("ARMES"));
        // No note has ARMES, so only the header row is left. The memo and the category label are
        // cleared and do not keep the previous note.
        QCOMPARE(form->Grid->RowCount(), 1);
        QCOMPARE(form->Memo->toPlainText(), QString());
        QCOMPARE(form->LabelCategorie->text(), QString());
        // With no data row selected, edit, delete, text export and PDF export each stop at the
        // same message, giving four identical texts.
        form->ActionEdit->trigger();
        form->ActionDell->trigger();
        form->ActionSaveText->trigger();
        form->ActionSavePDF->trigger();
        QCOMPARE(fx.Prompts.Texts(), QStringList(4, QStringLiteral("Aucune note sélectionnée")));
        // Calling the popup slot directly builds the grid's context menu. With an empty list its
        // first item stays enabled and its second is disabled.
        form->PopupMenuGridNotePopup();
        QCOMPARE(form->PopupMenu->objectName(), QStringLiteral("PopupMenuGridNote"));
        QVERIFY(form->PopupItems.at(0)->isEnabled());
        QVERIFY(!form->PopupItems.at(1)->isEnabled());

        form->ComboBoxCategorie->setCurrentText(QStringLiteral("TOUTES"));
        // Back on TOUTES, all five notes return under the header.
        QCOMPARE(form->Grid->RowCount(), 6);
    }

    void logbookWithoutToutes()
    {
        TFixture fx;
        fx.Exec(kNotes);
        // Removes the TOUTES entry from the notebook's categories before the form opens.
        fx.Exec("DELETE FROM T_CATNOTES WHERE F_name = 'TOUTES'");
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        // With no TOUTES item the combo selects nothing, and the list still shows every note.
        QCOMPARE(form->ComboBoxCategorie->currentIndex(), -1);
        QCOMPARE(form->Grid->RowCount(), 6);

        // The dialog selects no category: the note is stored without one.
        int index = 0;
        // AnswerDialog registers a callback that fills the next TFormAddBlocNotes. Without a false
        // argument the dialog is then accepted.
        AnswerDialog<TFormAddBlocNotes>([&](TFormAddBlocNotes *d) {
            index = d->ComboBoxCategorie->currentIndex();
            d->LabeledEditNotes->setText(QStringLiteral("Sans catégorie"));
        });
        form->ActionAdd->trigger();
        QCOMPARE(index, -1);
        // A dialog index of -1 stores the note with no category text.
        QCOMPARE(fx.Text("SELECT F_categorie FROM T_NOTES WHERE F_name = 'Sans catégorie'"), QString());
    }

    void addKeepsTheTextAsTyped()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        // The 14 given here is expected as the point size of the add dialog's memo, the last value
        // recorded.
        auto form = fx.Show<TFormBlocNotes>(14);
        QStringList shown;
        AnswerDialog<TFormAddBlocNotes>([&](TFormAddBlocNotes *d) {
            // Records the defaults the add dialog opens with: its caption, the fixture's today,
            // TOUTES as category, unpinned, and the memo font size.
            shown << d->windowTitle() << d->DateEditNotes->Date().toString(Qt::ISODate)
                  << d->ComboBoxCategorie->currentText() << QString::number(d->CheckBoxEpingle->isChecked())
                  << QString::number(d->MemoNotesAdd->font().pointSize());
            d->LabeledEditNotes->setFocus();
            // On leaving the field, the spaces around the title are dropped and its first letter
            // is capitalised: "  nettoyage canon " is stored as "Nettoyage canon".
            d->LabeledEditNotes->setText(QStringLiteral("  nettoyage canon "));
            d->ComboBoxCategorie->setCurrentText(QStringLiteral("ENTRETIEN"));
            d->CheckBoxEpingle->setFocus(); // the first-letter rule runs on leaving the title
            d->CheckBoxEpingle->setChecked(true);
            // The text keeps its leading spaces and trailing blank lines; each \n is stored as
            // \r\n.
            d->MemoNotesAdd->setPlainText(QStringLiteral("  brosse bronze\n\n"));
        });
        form->ActionAdd->trigger();
        QCOMPARE(shown, (QStringList{"Ajouter une note", "2024-03-15", "TOUTES", "0", "14"}));
        // One concatenated string checks six fields at once. The new note takes F_idx 6, after the
        // five fixture notes, and F_image stays empty because the dialog sets no photo.
        QCOMPARE(fx.Text("SELECT F_name || '|' || F_note || '|' || F_epingle || '|' || F_categorie || '|' || "
                         "F_date || '|' || F_image FROM T_NOTES WHERE F_idx = 6"),
                 QStringLiteral("Nettoyage canon|  brosse bronze\r\n\r\n|1|ENTRETIEN|%1|").arg(Jd(QDate(2024, 3, 15))));
        // Pinned and dated today: first of the notes pinned with 1, and selected.
        QCOMPARE(form->Grid->Cells(0, 2), QStringLiteral("Nettoyage canon"));
        // The new note is selected and shown with no further action, and no prompt appears during
        // the whole add.
        QCOMPARE(CurrentKey(*form), 6);
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Nettoyage canon"));
        QCOMPARE(form->LabelCategorie->text(), QStringLiteral("ENTRETIEN"));
        QVERIFY(fx.Prompts.Shown.empty());
    }

    // A long title neither pushes the list nor narrows its "Notes" column below 210 pixels.
    void notesColumnKeepsItsWidth()
    {
        TFixture fx;
        // Adds note 6, whose title is 80 'N' characters, far wider than the column.
        fx.Exec(kNotes + QStringLiteral("INSERT INTO T_NOTES (F_idx, F_name, F_note, F_epingle, F_date, F_categorie) "
                                        "VALUES (6, '%1', '', 0, %2, 'DIVERS');")
                             .arg(QString(80, QLatin1Char('N')), Jd(QDate(2024, 3, 1))));
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        // Widths only settle once the window is exposed and laid out. That is why there is a wait
        // here and processEvents after each selection.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->SelectKey(1));
        QApplication::processEvents();
        // The first size of Splitter1 is the list pane. It is measured while the short title is
        // shown, then compared after the long one.
        const int listWidth = form->Splitter1->sizes().value(0);
        QVERIFY(form->Grid->ColWidths(0) >= 210);
        QVERIFY(form->SelectKey(6));
        QApplication::processEvents();
        QCOMPARE(form->Splitter1->sizes().value(0), listWidth);
        QCOMPARE(form->PanelTitle->text(), QString(80, QLatin1Char('N')));
        // Dragged as far left as it goes.
        form->Splitter1->setSizes({100, 900});
        QApplication::processEvents();
        QVERIFY2(form->Grid->ColWidths(0) >= 210, qPrintable(QString::number(form->Grid->ColWidths(0))));
    }

    void missingTitleSavesNothing()
    {
        TFixture fx;
        // kNotes is not loaded, so the table starts empty and any insert would show in COUNT(*).
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        AnswerDialog<TFormAddBlocNotes>([](TFormAddBlocNotes *d) {
            // A title made only of spaces counts as missing once trimmed.
            d->LabeledEditNotes->setText(QStringLiteral("   "));
            d->MemoNotesAdd->setPlainText(QStringLiteral("perdu"));
        });
        form->ActionAdd->trigger();
        // That message is the only prompt, and the memo text is lost along with the note.
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Le nom de la note est obligatoire"});
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_NOTES"), 0);

        // Cancel stores nothing and says nothing.
        fx.Prompts.Clear();
        // The false argument cancels the dialog after the callback has set a title.
        AnswerDialog<TFormAddBlocNotes>([](TFormAddBlocNotes *d) { d->LabeledEditNotes->setText("Note"); }, false);
        form->ActionAdd->trigger();
        QVERIFY(fx.Prompts.Shown.empty());
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_NOTES"), 0);
    }

    void editLoadsTheStoredNote()
    {
        TFixture fx;
        fx.Exec(kNotes);
        // Gives note 3 a category that the category list does not hold.
        fx.Exec("UPDATE T_NOTES SET F_categorie = 'DISPARUE' WHERE F_idx = 3");
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();

        // F_epingle 2 is listed as pinned but opens unchecked: saving stores 0.
        QVERIFY(form->SelectKey(2));
        QStringList shown;
        AnswerDialog<TFormAddBlocNotes>([&](TFormAddBlocNotes *d) {
            // Captures what the edit dialog loads: caption, title, text, date, category and the
            // pin box.
            shown << d->windowTitle() << d->LabeledEditNotes->text() << d->MemoNotesAdd->toPlainText()
                  << d->DateEditNotes->Date().toString(Qt::ISODate) << d->ComboBoxCategorie->currentText()
                  << QString::number(d->CheckBoxEpingle->isChecked());
        });
        form->ActionEdit->trigger();
        QCOMPARE(shown, (QStringList{"Modifier la note sélectionnée", "Vieux rappel", "Licence", "2023-06-01", "DIVERS",
                                     "0"}));
        // Only F_epingle changes. The stored photo name survives an edit that never touched it.
        QCOMPARE(fx.Text("SELECT F_epingle || '|' || F_image FROM T_NOTES WHERE F_idx = 2"),
                 QStringLiteral("0|licence.jpg"));
        QCOMPARE(CurrentKey(*form), 2);
        // With F_epingle now 0, note 2 joins the unpinned notes. Being the oldest, at 2023-06-01,
        // it becomes the last row and stays selected.
        QCOMPARE(form->Grid->Row(), 5); // unpinned, the oldest
        QCOMPARE(form->Grid->Cells(2, form->Grid->Row()), QString());

        // A category the list does not hold shows none and is saved empty.
        QVERIFY(form->SelectKey(3));
        int index = 0;
        AnswerDialog<TFormAddBlocNotes>([&](TFormAddBlocNotes *d) { index = d->ComboBoxCategorie->currentIndex(); });
        form->ActionEdit->trigger();
        // This is the same -1 index a dialog shows when no category is selected.
        QCOMPARE(index, -1);
        QCOMPARE(fx.Text("SELECT F_categorie FROM T_NOTES WHERE F_idx = 3"), QString());
    }

    void failedWritesAreReported_data()
    {
        // "when" names the operation the trigger refuses. "message" is the exact error text,
        // ending with the trigger's "refusé".
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert") << "INSERT"
                                << "Erreur insertion de la nouvelle note : refusé";
        QTest::newRow("update") << "UPDATE"
                                << "Erreur de modification de la note : refusé";
        QTest::newRow("delete") << "DELETE"
                                << "Erreur de suppression de la note : refusé";
    }
    void failedWritesAreReported()
    {
        QFETCH(QString, when);
        QFETCH(QString, message);
        TFixture fx;
        fx.Exec(kNotes);
        // Installs a trigger on T_NOTES that makes the chosen operation fail.
        fx.Exec(RefuseTrigger("T_NOTES", when));
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        QVERIFY(form->SelectKey(1));
        // Delete needs a Yes to its confirmation. Insert and edit need the dialog accepted with a
        // title.
        if (when == QLatin1String("DELETE")) {
            fx.Prompts.AnswerYes();
            form->ActionDell->trigger();
        } else {
            AnswerDialog<TFormAddBlocNotes>([](TFormAddBlocNotes *d) { d->LabeledEditNotes->setText("Changée"); });
            (when == QLatin1String("INSERT") ? form->ActionAdd : form->ActionEdit)->trigger();
        }
        // Only error prompts are compared, so the delete confirmation does not count.
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{message});
        // After the failure no transaction is left open. Nothing was added, changed or removed,
        // and the grid still holds the header and five rows.
        QVERIFY(!fx.Dm().TransactionActive());
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_NOTES"), 5);
        QCOMPARE(fx.Text("SELECT F_name FROM T_NOTES WHERE F_idx = 1"), QStringLiteral("Réglage lunette"));
        QCOMPARE(form->Grid->RowCount(), 6);
    }

    void deleteAsksWithTheRowText()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        QVERIFY(form->SelectKey(2));
        // The first answer is No, which must keep all five notes.
        fx.Prompts.AnswerNo();
        form->ActionDell->trigger();
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_NOTES"), 5);
        fx.Prompts.AnswerYes();
        form->ActionDell->trigger();
        // Both confirmations quote the grid cell, photo mark " *" included; the title pane leaves
        // the mark out.
        QCOMPARE(fx.Prompts.Texts(),
                 QStringList(2, "Etes-vous sûr(e) de vouloir supprimer cette note : Vieux rappel * ?"));
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_NOTES WHERE F_idx = 2"), 0);
        // The header plus the four notes that are left.
        QCOMPARE(form->Grid->RowCount(), 5);
    }

    void textExport_data()
    {
        // "key" selects the note, "name" is the file name the save dialog proposes, and "bytes" is
        // the exact content of the file.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The note is stored with CR LF and no final break; the file keeps its breaks and gains
        // one CR LF at the end.
        QTest::newRow("lines") << 1 << "Réglage lunette"
                               << QByteArray("Deux clics \xC3\xA0 droite\r\n\xC3\xA0 100 m\r\n");
        // The note is stored with bare \n and one trailing \n. Each becomes \r\n, and the final
        // break is not doubled.
        QTest::newRow("blanks kept, final break once") << 5 << "Bilan" << QByteArray("  texte\r\n\r\nlibre\r\n");
        // An empty note writes a zero-length file, with no lone line break.
        QTest::newRow("empty text, empty file") << 3 << "Achat poudre" << QByteArray();
        QTest::newRow("photo mark left out") << 2 << "Vieux rappel" << QByteArray("Licence\r\n");
    }
    void textExport()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        QVERIFY(form->SelectKey(key));
        const QString path = fx.Reports + QStringLiteral("note.txt");
        // AnswerFile pre-loads the path the save dialog will return.
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();
        QCOMPARE(FileBytes(path), bytes);
        QCOMPARE(QFileInfo(path).size(), qint64(bytes.size()));
        // The first recorded prompt is the save dialog's request.
        const auto &request = fx.Prompts.Shown.at(0).request;
        QCOMPARE(request.Title, QStringLiteral("Enregistrer la note sous..."));
        QCOMPARE(request.FileName, name);
        QCOMPARE(request.InitialDir, fx.Reports);
        // After writing, the file is passed on to be opened, which Prompts.Opened records.
        QCOMPARE(fx.Prompts.Opened, QStringList{path});
    }

    // The notebook names the message of a failed opening: the one of a failed write.
    void textFileThatCannotBeOpened()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        QVERIFY(form->SelectKey(1));
        ExportTextNobodyOpens(fx, *form, QStringLiteral("note.txt"),
                              QStringLiteral("Impossible d'enregistrer le fichier !"));
        // There is exactly one warning: the failed opening adds no second message.
        QCOMPARE(fx.Prompts.Texts(K::Warning).size(), 1);
    }

    void textExportAsksBeforeReplacing()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        QVERIFY(form->SelectKey(1));
        const QString path = fx.Reports + QStringLiteral("note.txt");
        // Creates note.txt with known content, so any overwrite would show.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        fx.Prompts.AnswerFile(path);
        // The existing path is picked, then No is given to the replace question.
        fx.Prompts.AnswerNo();
        form->ActionSaveText->trigger();
        QCOMPARE(FileBytes(path), QByteArray("ancien"));
        // The question is of the ConfirmYesCancel kind. It quotes the full path and puts a CR LF
        // between its two sentences.
        QCOMPARE(fx.Prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier " + path + " existe déjà !\r\nRemplacer le fichier existant ?"});

        fx.Prompts.Clear();
        // A path inside a folder that does not exist cannot be written.
        fx.Prompts.AnswerFile(fx.Reports + QStringLiteral("absent/note.txt"));
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Warning), QStringList{"Impossible d'enregistrer le fichier !"});
        QVERIFY(fx.Prompts.Opened.isEmpty());
    }

    void pdfExportAndPhoto()
    {
        TFixture fx;
        fx.Exec(kNotes);
        fx.Open();
        auto form = fx.Show<TFormBlocNotes>();
        // Note 2 has a photo name, so its grid text carries " *".
        QVERIFY(form->SelectKey(2));
        const QString pdf = fx.Reports + QStringLiteral("note.pdf");
        fx.Prompts.AnswerFile(pdf);
        form->ActionSavePDF->trigger();
        const auto &request = fx.Prompts.Shown.at(0).request;
        QCOMPARE(request.Title, QStringLiteral("Enregistrer la note au format PDF"));
        // The photo mark is part of the proposed name, made safe.
        QCOMPARE(request.FileName, QStringLiteral("Vieux rappel -"));
        // Only the PDF signature at the start of the file is checked.
        QVERIFY(FileBytes(pdf).startsWith("%PDF"));
        QCOMPARE(fx.Prompts.Opened, QStringList{pdf});

        // licence.jpg is not in the photo folder; note 1 has no photo.
        fx.Prompts.Clear();
        // Note 2 is still selected, so this first call reports the missing file. The second call,
        // on note 1 with an empty F_image, reports that no photo is linked.
        form->ActionShowPhoto->trigger();
        QVERIFY(form->SelectKey(1));
        form->ActionShowPhoto->trigger();
        QCOMPARE(fx.Prompts.Texts(),
                 (QStringList{"La photo n'existe pas ou a été déplacée !", "Aucune photo associée à cette note !"}));
    }
};

QTEST_MAIN(TstFormBlocNotes)
#include "tst_formblocnotes.moc"
