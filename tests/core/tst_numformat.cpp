/*
 * Tests the number helpers under a French locale: FormatFloat patterns, FormatGeneral and
 * Format2f, and the parsers TryStrToFloat, StrToFloatDef and TryStrToInt. initTestCase pins the
 * French locale once for the whole run. readFloatFollowsLocale switches the default locale to US
 * English and then pins French again, showing that both reading and writing follow QLocale's
 * default. In the patterns, '0' places are always written and '#' places are dropped when zero.
 * For example, "#.##" writes 0.5 as ",5" and 0 as an empty string.
 */
#include "core/numformat.h"
#include "testlogbook.h"

#include <QTest>

class TstNumFormat : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls initTestCase once before the first test function, so the French pin holds for
    // every function that does not change it.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Each row gives a pattern, a value and the expected text. For example, 99.999 under
        // "0.##" rounds up with a carry to "100", and -0.001 under "0.##" gives "0" rather than
        // "-0". 8.325, stored in binary just below the half, still gives "8,33" because rounding
        // works on 15 significant digits. 1.0049999999 has only 11 significant digits, so it stays
        // below the half and gives "1,00".
        const struct {
            const char *pattern;
            double value;
            const char *expected;
        } cases[] = {
            {"0.##", 12.5, "12,5"},
            {"0.##", 12.0, "12"},
            {"0.##", 0.0, "0"},
            {"0.##", 0.125, "0,13"},
            {"0.##", 2.675, "2,68"},
            {"0.##", -0.001, "0"},
            {"0.##", -1.5, "-1,5"},
            {"0.##", 99.999, "100"},
            {"0.##", 1e-20, "0"},
            {"#.##", 0.5, ",5"},
            {"#.##", 0.0, ""},
            {"#.##", 12.5, "12,5"},
            {"#.##", 12.0, "12"},
            {"#.##", 0.004, ""},
            {"#.##", 1234.567, "1234,57"},
            {"#", 0.0, ""},
            {"#", 0.4, ""},
            {"#", 0.5, "1"},
            {"#", 220.0, "220"},
            {"#", -2.5, "-3"},
            {"0", 0.0, "0"},
            {"0", -0.4, "0"},
            {"0.0", 1.25, "1,3"},
            {"0.00", 1.005, "1,01"},
            {"0.00", 3.0, "3,00"},
            {"0.000", 0.0005, "0,001"},
            {"0.####", 1.23456, "1,2346"},
            {"0.####", 1.1, "1,1"},
            {"0.00", 1e15, "1000000000000000,00"},
            // Halves whose binary value lies just below: rounded on 15 significant digits.
            {"0.##", 8.325, "8,33"},
            {"0.##", 95.445, "95,45"},
            {"#.##", 8.075, "8,08"},
            {"0.00", 0.565, "0,57"},
            {"0.00", -8.325, "-8,33"},
            {"0.0", 0.45, "0,5"},
            {"0.00", 1.0049999999, "1,00"},
        };
        // Row names join the pattern and the value, such as "0.## 12.5", so a failure names the
        // case.
        for (const auto &c : cases)
            QTest::addRow("%s %g", c.pattern, c.value)
                << QString::fromLatin1(c.pattern) << c.value << QString::fromUtf8(c.expected);
    }
    void formatFloat()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(pattern, value), expected);
    }

    void general()
    {
        QCOMPARE(FormatGeneral(0.0), QStringLiteral("0"));
        QCOMPARE(FormatGeneral(1.5), QStringLiteral("1,5"));
        // 0.1 + 0.2 is not exactly 0.3 in binary, but FormatGeneral must still write "0,3".
        QCOMPARE(FormatGeneral(0.1 + 0.2), QStringLiteral("0,3"));
        // A 15-digit whole number is written in full, with no exponent.
        QCOMPARE(FormatGeneral(123456789012345.0), QStringLiteral("123456789012345"));
        QCOMPARE(FormatGeneral(-42.0), QStringLiteral("-42"));
        // Format2f always writes two decimals, so 2.5 becomes "2,50".
        QCOMPARE(Format2f(2.5), QStringLiteral("2,50"));
    }

    void readFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        // Under the French locale a decimal point is refused and only the comma is read.
        QTest::newRow("point refused") << "1.5" << false << 0.0;
        QTest::newRow("blanks") << "  12 " << true << 12.0;
        QTest::newRow("negative") << "-0,25" << true << -0.25;
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        // An exponent is accepted: "1,5E3" reads as 1500.
        QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        // A blank used as a thousands separator is refused.
        QTest::newRow("group separator") << "1 000" << false << 0.0;
        // A value beyond the range of a double is refused rather than read as infinity.
        QTest::newRow("huge") << "1E999" << false << 0.0;
    }
    void readFloat()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // v is preset to -99 and compared only on success, so what a refused text leaves in v is
        // not tested.
        double v = -99;
        QCOMPARE(TryStrToFloat(text, v), ok);
        if (ok)
            QCOMPARE(v, value);
        // StrToFloatDef must return the value on success and the given default, 7.0, on every
        // refused text.
        QCOMPARE(StrToFloatDef(text, 7.0), ok ? value : 7.0);
    }

    void readFloatFollowsLocale()
    {
        // setDefault changes the locale for the whole process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(StrToFloatDef(QStringLiteral("1.5"), 0), 1.5);
        QCOMPARE(StrToFloatDef(QStringLiteral("1,5"), 0), 0.0);
        QCOMPARE(FormatFloat(QStringLiteral("0.##"), 12.5), QStringLiteral("12.5"));
        // Restores the French pin so the test functions that run after this one read and write
        // with a comma again.
        TestLogbook::PinFrenchLocale();
    }

    void readInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("negative") << "-7" << true << -7;
        // Blanks before an integer are accepted but blanks after it are refused, unlike
        // TryStrToFloat, which accepts both.
        QTest::newRow("leading blanks") << "  3" << true << 3;
        QTest::newRow("trailing blank") << "3 " << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("decimal") << "1,5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int
        // before the minus is applied.
        QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
        // One past the qint32 maximum and an eleven-digit number are both refused instead of
        // wrapping.
        QTest::newRow("overflow") << "2147483648" << false << 0;
        QTest::newRow("eleven digits") << "12345678901" << false << 0;
    }
    void readInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        qint32 v = -99;
        QCOMPARE(TryStrToInt(text, v), ok);
        if (ok)
            QCOMPARE(v, value);
    }
};

QTEST_MAIN(TstNumFormat)
#include "tst_numformat.moc"
