// The windows of the papers and of the ammunition stock: the weapon's "Fiche administrative", the
// documents window and its dialog, the stock window and its movement dialog.
#include "catalogs/formaddmouvement.h"
#include "catalogs/formdocuments.h"
#include "catalogs/formstock.h"
#include "catalogtesting.h"
#include "data/extensions.h"
#include "data/papers.h"
#include "editors/formarmadmin.h"
#include "widgets/dateedit.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

using namespace CatalogTesting;
using TestLogbook::Jd;

namespace {
// Shows, activates and waits until the window is really active, returning false if it never
// becomes active; focus and key clicks only behave once it is, so callers check the result with
// QVERIFY.
bool ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A weapon, two ammunition (one followed) and the extension tables.
void Populate(TFixture &fx)
{
    // The rows are written before the fixture opens the data. Weapon 1 is the one the documents
    // dialog lists as "Tikka - T3x", and ammunition 2 (unit price 0.4) is the one the purchase
    // test buys.
    fx.Exec(QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang) VALUES (1, 'Tikka', 'T3x', 'A');"
                           "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_prixunitaire) "
                           "VALUES (1, 'Lapua', 'Scenar', '.308 Win', 0.5), (2, 'Sako', 'Range', '.308 Win', 0.4);"));
    fx.Open();
    // The documents, stock movement and threshold tables used below are X_ tables that come from
    // the extensions, so they must exist before any window is built.
    QVERIFY(EnsureExtensions(fx.Dm()));
}
} // namespace

class TstFormPapers : public QObject
{
    Q_OBJECT

private slots:
    // Every expected string assumes French formatting: comma decimals ("1289,90") and dd/MM/yyyy
    // dates.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    // Each dialog starts on its first field; Tab walks the form in its order (a notes field
    // included, without typing a tab) back to the first; Shift+Tab goes back one.
    void focusChains_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("chain");
        // Splits on single spaces, so each concatenated literal piece must end with a space for
        // the object names to stay apart.
        const auto words = [](const char *names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); };
        QTest::newRow("papers") << "FormArmAdmin"
                                << words("LabeledEditNumeroSerie ComboBoxCategorie ComboBoxTitre "
                                         "LabeledEditNumeroTitre DateEditTitre LabeledEditPrixAchat "
                                         "LabeledEditVendeur ButtonOk ButtonCancel");
        QTest::newRow("document") << "FormAddDocument"
                                  << words("ComboBoxArme LabeledEditLibelle LabeledEditNumero DateEditDebut "
                                           "DateEditExpiration ButtonCinqAns MemoNotes LabeledEditDirPhotos "
                                           "ButtonRechercherPhoto ButtonSupprimerPhotos ButtonOk ButtonCancel");
        QTest::newRow("stock movement") << "FormAddMouvement"
                                        << words("ComboBoxMunition ComboBoxType DateEditMouvement SpinEditQuantite "
                                                 "LabeledEditPrixTotal MemoNotes ButtonOk ButtonCancel");
    }
    void focusChains()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, chain);
        TFixture fx;
        Populate(fx);
        // Held as a QDialog so that one walk and one check serve all three dialogs.
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("FormArmAdmin"))
            d = std::make_unique<TFormArmAdmin>();
        else if (dialog == QLatin1String("FormAddDocument"))
            d = std::make_unique<TFormAddDocument>();
        else
            d = std::make_unique<TFormAddMouvement>(std::vector<std::pair<qint64, QString>>{{1, QStringLiteral("A")}});
        QVERIFY(ShowActive(*d));
        // A date editor's inner text field is named "DateText"; its parent's name is reported
        // instead, so the chain lists e.g. DateEditTitre rather than the inner field.
        const auto nameOf = [](const QWidget *w) {
            return w->objectName() == QLatin1String("DateText") ? w->parentWidget()->objectName() : w->objectName();
        };
        QStringList walked;
        // The cap of 40 steps ends the loop even when Tab never comes back to the start; the
        // comparison below then fails on the walked list.
        for (int i = 0; i < 40; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Stops as soon as focus returns to the first name, which proves that Tab from the
            // last button wraps to the first field.
            if (!walked.isEmpty() && nameOf(focus) == walked.constFirst())
                break;
            walked << nameOf(focus);
            // Tab is sent to whatever has focus; in MemoNotes it must move focus rather than
            // insert a tab, or the walk would stall there.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Checks both the order and the count: an extra or skipped widget fails here.
        QCOMPARE(walked, chain);
        // Focus is back on the first field, so this Tab moves to the second and the Shift+Tab must
        // return to the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(nameOf(QApplication::focusWidget()), chain.constFirst());
    }

    // The dialog gives back what it was given, a price left as shown exactly, empty fields as none.
    void weaponPapersDialog()
    {
        TFixture fx;
        Populate(fx);
        TFormArmAdmin d;
        TArmeAdmin a;
        // IdArme is not shown in any field but must come back unchanged from ReadValues.
        a.IdArme = 1;
        a.NumeroSerie = QStringLiteral("T3X-1");
        a.Categorie = QStringLiteral("C");
        a.Titre = QStringLiteral("Déclaration");
        a.DateTitre = QDate(2021, 6, 3);
        // 1289.899 is displayed rounded to two decimals; since the text is not edited, ReadValues
        // must return the exact stored value rather than 1289.90.
        a.PrixAchat = 1289.899; // shown 1289,90
        d.LoadValues(a, QStringLiteral("Tikka - T3x"));
        QCOMPARE(d.LabeledEditPrixAchat->text(), QStringLiteral("1289,90"));
        TArmeAdmin back = d.ReadValues();
        QCOMPARE(back.IdArme, qint64(1));
        // PrixAchat is optional: dereferenced here, and tested with ! below once the field is
        // empty.
        QCOMPARE(*back.PrixAchat, 1289.899);
        QCOMPARE(back.Categorie, QStringLiteral("C"));
        QCOMPARE(back.DateTitre, QDate(2021, 6, 3));
        // An empty price, an invalid date and combo index 0 must each read back as "none": no
        // price, invalid date, empty category.
        d.LabeledEditPrixAchat->clear();
        d.DateEditTitre->SetDate(QDate());
        d.ComboBoxCategorie->setCurrentIndex(0);
        back = d.ReadValues();
        QVERIFY(!back.PrixAchat);
        QVERIFY(!back.DateTitre.isValid());
        QVERIFY(back.Categorie.isEmpty());
        // A category another program wrote stays as it is.
        a.Categorie = QStringLiteral("B1");
        d.LoadValues(a, QString());
        QCOMPARE(d.ReadValues().Categorie, QStringLiteral("B1"));
    }

    // Added through the dialog, listed with its holder and expiry, "expiré" once past; the
    // weapon's document shows the weapon's name; deleted after the question.
    void documentsWindow()
    {
        // The fixture's today is 15/03/2024, so an expiry on 01/03/2024 is past and gets
        // "(expiré)".
        TFixture fx; // today 15/03/2024
        Populate(fx);
        // F_idarme 0 stands for the shooter, listed as "Tireur"; Jd turns the QDate into the
        // stored date value.
        fx.Dm().ExecuteDirect(QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_dateexpiration) VALUES "
                                             "(0, 'Certificat médical', %1)")
                                  .arg(Jd(QDate(2024, 3, 1))));
        auto form = fx.Show<TFormDocuments>();
        QCOMPARE(Column(form->Grid, 0), QStringList{QStringLiteral("Certificat médical - Tireur")});
        QCOMPARE(Column(form->Grid, 1), QStringList{QStringLiteral("01/03/2024 (expiré)")});
        // The handler is registered before the action fires and runs when the dialog opens.
        AnswerDialog<TFormAddDocument>([](TFormAddDocument *d) {
            d->ComboBoxArme->setCurrentIndex(d->ComboBoxArme->findText(QStringLiteral("Tikka - T3x")));
            d->LabeledEditLibelle->setText(QStringLiteral("Autorisation de détention"));
            d->LabeledEditNumero->setText(QStringLiteral("2024-77"));
            d->DateEditDebut->SetDate(QDate(2024, 1, 10));
            // Five years from 10/01/2024 minus one day gives 09/01/2029, the expected expiry.
            d->ButtonCinqAns->click();
            QCOMPARE(d->DateEditExpiration->Date(), QDate(2029, 1, 9));
        });
        form->ActionAdd->trigger();
        // No prompt at all: the save raised no error or warning.
        QCOMPARE(fx.Prompts.Texts(), QStringList());
        QCOMPARE(Column(form->Grid, 0), QStringList({QStringLiteral("Certificat médical - Tireur"),
                                                     QStringLiteral("Autorisation de détention - Tikka - T3x")}));
        // Row 0 is the header, so row 2 is the second document, the one just added.
        QCOMPARE(form->Grid->Row(), 2); // the new one is selected and shown
        QVERIFY(form->Memo->toPlainText().contains(QStringLiteral("Tikka - T3x")));
        QVERIFY(form->Memo->toPlainText().contains(QStringLiteral("09/01/2029")));
        // The weapon chosen by its label is stored as its id, 1.
        QCOMPARE(fx.Int("SELECT F_idarme FROM X_DOCUMENTS WHERE F_numero = '2024-77'"), 1);
        // Both dates may stay empty.
        AnswerDialog<TFormAddDocument>([](TFormAddDocument *d) { d->LabeledEditLibelle->setText("Licence"); });
        form->ActionAdd->trigger();
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM X_DOCUMENTS WHERE F_libelle = 'Licence' AND F_datedebut IS NULL AND "
                        "F_dateexpiration IS NULL"),
                 1);
        // A document without an expiry shows "aucune" in the expiry column.
        QCOMPARE(form->Grid->Cells(1, form->Grid->Row()), QStringLiteral("aucune"));
        // The Yes is queued before the delete asks its question; the count then falls from 3 to 2.
        fx.Prompts.AnswerYes();
        form->ActionDell->trigger();
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM X_DOCUMENTS"), 2);
    }

    // A scan is looked up in the documents' photo folder only: a stored name that would leave it
    // is treated as missing, a scan of the folder shows in the viewer.
    void documentScans()
    {
        TFixture fx;
        Populate(fx);
        // '../secret.jpg' names a file one level above the photo folder.
        fx.Dm().ExecuteDirect(QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_image) VALUES "
                                             "(0, 'Assurance', '../secret.jpg'), (0, 'Licence', 'licence.jpg')"));
        QImage(8, 8, QImage::Format_RGB32).save(fx.Photos + QStringLiteral("licence.jpg"));
        // The file outside the folder really exists, so the refusal below comes from the path
        // rule, not from a missing file.
        QImage(8, 8, QImage::Format_RGB32).save(fx.Photos + QStringLiteral("../secret.jpg"));
        auto form = fx.Show<TFormDocuments>();
        // The " *" suffix marks a document with a stored image name; it appears on both rows even
        // though one will be refused.
        QCOMPARE(Column(form->Grid, 0),
                 QStringList({QStringLiteral("Assurance - Tireur *"), QStringLiteral("Licence - Tireur *")}));
        QVERIFY(SelectRow(*form, 1));
        form->ActionShowPhoto->trigger();
        // The refused path gets the same message as a file that does not exist.
        QCOMPARE(fx.Prompts.Texts(), QStringList{QStringLiteral("La photo n'existe pas ou a été déplacée !")});
        QVERIFY(SelectRow(*form, 2));
        QString shown;
        // The zero-delay timer fires inside the modal viewer's event loop; it records the viewer's
        // class and closes it so that trigger() returns.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        form->ActionShowPhoto->trigger();
        QCOMPARE(shown, QStringLiteral("TFormPhoto"));
        // Still the single earlier prompt: showing the valid scan raised no message.
        QCOMPARE(fx.Prompts.Texts().size(), 1);
    }

    // The whole list in one text file (UTF-8, CR LF): each document with its holder and its state.
    void documentsListExport()
    {
        TFixture fx; // today 15/03/2024
        Populate(fx);
        // The weapon's document expires on 30/04/2024 and has two-line notes with CR LF; the
        // shooter's licence has no number and no notes.
        fx.Dm().ExecuteDirect(
            QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_numero, F_dateexpiration, "
                           "F_notes) VALUES (1, 'Autorisation', 'A-7', %1, 'Ligne 1\r\nLigne 2'), "
                           "(0, 'Licence', NULL, %2, NULL)")
                .arg(Jd(QDate(2024, 4, 30)), Jd(QDate(2024, 8, 31))));
        auto form = fx.Show<TFormDocuments>();
        const QString path = fx.Reports + QStringLiteral("Documents.txt");
        // The queued answer gives the path the save dialog returns.
        fx.Prompts.AnswerFile(path);
        form->ButtonSaveList->click();
        QCOMPARE(fx.Prompts.Texts(K::Warning) + fx.Prompts.Texts(K::Error), QStringList());
        const QString dashes(60, QLatin1Char('-'));
        // The licence comes first; labels are padded to 22 columns. Absent values (the licence's
        // number and notes) give no line at all, the only État line is the one for 30/04/2024, the
        // notes' CR LF becomes " / ", and the trailing CR LF leaves a last empty element.
        QCOMPARE(QString::fromUtf8(FileBytes(path)).split(QStringLiteral("\r\n")),
                 QStringList(
                     {QStringLiteral("Documents au 15/03/2024"), QString(), dashes,
                      QStringLiteral("Document              Licence"), QStringLiteral("Concerne              Tireur"),
                      QStringLiteral("Date d'expiration     31/08/2024"), dashes,
                      QStringLiteral("Document              Autorisation"),
                      QStringLiteral("Concerne              Tikka - T3x"), QStringLiteral("Numéro                A-7"),
                      QStringLiteral("Date d'expiration     30/04/2024"),
                      QStringLiteral("État                  Expire le 30/04/2024"),
                      QStringLiteral("Notes                 Ligne 1 / Ligne 2"), QString()}));
    }

    // A purchase recorded in the window: the stock follows; the unit price changes only after the
    // question, which says that past sessions' costs change with it.
    void stockPurchaseAndUnitPrice_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void stockPurchaseAndUnitPrice()
    {
        QFETCH(bool, accept);
        TFixture fx;
        Populate(fx);
        // 30 shots with ammunition 2 on 14/03/2024, after the purchase date used below, so they
        // come out of the stock and enter the cost.
        fx.Dm().ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_date, F_idarme, F_idmunition, F_tirs) VALUES "
                                             "(%1, 1, 2, 30)")
                                  .arg(Jd(QDate(2024, 3, 14))));
        TFormStock form;
        form.show();
        // Only the header row: no ammunition is followed yet, as the label also says.
        QCOMPARE(form.GridStock->RowCount(), 1);
        QVERIFY(form.LabelDepart->text().startsWith(QStringLiteral("Aucune munition suivie")));
        AnswerDialog<TFormAddMouvement>([](TFormAddMouvement *d) {
            d->ComboBoxMunition->setCurrentIndex(d->ComboBoxMunition->findData(qint64(2)));
            QCOMPARE(d->ComboBoxType->currentText(), QStringLiteral("Achat"));
            d->DateEditMouvement->SetDate(QDate(2024, 3, 10));
            d->SpinEditQuantite->setValue(200);
            // 90 for 200 cartridges gives 0,450 per cartridge, the price the question proposes.
            d->LabeledEditPrixTotal->setText(QStringLiteral("90"));
        });
        // The answer is queued before the click that asks the question.
        if (accept)
            fx.Prompts.AnswerYes();
        else
            fx.Prompts.AnswerNo();
        form.ButtonAchat->click();
        const QStringList questions = fx.Prompts.Texts(K::ConfirmYesCancel);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].contains(QStringLiteral("0,450 € la cartouche")));
        QVERIFY(questions[0].contains(QStringLiteral("le coût des séances passées")));
        // The stored unit price changes from 0.4 to 0.45 only when the question is accepted.
        QCOMPARE(fx.Text("SELECT F_prixunitaire FROM T_MUNITIONS WHERE F_idx = 2"),
                 accept ? QStringLiteral("0.45") : QStringLiteral("0.4"));
        QCOMPARE(Column(form.GridStock, 0), QStringList{QStringLiteral("Sako - Range")});
        // Stock is 200 bought minus 30 fired = 170.
        QCOMPARE(form.GridStock->Cells(2, 1), QStringLiteral("170"));
        // The average price comes from the movement, 0,450, whatever the answer.
        QCOMPARE(form.GridStock->Cells(4, 1), QStringLiteral("0,450"));
        // Cost of the 30 shots: 30 × 0.45 = 13,50 if accepted, 30 × 0.40 = 12,00 if refused, so
        // past sessions follow the unit price.
        QCOMPARE(form.GridStock->Cells(6, 1), accept ? QStringLiteral("13,50") : QStringLiteral("12,00"));
        // Header plus the single purchase movement.
        QCOMPARE(form.GridMouvements->RowCount(), 2);
        QCOMPARE(form.GridMouvements->Cells(3, 1), QStringLiteral("90,00"));
        QVERIFY(form.LabelDepart->text().contains(QStringLiteral("10/03/2024")));
    }

    // A movement that does not fit its kind keeps the dialog open and says why.
    void movementChecks_data()
    {
        // From the rows, type index 0 is a purchase, 1 an inventory count and 2 a correction.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("purchase of 0") << 0 << 0 << "La quantité achetée doit être supérieure à 0.";
        QTest::newRow("negative count") << 1 << -3 << "Le nombre compté à l'inventaire ne peut pas être négatif.";
        QTest::newRow("empty correction") << 2 << 0 << "Une correction ajoute ou retire au moins une cartouche.";
        // An empty message marks a valid movement: an inventory count of 0 and a negative
        // correction both pass.
        QTest::newRow("inventory of 0") << 1 << 0 << "";
        QTest::newRow("negative correction") << 2 << -5 << "";
    }
    void movementChecks()
    {
        QFETCH(int, type);
        QFETCH(int, quantity);
        QFETCH(QString, message);
        // Captures the dialog's messages without a fixture or database.
        TScriptedPrompts prompts;
        TFormAddMouvement d({{1, QStringLiteral("Lapua - Scenar")}});
        d.show();
        d.ComboBoxType->setCurrentIndex(type);
        d.SpinEditQuantite->setValue(quantity);
        // The total price field is enabled only for a purchase.
        QCOMPARE(d.LabeledEditPrixTotal->isEnabled(), type == 0);
        d.ButtonOk->click();
        QCOMPARE(prompts.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A rejected movement leaves the dialog shown; a valid one closes it.
        QCOMPARE(d.isVisible(), !message.isEmpty());
    }

    // The CSV export of the stock: titles, then one line per followed ammunition.
    void stockExports()
    {
        TFixture fx;
        Populate(fx);
        // 100 cartridges bought for 55 gives the average price 0,550.
        fx.Dm().ExecuteDirect(
            QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, F_quantite, "
                           "F_prixtotal) VALUES (1, 0, %1, 100, 55)")
                .arg(Jd(QDate(2024, 3, 1))));
        // With a threshold of 100 and a stock of 100, the stock is at the alert level, hence "À
        // racheter".
        fx.Dm().ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_SEUILS (F_idmunition, F_seuil) VALUES (1, 100)"));
        TFormStock form;
        form.show();
        // Semicolon-separated with French decimals; no sessions, so 0 shots and a cost of 0,00
        // over 12 months.
        QCOMPARE(form.CsvLines(),
                 QStringList({QStringLiteral("Munition;Calibre;Stock;Seuil;Prix moyen;Tirs 12 mois;"
                                             "Coût 12 mois;État"),
                              QStringLiteral("Lapua - Scenar;.308 Win;100;100;0,550;0;0,00;À racheter")}));
        QVERIFY(form.TextLines().contains(QStringLiteral("À racheter : stock au seuil d'alerte ou en dessous")));
        QVERIFY(form.LabelDepart->text().contains(QStringLiteral("à racheter")));
        // The threshold through its question; an empty answer removes it.
        fx.Prompts.AnswerFile(QString());
        form.ButtonSeuil->click();
        // Both the cell and the stored row go.
        QCOMPARE(form.GridStock->Cells(3, 1), QString());
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM X_STOCK_SEUILS"), 0);
    }
};

QTEST_MAIN(TstFormPapers)
#include "tst_formpapers.moc"
