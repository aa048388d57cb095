#pragma once

#include "data/papers.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;

// "Fiche administrative": a weapon's identity (serial number, legal category, title of
// possession, purchase price and seller). It only collects values: the command that opens it
// loads it, shows it and stores what comes back.
class TFormArmAdmin : public QDialog
{
    Q_OBJECT
public:
    explicit TFormArmAdmin(QWidget *parent = nullptr);

    // weaponName: "make - model", shown over the fields.
    void LoadValues(const TArmeAdmin &a, const QString &weaponName);
    // Texts trimmed; an empty price or date is none. The key is the loaded one.
    TArmeAdmin ReadValues() const;

    QLabel *LabelArme = nullptr;
    QLineEdit *LabeledEditNumeroSerie = nullptr;
    QComboBox *ComboBoxCategorie = nullptr;
    QComboBox *ComboBoxTitre = nullptr;
    QLineEdit *LabeledEditNumeroTitre = nullptr;
    TDateEdit *DateEditTitre = nullptr;
    QLineEdit *LabeledEditPrixAchat = nullptr;
    QLineEdit *LabeledEditVendeur = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_idArme = -1;
    std::optional<double> m_loadedPrice;
    QString m_loadedPriceText;
};
