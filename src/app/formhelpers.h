#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TStringGrid;

// Shared helpers of every window: the same input gives the same stored value and the same
// exported text everywhere.

// Removes blanks and control characters at both ends (what the program calls trimming).
QString TrimText(const QString &text);

qint32 EditToInteger(const QLineEdit *edit, qint32 def);
double EditToFloat(const QLineEdit *edit, double def);

// Drop-down lists carry the record key as each item's data.
int ComboGetId(const QComboBox *combo);
bool ComboSetId(QComboBox *combo, int key);

bool CopyDataFile(const QString &source, const QString &destination);

QString NormalizeSearchText(const QString &text);
void GridSearchText(TStringGrid *grid, const QString &text);

// "label<blanks>value": the value starts at column `width` (at least one blank).
QString InfoLine(const QString &label, const QString &value, int width);
void AddInfoLine(QPlainTextEdit *memo, const QString &label, const QString &value, int width);
void AddTextLine(QStringList &lines, const QString &label, const QString &value, int width);

int GridSelectedCount(const TStringGrid *grid);

QString SafeFileName(const QString &text);
