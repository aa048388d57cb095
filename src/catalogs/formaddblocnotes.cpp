/*
 * Builds the note edit dialog on the generic catalogue dialog. Each control is linked to a
 * TNoteValues member and laid out in Body(), above the shared photo row and buttons. The
 * constructor fills the category list, dates the note today and makes the title required. Loading
 * a stored record afterwards overwrites these defaults through the links.
 */
#include "catalogs/formaddblocnotes.h"

#include "core/clock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFormAddBlocNotes::TFormAddBlocNotes(QWidget *parent)
    : TFormAddCatalogueOf<TNoteValues>({"FormAddBlocNotes", QSize(697, 608), false, false}, parent)
{
    using V = TNoteValues;
    LabeledEditNotes = TextEdit("LabeledEditNotes", 100, FirstLetter, &V::Name);
    DateEditNotes = DateEdit("DateEditNotes", &V::Date);
    ComboBoxCategorie = TextList("ComboBoxCategorie", {}, 20, &V::Categorie);
    CheckBoxEpingle = Check("CheckBoxEpingle", QStringLiteral("Epingler la note en haut de la liste"), &V::Epingle);
    // The text is kept as typed, blanks and empty lines included.
    MemoNotesAdd = NotesMemo(&V::Note, false);
    MemoNotesAdd->setObjectName(QStringLiteral("MemoNotesAdd"));

    Body()->addLayout(Labelled(QStringLiteral("Titre de la note *"), LabeledEditNotes));
    auto *row = new QHBoxLayout;
    row->addLayout(Labelled(QStringLiteral("Date"), DateEditNotes), 1);
    row->addLayout(Labelled(QStringLiteral("Catégorie"), ComboBoxCategorie), 2);
    Body()->addLayout(row);
    Body()->addWidget(CheckBoxEpingle);
    // Stretch 1 gives the memo all the height left over by the fixed dialog size.
    Body()->addLayout(Labelled(QStringLiteral("Contenu de la note"), MemoNotesAdd), 1);

    // The categories are filled before any record is loaded, so LoadValues can select a stored
    // category by its text.
    FormCreate();
    SetNewDefaults();
    // Only the title is required. OK with a blank title shows Texts().Required and keeps the
    // dialog open.
    SetRequired({LabeledEditNotes}, Texts().Required);
}

void TFormAddBlocNotes::FormCreate()
{
    ComboBoxCategorie->clear();
    ComboBoxCategorie->addItems(CategoryNames(QStringLiteral("T_CATNOTES")));
    // "TOUTES" when the logbook has it, else nothing.
    ComboBoxCategorie->setCurrentIndex(ComboBoxCategorie->findText(kAllEntries));
}

void TFormAddBlocNotes::SetNewDefaults()
{
    DateEditNotes->SetDate(Clock::Today());
}

// Changes the font of the memo alone; the other controls keep theirs.
void TFormAddBlocNotes::SetSizeNotes(int size)
{
    QFont font = MemoNotesAdd->font();
    font.setPointSize(size);
    MemoNotesAdd->setFont(font);
}

const TDialogTexts &TFormAddBlocNotes::Texts()
{
    static const TDialogTexts texts = {QStringLiteral("Ajouter une note"),
                                       QStringLiteral("Modifier la note sélectionnée"),
                                       QStringLiteral("Le nom de la note est obligatoire")};
    return texts;
}
