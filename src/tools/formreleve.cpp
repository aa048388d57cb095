/*
 * Asks for a period of whole days and stays open on Ok until both ends are valid and in order. The
 * two date fields start at twelve months before the given day and at that day. First and Last read
 * the fields back. accept checks them, shows the first problem found in the red label and moves
 * focus to the field at fault.
 */
#include "tools/formreleve.h"

#include "widgets/dateedit.h"
#include "widgets/formhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormReleve::TFormReleve(const QDate &today, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReleve"));
    setWindowTitle(QStringLiteral("Relevé des séances contrôlées"));
    auto *intro = new QLabel(QStringLiteral("Les séances contrôlées de la période, avec l'arme, le lieu et qui les a "
                                            "validées, en PDF pour le club ou la préfecture."),
                             this);
    intro->setWordWrap(true);
    DateEditDebut = new TDateEdit(this);
    DateEditDebut->setObjectName(QStringLiteral("DateEditDebut"));
    // addMonths keeps the day of the month where that day exists, and otherwise clamps to the last
    // day of the month.
    DateEditDebut->SetDate(today.addMonths(-12));
    DateEditFin = new TDateEdit(this);
    DateEditFin->setObjectName(QStringLiteral("DateEditFin"));
    DateEditFin->SetDate(today);
    LabelErreur = new QLabel(this);
    LabelErreur->setObjectName(QStringLiteral("LabelErreur"));
    LabelErreur->setStyleSheet(QStringLiteral("color: #b00000;"));
    ButtonOk = new QPushButton(QStringLiteral("&Créer le PDF"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    // Ok goes through the overridden accept, which runs the checks. Cancel goes straight to reject
    // with no checks.
    connect(ButtonOk, &QPushButton::clicked, this, &TFormReleve::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *col = new QVBoxLayout(this);
    col->addWidget(intro);
    auto *dates = new QHBoxLayout;
    dates->addLayout(Labelled(QStringLiteral("Du"), DateEditDebut));
    dates->addLayout(Labelled(QStringLiteral("Au"), DateEditFin));
    col->addLayout(dates);
    col->addWidget(LabelErreur);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    col->addLayout(buttons);
    setFixedWidth(420);
}

QDate TFormReleve::First() const
{
    return DateEditDebut->Date();
}

QDate TFormReleve::Last() const
{
    return DateEditFin->Date();
}

void TFormReleve::accept()
{
    // Both fields are left first, so the dates read below are the ones each field holds after
    // EditExit.
    DateEditDebut->EditExit();
    DateEditFin->EditExit();
    TDateEdit *wrong = nullptr;
    if (!First().isValid()) {
        wrong = DateEditDebut;
        LabelErreur->setText(QStringLiteral("Indiquez le premier jour de la période."));
    } else if (!Last().isValid()) {
        wrong = DateEditFin;
        LabelErreur->setText(QStringLiteral("Indiquez le dernier jour de la période."));
    } else if (Last() < First()) {
        wrong = DateEditFin;
        LabelErreur->setText(QStringLiteral("La période se termine avant de commencer."));
    }
    if (wrong) {
        wrong->LineEdit()->setFocus();
        // Returning without calling QDialog::accept keeps the dialog open with the message shown.
        return;
    }
    QDialog::accept();
}

void TFormReleve::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the start date only for a show that the program asked for.
    if (!event->spontaneous())
        DateEditDebut->LineEdit()->setFocus();
}
