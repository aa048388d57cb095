#pragma once

#include <QString>

// Number patterns of the program, printed with the locale's decimal separator (QLocale()).
// Rounding is half away from zero on the decimal value; zero never prints a minus sign.
//   "0", "0.0", "0.00", "0.000": fixed decimals, always a whole part
//   "0.##", "0.####":            up to that many decimals, trailing zeros dropped
//   "#.##":                      up to two decimals, no whole part when it is zero, zero gives ""
//   "#":                         whole number, zero gives ""
QString FormatFloat(const QString &pattern, double value);

// "%.2f": two fixed decimals.
QString Format2f(double value);

// The general format: up to 15 significant digits, no trailing zeros.
QString FormatGeneral(double value);

// Reads a decimal number typed with the locale's separator (surrounding blanks allowed, no
// thousands separator). False when the text is not such a number.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double def);

// Reads a 32-bit decimal integer (leading blanks and a sign allowed, nothing after the digits).
bool TryStrToInt(const QString &text, qint32 &value);
qint32 StrToIntDef(const QString &text, qint32 def);

// The locale's decimal separator as one character.
QChar DecimalSeparator();
