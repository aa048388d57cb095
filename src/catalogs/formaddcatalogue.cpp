/*
 * Base of the catalogue edit dialogs. The constructor builds the photo row, the optional converter
 * button and OK/Cancel, and a subclass then adds its fields into Body(). NewEdit records each
 * edit's rule bits in m_rules and makes the dialog its event filter. eventFilter runs the exit
 * rules on focus loss and the key rules on typed characters, and accept reruns the focused edit's
 * exit rule before checking the required controls. The first application show makes OK the default
 * button and focuses the first control in layout order.
 */
#include "catalogs/formaddcatalogue.h"

#include "core/clock.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "tools/formconvertisseur.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/photolink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFormAddCatalogue::TFormAddCatalogue(const TOptions &options, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(options.Name));

    m_body = new QVBoxLayout;
    m_body->setSpacing(4);

    const TPhotoLink photoLink = MakePhotoLink(this);
    LabeledEditDirPhotos = photoLink.Name;
    ButtonRechercherPhoto = photoLink.Choose;
    ButtonSupprimerPhotos = photoLink.Unlink;
    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *photoRow = new QHBoxLayout;
    photoRow->addWidget(ButtonRechercherPhoto);
    photoRow->addWidget(ButtonSupprimerPhotos);
    photoRow->addStretch();
    // Without the Converter option ButtonConvertisseur stays null, so code using it must check for
    // that.
    if (options.Converter) {
        ButtonConvertisseur = new QPushButton(QStringLiteral("&Convertisseur"), this);
        ButtonConvertisseur->setObjectName(QStringLiteral("ButtonConvertisseur"));
        ButtonConvertisseur->setToolTip(QStringLiteral("Afficher le convertisseur de mesures"));
        photoRow->addWidget(ButtonConvertisseur);
        connect(ButtonConvertisseur, &QPushButton::clicked, this, [this] { ButtonConvertisseurClick(); });
    }
    auto *photo = Labelled(QStringLiteral("Photographie associée"), LabeledEditDirPhotos);
    photo->addLayout(photoRow);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QHBoxLayout;
    if (options.RequiredNote) {
        LabelObligatoire = new QLabel(QStringLiteral("Seules les zones (*) sont obligatoires"), this);
        LabelObligatoire->setObjectName(QStringLiteral("LabelObligatoire"));
        buttons->addWidget(LabelObligatoire);
    }
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    // Enter confirms from anywhere; only OK is a default button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Buttons a subclass creates after this constructor escape the loop above, so they must turn
    // auto-default off themselves, as the document dialog's five-year button does.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body, 1);
    layout->addLayout(photo);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The size is fixed, so Body() gets only the height left after the photo row, the line and the
    // buttons.
    setFixedSize(options.ClientSize);

    connect(ButtonRechercherPhoto, &QPushButton::clicked, this, [this] { ButtonRechercherPhotoClick(); });
    connect(ButtonSupprimerPhotos, &QPushButton::clicked, this, [this] { ButtonSupprimerPhotosClick(); });
    connect(ButtonOk, &QPushButton::clicked, this, &TFormAddCatalogue::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAddCatalogue::reject);
}

// With rules 0 the edit gets no entry in m_rules and no filter, so it takes neither key nor exit
// rules.
QLineEdit *TFormAddCatalogue::NewEdit(const char *name, int maxLength, int rules)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    if (rules) {
        m_rules.insert(edit, rules);
        edit->installEventFilter(this);
    }
    if (rules & Capitals) {
        // Typed text shows in capitals, as the edit's character case says; stored text loaded
        // into the edit is shown as it is.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                // setText moves the cursor to the end, so the position is saved and restored to
                // keep typing in place mid-text.
                const int pos = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(pos);
            }
        });
    }
    return edit;
}

QComboBox *TFormAddCatalogue::NewList(const char *name, const QStringList &items, int visibleItems)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    // The list is not editable, so currentText is always one of the items, or empty when nothing
    // is selected.
    combo->setEditable(false);
    combo->addItems(items);
    combo->setMaxVisibleItems(visibleItems);
    return combo;
}

void TFormAddCatalogue::SelectTextQuietly(QComboBox *combo, const QString &text)
{
    // When no item matches, findText gives -1, which clears the selection. The blocker silences
    // the combo's signals until it goes out of scope.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QPlainTextEdit *TFormAddCatalogue::NewMemo()
{
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("MemoNotes"));
    // Tab moves to the next control instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

QCheckBox *TFormAddCatalogue::NewCheck(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TDateEdit *TFormAddCatalogue::NewDate(const char *name)
{
    auto *edit = new TDateEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QString TFormAddCatalogue::DecimalText(double value, const char *pattern)
{
    // Zero and negative numbers both give an empty text; for example, 0 shows as an empty edit.
    if (value <= 0)
        return QString();
    return pattern ? FormatFloat(QString::fromLatin1(pattern), value) : FormatGeneral(value);
}

// A non-empty edit always wins. Only an emptied edit falls back to the stored date or to today.
QDate TFormAddCatalogue::DateOrDefault(const TDateEdit *edit, bool useStored, const QDate &stored)
{
    if (!edit->IsEmpty())
        return edit->Date();
    return useStored ? stored : Clock::Today();
}

void TFormAddCatalogue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only application-driven shows rerun FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TFormAddCatalogue::FormShow()
{
    ButtonOk->setDefault(true);
    // The base makes the photo row and buttons before the subclass makes its fields.
    if (QWidget *first = TabOrderFromLayout(this))
        first->setFocus();
}

void TFormAddCatalogue::LabeledEditUppercaseOneExit(QLineEdit *edit)
{
    UppercaseFirstLetterExit(edit);
}

void TFormAddCatalogue::LabeledEditFloatExit(QLineEdit *edit)
{
    DecimalExit(edit, TPastedBlanks::Keep);
}

void TFormAddCatalogue::LabeledEditIntegerExit(QLineEdit *edit)
{
    IntegerExit(edit);
}

bool TFormAddCatalogue::LabeledEditFloatKeyPress(QLineEdit *edit, const QString &typed)
{
    // The caller must pass a non-empty text; eventFilter calls this only for keys that
    // IsTypedCharacter accepts.
    return DecimalKeyPress(edit, typed.at(0));
}

bool TFormAddCatalogue::LabeledEditIntegerKeyPress(QLineEdit *edit, const QString &typed)
{
    return IntegerKeyPress(edit, typed.at(0));
}

void TFormAddCatalogue::ButtonRechercherPhotoClick()
{
    ChoosePhotoInto(LabeledEditDirPhotos, m_photoFolder);
}

void TFormAddCatalogue::ButtonSupprimerPhotosClick()
{
    UnlinkPhoto(LabeledEditDirPhotos);
}

void TFormAddCatalogue::ButtonConvertisseurClick()
{
    TFormConvertisseur converter(this);
    converter.exec();
}

// Objects never registered by NewEdit give 0, which means no rules.
int TFormAddCatalogue::RulesOf(const QObject *o) const
{
    return m_rules.value(o, 0);
}

// Exit rules apply in a fixed order: first letter, then decimal, then integer. An edit with only
// Capitals does nothing here.
void TFormAddCatalogue::RunExitRule(QLineEdit *edit)
{
    const int rules = RulesOf(edit);
    if (rules & FirstLetter)
        LabeledEditUppercaseOneExit(edit);
    if (rules & Decimal)
        LabeledEditFloatExit(edit);
    if (rules & Integer)
        LabeledEditIntegerExit(edit);
}

void TFormAddCatalogue::accept()
{
    // Enter confirms without leaving the edit: run its exit rule so that what is read back is
    // what leaving it would have left.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
        RunExitRule(edit);
    // When a required control is empty, the dialog stays open without accepting.
    if (RefuseMissingField(FirstMissingField(), m_requiredMessage))
        return;
    QDialog::accept();
}

// Each call replaces the previous list and message.
void TFormAddCatalogue::SetRequired(const QList<QWidget *> &controls, const QString &message)
{
    m_required = controls;
    m_requiredMessage = message;
}

// A required widget that is neither a line edit nor a combo box reads as empty text, so it is
// always reported missing.
QWidget *TFormAddCatalogue::FirstMissingField() const
{
    for (QWidget *w : m_required) {
        const auto *edit = qobject_cast<const QLineEdit *>(w);
        const auto *list = qobject_cast<const QComboBox *>(w);
        const QString text = edit ? edit->text() : list ? list->currentText() : QString();
        if (TrimText(text).isEmpty())
            return w;
    }
    return nullptr;
}

// Focus loss runs the exit rules of any registered edit. Key presses are filtered only for decimal
// and integer edits, and Decimal wins when both bits are set. Returning true drops the key, while
// non-character keys such as arrows pass through.
bool TFormAddCatalogue::eventFilter(QObject *watched, QEvent *event)
{
    const int rules = RulesOf(watched);
    if (rules && event->type() == QEvent::FocusOut) {
        // Only NewEdit registers objects, and each one is a QLineEdit, so the cast holds.
        RunExitRule(static_cast<QLineEdit *>(watched));
    } else if (rules & (Decimal | Integer) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool typed = IsTypedCharacter(key);
        if (typed) {
            auto *edit = static_cast<QLineEdit *>(watched);
            return (rules & Decimal) ? LabeledEditFloatKeyPress(edit, text) : LabeledEditIntegerKeyPress(edit, text);
        }
    }
    return QDialog::eventFilter(watched, event);
}
