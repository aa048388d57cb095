#pragma once

#include "catalogs/catalogrecords.h"
#include "catalogs/formaddcatalogue.h"

class QGroupBox;
class QPlainTextEdit;
class TDateEdit;

// The optic edit dialog, for the optics catalogue and the session editor's quick creation.
class TFormAddOptic : public TFormAddCatalogue
{
    Q_OBJECT
public:
    explicit TFormAddOptic(QWidget *parent = nullptr);

    static QString AddCaption();
    static QString EditCaption();
    static QString RequiredMessage();

    // Fills the controls from a stored optic: lists select the item whose text equals the
    // stored text (nothing when none does), the height shows only when above 0.
    void LoadValues(const TOptiqueValues &v);
    // The controls' values after OK; `dateWhenEmpty` is the date of an emptied date edit.
    TOptiqueValues ReadValues(const QDate &dateWhenEmpty) const;
    // Brand and model are required.
    static bool HasRequiredFields(const TOptiqueValues &v);

    // A new optic starts with today's date.
    void SetNewDefaults() override;
    void LoadRecord(const ICatalogueRecord &record) override;
    std::unique_ptr<ICatalogueRecord> ReadRecord() const override;
    bool RecordHasRequiredFields() const override;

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

private:
    bool m_loaded = false;
    QDate m_loadedDate;
};
