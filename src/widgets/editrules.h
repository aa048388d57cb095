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
// Digits and one decimal separator; '.' and ',' both give the locale's separator, once. True
// when the key is consumed here (refused, or the separator inserted).
bool DecimalKeyPress(QLineEdit *edit, QChar typed);

// Trims and upper-cases an ASCII first letter; an accented one stays as typed.
void UppercaseFirstLetterExit(QLineEdit *edit);
// Empties a field that does not read as a 32-bit integer; what stays is what is read back, so
// blanks around a pasted number are trimmed.
void IntegerExit(QLineEdit *edit);

enum class TPastedBlanks { Keep, Trim };
// Empties a field that holds text but no number. With Trim, what stays is exactly what is read
// back (a pasted " 1,5 " becomes "1,5", blanks alone are emptied); Keep leaves the text as typed.
void DecimalExit(QLineEdit *edit, TPastedBlanks blanks);
