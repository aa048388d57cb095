#pragma once

#include "catalogs/formaddcatalogue.h"

// The event edit dialog, for the events catalogue and the session editor's quick creation.
class TFormAddEpreuve : public TFormAddCatalogueOf<TEpreuveValues>
{
    Q_OBJECT
public:
    // Reads the category names from the open logbook (DataModule1->SQLQuery1).
    explicit TFormAddEpreuve(QWidget *parent = nullptr);

    static const TDialogTexts &Texts();

    void FormCreate();

    QLineEdit *LabeledEditEpreuve = nullptr;
    QComboBox *ComboBoxCategorie = nullptr;
    QLineEdit *LabeledEditDistance = nullptr;
    QComboBox *ComboBoxCalibre = nullptr;
    QComboBox *ComboBoxPosition = nullptr;
    QLineEdit *LabeledEditUrl = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
};
