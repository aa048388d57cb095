/*
 * Shows the reminders of one day in a list, with a checkbox that decides whether this window
 * appears each time a logbook is opened. SetRappels rebuilds the title and the list from a
 * reminder vector, and can be called again to refresh them. SetShowAtOpen loads the stored setting
 * into the checkbox without sending it back out, so ShowAtOpenChanged carries only the user's own
 * clicks.
 */
#include "tools/formrappels.h"

#include "core/dates.h"
#include "widgets/pictures.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormRappels::TFormRappels(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRappels"));
    setWindowTitle(QStringLiteral("Rappels"));
    setWindowIcon(Picture("rappels"));
    resize(720, 360);

    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ListRappels = new QListWidget(this);
    ListRappels->setObjectName(QStringLiteral("ListRappels"));
    ListRappels->setWordWrap(true);
    ListRappels->setAlternatingRowColors(true);
    CheckBoxRappelsOuverture =
        new QCheckBox(QStringLiteral("Afficher les rappels à chaque ouverture d'un carnet"), this);
    CheckBoxRappelsOuverture->setObjectName(QStringLiteral("CheckBoxRappelsOuverture"));
    // The checkbox's toggled(bool) is passed straight to the dialog's own signal, so any change to
    // the box is emitted unless its signals are blocked, as SetShowAtOpen does.
    connect(CheckBoxRappelsOuverture, &QCheckBox::toggled, this, &TFormRappels::ShowAtOpenChanged);
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    ButtonFermer->setDefault(true);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto *col = new QVBoxLayout(this);
    col->addWidget(LabelTitre);
    col->addWidget(ListRappels, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(CheckBoxRappelsOuverture, 1);
    row->addWidget(ButtonFermer);
    col->addLayout(row);
    setTabOrder(ListRappels, CheckBoxRappelsOuverture);
    setTabOrder(CheckBoxRappelsOuverture, ButtonFermer);
}

void TFormRappels::SetRappels(const std::vector<TRappel> &rappels, const QDate &today)
{
    // Clearing first lets this method be called again with a new list. Both branches below set the
    // title.
    ListRappels->clear();
    const QString day = DateToStr(today);
    if (rappels.empty()) {
        LabelTitre->setText(QStringLiteral("Aucun rappel au ") + day);
        auto *item = new QListWidgetItem(QStringLiteral("Rien n'est à faire : papiers, entretien, munitions et "
                                                        "pratique sont en ordre."),
                                         ListRappels);
        // The item is enabled but not selectable, so the placeholder line can't be picked as if it
        // were a reminder.
        item->setFlags(Qt::ItemIsEnabled);
    } else {
        // The singular form is used only for exactly one: 1 gives "1 rappel au …", 3 gives "3
        // rappels au …".
        LabelTitre->setText(QStringLiteral("%1 au %2")
                                .arg(rappels.size() == 1 ? QStringLiteral("1 rappel")
                                                         : QStringLiteral("%1 rappels").arg(rappels.size()),
                                     day));
        // Makes two passes over the same vector. Pass 0 keeps only the overdue reminders and pass
        // 1 only the coming ones. With A coming, B overdue and C coming, the list reads B, A, C,
        // and each group keeps its input order.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TRappel &r : rappels) {
                if (r.Depasse != (pass == 0))
                    continue;
                auto *item = new QListWidgetItem(r.Line(), ListRappels);
                item->setForeground(r.Depasse ? QColor(0xB0, 0x00, 0x00) : QColor(0xA0, 0x50, 0x00));
                item->setToolTip(r.Line());
            }
        }
    }
    // Makes the first line current, which is the first overdue reminder if there is one, or the
    // placeholder when the list is empty.
    ListRappels->setCurrentRow(0);
}

void TFormRappels::SetShowAtOpen(bool on)
{
    // The signals stay blocked until the end of this scope, so loading the value does not come
    // back out as ShowAtOpenChanged.
    const QSignalBlocker blocker(CheckBoxRappelsOuverture);
    CheckBoxRappelsOuverture->setChecked(on);
}

void TFormRappels::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus moves to the list only for a show that the program asked for, not for one the window
    // system replays.
    if (!event->spontaneous())
        ListRappels->setFocus();
}
