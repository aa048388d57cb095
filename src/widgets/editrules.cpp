#include "widgets/editrules.h"

#include "core/numformat.h"
#include "core/textutil.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void SetTextIfChanged(QLineEdit *edit, const QString &text)
{
    if (text != edit->text())
        edit->setText(text);
}
} // namespace

bool IsTypedCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    return text.size() == 1 && text[0].unicode() >= 32 && text[0] != QChar(0x7F) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool IntegerKeyRefused(QChar typed)
{
    return !IsDigit(typed);
}

bool DecimalKeyPress(QLineEdit *edit, QChar typed)
{
    const QChar separator = DecimalSeparator();
    if (typed == QLatin1Char('.') || typed == QLatin1Char(',')) {
        if (!edit->text().contains(separator))
            edit->insert(QString(separator));
        return true;
    }
    return !IsDigit(typed) && typed != separator;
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
    if (blanks == TPastedBlanks::Keep) {
        if (!text.isEmpty() && !TryStrToFloat(text, unused))
            edit->clear();
    } else if (text.isEmpty() || !TryStrToFloat(text, unused)) {
        edit->clear();
    } else {
        SetTextIfChanged(edit, text);
    }
}
