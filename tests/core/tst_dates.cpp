/*
 * Tests the date helpers: ProgramLocale, and the writing and reading of single dates. The locale
 * test walks every locale Qt knows. For each one it checks that the program locale writes
 * dd/MM/yyyy short dates, a decimal comma with no grouping, Monday as first day and French month
 * names. One test writes every day from 1900 to 2100 and reads it back. Table-driven tests cover
 * edge cases for DateToStr and TryStrToDate. Before each test, init pins Clock to 17 December
 * 2026, so rows such as the two-digit years 24 and 80 are read with that day as today.
 */
#include "core/clock.h"
#include "core/dates.h"

#include <QTest>

class TstDates : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before every test function, so every row sees the same pinned day.
    void init() { Clock::SetToday(QDate(2026, 12, 17)); }
    // QTest calls cleanup after every test function, and it hands Clock a null QDate.
    void cleanup() { Clock::SetToday(QDate()); }

    // Whatever the desktop's language or variant, the program writes French dates and numbers.
    void programLocaleOfEverySystem()
    {
        // Passing Any for language, script and territory makes matchingLocales return every locale
        // Qt has data for.
        const QList<QLocale> all =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // Guards against an empty list, which would let the loop below pass without checking
        // anything.
        QVERIFY(all.size() > 100);
        for (const QLocale &system : all) {
            // The system locale's name is the failure message on each check, so a failure names
            // the desktop locale that broke.
            const QLocale program = ProgramLocale(system);
            const QString name = system.name();
            QVERIFY2(program.dateFormat(QLocale::ShortFormat) == QStringLiteral("dd/MM/yyyy"), qPrintable(name));
            QVERIFY2(program.toString(QDate(2026, 1, 5), QLocale::ShortFormat) == QStringLiteral("05/01/2026"),
                     qPrintable(name));
            // With 'f' and one decimal, 1234.5 must come out as "1234,5": a comma as the decimal
            // mark and no group separator such as "1 234,5".
            QVERIFY2(program.toString(1234.5, 'f', 1) == QStringLiteral("1234,5"), qPrintable(name));
            QVERIFY2(program.firstDayOfWeek() == Qt::Monday, qPrintable(name));
            // standaloneMonthName(12) is December's name used on its own, expected in lower case.
            QVERIFY2(program.standaloneMonthName(12) == QStringLiteral("décembre"), qPrintable(name));
        }
    }

    // Every day of two centuries is written dd/MM/yyyy and read back to the same day.
    void everyDayReadsBack()
    {
        // Covers 201 years, which is 73,414 days including 49 leap days (2000 counts, 1900 and
        // 2100 do not).
        for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
            const QString text = DateToStr(d);
            // The expected text is built without any locale. For example, 5 January 2026 gives
            // "05/01/2026".
            const QString expected = QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year());
            // QFAIL stops at the first bad day and shows both texts, instead of logging tens of
            // thousands of results.
            if (text != expected)
                QFAIL(qPrintable(text + QStringLiteral(" instead of ") + expected));
            QDate back;
            // Fails both when the text is refused and when it reads back as another day.
            if (!TryStrToDate(text, back) || back != d)
                QFAIL(qPrintable(QStringLiteral("not read back: ") + text));
        }
    }

    void writing_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // A null QDate and the day DayZero returns must both write an empty string.
        QTest::newRow("no date") << QDate() << QString();
        QTest::newRow("day 0 stands for no date") << DayZero() << QString();
        QTest::newRow("the day after") << QDate(1899, 12, 31) << QStringLiteral("31/12/1899");
        // Years before 1000 are zero-padded to four digits.
        QTest::newRow("year 1") << QDate(1, 2, 3) << QStringLiteral("03/02/0001");
        QTest::newRow("year 9999") << QDate(9999, 12, 31) << QStringLiteral("31/12/9999");
    }
    void writing()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(DateToStr(date), text);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date
        QTest::newRow("as written") << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("day first, not the month") << "03/05/2024" << QDate(2024, 5, 3);
        // Day and month may have one digit, and surrounding blanks are ignored.
        QTest::newRow("single digits") << "5/3/2024" << QDate(2024, 3, 5);
        QTest::newRow("other separators, blanks") << " 5-3.2024 " << QDate(2024, 3, 5);
        QTest::newRow("blank separator") << "5 3 2024" << QDate(2024, 3, 5);
        // Two-digit years are resolved around the pinned today: "24" reads as 2024 and "80" as
        // 1980.
        QTest::newRow("two-digit year, recent") << "05/03/24" << QDate(2024, 3, 5);
        QTest::newRow("two-digit year, last century") << "05/03/80" << QDate(1980, 3, 5);
        // A year of one, three or five digits is refused, so only two- or four-digit years are
        // read.
        QTest::newRow("three-digit year") << "05/03/202" << QDate();
        QTest::newRow("one-digit year") << "05/03/7" << QDate();
        QTest::newRow("five-digit year") << "05/03/20245" << QDate();
        QTest::newRow("three-digit day") << "005/03/2024" << QDate();
        // Year-first ISO text and month names are refused, since only the day/month/year order is
        // read.
        QTest::newRow("year first") << "2024-03-05" << QDate();
        QTest::newRow("English") << "5 Mar 2024" << QDate();
        // The date is checked against the calendar: 29 February is accepted in 2024 and refused in
        // 2023.
        QTest::newRow("no such day") << "29/02/2023" << QDate();
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("month past 12") << "05/13/2024" << QDate();
        QTest::newRow("day 0") << "00/03/2024" << QDate();
        QTest::newRow("two fields") << "05/03" << QDate();
        QTest::newRow("four fields") << "05/03/2024/1" << QDate();
        QTest::newRow("trailing separator") << "05/03/2024/" << QDate();
        // An empty field between two separators is refused rather than skipped.
        QTest::newRow("doubled separator") << "05//03/2024" << QDate();
        // Digits outside ASCII are refused even where they form a day.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf16(u"\u0660\u0665/03/2024") << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // got starts on a sentinel day so the test can see whether a refused text leaves the
        // output alone.
        QDate got(1999, 9, 9);
        QCOMPARE(TryStrToDate(text, got), date.isValid());
        QCOMPARE(got, date.isValid() ? date : QDate(1999, 9, 9)); // untouched when refused
    }
};

QTEST_GUILESS_MAIN(TstDates)
#include "tst_dates.moc"
