#pragma once

#include "catalogs/formaddcatalogue.h"

// The ammunition edit dialog, for the ammunition catalogue and the session editor's quick
// creation. Picking a calibre fills the bullet diameter from the calibre table; loading a stored
// record keeps its diameter.
class TFormAddMunitions : public TFormAddCatalogueOf<TMunitionValues>
{
    Q_OBJECT
public:
    explicit TFormAddMunitions(QWidget *parent = nullptr);

    // The catalogue requires the calibre too (TMunitionValues::HasRequiredFields(true)); the
    // quick creation only maker and reference (HasRequiredFields(false)), with its own message.
    static const TDialogTexts &Texts();
    static QString QuickRequiredMessage();
    // What OK asks for: with the calibre (the catalogue, by default) or without (quick creation).
    void SetCalibreRequired(bool required);

    void ComboBoxCalibreChange();

    QLineEdit *LabeledEditFabriquant = nullptr;
    QLineEdit *LabeledEditreference = nullptr;
    QComboBox *ComboBoxCalibre = nullptr;
    QLineEdit *LabeledEditPoidsBalle = nullptr;
    QLineEdit *LabeledEditVelocite = nullptr;
    QLineEdit *LabeledEditBalistique = nullptr;
    QComboBox *ComboBoxModeleTrainee = nullptr;
    QLineEdit *LabeledEditEnergie = nullptr;
    QLineEdit *LabeledEditPrixUnit = nullptr;
    QLineEdit *LabeledEditNomBalle = nullptr;
    QLineEdit *LabeledEditTypeBalle = nullptr;
    QLineEdit *LabeledEditDiametreBalle = nullptr;
    QLineEdit *LabeledEditLongueurBalle = nullptr;
    QLineEdit *LabeledEditAmorce = nullptr;
    QLineEdit *LabeledEditPoudre = nullptr;
    QLineEdit *LabeledEditPoidsPoudre = nullptr;
    QLineEdit *LabeledEditLongueurTotale = nullptr;
    QLineEdit *LabeledEditLongueurEtui = nullptr;
    QLineEdit *LabeledEditDiametreEtui = nullptr;
    QLineEdit *LabeledEditDiametreCollet = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
};
