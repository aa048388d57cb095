// The ammunition catalogue: calibre filter, diameter from the calibre table, its own fields,
// formats and texts.

#include "catalogtesting.h"

#include "catalogs/formaddmunitions.h"
#include "catalogs/formmunitions.h"

#include <QComboBox>
#include <QLineEdit>

using namespace CatalogTesting;

namespace {

// Builds one detail line: the label padded with spaces to 24 characters, then the value.
QString L(const QString &label, const QString &value)
{
    return label.leftJustified(24, QLatin1Char(' ')) + value;
}

// Lapua fills every field and has a photo. Eley is all zeros. RWS keeps a 5.6 diameter that
// differs from the calibre table. Norma's calibre is not in the table.
const QString kAmmunition = QStringLiteral(
    "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, F_balistique, "
    "F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, F_amorce, F_poudre, "
    "F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, F_diametrecollet, F_prixunitaire, F_notes, "
    "F_image) VALUES "
    "(1, 'Lapua', 'Scenar 155', '.308 Winchester', 155, 870.5, 0.4567, 'G7', 3400, 'Scenar', 'HPBT', 7.82, 31.2, "
    "'CCI BR2', 'N140', 44.5, 71.1, 51.18, 11.9, 8.7, 1.5, 'Lot 12', 'lapua.jpg'),"
    "(2, 'Eley', 'Tenex', '.22 LR', 0, 0, 0, 'G1', 0, '', '', 0, 0, '', '', 0, 0, 0, 0, 0, 0, '', ''),"
    "(3, 'RWS', 'R50', '.22 LR', 40, 330, 0, 'G1', 140, '', '', 5.6, 0, '', '', 0, 0, 0, 0, 0, 0.4, '', ''),"
    "(4, 'Norma', 'Ancienne', '7,5 Suisse', 0, 0, 0, 'G1', 0, '', '', 7.5, 0, '', '', 0, 0, 0, 0, 0, 0, '', '');");

} // namespace

class TstFormMunitions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void filtersTheListByCalibre()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Liste des munitions"));
        QCOMPARE(form->size(), QSize(900, 600));
        // The grid has its own object name here, and a second column headed "Calibre".
        QCOMPARE(form->Grid->objectName(), QStringLiteral("GridMunitions"));
        QCOMPARE(form->Grid->Cells(1, 0), QStringLiteral("Calibre"));
        QVERIFY(form->EditSearch); // the ammunition has both the filter and the search
        // Rows are "maker - reference" sorted by that text, with " *" for Lapua's photo.
        QCOMPARE(Column(form->Grid, 0),
                 (QStringList{"Eley - Tenex", "Lapua - Scenar 155 *", "Norma - Ancienne", "RWS - R50"}));
        QCOMPARE(Column(form->Grid, 1), (QStringList{".22 LR", ".308 Winchester", "7,5 Suisse", ".22 LR"}));

        // The filter comes after the first list: "TOUTES", then the 166 calibres in table order.
        QCOMPARE(form->ComboBoxCalibre->count(), 167);
        QCOMPARE(form->ComboBoxCalibre->currentText(), QStringLiteral("TOUTES"));
        QCOMPARE(form->ComboBoxCalibre->itemText(1), QStringLiteral("4 mm Flobert"));
        QCOMPARE(form->ComboBoxCalibre->itemText(166), QStringLiteral("12 Gauge"));
        QCOMPARE(form->LabelFilter->text(), QStringLiteral("Filtrer"));

        // Only the rows whose calibre equals the chosen text stay: two of them.
        form->ComboBoxCalibre->setCurrentText(QStringLiteral(".22 LR"));
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Eley - Tenex", "RWS - R50"}));
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 2"));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Eley - Tenex"));
        // No ammunition uses 12 Gauge, so only the header is left and the panel falls back to
        // "Munition".
        form->ComboBoxCalibre->setCurrentText(QStringLiteral("12 Gauge"));
        QCOMPARE(form->Grid->RowCount(), 1);
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Munition"));
        // Index 0 is TOUTES, which brings all four back. No prompt appears along the way.
        form->ComboBoxCalibre->setCurrentIndex(0);
        QCOMPARE(form->LabelCount->text(), QStringLiteral("Nombre d'éléments : 4"));
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void detailsAndTextFileShareTheirLines()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        // Row 2 is Lapua.
        QVERIFY(SelectRow(*form, 2));
        // Numbers use French decimals. The ballistic coefficient 0.4567 shows with three places as
        // "0,457", and the price with two, as "1,50".
        const QStringList fields1 = {
            L("Fabriquant", "Lapua"),      L("Référence", "Scenar 155"), L("Calibre", ".308 Winchester"),
            L("Poids de la balle", "155"), L("Vélocité", "870,5"),       L("Balistique", "0,457"),
            L("Fonction trainée", "G7"),   L("Energie", "3400"),
        };
        const QStringList fields2 = {
            L("Nom de la balle", "Scenar"),  L("Type de balle", "HPBT"),      L("Diamètre de balle", "7,82"),
            L("Longueur de balle", "31,2"),  L("Nom de l'amorce", "CCI BR2"), L("Nom de la poudre", "N140"),
            L("Poids de la poudre", "44,5"), L("Longueur totale", "71,1"),    L("Longueur de l'étui", "51,18"),
            L("Diamètre de l'étui", "11,9"), L("Diamètre du collet", "8,7"),  L("Prix unitaire", "1,50"),
        };
        // lines(n) puts the two field groups on either side of n dashes, then a blank, n dashes,
        // the Notes heading, a blank and the notes. The pane uses 52 dashes and the file 60; every
        // other line is the same.
        const auto lines = [&](int dashes) {
            return fields1 + QStringList{QString(dashes, '-')} + fields2 +
                   QStringList{"", QString(dashes, '-'), "Notes", "", "Lot 12"};
        };
        QCOMPARE(form->Memo->toPlainText(), lines(52).join('\n'));

        const QString path = fx.Reports + QStringLiteral("m.txt");
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();
        // In the file, CR LF ends every line, including the last.
        QCOMPARE(FileBytes(path), (lines(60).join("\r\n") + "\r\n").toUtf8());
        const TFileDialogRequest &r = fx.Prompts.Shown.at(0).request;
        QCOMPARE(r.Title, QStringLiteral("Enregistrer les infos de la munition sous..."));
        QCOMPARE(r.FileName, QStringLiteral("Lapua - Scenar 155"));
        QCOMPARE(r.InitialDir, fx.Reports);

        // Zero: the energy shows "0", a weight nothing.
        QVERIFY(SelectRow(*form, 1));
        // Eley has all zeros. Index 3 is the weight and 7 the energy. The first group fills 0 to
        // 7, the dashes sit at 8 and the second group at 9 to 20, so 20 is the price. The energy
        // prints 0, while weight and price print nothing.
        const QStringList zero = form->Memo->toPlainText().split('\n');
        QCOMPARE(zero[3], L("Poids de la balle", ""));
        QCOMPARE(zero[7], L("Energie", "0"));
        QCOMPARE(zero[20], L("Prix unitaire", ""));
    }

    void calibreFillsTheDiameter()
    {
        TFixture fx;
        fx.Open();
        // The dialog is built on its own, without the list form.
        TFormAddMunitions d;
        // It opens with no calibre, 166 calibres without TOUTES, and drag model G1.
        QCOMPARE(d.ComboBoxCalibre->currentIndex(), -1);
        QCOMPARE(d.ComboBoxCalibre->count(), 166);
        QCOMPARE(d.ComboBoxModeleTrainee->currentText(), QStringLiteral("G1"));
        d.ComboBoxCalibre->setCurrentText(QStringLiteral(".308 Winchester"));
        // Choosing a calibre writes its diameter from the table.
        QCOMPARE(d.LabeledEditDiametreBalle->text(), QStringLiteral("7,82"));
        d.LabeledEditDiametreBalle->setText(QStringLiteral("7,8"));
        // The typed "7,8" is read back as 7.8.
        QCOMPARE(d.ReadValues().DiametreBalle, 7.8);
        d.ComboBoxCalibre->setCurrentText(QStringLiteral(".22 LR"));
        // Another calibre overwrites the typed diameter with its own.
        QCOMPARE(d.LabeledEditDiametreBalle->text(), QStringLiteral("5,69"));
    }

    void editShowsStoredFormatsAndKeepsTheDiameter()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        QVERIFY(SelectRow(*form, 4)); // RWS: diameter 5.6, not the table's 5.69
        QStringList shown;
        AnswerDialog<TFormAddMunitions>([&](TFormAddMunitions *d) {
            shown << d->windowTitle() << d->ComboBoxCalibre->currentText() << d->LabeledEditDiametreBalle->text()
                  << d->LabeledEditPoidsBalle->text() << d->LabeledEditBalistique->text()
                  << d->LabeledEditEnergie->text() << d->LabeledEditPrixUnit->text();
        });
        form->ActionEdit->trigger();
        // Opening the edit keeps the stored 5,6 instead of the table's 5,69. A ballistic
        // coefficient of 0 shows empty, the energy shows 140, and the price shows two places.
        QCOMPARE(shown, (QStringList{"Modifier une munition", ".22 LR", "5,6", "40", "", "140", "0,40"}));
        // Saving unchanged stores the same 5.6 and 0.4.
        QCOMPARE(fx.Text("SELECT F_diametreballe || '|' || F_prixunitaire FROM T_MUNITIONS WHERE F_idx = 3"),
                 QStringLiteral("5.6|0.4"));
        QVERIFY(fx.Prompts.Shown.empty());
    }

    // Saving after a change elsewhere rewrites no stored number rounded to its display, and a
    // note keeps the logbook's CR LF line breaks.
    void untouchedFieldsKeepTheirStoredValues()
    {
        TFixture fx;
        // Gives Lapua values with more decimals than the dialog shows, and notes with a CR LF
        // break.
        fx.Exec(kAmmunition + "UPDATE T_MUNITIONS SET F_poidsballe = 155.125, F_poidspoudre = 44.567, "
                              "F_prixunitaire = 1.4567, F_notes = 'Lot 12' || char(13) || char(10) || 'Tri' "
                              "WHERE F_idx = 1;");
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        int row = 1;
        // The comma operator selects each row first, then tests its key. The loop stops on key 1
        // or at the end of the grid.
        while (row < form->Grid->RowCount() && (SelectRow(*form, row), CurrentKey(*form) != 1))
            ++row;
        QCOMPARE(CurrentKey(*form), 1);
        QString shownNotes;
        AnswerDialog<TFormAddMunitions>([&](TFormAddMunitions *d) {
            shownNotes = d->MemoNotes->toPlainText();
            QCOMPARE(d->LabeledEditBalistique->text(), QStringLiteral("0,457"));
            d->MemoNotes->setPlainText(shownNotes + QStringLiteral("\nStock : 200"));
            d->LabeledEditVelocite->setText(QStringLiteral("871,25")); // the one changed figure
        });
        form->ActionEdit->trigger();
        QCOMPARE(shownNotes, QStringLiteral("Lot 12\nTri"));
        // Only the velocity changes. The untouched fields keep 0.4567, 155.125, 44.567 and 1.4567,
        // and do not take their rounded display values.
        QCOMPARE(fx.Text("SELECT F_balistique || '|' || F_poidsballe || '|' || F_poidspoudre || '|' || "
                         "F_prixunitaire || '|' || F_velocite || '|' || F_energie FROM T_MUNITIONS WHERE F_idx = 1"),
                 QStringLiteral("0.4567|155.125|44.567|1.4567|871.25|3400"));
        // The memo showed LF; saving writes CR LF throughout, including the added line.
        QCOMPARE(fx.Text("SELECT F_notes FROM T_MUNITIONS WHERE F_idx = 1"),
                 QStringLiteral("Lot 12\r\nTri\r\nStock : 200"));
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void unknownCalibreMustBeChosenAgain()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        QVERIFY(SelectRow(*form, 3)); // "7,5 Suisse" is not in the table
        int calibreIndex = 0;
        AnswerDialog<TFormAddMunitions>(
            [&](TFormAddMunitions *d) { calibreIndex = d->ComboBoxCalibre->currentIndex(); });
        form->ActionEdit->trigger();
        // No calibre is selected, so the save is refused with an information message. The stored
        // calibre stays unchanged.
        QCOMPARE(calibreIndex, -1);
        QCOMPARE(fx.Prompts.Texts(K::Information),
                 QStringList{"Le fabriquant, la référence et le calibre de la munition sont obligatoires\r\n"
                             "Enregistrement de la munition non valide"});
        QCOMPARE(fx.Text("SELECT F_calibre FROM T_MUNITIONS WHERE F_idx = 4"), QStringLiteral("7,5 Suisse"));
    }

    void addsAmmunition()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        QString caption;
        AnswerDialog<TFormAddMunitions>([&](TFormAddMunitions *d) {
            caption = d->windowTitle();
            // " sako" is stored as "Sako".
            d->LabeledEditFabriquant->setText(QStringLiteral(" sako"));
            d->LabeledEditreference->setText(QStringLiteral("Gamehead"));
            d->ComboBoxCalibre->setCurrentText(QStringLiteral(".243 Winchester"));
            // Index 1 of the drag model list is stored as G7.
            d->ComboBoxModeleTrainee->setCurrentIndex(1);
            d->LabeledEditEnergie->setText(QStringLiteral("2600"));
            d->LabeledEditPrixUnit->setText(QStringLiteral("2,35"));
            d->LabeledEditFabriquant->setFocus();
        });
        form->ActionAdd->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une munition"));
        // The diameter 6.17 comes from the table for .243 Winchester, even though it was never
        // typed. "2,35" is stored as 2.35.
        QCOMPARE(fx.Text("SELECT F_fabriquant || '|' || F_calibre || '|' || F_fcttrainee || '|' || F_energie || '|' || "
                         "F_prixunitaire || '|' || F_diametreballe FROM T_MUNITIONS WHERE F_idx = 5"),
                 QStringLiteral("Sako|.243 Winchester|G7|2600|2.35|6.17"));
        // The new key 5 is selected and shown.
        QCOMPARE(CurrentKey(*form), 5);
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Sako - Gamehead"));
    }

    void quickCreationMayLeaveTheCalibreEmpty()
    {
        TFixture fx;
        fx.Open();
        TFormAddMunitions d;
        // Gives the dialog the add caption, since no list form opens it here.
        d.setWindowTitle(TFormAddMunitions::Texts().AddCaption);
        d.LabeledEditFabriquant->setText(QStringLiteral("Geco"));
        d.LabeledEditreference->setText(QStringLiteral("Target"));
        const TMunitionValues v = d.ReadValues();
        // HasRequiredFields() also requires a calibre. With false, the maker and reference alone
        // are enough.
        QVERIFY(!v.HasRequiredFields());
        QVERIFY(v.HasRequiredFields(false));
        // Writes the insert straight from the values, storing an empty calibre and leaving no
        // transaction open.
        ExecRecordWrite(TWriteKind::Insert, v);
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_MUNITIONS WHERE F_fabriquant = 'Geco' AND F_calibre = ''"), 1);
        QVERIFY(!fx.Dm().TransactionActive());
    }

    void energyTakesDigitsOnly()
    {
        TFixture fx;
        fx.Open();
        TFormAddMunitions d;
        // keyClicks needs a shown and active window.
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.LabeledEditEnergie->setFocus();
        // Letters, separators and the minus sign are refused, so "12a.,3-" becomes "123".
        QTest::keyClicks(d.LabeledEditEnergie, "12a.,3-");
        QCOMPARE(d.LabeledEditEnergie->text(), QStringLiteral("123"));
        QTest::keyClicks(d.LabeledEditTypeBalle, "hpbt");
        // Typed letters are turned to capitals.
        QCOMPARE(d.LabeledEditTypeBalle->text(), QStringLiteral("HPBT"));
    }

    void failuresAndMessages()
    {
        TFixture fx;
        fx.Exec(kAmmunition);
        // Every update of T_MUNITIONS is refused.
        fx.Exec(RefuseTrigger("T_MUNITIONS", "UPDATE"));
        fx.Open();
        auto form = fx.Show<TFormMunitions>();
        // Row 1 is Eley.
        QVERIFY(SelectRow(*form, 1));
        AnswerDialog<TFormAddMunitions>([](TFormAddMunitions *d) { d->LabeledEditreference->setText("X"); });
        form->ActionEdit->trigger();
        // The error is shown and Eley keeps its reference, Tenex.
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{"Erreur modification de la munition : refusé"});
        QCOMPARE(fx.Text("SELECT F_reference FROM T_MUNITIONS WHERE F_idx = 2"), QStringLiteral("Tenex"));

        fx.Prompts.Clear();
        // Eley has no image.
        form->ActionShowPhoto->trigger();
        // No to the deletion. The confirmation quotes the row text and warns about linked
        // sessions.
        fx.Prompts.AnswerNo();
        form->ActionDell->trigger();
        QCOMPARE(fx.Prompts.Texts(),
                 (QStringList{"Aucune photo associée à cette munition !",
                              "La suppression d'une munition entraine la suppression de toutes les références "
                              "associées à cette munition dans les séances réalisées avec celle-ci !\r\nEtes-vous "
                              "sûr(e) de vouloir supprimer cette munition : Eley - Tenex ?"}));

        fx.Prompts.Clear();
        const QString pdf = fx.Reports + QStringLiteral("m.pdf");
        fx.Prompts.AnswerFile(pdf);
        form->ActionSavePDF->trigger();
        QCOMPARE(fx.Prompts.Shown.at(0).request.Title, QStringLiteral("Enregistrer la munition au format PDF"));
        QVERIFY(FileBytes(pdf).startsWith("%PDF"));

        fx.Prompts.Clear();
        // Eley is deleted behind the form. Its text export then stops with a message, where the
        // events export went on.
        fx.Dm().ExecuteDirect(QStringLiteral("DELETE FROM T_MUNITIONS WHERE F_idx = 2"));
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Aucune munition trouvée"});
    }
};

QTEST_MAIN(TstFormMunitions)
#include "tst_formmunitions.moc"
