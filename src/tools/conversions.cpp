/*
 * Converts values between the units of five categories by going through each category's base unit:
 * ToBase takes the source unit to the base, FromBase takes the base to the target, and Convert
 * chains the two. kCategories gives the list items, unit names and default selections in TCategory
 * order, and the factor arrays follow the same unit positions. The other functions read, write and
 * filter the text of the value edits with the locale's decimal separator.
 */
#include "tools/conversions.h"

#include "core/numformat.h"

#include <array>

namespace Conversions {

namespace {

struct TCategoryDef {
    const char16_t *Item;
    // Room for eight names; UnitCount says how many are used, and Units and ValidUnit never look
    // beyond it.
    std::array<const char16_t *, 8> Units;
    int UnitCount;
    // Default unit indices for the left and right lists, returned by DefaultLeft and DefaultRight.
    int Left, Right;
};

const TCategoryDef kCategories[kCategoryCount] = {
    {u"\U0001F4CF Longueur", {u"mm", u"cm", u"m", u"km", u"pouces", u"pieds", u"yards", u"miles"}, 8, 0, 4},
    {u"\u26A1  Vitesse", {u"m/s", u"km/h", u"fps", u"mph"}, 4, 1, 0},
    {u"\u2696\uFE0F  Masse", {u"gramme", u"kg", u"grains", u"oz", u"lb"}, 5, 0, 2},
    {u"\U0001F321\uFE0F  Temp\u00E9rature", {u"\u00B0C", u"\u00B0F", u"K"}, 3, 0, 1},
    {u"\U0001F52D  Mesure Angulaire", {u"MOA", u"MRAD", u"degr\u00E9s"}, 3, 0, 1},
};

// Size of one unit in the base unit, for the categories that only scale.
constexpr double kLength[] = {0.001, 0.01, 1.0, 1000.0, 0.0254, 0.3048, 0.9144, 1609.344};
// Index 1 (km/h) is never read: ToBase and FromBase divide or multiply by 3.6 instead.
constexpr double kSpeed[] = {1.0, 1.0 / 3.6, 0.3048, 0.44704};
constexpr double kMass[] = {1.0, 1000.0, 0.06479891, 28.349523125, 453.59237};
// Degrees in one milliradian, 180 / pi / 1000.
constexpr double kMradInDegrees = 0.0572957795131;

bool ValidCategory(int category)
{
    return category >= 0 && category < kCategoryCount;
}

bool ValidUnit(int category, int unit)
{
    // Every array lookup below relies on this check, so a bad index never reads past a table.
    return ValidCategory(category) && unit >= 0 && unit < kCategories[category].UnitCount;
}

} // namespace

QStringList CategoryItems()
{
    QStringList items;
    for (const TCategoryDef &c : kCategories)
        items << QString::fromUtf16(c.Item);
    return items;
}

QStringList Units(int category)
{
    QStringList units;
    if (!ValidCategory(category))
        return units;
    const TCategoryDef &c = kCategories[category];
    for (int i = 0; i < c.UnitCount; ++i)
        units << QString::fromUtf16(c.Units[i]);
    return units;
}

int DefaultLeft(int category)
{
    return ValidCategory(category) ? kCategories[category].Left : -1;
}

int DefaultRight(int category)
{
    return ValidCategory(category) ? kCategories[category].Right : -1;
}

// The factors are applied as the table of units states them (÷ 1000 for mm, ÷ 3.6 for km/h, ...)
// so that results match to the last digit, not through a precomputed reciprocal.
double ToBase(int category, int unit, double value)
{
    // Invalid input is returned as given. Example: 5 km is 5 * 1000 = 5000 m.
    if (!ValidUnit(category, unit))
        return value;
    switch (category) {
    case Longueur:
        switch (unit) {
        case 0:
            return value / 1000;
        case 1:
            return value / 100;
        default:
            return value * kLength[unit];
        }
    case Vitesse:
        return unit == 1 ? value / 3.6 : value * kSpeed[unit];
    case Masse:
        return value * kMass[unit];
    case Temperature:
        switch (unit) {
        case 1:
            // Fahrenheit to Celsius: 212 gives (212 - 32) / 1.8 = 100.
            return (value - 32) / 1.8;
        case 2:
            return value - 273.15;
        default:
            return value;
        }
    case Angle:
        switch (unit) {
        case 0:
            // Sixty MOA per degree: 30 MOA gives 0.5 degree.
            return value / 60;
        case 1:
            return value * kMradInDegrees;
        default:
            return value;
        }
    }
    return value;
}

double FromBase(int category, int unit, double base, double typed)
{
    // For an invalid target the value as typed comes back, so Convert then shows the input
    // unchanged.
    if (!ValidUnit(category, unit))
        return typed;
    switch (category) {
    case Longueur:
        switch (unit) {
        case 0:
            return base * 1000;
        case 1:
            return base * 100;
        default:
            return base / kLength[unit];
        }
    case Vitesse:
        return unit == 1 ? base * 3.6 : base / kSpeed[unit];
    case Masse:
        return base / kMass[unit];
    case Temperature:
        switch (unit) {
        case 1:
            return base * 1.8 + 32;
        case 2:
            return base + 273.15;
        default:
            return base;
        }
    case Angle:
        switch (unit) {
        case 0:
            return base * 60;
        case 1:
            return base / kMradInDegrees;
        default:
            return base;
        }
    }
    return typed;
}

double Convert(int category, int from, int to, double value)
{
    // Example: 100 yards is 100 * 0.9144 = 91.44 m, then 91.44 / 1000 = 0.09144 km.
    return FromBase(category, to, ToBase(category, from, value), value);
}

bool ReadValue(const QString &text, double &value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Both '.' and ',' become the locale's separator, so either key reads the same way on any
    // locale.
    if (DecimalSeparator() == QLatin1Char(','))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return TryStrToFloat(t, value);
}

QString WriteValue(double value)
{
    return FormatFloat(QStringLiteral("0.####"), value);
}

bool KeepOnExit(const QString &text)
{
    double unused = 0;
    // Empty text is kept; unlike ReadValue, nothing is trimmed or swapped, so the other separator
    // fails here.
    return text.isEmpty() || TryStrToFloat(text, unused);
}

QChar FilterKey(QChar key, const QString &text, int caret, QChar separator)
{
    // A minus is kept only at caret 0 and only when the text has none yet.
    if (key == QLatin1Char('-'))
        return caret == 0 && !text.contains(QLatin1Char('-')) ? key : QChar();
    if (key == QLatin1Char('.') || key == QLatin1Char(',') || key == separator)
        return text.contains(separator) ? QChar() : separator;
    // Backspace passes so deleting still works; any other character is dropped.
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('\b'))
        return key;
    return QChar();
}

} // namespace Conversions
