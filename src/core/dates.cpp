/*
 * Writes and reads the program's one date form, dd/MM/yyyy. DateToStr fills a ten-character buffer
 * by hand, TryStrToDate scans the digits itself, and ProgramLocale fixes French of France without
 * group separator. Whatever the desktop, a date written in one place therefore reads back in
 * another.
 */
#include "core/dates.h"

#include "core/clock.h"

QLocale ProgramLocale(const QLocale &system)
{
    Q_UNUSED(system) // the same program on every desktop
    QLocale locale(QLocale::French, QLocale::France);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString DateToStr(const QDate &date)
{
    if (!date.isValid() || date == DayZero())
        return QString();
    int year = date.year();
    // Written by hand: a view of 100,000 sessions writes one per row.
    QChar out[11];
    // Writes v as two digits, so v must be 0 to 99. Day, month, year / 100 and year % 100 all fit
    // once the year is 1 to 9999: 2024 gives "20" then "24".
    auto two = [&out](int at, int v) {
        out[at] = QLatin1Char(char('0' + v / 10));
        out[at + 1] = QLatin1Char(char('0' + v % 10));
    };
    if (year < 1 || year > 9999) // outside what four digits hold: Qt's own form
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    two(0, date.day());
    out[2] = QLatin1Char('/');
    two(3, date.month());
    out[5] = QLatin1Char('/');
    two(6, year / 100);
    two(8, year % 100);
    return QString(out, 10);
}

bool TryStrToDate(const QString &text, QDate &date)
{
    // Three runs of ASCII digits separated by single other characters.
    int fields[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int n = 0;
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // A fourth run of digits, or a fifth digit in one run, stops the scan at once, so no
            // field can overflow.
            if (n >= 3 || widths[n] >= 4)
                return false;
            fields[n] = fields[n] * 10 + (c.unicode() - '0');
            ++widths[n];
        } else {
            // A leading separator, two separators in a row or a fourth separator is refused here;
            // a trailing one leaves widths[2] at 0, caught below.
            if (n >= 3 || widths[n] == 0)
                return false;
            ++n;
        }
    }
    if (n != 2 || widths[2] == 0)
        return false;
    // The year takes two or four digits: "5.3.24" gives 5, 3, 24 and goes through YearOfTwoDigits.
    // QDate then refuses days like 31/02.
    if (widths[0] > 2 || widths[1] > 2 || widths[2] == 1 || widths[2] == 3)
        return false;
    const int year = widths[2] == 2 ? Clock::YearOfTwoDigits(fields[2]) : fields[2];
    const QDate d(year, fields[1], fields[0]);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}
