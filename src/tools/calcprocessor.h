#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// The paper-tape arithmetic of the calculator, free of widgets: keys in, tape lines out.
// Keys are the numeric-pad codes the buttons send (see TCalcProcessor::Key*).
class TCalcProcessor
{
public:
    enum : int {
        KeyBack = 8,
        KeyEnter = 13,
        KeyEscape = 27,
        Key0 = 96, // Key0 + d for the digit d
        KeyMultiply = 106,
        KeyAdd = 107,
        KeySubtract = 109,
        KeyDecimal = 110,
        KeyDivide = 111,
        KeyPercent = 192,
    };
    enum TOperator { OpAdd = 0, OpSubtract = 1, OpMultiply = 2, OpDivide = 3 };

    static constexpr int MaxLength = 30;
    static const QString EqualsLine;
    static const QString ClosingLine;
    static QString OperatorLine(TOperator op);

    // The separator is the locale's, read once like the window does at creation.
    explicit TCalcProcessor(QChar decimalSeparator);

    // Sends one key; unknown codes are ignored.
    void Key(int code);
    void Clear();

    const QStringList &Lines() const { return m_lines; }
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    int Current() const { return m_index; }
    // The text of the last result on the tape; empty when there is none.
    QString LastResult() const;
    TOperator Pending() const { return m_operator; }

    // Called after the division message so the window can show its buttons released.
    std::function<void()> OnReleaseButtons;

    // Main-keyboard codes (digits, comma, "=", letter C) turned into the processor's codes.
    static int TranslateKey(int code);

private:
    QString Line(int index) const { return m_lines.value(index); }
    QString CurrentLine() const { return Line(m_index); }
    void SetCurrentLine(const QString &text);
    bool TapeEmpty() const;
    static bool IsOperatorLine(const QString &line);
    static TOperator OperatorOf(const QString &line);
    bool IsOrdinary(const QString &line) const;
    double ReadNumber(const QString &line) const;
    // Operands of Enter and percent: true when the tape reads number, operator, number.
    bool OperationReady() const;
    // Appends the equals, result and closing lines; the index moves to the closing line.
    void Finish(const QString &result);
    QString Compute(TOperator op, double a, double b);
    QString ComputePercent(TOperator op, double a, double b);
    void DivisionByZero();

    void Digit(int digit);
    void Decimal();
    void Back();
    void Operator(TOperator op);
    void Enter();
    void Percent();

    QChar m_sep;
    QStringList m_lines;
    int m_index = 0;
    double m_first = 0;
    double m_second = 0;
    double m_result = 0;
    TOperator m_operator = OpAdd;
};
