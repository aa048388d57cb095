/*
 * Turns doubles into text with the locale's decimal separator, and reads such text back.
 * FormatFloat splits a pattern into required ('0') and optional ('#') decimals. RoundDecimal then
 * rounds the value's decimal digits as a string, FormatFloat trims the optional zeros, and
 * Assemble adds the sign and the separator. Format2f is the "0.00" case, while FormatGeneral
 * relies on Qt's 'g' form instead. The readers accept only ASCII digits, and each Def variant
 * returns its fallback whenever the matching Try function returns false.
 */
#include "core/numformat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Decimal digits of |value| rounded half away from zero to `decimals` places, as an integer
// part and a fraction part of exactly `decimals` digits. Rounding works on the value's
// 15-significant-digit decimal form, so 2.675 rounds to 2.68 and 8.325 to 8.33 as a user expects
// (a 16th digit would expose the binary error: 8.325 is stored as 8.32499999999999996).
void RoundDecimal(double value, int decimals, QString &whole, QString &fraction)
{
    // "%.14e" gives one digit before the point and fourteen after, the fifteen significant digits
    // the rounding works on; the sign is dropped here and restored by Assemble.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    QString mantissa;
    int exponent = 0;
    {
        const QString s = QString::fromLatin1(buf);
        const int e = s.indexOf(QLatin1Char('e'));
        mantissa = s.left(e);
        mantissa.remove(QLatin1Char('.'));
        exponent = s.mid(e + 1).toInt();
    }
    // Digits with the decimal point after position (exponent + 1).
    int pointPos = exponent + 1;
    QString digits = mantissa;
    // A value below 1 gets leading zeros so a digit sits before the point: 0.05 is 5.0e-02, so
    // pointPos is -1, and two zeros give "00500..." with the point after the first digit.
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, QLatin1Char('0')) + digits;
        pointPos = 1;
    }
    // Pads so that the digit deciding the rounding exists even when the decimals or a large
    // exponent reach past the fifteen digits.
    while (digits.size() < pointPos + decimals + 1)
        digits += QLatin1Char('0');
    QString kept = digits.left(pointPos + decimals);
    const bool roundUp = digits.at(pointPos + decimals) >= QLatin1Char('5');
    // The carry walks left over nines; when every kept digit was a nine, a 1 goes in front and the
    // whole part grows: 9.996 to two places keeps "999", which becomes "1000", giving whole "10"
    // and fraction "00".
    if (roundUp) {
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    whole = kept.left(pointPos);
    fraction = kept.mid(pointPos);
    // Removes the zeros the padding put in front, keeping one so the whole part is never empty.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
}

bool AllZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

QString Assemble(bool negative, QString whole, QString fraction)
{
    QString out;
    // A negative value that rounds to zero prints no minus: -0.001 with "0.00" gives "0.00".
    if (negative && !(AllZero(whole) && AllZero(fraction)))
        out += QLatin1Char('-');
    out += whole;
    if (!fraction.isEmpty())
        out += DecimalSeparator() + fraction;
    return out;
}

} // namespace

QChar DecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QString FormatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString wholePart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Only the counts of '0' and '#' after the point matter, not their order; the whole part only
    // says whether a zero must be shown.
    const int required = static_cast<int>(fracPart.count(QLatin1Char('0')));
    const int optional = static_cast<int>(fracPart.count(QLatin1Char('#')));
    const bool wholeRequired = wholePart.contains(QLatin1Char('0'));

    QString whole, fraction;
    RoundDecimal(value, required + optional, whole, fraction);
    // Drop optional trailing zeros.
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const bool negative = value < 0;
    // Without a required whole digit, a zero whole part disappears: 0.5 with "#.##" gives the
    // separator followed by "5".
    if (!wholeRequired && AllZero(whole)) {
        if (fraction.isEmpty())
            return QString(); // "#" and "#.##" print nothing for zero
        whole.clear();
    }
    return Assemble(negative, whole, fraction);
}

QString Format2f(double value)
{
    return FormatFloat(QStringLiteral("0.00"), value);
}

QString FormatGeneral(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Zero, negative zero included, prints as "0".
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), DecimalSeparator());
    // Qt's 1e+20 becomes 1E20 and 1e-05 becomes 1E-05.
    s.replace(QLatin1String("e+"), QLatin1String("E"));
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

bool TryStrToFloat(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar sep = DecimalSeparator();
    QByteArray c;
    c.reserve(t.size());
    int i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        c += static_cast<char>(t[i++].unicode());
    int digits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        c += static_cast<char>(t[i++].unicode()), ++digits;
    if (i < t.size() && t[i] == sep) {
        c += '.';
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            c += static_cast<char>(t[i++].unicode()), ++digits;
    }
    // At least one digit is needed before or after the separator: "5," and ",5" pass, while a lone
    // sign or separator does not.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            c += static_cast<char>(t[i++].unicode()), ++expDigits;
        if (expDigits == 0)
            return false;
    }
    // Anything left after the number, such as a thousands separator, refuses the whole text.
    if (i != t.size())
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    // An exponent too large gives no finite value and is refused rather than stored.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString &text, double def)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToInt(const QString &text, qint32 &value)
{
    int i = 0;
    // Only spaces are skipped, not tabs, and nothing may follow the digits.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i >= text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        v = v * 10 + (ch.unicode() - '0');
        // Accumulating in 64 bits and stopping one past the qint32 maximum bounds v yet lets
        // "-2147483648" through; "2147483648" is refused below, once the sign is known.
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(v);
    return true;
}

qint32 StrToIntDef(const QString &text, qint32 def)
{
    qint32 v = 0;
    return TryStrToInt(text, v) ? v : def;
}
