#include "core/csvcells.h"

#include <QRegularExpression>

namespace {

bool Triggers(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\'') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A plain number, with either decimal separator and perhaps an exponent: a spreadsheet reads it
// as a value and runs nothing.
bool IsNumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?([eE][-+]?[0-9]+)?$"));
    return number.match(cell).hasMatch();
}

bool NeedsApostrophe(const QString &cell)
{
    return !cell.isEmpty() && Triggers(cell.front()) && !IsNumber(cell);
}

} // namespace

QString NeutralisedCsvCell(const QString &cell)
{
    return NeedsApostrophe(cell) ? QLatin1Char('\'') + cell : cell;
}

QString RestoredCsvCell(const QString &cell)
{
    if (cell.size() >= 2 && cell.front() == QLatin1Char('\'') && Triggers(cell[1]))
        return cell.mid(1);
    return cell;
}

QString NeutralisedCsvLine(const QString &line, QChar separator)
{
    QString out;
    out.reserve(line.size() + 8);
    const qsizetype n = line.size();
    for (qsizetype i = 0;;) {
        qsizetype end; // the separator after the field, or the end of the line
        if (i < n && line[i] == QLatin1Char('"')) {
            // Quoted: its value runs to the closing quote (a doubled quote is one inside it).
            QString value;
            qsizetype j = i + 1;
            while (j < n) {
                if (line[j] == QLatin1Char('"')) {
                    if (j + 1 < n && line[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += line[j++];
            }
            end = line.indexOf(separator, j);
            if (end < 0)
                end = n;
            out += QLatin1Char('"');
            if (NeedsApostrophe(value))
                out += QLatin1Char('\'');
            out += QStringView(line).mid(i + 1, end - i - 1);
        } else {
            end = line.indexOf(separator, i);
            if (end < 0)
                end = n;
            const QString field = line.mid(i, end - i);
            if (NeedsApostrophe(field))
                out += QLatin1Char('\'');
            out += field;
        }
        if (end >= n)
            break;
        out += separator;
        i = end + 1;
    }
    return out;
}
