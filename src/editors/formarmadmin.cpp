/*
 * Builds and runs the administrative weapon dialog. The constructor creates the fields and their
 * grid. LoadValues copies a TArmeAdmin into the fields and remembers its key, its stored price and
 * the text shown for that price. ReadValues rebuilds a TArmeAdmin from the fields after OK. The OK
 * handler finishes the date and price edits before accept, so ReadValues reads normalised text,
 * and an event filter holds the price edit to decimal input while it is typed.
 */
#include "editors/formarmadmin.h"

#include "core/numformat.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// An empty first item: no category or kind of title given.
QComboBox *NewList(const char *name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // The empty first item lets a blank stored value select index 0, and ReadValues then returns
    // an empty text.
    combo->addItem(QString());
    combo->addItems(items);
    return combo;
}

// A stored text that is not in the list (written by another program) is kept as an extra item.
void SelectText(QComboBox *combo, const QString &text)
{
    // Qt::MatchFixedString compares without case, so a stored text that differs only in case
    // selects the existing item, whose own text ReadValues then returns.
    int at = combo->findText(text.trimmed(), Qt::MatchFixedString);
    // The text is appended only once, because a later load of the same text finds it.
    if (at < 0) {
        combo->addItem(text.trimmed());
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}
} // namespace

TFormArmAdmin::TFormArmAdmin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArmAdmin"));
    setWindowTitle(QStringLiteral("Fiche administrative"));

    LabelArme = new QLabel(this);
    LabelArme->setObjectName(QStringLiteral("LabelArme"));
    QFont bold = LabelArme->font();
    bold.setBold(true);
    LabelArme->setFont(bold);
    LabeledEditNumeroSerie = MakeEdit("LabeledEditNumeroSerie", 50, this);
    ComboBoxCategorie = NewList("ComboBoxCategorie", CategoriesArme(), this);
    ComboBoxTitre = NewList("ComboBoxTitre", TitresDetention(), this);
    LabeledEditNumeroTitre = MakeEdit("LabeledEditNumeroTitre", 50, this);
    DateEditTitre = new TDateEdit(this);
    DateEditTitre->setObjectName(QStringLiteral("DateEditTitre"));
    LabeledEditPrixAchat = MakeEdit("LabeledEditPrixAchat", 12, this);
    LabeledEditVendeur = MakeEdit("LabeledEditVendeur", 100, this);
    // Only the price edit gets the decimal handling in eventFilter.
    for (QLineEdit *edit : {LabeledEditPrixAchat})
        edit->installEventFilter(this);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addLayout(Labelled(QStringLiteral("&Numéro de série"), LabeledEditNumeroSerie), 0, 0);
    grid->addLayout(Labelled(QStringLiteral("&Catégorie"), ComboBoxCategorie), 0, 1);
    grid->addLayout(Labelled(QStringLiteral("&Titre de détention"), ComboBoxTitre), 1, 0);
    grid->addLayout(Labelled(QStringLiteral("N&uméro du titre"), LabeledEditNumeroTitre), 1, 1);
    grid->addLayout(Labelled(QStringLiteral("&Date du titre"), DateEditTitre), 2, 0);
    grid->addLayout(Labelled(QStringLiteral("&Prix d'achat (€)"), LabeledEditPrixAchat), 2, 1);
    grid->addLayout(Labelled(QStringLiteral("&Vendeur"), LabeledEditVendeur), 3, 0, 1, 2);

    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // With auto-default off on both buttons, the focus on Cancel does not make it the default, so
    // Enter goes to OK.
    ButtonOk->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, [this] {
        // Finishing the date and price texts before accept gives ReadValues what the edits would
        // have made on losing the focus, even when OK is pressed with Enter while one of them
        // still has the focus.
        DateEditTitre->EditExit();
        DecimalExit(LabeledEditPrixAchat, TPastedBlanks::Trim);
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelArme);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

void TFormArmAdmin::LoadValues(const TArmeAdmin &a, const QString &weaponName)
{
    m_idArme = a.IdArme;
    LabelArme->setText(weaponName);
    LabeledEditNumeroSerie->setText(a.NumeroSerie);
    SelectText(ComboBoxCategorie, a.Categorie);
    SelectText(ComboBoxTitre, a.Titre);
    LabeledEditNumeroTitre->setText(a.NumeroTitre);
    DateEditTitre->SetDate(a.DateTitre);
    m_loadedPrice = a.PrixAchat;
    // The shown text is kept so that ReadValues can tell an untouched price from an edited one.
    m_loadedPriceText = a.PrixAchat ? Format2f(*a.PrixAchat) : QString();
    LabeledEditPrixAchat->setText(m_loadedPriceText);
    LabeledEditVendeur->setText(a.Vendeur);
}

TArmeAdmin TFormArmAdmin::ReadValues() const
{
    TArmeAdmin a;
    a.IdArme = m_idArme;
    a.NumeroSerie = TrimText(LabeledEditNumeroSerie->text());
    a.Categorie = ComboBoxCategorie->currentText().trimmed();
    a.Titre = ComboBoxTitre->currentText().trimmed();
    a.NumeroTitre = TrimText(LabeledEditNumeroTitre->text());
    a.DateTitre = DateEditTitre->Date();
    // A price left as shown keeps its stored value exactly.
    const QString price = LabeledEditPrixAchat->text().trimmed();
    double value = 0;
    // Parsing the shown text again could differ from the stored value when Format2f rounds it. An
    // empty field after an empty load gives back the loaded none. Text that fails TryStrToFloat
    // leaves the price at TArmeAdmin's default.
    if (price == m_loadedPriceText)
        a.PrixAchat = m_loadedPrice;
    else if (!price.isEmpty() && TryStrToFloat(price, value))
        a.PrixAchat = value;
    a.Vendeur = TrimText(LabeledEditVendeur->text());
    return a;
}

void TFormArmAdmin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised dialog comes back. Only
    // the program's own show moves the focus, so the user's place is kept in the other cases.
    if (event->spontaneous())
        return;
    if (QWidget *first = TabOrderFromLayout(this))
        first->setFocus();
}

bool TFormArmAdmin::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && edit == LabeledEditPrixAchat) {
        if (event->type() == QEvent::FocusOut)
            DecimalExit(edit, TPastedBlanks::Trim);
        else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A true from DecimalKeyPress consumes the key, so the character never reaches the
            // edit.
            if (IsTypedCharacter(key) && DecimalKeyPress(edit, key->text().at(0)))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
