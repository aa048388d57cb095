/*
 * Provides the calculator window: a read-only tape, a grid of flat buttons and a close button
 * around a TCalcProcessor that does the arithmetic. Button clicks and key presses both become
 * processor key codes through SendKey, which then redraws the whole tape; a pressed key also holds
 * its button down until release. When a modal dialog blocks it, the window moves under that dialog
 * and goes back to its previous owner when the dialog hides. ShowCalculator creates the window and
 * keeps a caller's open flag in step with the Opened, Closed and destroyed signals.
 */
#include "tools/formcalc.h"

#include "core/numformat.h"
#include "core/prompts.h"
#include "widgets/screenplace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// Caption and tag of each button; the tag selects the key code sent.
struct TButtonDef {
    const char *name;
    const char *caption;
    int tag;
};

// Indexed by a button's tag: tags 0..9 give Key0 + d, and 10..18 give the operator and command
// codes in the order the constructor passes them.
const int kTagCodes[] = {
    96,
    97,
    98,
    99,
    100,
    101,
    102,
    103,
    104,
    105, // digits
    TCalcProcessor::KeyAdd,
    TCalcProcessor::KeySubtract,
    TCalcProcessor::KeyMultiply,
    TCalcProcessor::KeyDivide,
    TCalcProcessor::KeyBack,
    TCalcProcessor::KeyEnter,
    TCalcProcessor::KeyDecimal,
    TCalcProcessor::KeyEscape,
    TCalcProcessor::KeyPercent,
};

} // namespace

TFormCalc::TFormCalc(QWidget *parent) : QWidget(parent), m_processor(DecimalSeparator())
{
    setObjectName(QStringLiteral("FormCalc"));
    setWindowTitle(QStringLiteral("Calculatrice de Tavelrix"));
    // A window of its own even with an owner, above the others, with only the system menu.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window is deleted on close, so each ShowCalculator call builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(483, 429);

    Memo = new QTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setFocusPolicy(Qt::NoFocus);
    QFont tapeFont(QStringLiteral("Courier New"));
    tapeFont.setStyleHint(QFont::TypeWriter);
    tapeFont.setFixedPitch(true);
    tapeFont.setPixelSize(13);
    tapeFont.setBold(true);
    Memo->setFont(tapeFont);

    auto makeButton = [this](const QString &name, const QString &caption, int tag) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(30);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        // m_codes maps each button to its code; clicks, ButtonOfCode and FormKeyUp all read it.
        m_codes[button] = kTagCodes[tag];
        connect(button, &QPushButton::clicked, this, [this, button] { Tous_Speed_Click(button); });
        return button;
    };
    for (int d = 0; d <= 9; ++d)
        SpeedB[d] = makeButton(QStringLiteral("SpeedB%1").arg(d), QString::number(d), d);
    SpeedBPlus = makeButton(QStringLiteral("SpeedBPlus"), QStringLiteral("+"), 10);
    SpeedBMoins = makeButton(QStringLiteral("SpeedBMoins"), QStringLiteral("-"), 11);
    SpeedBMulti = makeButton(QStringLiteral("SpeedBMulti"), QStringLiteral("x"), 12);
    SpeedBDiv = makeButton(QStringLiteral("SpeedBDiv"), QStringLiteral("/"), 13);
    // The "CA" caption sends KeyBack, and "C" below sends KeyEscape, which clears the whole tape.
    SpeedBBack = makeButton(QStringLiteral("SpeedBBack"), QStringLiteral("CA"), 14);
    SpeedBEnter = makeButton(QStringLiteral("SpeedBEnter"), QStringLiteral("="), 15);
    SpeedBVirg = makeButton(QStringLiteral("SpeedBVirg"), QStringLiteral("."), 16);
    SpeedBAc = makeButton(QStringLiteral("SpeedBAc"), QStringLiteral("C"), 17);
    SpeedBPercent = makeButton(QStringLiteral("SpeedBPercent"), QStringLiteral("%"), 18);

    ButtonClose = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setFocusPolicy(Qt::NoFocus);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormCalc::ButtonCloseClick);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40));
    // The filter turns a double click on the image into Image1DblClick.
    Image1->installEventFilter(this);

    auto *keys = new QGridLayout;
    keys->addWidget(SpeedBAc, 0, 0);
    keys->addWidget(SpeedBBack, 0, 1);
    keys->addWidget(SpeedBPercent, 0, 2);
    keys->addWidget(SpeedBDiv, 0, 3);
    keys->addWidget(SpeedB[7], 1, 0);
    keys->addWidget(SpeedB[8], 1, 1);
    keys->addWidget(SpeedB[9], 1, 2);
    keys->addWidget(SpeedBMulti, 1, 3);
    keys->addWidget(SpeedB[4], 2, 0);
    keys->addWidget(SpeedB[5], 2, 1);
    keys->addWidget(SpeedB[6], 2, 2);
    keys->addWidget(SpeedBMoins, 2, 3);
    keys->addWidget(SpeedB[1], 3, 0);
    keys->addWidget(SpeedB[2], 3, 1);
    keys->addWidget(SpeedB[3], 3, 2);
    keys->addWidget(SpeedBPlus, 3, 3);
    keys->addWidget(SpeedB[0], 4, 0);
    keys->addWidget(SpeedBVirg, 4, 1);
    // "=" spans the last two columns of the bottom row.
    keys->addWidget(SpeedBEnter, 4, 2, 1, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Image1);
    bottom->addStretch();
    bottom->addWidget(ButtonClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(keys);
    layout->addLayout(bottom);

    // After the division message, buttons held down by a key are released.
    m_processor.OnReleaseButtons = [this] { FormKeyUp(); };
    FormCreate();
}

void TFormCalc::FormCreate()
{
    m_processor.Clear();
    ShowTape();
}

bool TFormCalc::event(QEvent *event)
{
    // Qt blocks every window outside the modal one's family, so the calculator joins it. Later:
    // the blocking is said while Qt walks its windows, which a move would change.
    if (event->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &TFormCalc::FollowModalWindow, Qt::QueuedConnection);
    return QWidget::event(event);
}

void TFormCalc::FollowModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Nothing to do when the modal window has gone or the calculator is hidden.
    if (!modal || !isVisible())
        return;
    // Walks the parent chain; if the modal window is already an ancestor, the calculator is not
    // blocked by it.
    for (QWidget *w = this; w; w = w->parentWidget())
        if (w == modal)
            return; // one of its windows already
    // The current owner is stacked so that eventFilter can hand the window back when the dialog
    // hides.
    m_owners << parentWidget();
    MoveTo(modal);
    // Back before the dialog goes: a dialog's windows are deleted with it.
    modal->installEventFilter(this);
}

void TFormCalc::MoveTo(QWidget *owner)
{
    const QPoint at = pos();
    // Passing the current flags keeps it a separate window; Qt hides a widget on setParent, hence
    // the saved position and the move and show after it.
    setParent(owner, windowFlags()); // hides it
    move(at);
    show();
}

void TFormCalc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, so Opened fires only for the program's show
    // calls, MoveTo's included.
    if (!event->spontaneous())
        emit Opened();
}

void TFormCalc::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Closed is emitted only when the close was accepted.
    if (event->isAccepted())
        emit Closed();
}

void TFormCalc::ShowTape()
{
    Memo->setPlainText(m_processor.Text());
    QTextOption option = Memo->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    Memo->document()->setDefaultTextOption(option);
    // Scrolling to the end keeps the newest tape line in view.
    Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
}

void TFormCalc::SendKey(int code)
{
    m_processor.Key(code);
    ShowTape();
}

void TFormCalc::Tous_Speed_Click(QPushButton *button)
{
    const auto it = m_codes.find(button);
    if (it != m_codes.end())
        SendKey(it->second);
}

QPushButton *TFormCalc::ButtonOfCode(int code) const
{
    // Linear search over the buttons; codes are distinct, so at most one button matches.
    for (const auto &[button, buttonCode] : m_codes)
        if (buttonCode == code)
            return button;
    return nullptr;
}

void TFormCalc::FormKeyDown(int key)
{
    // Translating first lets main-keyboard keys find their button too: top-row 7 (55) becomes 103,
    // the code of button 7.
    const int code = TCalcProcessor::TranslateKey(key);
    if (QPushButton *button = ButtonOfCode(code))
        button->setDown(true);
    SendKey(code);
}

void TFormCalc::FormKeyUp()
{
    for (const auto &entry : m_codes)
        entry.first->setDown(false);
}

void TFormCalc::ButtonCloseClick()
{
    close();
}

void TFormCalc::Image1DblClick()
{
    Prompts().Information(QStringLiteral("Calculatrice de Tavelrix"));
}

int TFormCalc::KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Plus:
        return TCalcProcessor::KeyAdd;
    case Qt::Key_Minus:
        return TCalcProcessor::KeySubtract;
    case Qt::Key_Asterisk:
        return TCalcProcessor::KeyMultiply;
    case Qt::Key_Slash:
        return TCalcProcessor::KeyDivide;
    case Qt::Key_Period:
        return TCalcProcessor::KeyDecimal;
    case Qt::Key_Comma:
        // A main-keyboard comma gives 188, which TranslateKey turns into KeyDecimal.
        return keypad ? int(TCalcProcessor::KeyDecimal) : 188;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_C:
        return 67;
    case Qt::Key_Percent:
        return TCalcProcessor::KeyPercent;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TCalcProcessor::KeyEnter;
    case Qt::Key_Backspace:
        return TCalcProcessor::KeyBack;
    case Qt::Key_Escape:
        return TCalcProcessor::KeyEscape;
    default:
        // 0 marks a key the calculator does not use; keyPressEvent hands such keys to QWidget.
        return 0;
    }
}

void TFormCalc::CopyLastResult()
{
    const QString result = m_processor.LastResult();
    // With no result on the tape the clipboard is left untouched.
    if (!result.isEmpty())
        QGuiApplication::clipboard()->setText(result);
}

void TFormCalc::keyPressEvent(QKeyEvent *event)
{
    // Before the key codes: Ctrl+C would otherwise read as the letter C, which clears the tape.
    if (event->matches(QKeySequence::Copy)) {
        CopyLastResult();
        event->accept();
        return;
    }
    const int code = KeyCodeOf(event->key(), event->modifiers());
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    FormKeyDown(code);
    event->accept();
}

void TFormCalc::keyReleaseEvent(QKeyEvent *event)
{
    // Any key release lets every button go, not only the one that was pressed.
    FormKeyUp();
    QWidget::keyReleaseEvent(event);
}

bool TFormCalc::eventFilter(QObject *watched, QEvent *event)
{
    // Only a program-driven hide of the current owner counts, and only after FollowModalWindow
    // stacked an earlier owner.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parentWidget() && !m_owners.isEmpty()) {
        watched->removeEventFilter(this);
        // An owner gone meanwhile hands it to the one before.
        QPointer<QWidget> back;
        // Owners destroyed meanwhile read as null and are skipped; if none is left, back stays
        // null and MoveTo leaves the window without a parent.
        while (!back && !m_owners.isEmpty())
            back = m_owners.takeLast();
        MoveTo(back);
        // False lets the dialog still handle its own hide.
        return false;
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        // The double click is consumed here.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TFormCalc *ShowCalculator(QWidget *owner, bool &calculatorOpen, QObject *flagOwner)
{
    // While the flag says a calculator is open, no second one is made and the caller gets nullptr.
    if (calculatorOpen)
        return nullptr;
    auto *form = new TFormCalc(owner);
    // The flag's owner is the context: a flag of a destroyed owner is never written.
    QObject *context = flagOwner ? flagOwner : owner ? static_cast<QObject *>(owner) : form;
    QObject::connect(form, &TFormCalc::Opened, context, [&calculatorOpen] { calculatorOpen = true; });
    // Shared by the Closed and destroyed handlers, so destruction knows whether a close already
    // cleared the flag.
    auto closed = std::make_shared<bool>(false);
    QObject::connect(form, &TFormCalc::Closed, context, [&calculatorOpen, closed] {
        calculatorOpen = false;
        *closed = true;
    });
    // Deleted with its owner without being closed: the flag must not stay set. A closed one is
    // deleted later, perhaps after the next calculator has set the flag again: leave it then.
    if (context != form)
        QObject::connect(form, &QObject::destroyed, context, [&calculatorOpen, closed] {
            if (!*closed)
                calculatorOpen = false;
        });
    // A window of a dialog would outlive the dialog's exec() until the dialog is freed.
    if (auto *dialog = qobject_cast<QDialog *>(owner))
        QObject::connect(dialog, &QDialog::finished, form, &QWidget::close);
    // Centred before the first show, so Opened is emitted with the window already placed.
    CentreOnScreen(form);
    form->show();
    return form;
}
