/*
 * Widget helpers for the forms: numbers read from line edits with a default, a stored number kept
 * exact while its shown text is untouched, tab order built from the layouts, memo text converted
 * between line endings, combo boxes keyed by item data, grid search and selection count, and a
 * caption-over-control layout. The stored-number functions share two dynamic properties, written
 * by SetStoredNumber and checked by Unchanged.
 */
#include "widgets/formhelpers.h"

#include "core/numformat.h"
#include "core/prompts.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

qint32 EditToInteger(const QLineEdit *edit, qint32 def)
{
    // A null edit gives the default without parsing anything.
    return edit ? StrToIntDef(edit->text(), def) : def;
}

double EditToFloat(const QLineEdit *edit, double def)
{
    return edit ? StrToFloatDef(edit->text(), def) : def;
}

namespace {
const char *const StoredNumber = "storedNumber";
const char *const StoredText = "storedText";

// The stored value when the edit still shows what SetStoredNumber put in it.
bool Unchanged(const QLineEdit *edit, double &stored)
{
    // An invalid property means SetStoredNumber was never called on this edit, so the caller
    // parses the text as usual.
    const QVariant shown = edit->property(StoredText);
    if (!shown.isValid() || shown.toString() != edit->text())
        return false;
    stored = edit->property(StoredNumber).toDouble();
    return true;
}
} // namespace

void SetStoredNumber(QLineEdit *edit, double stored, const QString &shown)
{
    edit->setText(shown);
    edit->setProperty(StoredNumber, stored);
    // If setText cut the text, comparing later against the uncut `shown` would never match, and
    // the stored value would never be returned.
    edit->setProperty(StoredText, edit->text()); // after the edit's own length limit
}

double EditToStoredFloat(const QLineEdit *edit, double def)
{
    double stored = 0;
    if (edit && Unchanged(edit, stored))
        return stored;
    return EditToFloat(edit, def);
}

qint32 EditToStoredInteger(const QLineEdit *edit, qint32 def)
{
    double stored = 0;
    if (edit && Unchanged(edit, stored))
        return static_cast<qint32>(stored);
    return EditToInteger(edit, def);
}

namespace {
void CollectFocusable(QWidget *window, QLayout *layout, QList<QWidget *> &out);

void CollectFocusable(QWidget *window, QWidget *w, QList<QWidget *> &out)
{
    // isVisibleTo(window) leaves out controls that are hidden themselves or sit under a hidden
    // ancestor, so hidden groups take no Tab stop.
    if (!w->isVisibleTo(window))
        return;
    // A widget with a focus proxy is not added, but its layout or children are still walked.
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
        out << w;
    // When the widget has a layout, only the layout's order counts and children outside it are
    // skipped. Without a layout, direct children are walked in creation order, separate windows
    // excluded.
    if (w->layout()) {
        CollectFocusable(window, w->layout(), out);
        return;
    }
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            CollectFocusable(window, child, out);
}

void CollectFocusable(QWidget *window, QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            CollectFocusable(window, w, out);
        else if (QLayout *inner = item->layout())
            CollectFocusable(window, inner, out);
    }
}
} // namespace

QWidget *TabOrderFromLayout(QWidget *window)
{
    QList<QWidget *> chain;
    if (window->layout())
        CollectFocusable(window, window->layout(), chain);
    // Each adjacent pair is chained, so Tab follows the collected list.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    return chain.isEmpty() ? nullptr : chain.constFirst();
}

void SetMemoText(QPlainTextEdit *memo, const QString &stored)
{
    memo->setPlainText(WithLf(stored));
}

QString MemoText(const QPlainTextEdit *memo)
{
    return WithCrLf(memo->toPlainText());
}

int ComboGetId(const QComboBox *combo)
{
    // -1 when there is no combo, no current item, no data, or data that does not convert to an
    // integer.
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
    // When no item carries the key, the current item is cleared rather than left on the old one.
    combo->setCurrentIndex(-1);
    return false;
}

void GridSearchText(TStringGrid *grid, const QString &text)
{
    if (!grid)
        return;
    // Compares the trimmed, upper-cased text with the start of each data row's first cell after
    // NormalizeSearchText. The first match becomes the current row and is scrolled to the top.
    // Empty cells never match; when `wanted` is empty, the first non-empty cell matches.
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

int GridSelectedCount(const TStringGrid *grid)
{
    if (!grid)
        return 0;
    const auto sel = grid->Selection();
    // A current row that is the fixed header row, or -1 for none, counts as no selection.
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

QVBoxLayout *Labelled(const QString &caption, QWidget *control, QWidget *beside, QLabel **labelOut)
{
    auto *label = new QLabel(caption);
    label->setBuddy(control);
    if (labelOut)
        *labelOut = label;
    auto *box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(label);
    if (!beside) {
        box->addWidget(control);
        return box;
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    // Stretch 1 gives the control the row's spare width, while `beside` keeps its hint.
    row->addWidget(control, 1);
    row->addWidget(beside);
    box->addLayout(row);
    return box;
}

QLineEdit *MakeEdit(const char *name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}
