/*
 * Tests the form helpers under a French locale that is pinned once before any slot runs. Each slot
 * builds its own widgets or grid, drives one group of helpers and compares the result against
 * expected values. Because no state passes between slots, they can run in any order.
 */
#include "infolines.h"
#include "testlogbook.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class TstFormHelpers : public QObject
{
    Q_OBJECT
private slots:
    // The locale is pinned first because the number readers use the decimal comma, so "1,5" reads
    // as 1.5 while "1.5" fails.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void editReading()
    {
        QLineEdit edit;
        // Each row gives a text and what each reader should return for it. The value -1 is the
        // default handed back when the text doesn't parse, so "1,5" is a valid float but not an
        // integer.
        const struct {
            const char *text;
            int asInt;
            double asFloat;
        } cases[] = {
            {"12", 12, 12.0}, {"", -1, -1.0}, {"12a", -1, -1.0}, {"1,5", -1, 1.5}, {"1.5", -1, -1.0},
        };
        for (const auto &c : cases) {
            edit.setText(QString::fromLatin1(c.text));
            QCOMPARE(EditToInteger(&edit, -1), c.asInt);
            QCOMPARE(EditToFloat(&edit, -1.0), c.asFloat);
        }
    }

    void comboKeys()
    {
        QComboBox combo;
        // An empty combo has no current item, so the default -1 comes back.
        QCOMPARE(ComboGetId(&combo), -1);
        combo.addItem(QStringLiteral("sans valeur"));
        combo.addItem(QStringLiteral("haut"), 5);
        combo.addItem(QStringLiteral("bas"), 5);
        combo.addItem(QStringLiteral("autre"), 9);
        combo.setCurrentIndex(0);
        QCOMPARE(ComboGetId(&combo), -1); // item without a value
        QVERIFY(ComboSetId(&combo, 5));
        QCOMPARE(combo.currentIndex(), 1); // the upper of two equal keys
        QCOMPARE(ComboGetId(&combo), 5);
        // Setting a key no item holds returns false and leaves the combo with no current item, as
        // the next lines check.
        QVERIFY(!ComboSetId(&combo, 42));
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(ComboGetId(&combo), -1);
    }

    void infoLines()
    {
        // The label is padded to the width: "Marque" has 6 characters, and 22 spaces put "X" at
        // index 28.
        QCOMPARE(InfoLine(QStringLiteral("Marque"), QStringLiteral("X"), 28),
                 QStringLiteral("Marque") + QString(22, ' ') + "X");
        // Counted in characters, not bytes.
        QCOMPARE(InfoLine(QStringLiteral("Modèle"), QStringLiteral("X"), 28).indexOf('X'), 28);
        // Once the label fills or passes the width, a single space still separates it from the
        // value.
        QCOMPARE(InfoLine(QString(28, 'a'), QStringLiteral("X"), 28), QString(28, 'a') + " X");
        QCOMPARE(InfoLine(QString(40, 'a'), QStringLiteral("X"), 28), QString(40, 'a') + " X");
        QPlainTextEdit memo;
        // "Calibre" has 7 characters, so 3 spaces pad it to the width of 10 before ".308".
        AddInfoLine(&memo, QStringLiteral("Calibre"), QStringLiteral(".308"), 10);
        QCOMPARE(memo.toPlainText(), QStringLiteral("Calibre   .308"));
        QStringList lines;
        AddTextLine(lines, QStringLiteral("Total tirs"), QStringLiteral("220"), 34);
        QCOMPARE(lines.constFirst().indexOf(QStringLiteral("220")), 34);
    }

    void safeFileName()
    {
        // Both ends are trimmed, and '/' and ':' each become '-', while the blanks around ':'
        // stay.
        QCOMPARE(SafeFileName(QStringLiteral("  Tikka/T3x : 1  ")), QStringLiteral("Tikka-T3x - 1"));
        QCOMPARE(SafeFileName(QStringLiteral("a\\b*c?d\"e<f>g|h")), QStringLiteral("a-b-c-d-e-f-g-h"));
        // Slashes still become '-', and the leading dot gets a '_' in front.
        QCOMPARE(SafeFileName(QStringLiteral("../../etc")), QStringLiteral("_..-..-etc"));
    }

    // The CR LF pair turns into one space and the trailing tab is trimmed. Only ASCII letters are
    // upper-cased, so "é" stays as it is.
    void normalize() { QCOMPARE(NormalizeSearchText(QStringLiteral("  abc\r\ndéf\t")), QStringLiteral("ABC DéF")); }

    // Each row gives the text as stored, as shown in the memo, and as read back. Whatever the
    // stored breaks, the memo shows LF and reading back gives CR LF.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\nb"
                               << "a\r\nb";
        QTest::newRow("LF of an older file") << "a\nb\n"
                                             << "a\nb\n"
                                             << "a\r\nb\r\n";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\nb"
                                 << "a\r\nb";
        QTest::newRow("blank line kept") << "a\r\n\r\nb"
                                         << "a\n\nb"
                                         << "a\r\n\r\nb";
        QTest::newRow("no break") << "abc"
                                  << "abc"
                                  << "abc";
    }
    void lineBreaks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QPlainTextEdit memo;
        SetMemoText(&memo, stored);
        QCOMPARE(memo.toPlainText(), shown);
        QCOMPARE(MemoText(&memo), saved);
    }

    // An edit gives back the stored number while it shows what it was given, else what it holds.
    void storedNumbers()
    {
        QLineEdit edit;
        // The shown "0,457" is a rounded form of 0.4567. While the edit still shows exactly that
        // text, the full stored number is returned.
        SetStoredNumber(&edit, 0.4567, QStringLiteral("0,457"));
        QCOMPARE(EditToStoredFloat(&edit, -1), 0.4567);
        // Once the text differs from what was shown, the edit's own text is parsed instead.
        edit.setText(QStringLiteral("0,45"));
        QCOMPARE(EditToStoredFloat(&edit, -1), 0.45);
        // An empty shown text still keeps -3 as long as the edit holds that text.
        SetStoredNumber(&edit, -3, QString()); // hidden
        QCOMPARE(EditToStoredInteger(&edit, 0), -3);
        edit.setText(QStringLiteral("abc"));
        // "abc" neither matches the shown text nor parses, so the default 0 comes back.
        QCOMPARE(EditToStoredInteger(&edit, 0), 0);
        QLineEdit plain; // never given a stored number
        plain.setText(QStringLiteral("2,5"));
        QCOMPARE(EditToStoredFloat(&plain, 0), 2.5);
    }

    void gridSearch()
    {
        TStringGrid grid;
        grid.SetColCount(1);
        // Row 0 is the title row, so the five texts land in rows 1 to 5 and "Abc" sits in row 3.
        grid.BeginFill(4);
        for (const char *t : {"", "Zeta", "Abc", "AB", "abd"})
            grid.AppendRow({QString::fromLatin1(t)});
        grid.EndFill();
        GridSearchText(&grid, QStringLiteral("ab"));
        QCOMPARE(grid.Row(), 3); // "Abc" before "AB": first match from the top
        // The search includes the current row, since "abc" leaves the row at 3 rather than moving
        // on.
        GridSearchText(&grid, QStringLiteral("abc"));
        QCOMPARE(grid.Row(), 3);
        grid.SetRow(1);
        // Matching ignores case, so "ABD" finds "abd" in row 5.
        GridSearchText(&grid, QStringLiteral("ABD"));
        QCOMPARE(grid.Row(), 5);
        GridSearchText(&grid, QStringLiteral("xyz"));
        QCOMPARE(grid.Row(), 5); // no match: nothing changes
    }

    void selectedCount()
    {
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRangeSelect(true);
        QCOMPARE(GridSelectedCount(&grid), 0); // title row only
        grid.BeginFill(3);
        for (int i = 0; i < 5; ++i)
            grid.AppendRow({QString::number(i), QString()});
        grid.EndFill();
        // Once rows are filled, the current row alone counts as one selected row.
        QCOMPARE(GridSelectedCount(&grid), 1);
        grid.SelectRange(2, 4);
        // The range 2 to 4 is inclusive, which gives 3 rows.
        QCOMPARE(GridSelectedCount(&grid), 3);
        QCOMPARE(grid.Selection().Top, 2);
        QCOMPARE(grid.Selection().Bottom, 4);
    }

    void copyFile()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("a.bin")), dst = dir.filePath(QStringLiteral("b.bin"));
        QByteArray data(200000, 'x');
        // A zero byte inside the data checks that the copy carries binary content in full and
        // doesn't stop at a NUL.
        data[12345] = '\0';
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        QFile old(dst);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500000, 'y')); // replaced, not appended to
        old.close();
        QVERIFY(CopyDataFile(src, dst));
        QFile check(dst);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), data);
        // A missing source and a destination folder that doesn't exist each make the copy return
        // false.
        QVERIFY(!CopyDataFile(dir.filePath(QStringLiteral("missing")), dst));
        QVERIFY(!CopyDataFile(src, dir.filePath(QStringLiteral("no/such/folder/x"))));
    }
};

QTEST_MAIN(TstFormHelpers)
#include "tst_formhelpers.moc"
