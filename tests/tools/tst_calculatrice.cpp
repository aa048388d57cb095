/*
 * Tests the calculator's tape logic and its window. TCalcProcessor is driven one character per key
 * through CodeOf, and its tape is compared in the compact form Compact builds. Key codes are
 * checked through TranslateKey alone. TFormCalc is exercised through button clicks, keyboard
 * events and the clipboard. Tests that may raise messages create a TScriptedPrompts first, so
 * messages are recorded instead of shown. initTestCase pins the locale before any window formats
 * numbers, because expected window texts use a comma.
 */
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/calcprocessor.h"
#include "tools/formcalc.h"

#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using Kind = TScriptedPrompts::Kind;

class TstCalculatrice : public QObject
{
    Q_OBJECT

    // One character per key: digits, + - x /, '=' Enter, '.' decimal, '%' percent,
    // '<' backspace, 'C' escape.
    static int CodeOf(QChar c)
    {
        // Digits map to Key0 plus their value, e.g. '7' to Key0 + 7.
        if (c.isDigit())
            return TCalcProcessor::Key0 + c.digitValue();
        switch (c.toLatin1()) {
        case '+':
            return TCalcProcessor::KeyAdd;
        case '-':
            return TCalcProcessor::KeySubtract;
        case 'x':
            return TCalcProcessor::KeyMultiply;
        case '/':
            return TCalcProcessor::KeyDivide;
        case '=':
            return TCalcProcessor::KeyEnter;
        case '.':
            return TCalcProcessor::KeyDecimal;
        case '%':
            return TCalcProcessor::KeyPercent;
        case '<':
            return TCalcProcessor::KeyBack;
        case 'C':
            return TCalcProcessor::KeyEscape;
        // Any other character gives code 0.
        default:
            return 0;
        }
    }

    // Tape lines with the fixed lines shortened to their sign: "+", "=", "_".
    static QString Compact(const QStringList &lines)
    {
        // Operator and '=' lines are the sign padded with spaces to 19 characters, and the closing
        // line is ClosingLine. These shrink to the sign and '_', so "1x2=" compacts to
        // "1|x|2|=|2,00|_".
        QStringList out;
        for (const QString &line : lines) {
            if (line == TCalcProcessor::ClosingLine)
                out << QStringLiteral("_");
            else if (line.size() == 19 && line.mid(1) == QString(18, QLatin1Char(' ')))
                out << line.left(1);
            else
                out << line;
        }
        return out.join(QLatin1Char('|'));
    }

private slots:
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void keySequences_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        // Messages are compared by their text only, in the order they were shown.
        const QStringList division{QStringLiteral("Division par \"0\" impossible")};
        const QString nines20(20, QLatin1Char('9'));

        QTest::newRow("addition") << "12+30="
                                  << "12|+|30|=|42,00|_" << none;
        QTest::newRow("result reused by the next operator") << "12+30=+8="
                                                            << "12|+|30|=|42,00|_|42,00|+|8|=|50,00|_" << none;
        QTest::newRow("chained operator completes the pending one") << "12+30x2="
                                                                    << "12|+|30|=|42,00|_|42,00|x|2|=|84,00|_" << none;
        QTest::newRow("subtraction below zero") << "7-9="
                                                << "7|-|9|=|-2,00|_" << none;
        QTest::newRow("division") << "10/4="
                                  << "10|/|4|=|2,50|_" << none;
        // The tape shows the first operand, 5,00, as the result, and one division message is
        // recorded.
        QTest::newRow("division by zero keeps the first operand") << "5/0="
                                                                  << "5|/|0|=|5,00|_" << division;
        // Percent completes the operation without Enter. With + and -, the share of the first
        // operand is added or taken away: 200 + 20 = 220, 200 - 20 = 180. With x, the share itself
        // is taken: 50 × 10 / 100 = 5.
        QTest::newRow("percent added") << "200+10%"
                                       << "200|+|10 %|=|220,00|_" << none;
        QTest::newRow("percent subtracted") << "200-10%"
                                            << "200|-|10 %|=|180,00|_" << none;
        QTest::newRow("percent of") << "50x10%"
                                    << "50|x|10 %|=|5,00|_" << none;
        QTest::newRow("percent divided") << "50/10%"
                                         << "50|/|10 %|=|500,00|_" << none;
        QTest::newRow("percent dividing by zero") << "0/50%"
                                                  << "0|/|50 %|=|0,00|_" << division;
        // A number holds at most 30 digits, so the 31st '7' is dropped.
        QTest::newRow("31st digit ignored") << QString(31, QLatin1Char('7')) << QString(30, QLatin1Char('7')) << none;
        // A separator typed on an empty tape gets a leading zero: "0,".
        QTest::newRow("separator on an empty tape") << "."
                                                    << "0," << none;
        // A number keeps only its first separator, so the second '.' is dropped and "1.5.2" reads
        // 1,52.
        QTest::newRow("one separator per number") << "1.5.2"
                                                  << "1,52" << none;
        QTest::newRow("decimal operands") << "1.5+2.25="
                                          << "1,5|+|2,25|=|3,75|_" << none;
        // "3," counts as 3, so 12 + 3 = 15,00.
        QTest::newRow("trailing separator reads as a whole number") << "12+3.="
                                                                    << "12|+|3,|=|15,00|_" << none;
        QTest::newRow("second operator replaces the first") << "12++"
                                                            << "12|+" << none;
        // The second operator replaces the first, so 12 - 3 = 9 is computed, not 12 + 3.
        QTest::newRow("replaced operator is the one computed") << "12+-3="
                                                               << "12|-|3|=|9,00|_" << none;
        QTest::newRow("separator right after an operator does nothing") << "12+."
                                                                        << "12|+" << none;
        QTest::newRow("separator after a result does nothing") << "1+2=."
                                                               << "1|+|2|=|3,00|_" << none;
        QTest::newRow("digit after a result starts a new number") << "1+2=7"
                                                                  << "1|+|2|=|3,00|_|7" << none;
        QTest::newRow("new number after a result, then an operator") << "1+2=7x2="
                                                                     << "1|+|2|=|3,00|_|7|x|2|=|14,00|_" << none;
        QTest::newRow("backspace") << "123<"
                                   << "12" << none;
        QTest::newRow("backspace leaves an operator line") << "12+<"
                                                           << "12|+" << none;
        QTest::newRow("backspace leaves a result") << "1+2=<"
                                                   << "1|+|2|=|3,00|_" << none;
        // Backspace removes the 3 but keeps its now empty line, which refuses x; the compact tape
        // ends with that empty entry.
        QTest::newRow("emptied line takes no operator") << "12+3<x"
                                                        << "12|+|" << none;
        // The empty line then takes ".5" as 0,5, so 12 + 0,5 = 12,50.
        QTest::newRow("emptied line gets its zero before the separator") << "12+3<.5="
                                                                         << "12|+|0,5|=|12,50|_" << none;
        // Enter, percent or an operator with nothing to compute leave the tape as it was.
        QTest::newRow("enter on a lone number") << "12="
                                                << "12" << none;
        QTest::newRow("enter right after an operator") << "12+="
                                                       << "12|+" << none;
        QTest::newRow("percent on a lone number") << "12%"
                                                  << "12" << none;
        QTest::newRow("operator on an empty tape") << "+"
                                                   << "" << none;
        QTest::newRow("escape clears everything") << "12+3C"
                                                  << "" << none;
        QTest::newRow("escape then a new operation") << "12+3C4x2="
                                                     << "4|x|2|=|8,00|_" << none;
        // Twenty nines squared is close to 10^40, past the capacity, so the result is 0,00 and the
        // capacity message is shown.
        QTest::newRow("result over the capacity becomes zero")
            << nines20 + "x" + nines20 + "=" << nines20 + "|x|" + nines20 + "|=|0,00|_"
            << QStringList{QStringLiteral("Ce nombre dépasse la capacité de la calculatrice")};
        // A 1 followed by 26 zeros is 27 characters; with ",00" the result is 30 characters and
        // fits. Times 10 it would need 31 and is refused, as the last row shows.
        const QString e26 = "1" + QString(26, QLatin1Char('0'));
        QTest::newRow("result of 30 characters fits") << e26 + "+0=" << e26 + "|+|0|=|" + e26 + ",00|_" << none;
        // 9999999999999 × 99999999999999 = 999999999999890000000000001 (27 digits). Kept to 15
        // significant digits, it reads 999999999999890000000000000,00.
        const QString big = QStringLiteral("999999999999890000000000000,00");
        QTest::newRow("big product shows 15 significant digits")
            << "9999999999999x99999999999999="
            << "9999999999999|x|99999999999999|=|" + big + "|_" << none;
        QTest::newRow("result of 31 characters does not")
            << e26 + "x10=" << e26 + "|x|10|=|0,00|_"
            << QStringList{QStringLiteral("Ce nombre dépasse la capacité de la calculatrice")};
    }

    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(QString, tape);
        QFETCH(QStringList, messages);
        TScriptedPrompts prompts;
        // The separator is given to the processor directly, so these results do not depend on the
        // locale.
        TCalcProcessor calc(QLatin1Char(','));
        for (QChar c : keys)
            calc.Key(CodeOf(c));
        QCOMPARE(Compact(calc.Lines()), tape);
        QStringList shown;
        for (const auto &s : prompts.Shown)
            shown << s.text;
        QCOMPARE(shown, messages);
        // Every key works on the last line of the tape.
        if (!calc.Lines().isEmpty())
            QCOMPARE(calc.Current(), calc.Lines().size() - 1);
    }

    // After Enter the current line is the closing line, index 5 of six. The multiply operation
    // stays pending there, which is how a following operator can reuse the result.
    void fixedLines()
    {
        TCalcProcessor calc(QLatin1Char(','));
        for (QChar c : QStringLiteral("1x2="))
            calc.Key(CodeOf(c));
        QCOMPARE(calc.Lines(),
                 QStringList({"1", "x                  ", "2", "=                  ", "2,00", "___________________"}));
        QCOMPARE(calc.Current(), 5);
        QCOMPARE(calc.Pending(), TCalcProcessor::OpMultiply);
    }

    // Division by zero calls OnReleaseButtons exactly once during "5/0=".
    void divisionReleasesButtons()
    {
        TScriptedPrompts prompts;
        TCalcProcessor calc(QLatin1Char(','));
        int released = 0;
        calc.OnReleaseButtons = [&released] { ++released; };
        for (QChar c : QStringLiteral("5/0="))
            calc.Key(CodeOf(c));
        QCOMPARE(released, 1);
    }

    // Each row pairs a key code with TranslateKey's result. Main-keyboard digits, comma, the
    // equals key and the letter C are mapped to other codes; pad plus and backspace come back
    // unchanged.
    void keyboardTranslation_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::newRow("main 0") << 48 << 96;
        QTest::newRow("main 9") << 57 << 105;
        QTest::newRow("comma") << 188 << 110;
        QTest::newRow("equals key") << 187 << 13;
        QTest::newRow("letter C") << 67 << 27;
        QTest::newRow("pad plus unchanged") << 107 << 107;
        QTest::newRow("backspace unchanged") << 8 << 8;
    }

    void keyboardTranslation()
    {
        QFETCH(int, code);
        QFETCH(int, expected);
        QCOMPARE(TCalcProcessor::TranslateKey(code), expected);
    }

    void windowButtonsAndKeyboard()
    {
        TScriptedPrompts prompts;
        bool open = false;
        // ShowCalculator sets open while its window is shown, and returns null to a second caller
        // as long as one is.
        QPointer<TFormCalc> form = ShowCalculator(nullptr, open);
        QVERIFY(form);
        QVERIFY(open);
        QCOMPARE(form->windowTitle(), QStringLiteral("Calculatrice de Tavelrix"));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        // Clicking 1, 2, +, 3 and Enter types "12+3=" through the buttons.
        for (const char *name : {"SpeedB1", "SpeedB2", "SpeedBPlus", "SpeedB3", "SpeedBEnter"})
            QTest::mouseClick(form->findChild<QPushButton *>(name), Qt::LeftButton);
        QCOMPARE(Compact(form->Processor().Lines()), QStringLiteral("12|+|3|=|15,00|_"));
        QVERIFY(form->Memo->toPlainText().endsWith(QStringLiteral("15,00\n___________________")));

        // Main-keyboard digits, comma, "=" and C as the keyboard sends them.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_C);
        QCOMPARE(form->Memo->toPlainText(), QString());
        // The comma typed on the main keyboard acts as the separator, and the keypad asterisk as
        // multiply.
        QTest::keyClicks(form, QStringLiteral("7,5"));
        QTest::keyClick(form, Qt::Key_Asterisk, Qt::KeypadModifier);
        QTest::keyClick(form, Qt::Key_2);
        QTest::keyClick(form, Qt::Key_Equal);
        QCOMPARE(Compact(form->Processor().Lines()), QStringLiteral("7,5|x|2|=|15,00|_"));

        // A second opener while one is shown gets nothing.
        QCOMPARE(ShowCalculator(nullptr, open), nullptr);

        // The close button clears open at once, before the window is gone.
        form->ButtonCloseClick();
        QVERIFY(!open);
        QTRY_VERIFY(form.isNull()); // frees itself
        QVERIFY(ShowCalculator(nullptr, open));
        QVERIFY(open);
        // Closing the reopened window with close() also clears open, so no calculator is left for
        // later tests.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *calc = qobject_cast<TFormCalc *>(w))
                calc->close();
        QVERIFY(!open);
    }

    // Ctrl+C copies the last result and keeps the tape; the letter C and Escape clear it.
    void copyAndClearKeys_data()
    {
        // The typed keys go through FormKeyDown before the tested key is sent as a real key event.
        QTest::addColumn<QString>("typed"); // before the key
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("clipboard");
        const QString done = QStringLiteral("12+30=");
        const QString doneTape = QStringLiteral("12|+|30|=|42,00|_");
        QTest::newRow("Ctrl+C copies the result")
            << done << int(Qt::Key_C) << int(Qt::ControlModifier) << doneTape << "42,00";
        QTest::newRow("Ctrl+C copies the last of two")
            << done + "x2=" << int(Qt::Key_C) << int(Qt::ControlModifier) << doneTape + "|42,00|x|2|=|84,00|_"
            << "84,00";
        QTest::newRow("Ctrl+C before any result") << "12+3" << int(Qt::Key_C) << int(Qt::ControlModifier) << "12|+|3"
                                                  << "avant";
        QTest::newRow("C clears") << done << int(Qt::Key_C) << int(Qt::NoModifier) << ""
                                  << "avant";
        QTest::newRow("Escape clears") << done << int(Qt::Key_Escape) << int(Qt::NoModifier) << ""
                                       << "avant";
    }
    void copyAndClearKeys()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, tape);
        QFETCH(QString, clipboard);
        TScriptedPrompts prompts;
        TFormCalc form;
        for (QChar c : typed)
            form.FormKeyDown(CodeOf(c));
        // The clipboard is preset so that "avant" still being there after the key shows nothing
        // was copied.
        QApplication::clipboard()->setText(QStringLiteral("avant"));
        QTest::keyClick(&form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Compact(form.Processor().Lines()), tape);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }

    void keyDownShowsButtonPressed()
    {
        TFormCalc form;
        form.FormKeyDown(49); // main-keyboard "1"
        // The button for "1" stays pressed from FormKeyDown until FormKeyUp, while the digit is
        // already on the tape.
        QVERIFY(form.SpeedB[1]->isDown());
        form.FormKeyUp();
        QVERIFY(!form.SpeedB[1]->isDown());
        QCOMPARE(form.Processor().Lines(), QStringList({"1"}));
    }
};

QTEST_MAIN(TstCalculatrice)
#include "tst_calculatrice.moc"
