#pragma once

#include <QChar>

class QKeyEvent;
class QLineEdit;

// The key and exit rules of the editors' name and number fields, one copy for every dialog.

// A key that types one character: only those are filtered; navigation, deletion and shortcuts
// such as paste go through (the exit rule checks what a paste brings).
bool IsTypedCharacter(const QKeyEvent *key);

// Digits only: true when the typed character is refused.
bool IntegerKeyRefused(QChar typed);
// The same rule for a field: a refused key also shows the hint below.
bool IntegerKeyPress(QLineEdit *edit, QChar typed);
// Digits and one decimal separator; '.' and ',' both give the locale's separator, once. True
// when the key is consumed here (refused, or the separator inserted); a refused key, a second
// separator included, shows the hint below.
bool DecimalKeyPress(QLineEdit *edit, QChar typed);
// The decimal rule with a leading minus sign: '-' goes only in front, once, and nothing goes
// before it (temperatures, angles, latitudes).
bool SignedDecimalKeyPress(QLineEdit *edit, QChar typed);

// Digits and the date separators / . - and blank: true when the typed character is refused.
bool DateKeyRefused(QChar typed);

enum class TNumberKind { Integer, Decimal, SignedDecimal, Date };
// A refused key changes nothing, so "4,49" in a whole-number field would silently become 449:
// this says just under the field, for a few seconds, what it expects ("Nombre entier attendu",
// "Nombre décimal attendu", where the sign goes in a signed field, the date's form). One hint per window, the label
// "RefusedKeyHint".
void ShowRefusedKeyHint(QLineEdit *edit, TNumberKind kind);

// Trims and upper-cases an ASCII first letter; an accented one stays as typed.
void UppercaseFirstLetterExit(QLineEdit *edit);
// Empties a field that does not read as a 32-bit integer; what stays is what is read back, so
// blanks around a pasted number are trimmed.
void IntegerExit(QLineEdit *edit);

enum class TPastedBlanks { Keep, Trim };
// Empties a field that holds text but no number. With Trim, what stays is exactly what is read
// back (a pasted " 1,5 " becomes "1,5", blanks alone are emptied); Keep leaves the text as typed.
void DecimalExit(QLineEdit *edit, TPastedBlanks blanks);
