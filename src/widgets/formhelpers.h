#pragma once

#include "core/textutil.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;
class TStringGrid;

// Helpers of every window that touch widgets; the text rules they apply are in core/textutil.h.

qint32 EditToInteger(const QLineEdit *edit, qint32 def);
double EditToFloat(const QLineEdit *edit, double def);

// A stored number shown in an edit, perhaps rounded or hidden: while the text is still the one
// shown, reading gives the stored value back exactly, so saving rewrites nothing the user left.
void SetStoredNumber(QLineEdit *edit, double stored, const QString &shown);
double EditToStoredFloat(const QLineEdit *edit, double def);
qint32 EditToStoredInteger(const QLineEdit *edit, qint32 def);

// A stored text in a text field and back: the field works with LF, the logbook with CR LF.
void SetMemoText(QPlainTextEdit *memo, const QString &stored);
QString MemoText(const QPlainTextEdit *memo);

// Tab follows the window's layouts (the order of the form, groups included, not the order in
// which the controls were made). Returns the first control that takes focus, or nullptr.
QWidget *TabOrderFromLayout(QWidget *window);

// Drop-down lists carry the record key as each item's data.
int ComboGetId(const QComboBox *combo);
bool ComboSetId(QComboBox *combo, int key);

void GridSearchText(TStringGrid *grid, const QString &text);

int GridSelectedCount(const TStringGrid *grid);

// A dialog's OK with a required field missing: shows `message` in an information box and puts
// the focus on that field, so the dialog stays open with everything typed. False when
// `firstMissing` is null (nothing missing).
bool RefuseMissingField(QWidget *firstMissing, const QString &message);

// A caption above its control, as every form lays its fields out. The caption is the control's
// buddy, so its mnemonic focuses the control; `beside`, when given, stands right of the control;
// `labelOut` receives the caption.
QVBoxLayout *Labelled(const QString &caption, QWidget *control, QWidget *beside = nullptr, QLabel **labelOut = nullptr);
// A line edit with its object name and length limit.
QLineEdit *MakeEdit(const char *name, int maxLength, QWidget *parent);
