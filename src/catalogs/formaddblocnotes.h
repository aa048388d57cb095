#pragma once

#include "catalogs/formaddcatalogue.h"
#include "catalogs/noterecord.h"

// The note edit dialog: title, date, category, pinned flag, text and photo link.
class TFormAddBlocNotes : public TFormAddCatalogueOf<TNoteValues>
{
    Q_OBJECT
public:
    // Reads the category names from the open logbook (DataModule1->SQLQuery1).
    explicit TFormAddBlocNotes(QWidget *parent = nullptr);

    static const TDialogTexts &Texts();

    void FormCreate();
    // A new note is dated today.
    void SetNewDefaults() override;
    // Point size of the note's text (the notes size setting).
    void SetSizeNotes(int size);

    QLineEdit *LabeledEditNotes = nullptr;
    TDateEdit *DateEditNotes = nullptr;
    QComboBox *ComboBoxCategorie = nullptr;
    QCheckBox *CheckBoxEpingle = nullptr;
    QPlainTextEdit *MemoNotesAdd = nullptr;
};
