#pragma once

#include "data/reminders.h"

#include <QDate>
#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The list of what needs doing: shown at each open of a logbook (unless the user turned that off)
// and from the "Rappels" menu. A window beside the main one, not a modal question: the user may
// look at the weapon or the session it names while it stays open.
class TFormRappels : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRappels(QWidget *parent = nullptr);

    // The reminders of `today`, overdue ones first in red, coming ones in orange.
    void SetRappels(const std::vector<TRappel> &rappels, const QDate &today);
    void SetShowAtOpen(bool on);

    QLabel *LabelTitre = nullptr;
    QListWidget *ListRappels = nullptr;
    QCheckBox *CheckBoxRappelsOuverture = nullptr;
    QPushButton *ButtonFermer = nullptr;

signals:
    // The user ticked or unticked "show at each open".
    void ShowAtOpenChanged(bool on);

protected:
    void showEvent(QShowEvent *event) override;
};
