/*
 * Dialog that edits one stock movement and only collects its values. The constructor fills the
 * ammunition list with each key as item data, adds the three movement kinds and lays the fields
 * out in a grid. LoadValues copies a TStockMouvement into the widgets and remembers its index and
 * its price, both as a number and as shown text. ReadValues builds a movement back from the
 * widgets. accept first commits the date and price edits, then asks Problem and closes only when
 * Problem returns an empty text. An event filter on the price edit handles its typed characters
 * and its focus loss.
 */
#include "catalogs/formaddmouvement.h"

#include "core/clock.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

TFormAddMouvement::TFormAddMouvement(const std::vector<std::pair<qint64, QString>> &ammunition, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAddMouvement"));
    ComboBoxMunition = new QComboBox(this);
    ComboBoxMunition->setObjectName(QStringLiteral("ComboBoxMunition"));
    // The key is stored as item data so LoadValues can find it with findData and ReadValues can
    // read it back.
    for (const auto &[key, name] : ammunition)
        ComboBoxMunition->addItem(name, key);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    // Indices 0 to 2 are compared with TStockType values in TypeChange and Problem, and LoadValues
    // clamps stored kinds into this range.
    for (int t = 0; t < 3; ++t)
        ComboBoxType->addItem(StockTypeName(t));
    DateEditMouvement = new TDateEdit(this);
    DateEditMouvement->setObjectName(QStringLiteral("DateEditMouvement"));
    DateEditMouvement->SetDate(Clock::Today());
    SpinEditQuantite = new QSpinBox(this);
    SpinEditQuantite->setObjectName(QStringLiteral("SpinEditQuantite"));
    // Negative values are allowed by the spin box, but Problem accepts them only for a correction.
    SpinEditQuantite->setRange(-999999, 999999);
    SpinEditQuantite->setAccelerated(true);
    LabeledEditPrixTotal = MakeEdit("LabeledEditPrixTotal", 12, this);
    // Routes the edit's key presses and focus loss through eventFilter below.
    LabeledEditPrixTotal->installEventFilter(this);
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setTabChangesFocus(true);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addLayout(Labelled(QStringLiteral("&Munition"), ComboBoxMunition), 0, 0, 1, 2);
    grid->addLayout(Labelled(QStringLiteral("&Mouvement"), ComboBoxType), 1, 0);
    grid->addLayout(Labelled(QStringLiteral("&Date"), DateEditMouvement), 1, 1);
    grid->addLayout(Labelled(QStringLiteral("&Quantité"), SpinEditQuantite), 2, 0);
    grid->addLayout(Labelled(QStringLiteral("&Prix total (€)"), LabeledEditPrixTotal), 2, 1);

    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // With auto-default off on both buttons, Enter only triggers Ok, which goes through the
    // validating accept.
    ButtonOk->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormAddMouvement::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each change of kind enables or disables the price and updates the quantity tooltip.
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] { TypeChange(); });

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(Labelled(QStringLiteral("No&tes"), MemoNotes), 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(480, 360);
    // Called once so the price edit already matches the initial kind before any change signal
    // fires.
    TypeChange();
}

void TFormAddMouvement::TypeChange()
{
    // Only a purchase has a price.
    const bool purchase = ComboBoxType->currentIndex() == int(TStockType::Achat);
    LabeledEditPrixTotal->setEnabled(purchase);
    SpinEditQuantite->setToolTip(ComboBoxType->currentIndex() == int(TStockType::Correction)
                                     ? QStringLiteral("Nombre de cartouches à ajouter (ou à retirer, négatif)")
                                     : QString());
}

void TFormAddMouvement::LoadValues(const TStockMouvement &m)
{
    m_idx = m.Idx;
    const int at = ComboBoxMunition->findData(m.IdMunition);
    if (at >= 0)
        ComboBoxMunition->setCurrentIndex(at);
    // A stored kind outside the list still selects an item, for example 5 becomes 2 and -1 becomes
    // 0.
    ComboBoxType->setCurrentIndex(std::clamp(m.Type, 0, 2));
    DateEditMouvement->SetDate(m.Date);
    // Clamped to the spin box range, so a stored 1500000 shows as 999999.
    SpinEditQuantite->setValue(int(std::clamp<qint64>(m.Quantite, -999999, 999999)));
    m_loadedPrice = m.PrixTotal;
    // The shown text is kept so ReadValues can tell an untouched price from an edited one.
    m_loadedPriceText = m.PrixTotal ? Format2f(*m.PrixTotal) : QString();
    LabeledEditPrixTotal->setText(m_loadedPriceText);
    // The edit gets LF line breaks; ReadValues turns them back into CRLF for storage.
    MemoNotes->setPlainText(QString(m.Notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TStockMouvement TFormAddMouvement::ReadValues() const
{
    TStockMouvement m;
    m.Idx = m_idx;
    // Gives -1 when nothing is chosen, which Problem rejects because it is not above 0.
    m.IdMunition = ComboBoxMunition->currentIndex() >= 0 ? ComboBoxMunition->currentData().toLongLong() : -1;
    m.Type = ComboBoxType->currentIndex();
    m.Date = DateEditMouvement->Date();
    m.Quantite = SpinEditQuantite->value();
    // Inventory and correction movements get no price, even if the disabled edit still holds text.
    if (m.Type == int(TStockType::Achat)) {
        const QString price = LabeledEditPrixTotal->text().trimmed();
        double value = 0;
        // If the text is unchanged, the full loaded value is kept rather than re-read from its
        // formatted form. Empty or unparsable text leaves no price.
        if (price == m_loadedPriceText)
            m.PrixTotal = m_loadedPrice;
        else if (!price.isEmpty() && TryStrToFloat(price, value))
            m.PrixTotal = value;
    }
    m.Notes = TrimText(MemoNotes->toPlainText()).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return m;
}

QString TFormAddMouvement::Problem() const
{
    // Reads the widgets as they stand, so it checks exactly what OK would store.
    const TStockMouvement m = ReadValues();
    if (m.IdMunition <= 0)
        return QStringLiteral("Choisissez la munition du mouvement.");
    if (!m.Date.isValid())
        return QStringLiteral("La date du mouvement est obligatoire.");
    if (m.Type == int(TStockType::Achat) && m.Quantite <= 0)
        return QStringLiteral("La quantité achetée doit être supérieure à 0.");
    if (m.Type == int(TStockType::Inventaire) && m.Quantite < 0)
        return QStringLiteral("Le nombre compté à l'inventaire ne peut pas être négatif.");
    if (m.Type == int(TStockType::Correction) && m.Quantite == 0)
        return QStringLiteral("Une correction ajoute ou retire au moins une cartouche.");
    if (m.PrixTotal && *m.PrixTotal < 0)
        return QStringLiteral("Le prix total ne peut pas être négatif.");
    return QString();
}

void TFormAddMouvement::accept()
{
    // Both edits are committed first so that Problem sees the final typed date and price.
    DateEditMouvement->EditExit();
    DecimalExit(LabeledEditPrixTotal, TPastedBlanks::Trim);
    const QString problem = Problem();
    if (!problem.isEmpty()) {
        // The dialog stays open with everything typed.
        Prompts().Information(problem);
        return;
    }
    QDialog::accept();
}

void TFormAddMouvement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system keep the current focus; only a show started by the
    // program moves focus to the first widget in layout order.
    if (event->spontaneous())
        return;
    if (QWidget *first = TabOrderFromLayout(this))
        first->setFocus();
}

bool TFormAddMouvement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabeledEditPrixTotal) {
        if (event->type() == QEvent::FocusOut)
            DecimalExit(LabeledEditPrixTotal, TPastedBlanks::Trim);
        else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // When DecimalKeyPress handles a typed character, returning true keeps that key from
            // reaching the edit.
            if (IsTypedCharacter(key) && DecimalKeyPress(LabeledEditPrixTotal, key->text().at(0)))
                return true;
        }
    }
    // All other events and objects get the dialog's default handling.
    return QDialog::eventFilter(watched, event);
}
