#include "widgets/formhelpers.h"

#include "core/numformat.h"
#include "core/prompts.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

qint32 EditToInteger(const QLineEdit *edit, qint32 def)
{
    return edit ? StrToIntDef(edit->text(), def) : def;
}

double EditToFloat(const QLineEdit *edit, double def)
{
    return edit ? StrToFloatDef(edit->text(), def) : def;
}

int ComboGetId(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    const QVariant data = combo->currentData();
    if (!data.isValid())
        return -1;
    bool ok = false;
    const int key = data.toInt(&ok);
    return ok ? key : -1;
}

bool ComboSetId(QComboBox *combo, int key)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && data.toInt() == key) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    combo->setCurrentIndex(-1);
    return false;
}

void GridSearchText(TStringGrid *grid, const QString &text)
{
    if (!grid)
        return;
    const QString wanted = UpperAscii(TrimText(text));
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        const QString cell = NormalizeSearchText(grid->Cells(0, row));
        if (!cell.isEmpty() && cell.left(wanted.size()) == wanted) {
            grid->SetRow(row);
            grid->SetTopRow(row);
            return;
        }
    }
}

void AddInfoLine(QPlainTextEdit *memo, const QString &label, const QString &value, int width)
{
    if (memo)
        memo->appendPlainText(InfoLine(label, value, width));
}

int GridSelectedCount(const TStringGrid *grid)
{
    if (!grid)
        return 0;
    const auto sel = grid->Selection();
    if (sel.Top < grid->FixedRows() || sel.Top < 0)
        return 0;
    return sel.Bottom - sel.Top + 1;
}

bool RefuseMissingField(QWidget *firstMissing, const QString &message)
{
    if (!firstMissing)
        return false;
    Prompts().Information(message);
    firstMissing->setFocus(Qt::OtherFocusReason);
    return true;
}
