#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Converts a value between units of length, speed, mass, temperature and angle, live in both
// directions. Opened modally with nothing passed in and nothing handed back.
class TFormConvertisseur : public QDialog
{
    Q_OBJECT
public:
    explicit TFormConvertisseur(QWidget *parent = nullptr);

    void FormShow();
    void ComboBoxTypeChange();
    void EditValeur1Change();
    void EditValeur2Change();
    void ComboBoxConvertChange();
    // Exit check of either value edit.
    void EditValeurConvert1Exit(QLineEdit *edit);

    QLabel *Panel1 = nullptr;
    QComboBox *ComboBoxType = nullptr;
    QLineEdit *EditValeur1 = nullptr;
    QLineEdit *EditValeur2 = nullptr;
    QComboBox *ComboBoxConvert1 = nullptr;
    QComboBox *ComboBoxConvert2 = nullptr;
    QPushButton *ButtonClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Writes `from` converted into `to`, unless the other edit is being written already.
    void ConvertInto(QLineEdit *from, QComboBox *fromUnit, QLineEdit *to, QComboBox *toUnit);

    // Set while one edit is written from the other, so the second does not convert back.
    bool m_busy = false;
};
