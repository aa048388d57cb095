/*
 * Key rules and exit checks for number and date line edits, each refusal shown through one hint
 * label per window. A key-press function returns true when it has dealt with the key itself, by
 * inserting or by refusing it, so the caller's event filter swallows it; false lets the line edit
 * insert it. The exit functions rewrite or clear the text when the user leaves the field. HintOf
 * creates the hint once per window; after that it is reused, placed again and hidden by its own
 * single-shot timer.
 */
#include "widgets/editrules.h"

#include "core/numformat.h"
#include "core/textutil.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace {
bool IsDigit(QChar c)
{
    // Only ASCII digits; QChar::isDigit would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void SetTextIfChanged(QLineEdit *edit, const QString &text)
{
    // Setting the same text would still reset the cursor and the undo history.
    if (text != edit->text())
        edit->setText(text);
}

// How long a hint stays up, in milliseconds; each refusal starts the count again.
constexpr int kHintMs = 3000;

// A tool-tip window that the next key does not close, as QToolTip would on the key's release.
QLabel *HintOf(QWidget *window)
{
    const QString name = QStringLiteral("RefusedKeyHint");
    // Found by object name among the window's direct children, so a window has at most one hint.
    if (auto *hint = window->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly))
        return hint;
    auto *hint = new QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint);
    hint->setObjectName(name);
    // Showing the hint does not activate it, so the field being typed in keeps focus.
    hint->setAttribute(Qt::WA_ShowWithoutActivating);
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint->setMargin(3);
    // A child of the hint, deleted with it, and found again by findChild in ShowRefusedKeyHint.
    auto *timer = new QTimer(hint);
    timer->setObjectName(QStringLiteral("RefusedKeyHintTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, hint, &QWidget::hide);
    return hint;
}
} // namespace

void ShowRefusedKeyHint(QLineEdit *edit, TNumberKind kind)
{
    if (!edit || !edit->window())
        return;
    QLabel *hint = HintOf(edit->window());
    switch (kind) {
    case TNumberKind::Integer:
        hint->setText(QStringLiteral("Nombre entier attendu"));
        break;
    case TNumberKind::Decimal:
        hint->setText(QStringLiteral("Nombre décimal attendu"));
        break;
    case TNumberKind::SignedDecimal:
        hint->setText(QStringLiteral("Nombre décimal attendu, le signe «\u00a0-\u00a0» devant"));
        break;
    case TNumberKind::Date:
        hint->setText(QStringLiteral("Date attendue sous la forme jj/mm/aaaa"));
        break;
    }
    // Sized to the new text before its height and width are used to place it.
    hint->adjustSize();
    // Under the field; above it when the screen ends first.
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height() + 2));
    if (const QScreen *screen = edit->screen()) {
        const QRect room = screen->availableGeometry();
        // When the hint would pass the bottom of the screen, it goes above the field with the same
        // 2-pixel gap.
        if (at.y() + hint->height() > room.bottom())
            at.setY(edit->mapToGlobal(QPoint(0, 0)).y() - hint->height() - 2);
        // std::clamp needs its low bound not above its high bound; std::max keeps it so when the
        // hint is wider than the screen, and the hint then starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - hint->width())));
    }
    hint->move(at);
    hint->show();
    // Restarted on each refusal, so quick refusals keep one hint up.
    hint->findChild<QTimer *>()->start(kHintMs);
}

bool IsTypedCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    // One printable character: codes below 32 and DEL are control characters, and Ctrl or Meta
    // combinations are shortcuts, not typing.
    return text.size() == 1 && text[0].unicode() >= 32 && text[0] != QChar(0x7F) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool IntegerKeyRefused(QChar typed)
{
    return !IsDigit(typed);
}

bool DateKeyRefused(QChar typed)
{
    // Digits and the separators /, ., - and space pass; anything else is refused.
    return !IsDigit(typed) && typed != QLatin1Char('/') && typed != QLatin1Char('.') && typed != QLatin1Char('-') &&
           typed != QLatin1Char(' ');
}

bool IntegerKeyPress(QLineEdit *edit, QChar typed)
{
    if (!IntegerKeyRefused(typed))
        return false;
    ShowRefusedKeyHint(edit, TNumberKind::Integer);
    return true;
}

bool DecimalKeyPress(QLineEdit *edit, QChar typed)
{
    const QChar separator = DecimalSeparator();
    // Either '.' or ',' inserts the locale's separator, once only; a second one is refused. True
    // in both cases, since the insertion is made here.
    if (typed == QLatin1Char('.') || typed == QLatin1Char(',')) {
        if (!edit->text().contains(separator))
            edit->insert(QString(separator));
        else
            ShowRefusedKeyHint(edit, TNumberKind::Decimal);
        return true;
    }
    if (IsDigit(typed) || typed == separator)
        return false;
    ShowRefusedKeyHint(edit, TNumberKind::Decimal);
    return true;
}

bool SignedDecimalKeyPress(QLineEdit *edit, QChar typed)
{
    const QString text = edit->text();
    // Where the character goes, and whether the sign already there is about to be replaced.
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // For example, in "-12" with "-1" selected, typing '-' gives at 0 and signKept false, so the
    // sign is accepted; typing '5' with the cursor at 0 and nothing selected is refused, since no
    // digit can go before the sign.
    const bool signReplaced = edit->hasSelectedText() && at == 0;
    const bool signKept = text.startsWith(QLatin1Char('-')) && !signReplaced;
    if (typed == QLatin1Char('-') || (at == 0 && signKept)) {
        // A sign is accepted only at position 0 when no sign stays there: in "12" with the cursor
        // at 0 it is accepted, with the cursor at 1 it is refused.
        if (typed == QLatin1Char('-') && at == 0 && !signKept)
            return false;
        ShowRefusedKeyHint(edit, TNumberKind::SignedDecimal);
        return true;
    }
    return DecimalKeyPress(edit, typed);
}

void UppercaseFirstLetterExit(QLineEdit *edit)
{
    if (edit)
        SetTextIfChanged(edit, UppercaseFirstLetter(edit->text()));
}

void IntegerExit(QLineEdit *edit)
{
    if (!edit)
        return;
    const QString text = TrimText(edit->text());
    qint32 unused = 0;
    // Empty or unreadable text is cleared; readable text is written back trimmed.
    if (text.isEmpty() || !TryStrToInt(text, unused))
        edit->clear();
    else
        SetTextIfChanged(edit, text);
}

void DecimalExit(QLineEdit *edit, TPastedBlanks blanks)
{
    if (!edit)
        return;
    const QString text = TrimText(edit->text());
    double unused = 0;
    // With Keep, readable text is left exactly as it is, blanks included, and empty text is left
    // untouched; only unreadable text is cleared.
    if (blanks == TPastedBlanks::Keep) {
        if (!text.isEmpty() && !TryStrToFloat(text, unused))
            edit->clear();
    } else if (text.isEmpty() || !TryStrToFloat(text, unused)) {
        edit->clear();
    } else {
        SetTextIfChanged(edit, text);
    }
}
