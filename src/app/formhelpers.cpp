/*
 * Converts between widgets and stored values and formats text for the windows. It reads numbers
 * from edit boxes with a fallback, maps drop-down lists to record keys held as item data, and
 * copies files. It also trims and ASCII-upper-cases text for a prefix search in a grid, pads
 * label/value lines to a column, counts a grid's selected rows and cleans file names. Every
 * function that takes a widget pointer accepts null and gives a neutral result: the default, -1,
 * false, 0 or nothing done.
 */
#include "app/formhelpers.h"

#include "app/numformat.h"
#include "app/stringgrid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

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
    // An unknown key clears the choice rather than leaving the old item showing, so ComboGetId
    // then gives -1.
    combo->setCurrentIndex(-1);
    return false;
}

bool CopyDataFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The destination is opened, and emptied, only after the source has opened.
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    // flush pushes Qt's buffer out before the error check, so a late write failure still returns
    // false.
    return out.flush() && out.error() == QFileDevice::NoError;
}

namespace {
QString UpperAscii(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

} // namespace

QString TrimText(const QString &text)
{
    // Every code unit up to 32 counts as blank, so spaces, tabs, CR and LF are removed while a
    // non-breaking space (160) stays.
    const auto blankOrControl = [](QChar c) { return c.unicode() <= 32; };
    qsizetype b = 0, e = text.size();
    while (b < e && blankOrControl(text[b]))
        ++b;
    while (e > b && blankOrControl(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString NormalizeSearchText(const QString &text)
{
    QString t = UpperAscii(text);
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return TrimText(t);
}

void GridSearchText(TStringGrid *grid, const QString &text)
{
    if (!grid)
        return;
    const QString wanted = UpperAscii(TrimText(text));
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        const QString cell = NormalizeSearchText(grid->Cells(0, row));
        // Prefix match on column 0 below the fixed rows: "MAR" finds the first row starting "Mar".
        // Empty search text matches the first non-empty cell.
        if (!cell.isEmpty() && cell.left(wanted.size()) == wanted) {
            grid->SetRow(row);
            grid->SetTopRow(row);
            return;
        }
    }
}

QString InfoLine(const QString &label, const QString &value, int width)
{
    // Length is counted in code points, not UTF-16 units. Label "Calibre" (7) at width 20 gets 13
    // blanks, and a label of 20 or more still gets one.
    const int length = static_cast<int>(label.toUcs4().size());
    return label + QString(std::max(1, width - length), QLatin1Char(' ')) + value;
}

void AddInfoLine(QPlainTextEdit *memo, const QString &label, const QString &value, int width)
{
    if (memo)
        memo->appendPlainText(InfoLine(label, value, width));
}

void AddTextLine(QStringList &lines, const QString &label, const QString &value, int width)
{
    lines << InfoLine(label, value, width);
}

int GridSelectedCount(const TStringGrid *grid)
{
    if (!grid)
        return 0;
    const auto sel = grid->Selection();
    // A selection starting in a fixed row, or with no row (-1), counts as none. Otherwise rows 3
    // to 5 give 3.
    if (sel.Top < grid->FixedRows() || sel.Top < 0)
        return 0;
    return sel.Bottom - sel.Top + 1;
}

QString SafeFileName(const QString &text)
{
    QString t = text;
    for (QChar c : QStringLiteral("\\/:*?\"<>|"))
        t.replace(c, QLatin1Char('-'));
    return t.trimmed();
}
