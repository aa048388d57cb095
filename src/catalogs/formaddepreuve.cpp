/*
 * Builds the sporting event edit dialog on the generic catalogue dialog base. Each widget comes
 * from a helper that binds it to one TEpreuveValues member, and the widgets are then stacked in
 * labelled rows in Body(). Once the widgets exist, the constructor calls FormCreate to fill the
 * category and calibre lists, then marks the event name as required with the message from Texts.
 */
#include "catalogs/formaddepreuve.h"

#include "data/datamodule.h"
#include "solver/ucalibres.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFormAddEpreuve::TFormAddEpreuve(QWidget *parent)
    : TFormAddCatalogueOf<TEpreuveValues>({"FormAddEpreuve", QSize(510, 537), false, false}, parent)
{
    using V = TEpreuveValues;
    LabeledEditEpreuve = TextEdit("LabeledEditEpreuve", 80, FirstLetter, &V::Epreuve);
    // The category list starts empty here; FormCreate fills it from the T_CATEPREUVES category
    // table.
    ComboBoxCategorie = TextList("ComboBoxCategorie", {}, 25, &V::Categorie);
    // A distance below 1 shows as an empty edit.
    LabeledEditDistance = IntegerEdit("LabeledEditDistance", 10, &V::Distance, 1);
    // Left empty here; FormCreate puts an empty first item before the calibre names so the calibre
    // can stay blank.
    ComboBoxCalibre = TextList("ComboBoxCalibre", {}, 30, &V::Calibre);
    ComboBoxPosition = TextList("ComboBoxPosition",
                                {QString(), QStringLiteral("LIBRE"), QStringLiteral("ASSIS"), QStringLiteral("COUCHE"),
                                 QStringLiteral("DEBOUT"), QStringLiteral("GENOU"), QStringLiteral("SUR APPUI"),
                                 QStringLiteral("MIXTE")},
                                20, &V::PositionTir);
    ComboBoxPosition->setCurrentIndex(0);
    LabeledEditUrl = TextEdit("LabeledEditUrl", 50, 0, &V::Url);
    MemoNotes = NotesMemo(&V::Descriptif);

    Body()->addLayout(Labelled(QStringLiteral("Nom de l'épreuve de tir sportif *"), LabeledEditEpreuve));
    auto *row = new QHBoxLayout;
    row->addLayout(Labelled(QStringLiteral("Catégorie"), ComboBoxCategorie), 2);
    row->addLayout(Labelled(QStringLiteral("Distance (m)"), LabeledEditDistance), 1);
    Body()->addLayout(row);
    row = new QHBoxLayout;
    row->addLayout(Labelled(QStringLiteral("Calibre (expl : .308)"), ComboBoxCalibre), 1);
    row->addLayout(Labelled(QStringLiteral("Position de tir"), ComboBoxPosition), 1);
    Body()->addLayout(row);
    Body()->addLayout(Labelled(QStringLiteral("Lien vers la documentation (WEB)"), LabeledEditUrl));
    Body()->addLayout(Labelled(QStringLiteral("Description de l'épreuve de tir"), MemoNotes), 1);

    // Must come after the combo boxes are created, because FormCreate clears and refills them.
    FormCreate();
    SetRequired({LabeledEditEpreuve}, Texts().Required);
}

void TFormAddEpreuve::FormCreate()
{
    ComboBoxCategorie->clear();
    ComboBoxCategorie->addItems(CategoryNames(QStringLiteral("T_CATEPREUVES")));
    // Index -1 shows no category until a record is loaded or the user picks one.
    ComboBoxCategorie->setCurrentIndex(-1);
    ComboBoxCalibre->clear();
    ComboBoxCalibre->addItem(QString());
    ComboBoxCalibre->addItems(CalibreNames());
    ComboBoxCalibre->setCurrentIndex(-1);
}

const TDialogTexts &TFormAddEpreuve::Texts()
{
    // A static local, built on the first call and returned by reference to every caller
    // afterwards.
    static const TDialogTexts texts = {QStringLiteral("Ajouter une épreuve de tir sportif"),
                                       QStringLiteral("Modifier une épreuve tir sportif"),
                                       QStringLiteral("Le nom de l'épreuve est obligatoire")};
    return texts;
}
