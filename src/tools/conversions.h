#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Arithmetic of the unit converter, free of widgets: categories, units, conversion through each
// category's base unit, and the reading, writing and key rules of its two value edits.

namespace Conversions {

enum TCategory { Longueur = 0, Vitesse, Masse, Temperature, Angle };
constexpr int kCategoryCount = 5;

// Items of the category list, in order, each with its pictograph.
QStringList CategoryItems();
// Unit names of a category (empty for an unknown category).
QStringList Units(int category);
// Units selected on the left and on the right when the category is chosen.
int DefaultLeft(int category);
int DefaultRight(int category);

// Source unit -> base unit (metre, m/s, gram, °C, degree). An index outside the units leaves
// the value unchanged.
double ToBase(int category, int unit, double value);
// Base unit -> target unit. An index outside the units gives `typed`, the value as typed.
double FromBase(int category, int unit, double base, double typed);
double Convert(int category, int from, int to, double value);

// A typed value: trimmed, either separator taken as the locale's decimal separator. False for an
// empty or unreadable text.
bool ReadValue(const QString &text, double &value);
// A result as shown: "0.####" with the locale's separator.
QString WriteValue(double value);
// The exit check: a non-empty text must read as a number in the locale's own format.
bool KeepOnExit(const QString &text);

// The key filter of the value edits: the character to insert for a typed `key` in `text` with
// the caret at `caret`, or a null QChar to drop the key. `separator` is the locale's.
QChar FilterKey(QChar key, const QString &text, int caret, QChar separator);

} // namespace Conversions
