#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// Asks for the maximum length of a picture's longer side.
class TFormResizePicture : public QDialog
{
    Q_OBJECT
public:
    explicit TFormResizePicture(QWidget *parent = nullptr);

    // The chosen size in pixels.
    int ChosenSize() const;

    QLabel *LabelTitle = nullptr;
    QComboBox *ComboBoxSize = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;
};
