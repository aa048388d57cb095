#pragma once

#include "catalogs/documentrecord.h"
#include "catalogs/formaddcatalogue.h"

// The edit dialog of a document: whose it is (the shooter or a weapon), its label (with the usual
// ones proposed), number, start and expiry dates (both may stay empty), notes and a scan.
class TFormAddDocument : public TFormAddCatalogueOf<TDocumentValues>
{
    Q_OBJECT
public:
    // Reads the weapon list from the open logbook (DataModule1->SQLQuery1).
    explicit TFormAddDocument(QWidget *parent = nullptr);

    static const TDialogTexts &Texts();
    // The labels the label field proposes.
    static QStringList UsualLabels();

    void LoadRecord(const ICatalogueRecord &record) override;
    std::unique_ptr<ICatalogueRecord> ReadRecord() const override;

    QComboBox *ComboBoxArme = nullptr; // item data: the weapon's key, 0 for "Tireur"
    QLineEdit *LabeledEditLibelle = nullptr;
    QLineEdit *LabeledEditNumero = nullptr;
    TDateEdit *DateEditDebut = nullptr;
    TDateEdit *DateEditExpiration = nullptr;
    QPushButton *ButtonCinqAns = nullptr; // expiry = start + 5 years (an authorisation)
    QPlainTextEdit *MemoNotes = nullptr;
};
