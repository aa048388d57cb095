/*
 * Builds a three-tab dialog with one drop-down each for shooting ranges, events and ammunition,
 * and fills every list in the constructor through the data module's shared query. Each item's data
 * is the row's F_idx key as an int. Every list starts with no item chosen, so ComboGetId gives -1
 * until the user picks one. Fill uses DataModule1 without a check, so the dialog must only be
 * built while the module exists.
 */
#include "app/formreplacevalue.h"

#include "data/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// visible caps how many rows the open list shows before it scrolls. The stretch keeps the caption
// and the list at the top of the tab.
QComboBox *ListTab(QTabWidget *tabs, const QString &tab, const QString &caption, const char *name, int visible)
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->addWidget(new QLabel(caption));
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setMaxVisibleItems(visible);
    col->addWidget(combo);
    col->addStretch(1);
    tabs->addTab(page, tab);
    return combo;
}

void Fill(QComboBox *combo, const QString &sql, const std::function<QString(TSqlQuery &)> &text)
{
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(sql);
    q.Open();
    for (; !q.Eof(); q.Next())
        combo->addItem(text(q), static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
    // Closing the shared query after the loop leaves it free for the next Fill and for any other
    // user.
    q.Close();
    combo->setCurrentIndex(-1);
}
} // namespace

TFormReplaceValue::TFormReplaceValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReplaceValue"));
    setWindowTitle(QStringLiteral("Remplacer une valeur dans la colonne..."));
    resize(458, 212);
    auto *col = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    col->addWidget(PageControl, 1);
    ComboBoxStands =
        ListTab(PageControl, QStringLiteral("Stands de tir"),
                QStringLiteral("Remplacer le stand ou le lieu de tirs de la sélection"), "ComboBoxStands", 30);
    ComboBoxEpreuves = ListTab(PageControl, QStringLiteral("Epreuves de tir"),
                               QStringLiteral("Remplacer l'épreuve de tirs de la sélection"), "ComboBoxEpreuves", 20);
    ComboBoxMunitions = ListTab(PageControl, QStringLiteral("Munition"),
                                QStringLiteral("Remplacer la munition de la sélection"), "ComboBoxMunitions", 20);
    auto *buttons = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("&Ok"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    col->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    Fill(ComboBoxStands, QStringLiteral("SELECT F_idx, F_name FROM T_STANDS ORDER BY F_name"),
         [](TSqlQuery &q) { return q.AsText(QStringLiteral("F_name")); });
    Fill(ComboBoxEpreuves, QStringLiteral("SELECT F_idx, F_epreuve FROM T_EPREUVES ORDER BY F_epreuve"),
         [](TSqlQuery &q) { return q.AsText(QStringLiteral("F_epreuve")); });
    // Items read "maker - reference [calibre]" and are ordered by maker, then calibre, then
    // reference, so one maker's calibres group together.
    Fill(ComboBoxMunitions,
         QStringLiteral("SELECT F_idx, F_fabriquant || ' - ' || F_reference AS Munition, F_calibre FROM T_MUNITIONS "
                        "ORDER BY F_fabriquant, F_calibre, F_reference"),
         [](TSqlQuery &q) {
             return q.AsText(QStringLiteral("Munition")) + QStringLiteral(" [") +
                    q.AsText(QStringLiteral("F_calibre")) + QStringLiteral("]");
         });
}

void TFormReplaceValue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset on every show, so a reused dialog reopens on the first tab with Ok as the default
    // button.
    ButtonOk->setDefault(true);
    PageControl->setCurrentIndex(0);
}
