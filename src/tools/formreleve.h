#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class TDateEdit;

// The period of the "Relevé des séances contrôlées": from and to, both days included.
class TFormReleve : public QDialog
{
    Q_OBJECT
public:
    // Proposes the twelve months up to `today`, the window of a first request.
    explicit TFormReleve(const QDate &today, QWidget *parent = nullptr);

    QDate First() const;
    QDate Last() const;

    void accept() override; // refuses an empty date or a period that ends before it starts

    TDateEdit *DateEditDebut = nullptr;
    TDateEdit *DateEditFin = nullptr;
    QLabel *LabelErreur = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
