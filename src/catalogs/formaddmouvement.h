#pragma once

#include "data/stock.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDateEdit;

// The edit dialog of a stock movement: ammunition, kind (purchase, inventory, correction), date,
// quantity (a count for an inventory, signed for a correction), total price of a purchase, notes.
// It only collects values: the stock window stores them.
class TFormAddMouvement : public QDialog
{
    Q_OBJECT
public:
    // ammunition: (key, name) of every ammunition that may be chosen.
    TFormAddMouvement(const std::vector<std::pair<qint64, QString>> &ammunition, QWidget *parent = nullptr);

    void LoadValues(const TStockMouvement &m);
    TStockMouvement ReadValues() const;
    // Why the values cannot be stored (no ammunition, no date, a quantity that does not fit the
    // kind), or an empty text.
    QString Problem() const;

    void accept() override;

    QComboBox *ComboBoxMunition = nullptr; // item data: the key
    QComboBox *ComboBoxType = nullptr;     // in F_type order
    TDateEdit *DateEditMouvement = nullptr;
    QSpinBox *SpinEditQuantite = nullptr;
    QLineEdit *LabeledEditPrixTotal = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TypeChange();
    qint64 m_idx = -1;
    std::optional<double> m_loadedPrice;
    QString m_loadedPriceText;
};
