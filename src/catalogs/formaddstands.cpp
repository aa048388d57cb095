/*
 * Builds the shooting range edit dialog on the generic catalogue dialog base, with each field
 * bound to a TStandValues member. Town and contact fields share rows, notes take the spare height,
 * and the favourite check box sits at the bottom in bold. Only the range name is required.
 */
#include "catalogs/formaddstands.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <climits>

TFormAddStands::TFormAddStands(QWidget *parent)
    : TFormAddCatalogueOf<TStandValues>({"FormAddStands", QSize(592, 560), false, false}, parent)
{
    using V = TStandValues;
    LabeledEditNom = TextEdit("LabeledEditNom", 50, FirstLetter, &V::Name);
    LabeledEditAdresse = TextEdit("LabeledEditAdresse", 80, FirstLetter, &V::Adresse);
    // Shown as a number, "0" included.
    LabeledEditCodePostal = IntegerEdit("LabeledEditCodePostal", 10, &V::Departement, INT_MIN);
    LabeledEditVille = TextEdit("LabeledEditVille", 50, FirstLetter, &V::Ville);
    LabeledEditPays = TextEdit("LabeledEditPays", 30, FirstLetter, &V::Pays);
    LabeledEditTelephone = TextEdit("LabeledEditTelephone", 30, 0, &V::Telephone);
    LabeledEditMail = TextEdit("LabeledEditMail", 50, 0, &V::Mail);
    LabeledEditUrl = TextEdit("LabeledEditUrl", 80, 0, &V::Url);
    MemoNotes = NotesMemo(&V::Notes);
    CheckBoxFavori = Check("CheckBoxFavori", QStringLiteral("Mettre ce stand de tir en favori"), &V::Favori);
    // Starts from the check box's own font so only the weight changes.
    QFont bold = CheckBoxFavori->font();
    bold.setBold(true);
    CheckBoxFavori->setFont(bold);

    Body()->addLayout(Labelled(QStringLiteral("Nom du stand ou lieu de tir *"), LabeledEditNom));
    Body()->addLayout(Labelled(QStringLiteral("Adresse"), LabeledEditAdresse));
    auto *town = new QHBoxLayout;
    // Stretch factors 1, 2 and 1 give the town half of the row.
    town->addLayout(Labelled(QStringLiteral("Code postal"), LabeledEditCodePostal), 1);
    town->addLayout(Labelled(QStringLiteral("Ville"), LabeledEditVille), 2);
    town->addLayout(Labelled(QStringLiteral("Pays"), LabeledEditPays), 1);
    Body()->addLayout(town);
    auto *contact = new QHBoxLayout;
    contact->addLayout(Labelled(QStringLiteral("Téléphone"), LabeledEditTelephone), 1);
    // The email field gets twice the phone field's width.
    contact->addLayout(Labelled(QStringLiteral("Email"), LabeledEditMail), 2);
    Body()->addLayout(contact);
    Body()->addLayout(Labelled(QStringLiteral("Site web"), LabeledEditUrl));
    Body()->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes), 1);
    Body()->addWidget(CheckBoxFavori);
    SetRequired({LabeledEditNom}, Texts().Required);
}

const TDialogTexts &TFormAddStands::Texts()
{
    // A static local, built on the first call and returned by reference to every caller
    // afterwards.
    static const TDialogTexts texts = {
        QStringLiteral("Ajouter un Stand ou lieu de tir"), QStringLiteral("Modifier un stand ou lieu de tir sportif"),
        QStringLiteral("Le nom du stand ou lieu de tir est obligatoire\r\nEnregistrement du stand non valide")};
    return texts;
}
