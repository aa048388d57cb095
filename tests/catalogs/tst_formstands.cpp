// The ranges catalogue: the single favourite saved in one transaction, the postal code kept as
// a number, its pane and file layouts.

#include "catalogtesting.h"

#include "catalogs/formaddstands.h"
#include "catalogs/formstands.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace CatalogTesting;

namespace {

// Pads the label with spaces to the given width, then appends the value; a longer label is not
// cut. For example, L("Ville", "Voiron", 20) is "Ville", then 15 spaces, then "Voiron".
QString L(const QString &label, const QString &value, int width)
{
    return label.leftJustified(width, QLatin1Char(' ')) + value;
}

// Range 1 is the favourite with every field filled; range 2 has postal code 0 and empty fields;
// range 3 has code 1000. F_departement holds the code as an integer.
const QString kRanges = QStringLiteral(
    "INSERT INTO T_STANDS (F_idx, F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, F_mail, F_url, "
    "F_notes, F_image, F_favori) VALUES "
    "(1, 'Club de la Vallée', '1 chemin du Stand', 38500, 'Voiron', 'France', '04 76 00 00 00', 'club@vallee.fr', "
    "'https://vallee.fr', 'Ouvert le samedi', 'club.jpg', 1),"
    "(2, 'Stand des Chênes', '', 0, 'Dijon', '', '', '', '', '', '', 0),"
    "(3, 'Étang', '', 1000, '', '', '', '', '', '', '', 0);");

} // namespace

class TstFormStands : public QObject
{
    Q_OBJECT

    static QString Favourites(const TFixture &fx)
    {
        // Ids of the favourite ranges in ascending order, joined by commas, e.g. "1"; IFNULL turns
        // "no favourite" into an empty string.
        return fx.Text("SELECT IFNULL(GROUP_CONCAT(F_idx), '') FROM (SELECT F_idx FROM T_STANDS WHERE F_favori = 1 "
                       "ORDER BY F_idx)");
    }

private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void listAndDetails()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Liste des stands et lieux de tir"));
        QCOMPARE(form->size(), QSize(826, 563));
        QCOMPARE(form->Grid->ColCount(), 1);
        QCOMPARE(form->Grid->Cells(0, 0), QStringLiteral("Nom du stand ou lieu de tir"));
        // The favourite's name carries a " *" suffix in the list.
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Club de la Vallée *", "Stand des Chênes", "Étang"}));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Détails : Club de la Vallée"));
        // Labels are padded to 20 columns, separators are 52 dashes, and the last line appears
        // only for a favourite.
        const QStringList favourite = {
            L("Nom du stand", "Club de la Vallée", 20),
            L("Adresse", "1 chemin du Stand", 20),
            L("Département", "38500", 20),
            L("Ville", "Voiron", 20),
            L("Pays", "France", 20),
            L("Téléphone", "04 76 00 00 00", 20),
            L("Email", "club@vallee.fr", 20),
            L("Site web", "https://vallee.fr", 20),
            "",
            QString(52, '-'),
            "Notes",
            "",
            "Ouvert le samedi",
            "",
            QString(52, '-'),
            "Ce stand est classé comme favori",
        };
        QCOMPARE(form->Memo->toPlainText(), favourite.join('\n'));
        // Only the favourite ends with that line; a code of 0 shows 0.
        QVERIFY(SelectRow(*form, 2));
        const QStringList other = form->Memo->toPlainText().split('\n');
        QCOMPARE(other.last(), QString());
        // Eight field lines, an empty line, a separator, "Notes", an empty line and the empty
        // notes: 13 lines, with no second separator and no favourite line.
        QCOMPARE(other.size(), 13);
        // A postal code of 0 is shown as "0", not left blank.
        QCOMPARE(other[2], L("Département", "0", 20));
        QCOMPARE(form->PanelTitle->text(), QStringLiteral("Détails : Stand des Chênes"));
    }

    void savingAFavouriteMakesItTheOnlyOne_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("favourites");
        // Saving a ticked range clears every other favourite (new id 4, or edited range 2); an
        // unticked save leaves range 1 as the favourite.
        QTest::newRow("new range, ticked") << true << true << "4";
        QTest::newRow("new range, not ticked") << true << false << "1";
        QTest::newRow("modified range, ticked") << false << true << "2";
        QTest::newRow("modified range, not ticked") << false << false << "1";
    }
    void savingAFavouriteMakesItTheOnlyOne()
    {
        QFETCH(bool, add);
        QFETCH(bool, ticked);
        QFETCH(QString, favourites);
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        // Row 2 is selected so that Edit opens range 2.
        QVERIFY(SelectRow(*form, 2));
        QString caption;
        AnswerDialog<TFormAddStands>([&](TFormAddStands *d) {
            caption = d->windowTitle();
            // Only a new range needs a name; an edited one keeps its own.
            if (add)
                d->LabeledEditNom->setText(QStringLiteral("Nouveau"));
            d->CheckBoxFavori->setChecked(ticked);
        });
        (add ? form->ActionAdd : form->ActionEdit)->trigger();
        QCOMPARE(caption, add ? QStringLiteral("Ajouter un Stand ou lieu de tir")
                              : QStringLiteral("Modifier un stand ou lieu de tir sportif"));
        QCOMPARE(Favourites(fx), favourites);
        // The save ends with no transaction left open and no prompt shown.
        QVERIFY(!fx.Dm().TransactionActive());
        QVERIFY(fx.Prompts.Shown.empty());
    }

    void untickingTheFavouriteLeavesNone()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        bool wasTicked = false;
        // The first range, the favourite, is selected on opening, so its box starts ticked.
        AnswerDialog<TFormAddStands>([&](TFormAddStands *d) {
            wasTicked = d->CheckBoxFavori->isChecked();
            d->CheckBoxFavori->setChecked(false);
        });
        form->ActionEdit->trigger();
        QVERIFY(wasTicked);
        QCOMPARE(Favourites(fx), QString());
        QVERIFY(!form->Memo->toPlainText().contains(QStringLiteral("favori")));
    }

    void failedSaveKeepsThePreviousFavourite_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        // RefuseTrigger makes the INSERT, or the UPDATE of F_name, fail with "refusé"; range 1
        // staying favourite shows that clearing the others is undone with the failed write.
        QTest::newRow("insert") << "INSERT"
                                << "Erreur insertion du stand de tir : refusé";
        QTest::newRow("update") << "UPDATE OF F_name"
                                << "Erreur de modification du stand de tir : refusé";
    }
    void failedSaveKeepsThePreviousFavourite()
    {
        QFETCH(QString, when);
        QFETCH(QString, message);
        TFixture fx;
        fx.Exec(kRanges);
        fx.Exec(RefuseTrigger("T_STANDS", when));
        fx.Open();
        auto form = fx.Show<TFormStands>();
        // Row 3 is selected, so Edit targets range 3.
        QVERIFY(SelectRow(*form, 3));
        AnswerDialog<TFormAddStands>([](TFormAddStands *d) {
            d->LabeledEditNom->setText(QStringLiteral("Autre nom"));
            d->CheckBoxFavori->setChecked(true);
        });
        (when == "INSERT" ? form->ActionAdd : form->ActionEdit)->trigger();
        QCOMPARE(fx.Prompts.Texts(K::Error), QStringList{message});
        QCOMPARE(Favourites(fx), QStringLiteral("1"));
        QCOMPARE(fx.Int("SELECT COUNT(*) FROM T_STANDS WHERE F_name = 'Autre nom'"), 0);
        QVERIFY(!fx.Dm().TransactionActive());
    }

    void postalCodeIsANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("shownAgain");
        // "01000" loses its leading zero (stored 1000), an empty code stores 0, and a value beyond
        // 32 bits also stores 0; each is shown again as its stored number.
        QTest::newRow("leading zero") << "01000" << qint64(1000) << "1000";
        QTest::newRow("empty") << "" << qint64(0) << "0";
        QTest::newRow("beyond 32 bits") << "99999999999" << qint64(0) << "0";
    }
    void postalCodeIsANumber()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        QFETCH(QString, shownAgain);
        TFixture fx;
        fx.Open();
        auto form = fx.Show<TFormStands>();
        AnswerDialog<TFormAddStands>([&](TFormAddStands *d) {
            d->LabeledEditNom->setText(QStringLiteral("Stand"));
            d->LabeledEditCodePostal->setText(typed);
            d->LabeledEditCodePostal->setFocus(); // OK runs its exit check
        });
        form->ActionAdd->trigger();
        QCOMPARE(fx.Int("SELECT F_departement FROM T_STANDS"), stored);
        QString shown;
        // Reopens the range to read back the code as the dialog shows it.
        AnswerDialog<TFormAddStands>([&](TFormAddStands *d) { shown = d->LabeledEditCodePostal->text(); }, false);
        form->ActionEdit->trigger();
        QCOMPARE(shown, shownAgain);
    }

    void missingNameSavesNothing()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        AnswerDialog<TFormAddStands>([](TFormAddStands *d) {
            d->LabeledEditNom->setText(QStringLiteral("   "));
            d->CheckBoxFavori->setChecked(true);
        });
        form->ActionEdit->trigger();
        QCOMPARE(fx.Prompts.Texts(),
                 QStringList{"Le nom du stand ou lieu de tir est obligatoire\r\nEnregistrement du stand non valide"});
        QCOMPARE(fx.Text("SELECT F_name FROM T_STANDS WHERE F_idx = 1"), QStringLiteral("Club de la Vallée"));
        QCOMPARE(Favourites(fx), QStringLiteral("1"));
    }

    void postalCodeTakesDigitsOnly()
    {
        TFixture fx;
        fx.Open();
        TFormAddStands d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.LabeledEditCodePostal->setFocus();
        // Only the digits of "F-01 000" are kept, giving "01000".
        QTest::keyClicks(d.LabeledEditCodePostal, "F-01 000");
        QCOMPARE(d.LabeledEditCodePostal->text(), QStringLiteral("01000"));
        QCOMPARE(d.LabeledEditCodePostal->maxLength(), 10);
        QVERIFY(!d.ButtonConvertisseur);
    }

    void textFile()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        const QString path = fx.Reports + QStringLiteral("s.txt");
        fx.Prompts.AnswerFile(path);
        form->ActionSaveText->trigger();
        // Labels are padded to 24 columns and the separator is 60 dashes; the file is UTF-8 with
        // CR LF after every line, the last one included.
        const QStringList lines = {
            L("Nom", "Club de la Vallée", 24),
            L("Adresse", "1 chemin du Stand", 24),
            L("Code postal", "38500", 24),
            L("Ville", "Voiron", 24),
            L("pays", "France", 24),
            L("Téléphone", "04 76 00 00 00", 24),
            L("Email", "club@vallee.fr", 24),
            L("Site web", "https://vallee.fr", 24),
            QString(60, '-'),
            "Notes",
            "",
            "Ouvert le samedi",
        };
        QCOMPARE(FileBytes(path), (lines.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(fx.Prompts.Shown.at(0).request.Title, QStringLiteral("Enregistrer les infos du stand de tir sous..."));
        // The suggested file name is the range's name.
        QCOMPARE(fx.Prompts.Shown.at(0).request.FileName, QStringLiteral("Club de la Vallée"));

        fx.Prompts.Clear();
        // The row is removed directly in the data behind the window, so the action finds no range
        // to save.
        fx.Dm().ExecuteDirect(QStringLiteral("DELETE FROM T_STANDS WHERE F_idx = 1"));
        form->ActionSaveText->trigger();
        QCOMPARE(fx.Prompts.Texts(), QStringList{"Aucun stand de tir sélectionné"});
    }

    void deletingTheFavourite()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        auto form = fx.Show<TFormStands>();
        fx.Prompts.AnswerYes();
        form->ActionDell->trigger();
        // The question names the range with its " *" suffix.
        QCOMPARE(fx.Prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"La suppression d'un stand de tir entraine la suppression de toutes les références "
                             "associées à ce lieu dans les séances réalisées avec celui-ci !\r\nEtes-vous sûr(e) de "
                             "vouloir supprimer ce  stand de tir : Club de la Vallée * ?"});
        // Deleting the favourite leaves no favourite; none is chosen in its place.
        QCOMPARE(Favourites(fx), QString());
        QCOMPARE(Column(form->Grid, 0), (QStringList{"Stand des Chênes", "Étang"}));

        fx.Prompts.Clear();
        const QString pdf = fx.Reports + QStringLiteral("s.pdf");
        fx.Prompts.AnswerFile(pdf);
        form->ActionSavePDF->trigger();
        // The first row is now "Stand des Chênes", which has no image, hence the information
        // message.
        form->ActionShowPhoto->trigger();
        QCOMPARE(fx.Prompts.Shown.at(0).request.Title, QStringLiteral("Enregistrer le stand au format PDF"));
        QVERIFY(FileBytes(pdf).startsWith("%PDF"));
        QCOMPARE(fx.Prompts.Texts(K::Information), QStringList{"Aucune photo associée à ce stand de tir !"});
    }

    void quickCreationUsesTheSameFavouriteRule()
    {
        TFixture fx;
        fx.Exec(kRanges);
        fx.Open();
        TFormAddStands d;
        d.LabeledEditNom->setText(QStringLiteral("Rapide"));
        d.CheckBoxFavori->setChecked(true);
        // ReadValues and ExecRecordWrite save without the catalogue window, and the
        // single-favourite rule still clears range 1.
        const TStandValues v = d.ReadValues();
        QVERIFY(v.HasRequiredFields());
        ExecRecordWrite(TWriteKind::Insert, v);
        QCOMPARE(Favourites(fx), QStringLiteral("4"));
    }
};

QTEST_MAIN(TstFormStands)
#include "tst_formstands.moc"
