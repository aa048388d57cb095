/*
 * Builds a two-way unit converter dialog: choosing a category refills both unit lists and empties
 * both value edits, and typing in either edit writes its conversion into the other. Every edit
 * change and unit change goes through ConvertInto, where the m_busy flag stops a written result
 * from being converted back into the edit it came from. An event filter on both edits screens
 * typed characters before the edit sees them and checks an edit's text when it loses focus.
 * FormShow resets the category each time the program shows the dialog.
 */
#include "tools/formconvertisseur.h"

#include "core/numformat.h"
#include "tools/conversions.h"
#include "widgets/editrules.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The flag is cleared on every way out, an exception included.
struct TBusyGuard {
    bool &Flag;
    // The destructor sets the flag to false instead of restoring its earlier value, so guards must
    // not nest on one flag; ConvertInto only creates one after checking that the flag is clear.
    explicit TBusyGuard(bool &flag) : Flag(flag) { Flag = true; }
    ~TBusyGuard() { Flag = false; }
};

} // namespace

TFormConvertisseur::TFormConvertisseur(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormConvertisseur"));
    setWindowTitle(QStringLiteral("Convertisseur de mesures"));

    Panel1 = new QLabel(QStringLiteral("Convertisseur de mesures"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setMinimumHeight(36);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);

    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setToolTip(QStringLiteral("Choisir la catégorie"));
    ComboBoxType->addItems(Conversions::CategoryItems());
    auto *labelType = new QLabel(QStringLiteral("Catégories"), this);
    labelType->setBuddy(ComboBoxType);

    EditValeur1 = new QLineEdit(this);
    EditValeur1->setObjectName(QStringLiteral("EditValeur1"));
    EditValeur2 = new QLineEdit(this);
    EditValeur2->setObjectName(QStringLiteral("EditValeur2"));
    for (QLineEdit *edit : {EditValeur1, EditValeur2}) {
        edit->setToolTip(QStringLiteral("Saisir une valeur"));
        edit->installEventFilter(this);
    }

    auto *labelEqual = new QLabel(QStringLiteral("="), this);
    labelEqual->setObjectName(QStringLiteral("LabelEgal"));
    QFont big = labelEqual->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    labelEqual->setFont(big);
    labelEqual->setAlignment(Qt::AlignCenter);

    ComboBoxConvert1 = new QComboBox(this);
    ComboBoxConvert1->setObjectName(QStringLiteral("ComboBoxConvert1"));
    ComboBoxConvert2 = new QComboBox(this);
    ComboBoxConvert2->setObjectName(QStringLiteral("ComboBoxConvert2"));
    for (QComboBox *combo : {ComboBoxConvert1, ComboBoxConvert2})
        combo->setToolTip(QStringLiteral("Type de mesure"));

    ButtonClose = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    // Without auto-default, Enter pressed in a value edit does not click Fermer and close the
    // dialog.
    ButtonClose->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(labelType, 0, 0, 1, 3);
    grid->addWidget(ComboBoxType, 1, 0, 1, 3);
    grid->addWidget(EditValeur1, 2, 0);
    grid->addWidget(labelEqual, 2, 1);
    grid->addWidget(EditValeur2, 2, 2);
    grid->addWidget(ComboBoxConvert1, 3, 0);
    grid->addWidget(ComboBoxConvert2, 3, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(1, 40);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTypeChange(); });
    connect(EditValeur1, &QLineEdit::textChanged, this, [this] { EditValeur1Change(); });
    connect(EditValeur2, &QLineEdit::textChanged, this, [this] { EditValeur2Change(); });
    connect(ComboBoxConvert1, &QComboBox::currentIndexChanged, this, [this] { ComboBoxConvertChange(); });
    connect(ComboBoxConvert2, &QComboBox::currentIndexChanged, this, [this] { ComboBoxConvertChange(); });
    // Closing is the only way out: the result is read on screen, nothing is handed back.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConvertisseur::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; skipping
    // them keeps the values typed so far.
    if (!event->spontaneous())
        FormShow();
}

void TFormConvertisseur::FormShow()
{
    m_busy = false;
    // Blocking the signal makes the refill run exactly once. setCurrentIndex(0) would emit when
    // the index was elsewhere and stay silent when it was already 0, so the explicit call covers
    // both cases.
    const QSignalBlocker block(ComboBoxType);
    ComboBoxType->setCurrentIndex(0);
    ComboBoxTypeChange();
}

void TFormConvertisseur::ComboBoxTypeChange()
{
    const int category = ComboBoxType->currentIndex();
    const QStringList units = Conversions::Units(category);
    // Refilling the lists fires their index signals, and so ComboBoxConvertChange, with the old
    // left value; clearing the edits afterwards wipes whatever that wrote.
    for (QComboBox *combo : {ComboBoxConvert1, ComboBoxConvert2}) {
        combo->clear();
        combo->addItems(units);
    }
    EditValeur1->clear();
    EditValeur2->clear();
    ComboBoxConvert1->setCurrentIndex(Conversions::DefaultLeft(category));
    ComboBoxConvert2->setCurrentIndex(Conversions::DefaultRight(category));
}

void TFormConvertisseur::ConvertInto(QLineEdit *from, QComboBox *fromUnit, QLineEdit *to, QComboBox *toUnit)
{
    // Re-entry: writing `to` below raises its textChanged, whose handler calls back in here and
    // stops at this check.
    if (m_busy)
        return;
    double value = 0;
    // Unreadable text leaves `to` as it was; the guard is only taken once there is something to
    // write.
    if (!Conversions::ReadValue(from->text(), value))
        return;
    TBusyGuard busy(m_busy);
    const double result =
        Conversions::Convert(ComboBoxType->currentIndex(), fromUnit->currentIndex(), toUnit->currentIndex(), value);
    to->setText(Conversions::WriteValue(result));
}

void TFormConvertisseur::EditValeur1Change()
{
    // Blank or whitespace-only text empties the other edit instead of being converted.
    if (EditValeur1->text().trimmed().isEmpty()) {
        EditValeur2->clear();
        return;
    }
    ConvertInto(EditValeur1, ComboBoxConvert1, EditValeur2, ComboBoxConvert2);
}

void TFormConvertisseur::EditValeur2Change()
{
    if (EditValeur2->text().trimmed().isEmpty()) {
        EditValeur1->clear();
        return;
    }
    ConvertInto(EditValeur2, ComboBoxConvert2, EditValeur1, ComboBoxConvert1);
}

// Either unit list recomputes left into right. After the user typed in the right edit, a unit
// change overwrites that edit from the left value.
void TFormConvertisseur::ComboBoxConvertChange()
{
    ConvertInto(EditValeur1, ComboBoxConvert1, EditValeur2, ComboBoxConvert2);
}

void TFormConvertisseur::EditValeurConvert1Exit(QLineEdit *edit)
{
    // Null-tolerant; text that KeepOnExit rejects is dropped when the edit loses focus.
    if (edit && !Conversions::KeepOnExit(edit->text()))
        edit->clear();
}

bool TFormConvertisseur::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && (edit == EditValeur1 || edit == EditValeur2)) {
        // Focus loss is only observed here: the event still reaches the edit through the base
        // filter below.
        if (event->type() == QEvent::FocusOut) {
            EditValeurConvert1Exit(edit);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Only typed characters are filtered: navigation, deletion and shortcuts (paste
            // included) go through untouched.
            const bool typed = text.size() == 1 && text[0].unicode() >= 32 && text[0] != QChar(0x7F) &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
            if (typed) {
                // FilterKey answers with a null char to refuse the key, another char to type in
                // its place, or the key itself to let it pass unchanged.
                const QChar accepted =
                    Conversions::FilterKey(text[0], edit->text(), edit->cursorPosition(), DecimalSeparator());
                if (accepted.isNull()) {
                    ShowRefusedKeyHint(edit, TNumberKind::Decimal);
                    return true;
                }
                if (accepted != text[0]) {
                    // insert() puts the replacement at the cursor as if typed, so textChanged
                    // still drives the conversion, and the original key is swallowed.
                    edit->insert(QString(accepted));
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
