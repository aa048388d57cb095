#pragma once

#include "catalogs/formaddcatalogue.h"

class QGroupBox;

// The optic edit dialog, for the optics catalogue and the session editor's quick creation.
// LoadValues, ReadValues and TOptiqueValues::HasRequiredFields work without the list window.
class TFormAddOptic : public TFormAddCatalogueOf<TOptiqueValues>
{
    Q_OBJECT
public:
    explicit TFormAddOptic(QWidget *parent = nullptr);

    static const TDialogTexts &Texts();

    // A new optic starts with today's date.
    void SetNewDefaults() override;

    QLineEdit *LabeledEditMarque = nullptr;
    QLineEdit *LabeledEditModele = nullptr;
    QLineEdit *LabeledEditZoom = nullptr;
    QLineEdit *LabeledEditHauteur = nullptr;
    TDateEdit *DateEditAchat = nullptr;
    QGroupBox *GroupBoxOptions = nullptr;
    QLineEdit *LabeledEditReticule = nullptr;
    QComboBox *ComboBoxPlanFocal = nullptr;
    QComboBox *ComboBoxIllumination = nullptr;
    QComboBox *ComboBoxSystMesure = nullptr;
    QComboBox *ComboBoValeurClic = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
};
