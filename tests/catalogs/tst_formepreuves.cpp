// The events catalogue: category filter in place of the search, one-column list, its dialog's
// lists, and a text export that goes on for a vanished record.

#include "catalogtesting.h"

#include "catalogs/formaddepreuve.h"
#include "catalogs/formepreuves.h"

#include <QComboBox>
#include <QLineEdit>

using namespace CatalogTesting;

namespace {

// Builds one detail line: the label padded with spaces to 24 characters, then the value. For
// example, "Calibre" (7 characters) gets 17 spaces before ".22 LR". A longer label would not be
// cut.
QString L(const QString &label, const QString &value)
{
    return label.leftJustified(24, QLatin1Char(' ')) + value;
}

// Event 1 has a photo and values the dialog's lists hold. Event 3 is empty apart from its name.
// Event 4 has a category, calibre and position the lists lack.
const QString kEvents = QStringLiteral(
    "INSERT INTO T_EPREUVES (F_idx, F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, "
    "F_descriptif, F_image) VALUES "
    "(1, 'Pistolet vitesse', 'PISTOLET 25 M', 25, '.22 LR', 'DEBOUT', 'https://regles', 'Deux séries', 'pv.jpg'),"
    "(2, 'Carabine couché', 'CARABINE 50 M', 50, '.22 LR', 'COUCHE', '', '', ''),"
    "(3, 'Libre', '', 0, '', '', '', '', ''),"
    "(4, 'Ancienne', 'Disparue', 0, '7,5 Suisse', 'A GENOUX', '', '', '');");

} // namespace

class TstFormEpreuves : public QObject
{
    Q_OBJECT

private slots:
    // The list and pane texts are compared in French, so the locale is pinned before any slot.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void filtersByCategory()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Liste des épreuves de tir sportif"));
        QCOMPARE(form->size(), QSize(826, 562));
        // Like the notebook, events have the category filter instead of the search, so EditSearch
        // is null.
        QVERIFY(!form->EditSearch);
        QCOMPARE(form->Grid->ColCount(), 1);
        QCOMPARE(form->Grid->Cells(0, 0), QStringLiteral("Nom de l'épreuve de tir sportif"));
        QCOMPARE(form->LabelFilter->text(), QStringLiteral("Catégories"));
        // "TOUTES" first and chosen; every event listed, also those without a category.
        QCOMPARE(form->ComboBoxCategorie->itemText(0), QStringLiteral("TOUTES"));
        QCOMPARE(form->ComboBoxCategorie->currentIndex(), 0);
        QCOMPARE(form->ComboBoxCategorie->itemText(1), QStringLiteral("ARBALÈTE"));
        // Sorted by name. Events with an empty or unlisted category are included, and " *" marks
        // event 1's photo.
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Ancienne", "Carabine couché", "Libre", "Pistolet vitesse *"}));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Ancienne"));

        form->ComboBoxCategorie->setCurrentText(QStringLiteral("PISTOLET 25 M"));
        QCOMPARE(Column(form->Grid, 0), QStringList{"Pistolet vitesse *"});
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 1"));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Pistolet vitesse"));
        // A category that fits the box leaves the tooltip empty.
        QCOMPARE(form->ComboBoxCategorie->toolTip(), QString());

        // A category too wide for the box shows as its hint.
        fx.Dm().ExecuteDirect(QStringLiteral(
            "INSERT INTO T_CATEPREUVES (F_name) VALUES ('TIR AUX ARMES RÉGLEMENTAIRES DE LONGUE PORTÉE')"));
        // FormCreate runs again so the combo reloads, picking up the category inserted behind the
        // form.
        form->FormCreate();
        form->ComboBoxCategorie->setCurrentText(QStringLiteral("TIR AUX ARMES RÉGLEMENTAIRES DE LONGUE PORTÉE"));
        QCOMPARE(form->ComboBoxCategorie->toolTip(), QStringLiteral("TIR AUX ARMES RÉGLEMENTAIRES DE LONGUE PORTÉE"));
        // No event has the new category: only the header is left.
        QCOMPARE(form->Grid->RowCount(), 1);
    }

    void logbookWithoutToutes()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Exec("DELETE FROM T_CATEPREUVES WHERE F_name = 'TOUTES'");
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        // Without TOUTES, no item is selected and TOUTES is not added back. All four events are
        // still listed, five rows with the header.
        QCOMPARE(form->ComboBoxCategorie->currentIndex(), -1);
        QCOMPARE(form->ComboBoxCategorie->findText("TOUTES"), -1);
        QCOMPARE(form->Grid->RowCount(), 5);
    }

    void addingToAnotherCategoryLeavesItOutOfTheList()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        form->ComboBoxCategorie->setCurrentText(QStringLiteral("PISTOLET 25 M"));
        QStringList shown;
        AnswerDialog<TFormAddEpreuve>([&](TFormAddEpreuve *d) {
            // Records the dialog's starting state. The category is not preset from the list's
            // filter, the position is empty, and the calibre list has 167 entries, the first one
            // empty.
            shown << d->windowTitle() << QString::number(d->ComboBoxCategorie->currentIndex())
                  << d->ComboBoxPosition->currentText() << QString::number(d->ComboBoxCalibre->count())
                  << d->ComboBoxCalibre->itemText(0);
            d->LabeledEditEpreuve->setFocus();
            // Stored trimmed and with a capital first letter.
            d->LabeledEditEpreuve->setText(QStringLiteral("  carabine 3 positions "));
            d->ComboBoxCategorie->setCurrentText(QStringLiteral("CARABINE 50 M"));
            d->LabeledEditDistance->setText(QStringLiteral("12a")); // pasted: emptied on exit
            d->ComboBoxPosition->setCurrentText(QStringLiteral("SUR APPUI"));
            // Focus ends in the distance field, so closing the dialog leaves it and clears "12a".
            // The empty distance is stored as 0, and the calibre as empty text.
            d->LabeledEditDistance->setFocus();
        });
        form->ActionAdd->trigger();
        QCOMPARE(shown, (QStringList{"Ajouter une épreuve de tir sportif", "-1", "", "167", ""}));
        QCOMPARE(
            fx.Text("SELECT F_epreuve || '|' || F_categorie || '|' || F_distance || '|' || F_positiontir || '|' || "
                    "F_calibre FROM T_EPREUVES WHERE F_idx = 5"),
            QStringLiteral("Carabine 3 positions|CARABINE 50 M|0|SUR APPUI|"));
        // The new event is in CARABINE 50 M while the filter shows PISTOLET 25 M, so the list
        // keeps its one row. The selection falls to row 0, the header, and the panel shows its
        // default title with an empty memo.
        QCOMPARE(Column(form->Grid, 0), QStringList{"Pistolet vitesse *"});
        QCOMPARE(form->Grid->Row(), 0);
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Epreuve de tir sportif"));
        QCOMPARE(form->Memo->toPlainText(), QString());
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void editEmptiesWhatTheListsDoNotHold()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        // Row 1, just under the header, is Ancienne, first by name.
        QVERIFY(SelectRow(*form, 1)); // Ancienne: category, calibre and position unknown
        QStringList shown;
        AnswerDialog<TFormAddEpreuve>([&](TFormAddEpreuve *d) {
            shown << d->windowTitle() << QString::number(d->ComboBoxCategorie->currentIndex())
                  << QString::number(d->ComboBoxCalibre->currentIndex())
                  << QString::number(d->ComboBoxPosition->currentIndex()) << d->LabeledEditDistance->text();
        });
        form->ActionEdit->trigger();
        // All three lists select nothing, and a distance of 0 shows as an empty field.
        QCOMPARE(shown, (QStringList{"Modifier une épreuve tir sportif", "-1", "-1", "-1", ""}));
        // Saving unchanged writes empty text for the three unknown values and 0 for the distance.
        QCOMPARE(fx.Text("SELECT F_categorie || '|' || F_calibre || '|' || F_positiontir || '|' || F_distance FROM "
                         "T_EPREUVES WHERE F_idx = 4"),
                 QStringLiteral("|||0"));

        // Stored values that the lists hold are selected and kept.
        QVERIFY(form->SelectKey(1));
        shown.clear();
        AnswerDialog<TFormAddEpreuve>([&](TFormAddEpreuve *d) {
            shown << d->ComboBoxCategorie->currentText() << d->ComboBoxCalibre->currentText()
                  << d->ComboBoxPosition->currentText() << d->LabeledEditDistance->text();
        });
        form->ActionEdit->trigger();
        QCOMPARE(shown, (QStringList{"PISTOLET 25 M", ".22 LR", "DEBOUT", "25"}));
        // Every held value is written back unchanged, and F_image keeps pv.jpg.
        QCOMPARE(
            fx.Text("SELECT F_categorie || '|' || F_calibre || '|' || F_positiontir || '|' || F_distance || '|' || "
                    "F_image FROM T_EPREUVES WHERE F_idx = 1"),
            QStringLiteral("PISTOLET 25 M|.22 LR|DEBOUT|25|pv.jpg"));
    }

    void missingNameSavesNothing()
    {
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        // Only a distance is given. The empty name stops the save with a message and inserts
        // nothing.
        AnswerDialog<TFormAddEpreuve>([](TFormAddEpreuve *d) { d->LabeledEditDistance->setText("25"); });
        form->ActionAdd->trigger();
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Le nom de l'épreuve est obligatoire"});
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_EPREUVES"), 0);
    }

    void detailsAndTextFile()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        QVERIFY(form->SelectKey(1));
        // In the pane, the labelled lines come first, then a blank, 52 dashes, the heading, a
        // blank and the description.
        const QStringList pane = {
            L("Nom de l'épreuve", "Pistolet vitesse"),
            L("Catégorie", "PISTOLET 25 M"),
            L("Distance de tir", "25"),
            L("Calibre", ".22 LR"),
            L("Position de tir", "DEBOUT"),
            L("Règlement officiel", "https://regles"),
            "",
            QString(52, '-'),
            "Descriptif",
            "",
            "Deux séries",
        };
        // The memo joins its lines with \n.
        QCOMPARE(form->Memo->toPlainText(), pane.join('\n'));

        // Distance 0: nothing in the pane, "0" in the file.
        QVERIFY(form->SelectKey(3));
        QCOMPARE(form->Memo->toPlainText().split('\n')[2], L("Distance de tir", ""));
        const QString path = fx.Reports + QStringLiteral("e.txt");
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();
        // The file differs from the pane: its label is "Distance", it writes 0, it uses 60 dashes,
        // and its last line is empty because the description is empty.
        const QStringList file = {
            L("Nom de l'épreuve", "Libre"),
            L("Catégorie", ""),
            L("Distance", "0"),
            L("Calibre", ""),
            L("Position de tir", ""),
            L("Règlement officiel", ""),
            "",
            QString(60, '-'),
            "Descriptif",
            "",
            "",
        };
        // CR LF separates the lines and also ends the last one.
        QCOMPARE(FileBytes(path), (file.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(fx.Prompts.Shown.at(0).request.Title,
                 QStringLiteral("Enregistrer les infos de l'épreuve de tir sous..."));
        QCOMPARE(fx.Prompts.Shown.at(0).request.FileName, QStringLiteral("Libre"));
    }

    void textExportOfAVanishedEventGoesOn()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        QVERIFY(form->SelectKey(2));
        // Deletes event 2 behind the form, which still has it selected.
        fx.Dm().ExecuteDirect(QStringLiteral("DELETE FROM T_EPREUVES WHERE F_idx = 2"));
        const QString path = fx.Reports + QStringLiteral("vide.txt");
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();
        // No information prompt appears. The export proposes an empty name and writes a file of
        // empty fields, with the distance still "0".
        QCOMPARE(fx.Prompts.Texts(K::Information), QStringList());
        QCOMPARE(fx.Prompts.Shown.at(0).request.FileName, QString());
        QVERIFY(FileBytes(path).startsWith(L("Nom de l'épreuve", "").toUtf8() + "\r\n"));
        QVERIFY(FileBytes(path).contains(L("Distance", "0").toUtf8() + "\r\n"));

        // Writing fails: the warning, nothing opened.
        fx.Prompts.Clear();
        // A path inside a folder that does not exist.
        fx.Prompts.AnswerFile(fx.Reports + QStringLiteral("absent/e.txt"));
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Warning), QStringList{"Impossible d'enregistrer le fichier !"});
        QVERIFY(fx.Prompts.Opened.isEmpty());
    }

    // The events name the message of a failed opening: the one of a failed write.
    void textFileThatCannotBeOpened()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        QVERIFY(form->SelectKey(1));
        ExportTextNobodyOpens(fx, *form, QStringLiteral("e.txt"),
                              QStringLiteral("Impossible d'enregistrer le fichier !"));
        QCOMPARE(fx.Prompts.Texts(K::Warning).size(), 1);
    }

    void pdfPhotoAndDeleteTexts()
    {
        TFixture fx;
        fx.Exec(kEvents);
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        // Event 1 carries photo pv.jpg and the " *" mark.
        QVERIFY(form->SelectKey(1));
        const QString pdf = fx.Reports + QStringLiteral("e.pdf");
        fx.Prompts.AnswerFile(pdf);
        form->ActionSavePDF->trigger();
        QCOMPARE(fx.Prompts.Shown.at(0).request.Title, QStringLiteral("Enregistrer l'épreuve de tir au format PDF"));
        // The proposed name leaves out the " *".
        QCOMPARE(fx.Prompts.Shown.at(0).request.FileName, QStringLiteral("Pistolet vitesse"));
        QVERIFY(FileBytes(pdf).startsWith("%PDF"));

        fx.Prompts.Clear();
        form->ActionShowPhoto->trigger(); // pv.jpg is not in the photo folder
        QVERIFY(form->SelectKey(2));
        form->ActionShowPhoto->trigger();
        fx.Prompts.AnswerYes();
        // Answered Yes. The confirmation warns about linked sessions and quotes the grid text of
        // event 2.
        form->ActionDell->trigger();
        QCOMPARE(fx.Prompts.Texts(),
                 (QStringList{"La photo n'existe pas ou a été déplacée !", "Aucune photo associée à cette épreuve !",
                              "La suppression d'une épreuve entraine la suppression de toutes les références "
                              "associées à cette épreuve dans les séances réalisées avec celle-ci !\r\nEtes-vous "
                              "sûr(e) de vouloir supprimer cette épreuve : Carabine couché ?"}));
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_EPREUVES"), 3);
    }

    void failedInsertIsReported()
    {
        TFixture fx;
        // kEvents is not loaded: the table starts empty.
        fx.Exec(RefuseTrigger("T_EPREUVES", "INSERT"));
        fx.Open();
        auto form = fx.Show<TFormEpreuves>();
        AnswerDialog<TFormAddEpreuve>([](TFormAddEpreuve *d) { d->LabeledEditEpreuve->setText("F-Class"); });
        form->ActionAdd->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{"Erreur insertion de l'épreuve : refusé"});
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_EPREUVES"), 0);
        // The refused insert leaves no open transaction.
        QVERIFY(!fx.Dm().TransactionActive());
    }
};

QTEST_MAIN(TstFormEpreuves)
#include "tst_formepreuves.moc"
