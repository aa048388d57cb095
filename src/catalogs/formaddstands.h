#pragma once

#include "catalogs/formaddcatalogue.h"

// The range edit dialog, for the ranges catalogue and the session editor's quick creation.
// The postal code is read as a whole number: leading zeros go, an empty code is 0.
class TFormAddStands : public TFormAddCatalogueOf<TStandValues>
{
    Q_OBJECT
public:
    explicit TFormAddStands(QWidget *parent = nullptr);

    static const TDialogTexts &Texts();

    QLineEdit *LabeledEditNom = nullptr;
    QLineEdit *LabeledEditAdresse = nullptr;
    QLineEdit *LabeledEditCodePostal = nullptr;
    QLineEdit *LabeledEditVille = nullptr;
    QLineEdit *LabeledEditPays = nullptr;
    QLineEdit *LabeledEditTelephone = nullptr;
    QLineEdit *LabeledEditMail = nullptr;
    QLineEdit *LabeledEditUrl = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QCheckBox *CheckBoxFavori = nullptr;
};
