#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QTabWidget;

// Chooses a range, an event or an ammunition to put into every selected session.
class TFormReplaceValue : public QDialog
{
    Q_OBJECT
public:
    // Fills the three lists from the open logbook.
    explicit TFormReplaceValue(QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *ComboBoxStands = nullptr;
    QComboBox *ComboBoxEpreuves = nullptr;
    QComboBox *ComboBoxMunitions = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
