#pragma once

#include "core/textutil.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TStringGrid;

// Helpers of every window that touch widgets; the text rules they apply are in core/textutil.h.

qint32 EditToInteger(const QLineEdit *edit, qint32 def);
double EditToFloat(const QLineEdit *edit, double def);

// Drop-down lists carry the record key as each item's data.
int ComboGetId(const QComboBox *combo);
bool ComboSetId(QComboBox *combo, int key);

void GridSearchText(TStringGrid *grid, const QString &text);

void AddInfoLine(QPlainTextEdit *memo, const QString &label, const QString &value, int width);

int GridSelectedCount(const TStringGrid *grid);

// A dialog's OK with a required field missing: shows `message` in an information box and puts
// the focus on that field, so the dialog stays open with everything typed. False when
// `firstMissing` is null (nothing missing).
bool RefuseMissingField(QWidget *firstMissing, const QString &message);
