/*
 * Runs a paper-tape calculator kept as a list of text lines plus the index of the line being
 * edited. Key sends each code to Digit, Decimal, Back, Operator, Enter, Percent or Clear, and each
 * of these works on the current line, appending operator lines or, through Finish, the equals,
 * result and closing lines. A computation needs the tape to read number, operator, number up to
 * the current line, and the operands are read back from the text itself. The line formats, padded
 * signs and the separator given at construction, are therefore what links the steps together.
 */
#include "tools/calcprocessor.h"

#include "core/numformat.h"
#include "core/prompts.h"

namespace {

// Pads sign lines and the equals line to 19 characters, the width of ClosingLine; lines are
// recognised by whole-string comparison, so this width and those constants must agree.
const QString kPad(18, QLatin1Char(' '));

QChar OperatorSign(TCalcProcessor::TOperator op)
{
    // Indexed by TOperator's values 0 to 3, so the enum order and this array must stay in step.
    static const char signs[] = {'+', '-', 'x', '/'};
    return QLatin1Char(signs[op]);
}

} // namespace

const QString TCalcProcessor::EqualsLine = QStringLiteral("=") + kPad;
const QString TCalcProcessor::ClosingLine = QString(19, QLatin1Char('_'));

QString TCalcProcessor::OperatorLine(TOperator op)
{
    return OperatorSign(op) + kPad;
}

TCalcProcessor::TCalcProcessor(QChar decimalSeparator) : m_sep(decimalSeparator)
{
}

void TCalcProcessor::Clear()
{
    m_lines.clear();
    m_index = 0;
    // Clear resets the pending operator to addition as well as emptying the tape.
    m_first = m_second = m_result = 0;
    m_operator = OpAdd;
}

int TCalcProcessor::TranslateKey(int code)
{
    // Main-keyboard digits 48..57 become Key0 + d: 53 gives 96 + 5 = 101. Codes with no case below
    // pass through unchanged, so numeric-pad codes already in the processor's range keep their
    // meaning.
    if (code >= 48 && code <= 57)
        return Key0 + (code - 48);
    switch (code) {
    case 188:
        return KeyDecimal;
    case 187:
        return KeyEnter;
    case 67:
        return KeyEscape;
    default:
        return code;
    }
}

void TCalcProcessor::Key(int code)
{
    const bool digit = code >= Key0 && code <= Key0 + 9;
    // The MaxLength (30) cap stops only input that lengthens the line; operators, Enter and Back
    // still act on a full line.
    if ((digit || code == KeyDecimal) && CurrentLine().size() >= MaxLength)
        return;
    if (digit) {
        Digit(code - Key0);
        return;
    }
    switch (code) {
    case KeyDecimal:
        Decimal();
        break;
    case KeyBack:
        Back();
        break;
    case KeyEscape:
        Clear();
        break;
    case KeyAdd:
        Operator(OpAdd);
        break;
    case KeySubtract:
        Operator(OpSubtract);
        break;
    case KeyMultiply:
        Operator(OpMultiply);
        break;
    case KeyDivide:
        Operator(OpDivide);
        break;
    case KeyEnter:
        Enter();
        break;
    case KeyPercent:
        Percent();
        break;
    default:
        break;
    }
}

void TCalcProcessor::SetCurrentLine(const QString &text)
{
    // Appends empty lines while the index is past the end: the first digit on an empty tape has
    // index 0 and no lines, so one line is created and then set.
    while (m_lines.size() <= m_index)
        m_lines.append(QString());
    m_lines[m_index] = text;
}

bool TCalcProcessor::TapeEmpty() const
{
    // Also true when lines exist but all are empty, for example after backing out the only digit
    // typed.
    for (const QString &line : m_lines)
        if (!line.isEmpty())
            return false;
    return true;
}

bool TCalcProcessor::IsOperatorLine(const QString &line)
{
    for (int op = OpAdd; op <= OpDivide; ++op)
        if (line == OperatorLine(static_cast<TOperator>(op)))
            return true;
    return false;
}

TCalcProcessor::TOperator TCalcProcessor::OperatorOf(const QString &line)
{
    for (int op = OpAdd; op <= OpDivide; ++op)
        if (line == OperatorLine(static_cast<TOperator>(op)))
            return static_cast<TOperator>(op);
    // Falls back to addition for a line that is no operator line; Enter and Percent call this only
    // once OperationReady has checked the line above.
    return OpAdd;
}

bool TCalcProcessor::IsOrdinary(const QString &line) const
{
    // An ordinary line is a number line, including an empty one being typed.
    return !IsOperatorLine(line) && line != EqualsLine && line != ClosingLine;
}

double TCalcProcessor::ReadNumber(const QString &line) const
{
    QString text = line;
    // Strips the " %" that Percent appends, so a percent operand line still reads as a number.
    if (text.endsWith(QLatin1String(" %")))
        text.chop(2);
    // The tape uses m_sep while StrToFloatDef reads the locale's separator; text that does not
    // parse gives 0.
    text.replace(m_sep, DecimalSeparator());
    return StrToFloatDef(text, 0);
}

void TCalcProcessor::Digit(int digit)
{
    const QString current = CurrentLine();
    if (!m_lines.isEmpty() && !IsOrdinary(current)) {
        m_lines.append(QString());
        m_index = m_lines.size() - 1;
    }
    SetCurrentLine(CurrentLine() + QChar(QLatin1Char('0' + digit)));
}

void TCalcProcessor::Decimal()
{
    const QString current = CurrentLine();
    // One separator per number, and never on an operator, equals or closing line.
    if (!IsOrdinary(current) || current.contains(m_sep))
        return;
    // A bare separator would not read back as a number: an empty line gets its zero first,
    // as the empty tape does.
    if (TapeEmpty() || current.isEmpty())
        SetCurrentLine(QStringLiteral("0") + m_sep);
    else
        SetCurrentLine(current + m_sep);
}

void TCalcProcessor::Back()
{
    const QString current = CurrentLine();
    // Back deletes only from a number line, never from an operator, equals or closing line.
    if (TapeEmpty() || current.isEmpty() || !IsOrdinary(current))
        return;
    SetCurrentLine(current.left(current.size() - 1));
}

bool TCalcProcessor::OperationReady() const
{
    const QString current = CurrentLine();
    // m_index >= 2 guarantees a line two above for the first operand, which Enter and Percent
    // read.
    return m_index >= 2 && !TapeEmpty() && !current.isEmpty() && IsOrdinary(current) &&
           IsOperatorLine(Line(m_index - 1));
}

void TCalcProcessor::Operator(TOperator op)
{
    const QString current = CurrentLine();
    // An emptied line is no operand: the operator waits for a number.
    if (TapeEmpty() || current.isEmpty())
        return;
    // An operator right after another replaces it: "+" then "x" leaves a single x line.
    if (IsOperatorLine(current)) {
        SetCurrentLine(OperatorLine(op));
    } else if (current == ClosingLine) {
        // After a closing line the result (the line above it) is copied as the first operand, so a
        // new operation carries on from the last result.
        m_lines.append(Line(m_index - 1));
        m_lines.append(OperatorLine(op));
        m_index += 2;
    } else if (OperationReady()) {
        Enter();
        m_lines.append(Line(m_index - 1));
        m_lines.append(OperatorLine(op));
        m_index += 2;
    } else {
        m_lines.append(OperatorLine(op));
        m_index = m_lines.size() - 1;
    }
    m_operator = op;
}

void TCalcProcessor::Finish(const QString &result)
{
    // Lines after the current one cannot exist: every key works on the last line.
    m_lines = m_lines.mid(0, m_index + 1);
    m_lines.append(EqualsLine);
    m_lines.append(result);
    m_lines.append(ClosingLine);
    // Three lines were appended, so the index lands on the closing line.
    m_index += 3;
}

void TCalcProcessor::DivisionByZero()
{
    Prompts().Information(QStringLiteral("Division par \"0\" impossible"));
    if (OnReleaseButtons)
        OnReleaseButtons();
}

QString TCalcProcessor::Compute(TOperator op, double a, double b)
{
    switch (op) {
    case OpAdd:
        m_result = a + b;
        break;
    case OpSubtract:
        m_result = a - b;
        break;
    case OpMultiply:
        m_result = a * b;
        break;
    case OpDivide:
        // Dividing by zero shows the message and keeps the first operand as the result.
        if (b == 0) {
            DivisionByZero();
            m_result = a;
        } else {
            m_result = a / b;
        }
        break;
    }
    QString text = Format2f(m_result);
    // A result wider than MaxLength is replaced by 0 after the warning; the percent path below
    // makes no such check.
    if (text.size() > MaxLength) {
        Prompts().Warning(QStringLiteral("Ce nombre dépasse la capacité de la calculatrice"));
        m_result = 0;
        text = Format2f(m_result);
    }
    return text;
}

QString TCalcProcessor::ComputePercent(TOperator op, double a, double b)
{
    // r is b percent of a: 200 + 10 % gives r = 20 and 220; 200 / 10 % gives 200 * 200 / 20 =
    // 2000. r is 0 when either operand is 0, which counts as division by zero.
    const double r = a * b / 100;
    switch (op) {
    case OpAdd:
        m_result = a + r;
        break;
    case OpSubtract:
        m_result = a - r;
        break;
    case OpMultiply:
        m_result = r;
        break;
    case OpDivide:
        if (r == 0) {
            DivisionByZero();
            m_result = a;
        } else {
            m_result = a * a / r;
        }
        break;
    }
    return Format2f(m_result);
}

void TCalcProcessor::Enter()
{
    if (!OperationReady())
        return;
    // First operand from two lines above, second from the current line; the operator line lies
    // between them.
    m_first = ReadNumber(Line(m_index - 2));
    m_second = ReadNumber(CurrentLine());
    Finish(Compute(OperatorOf(Line(m_index - 1)), m_first, m_second));
}

void TCalcProcessor::Percent()
{
    if (!OperationReady())
        return;
    m_first = ReadNumber(Line(m_index - 2));
    m_second = ReadNumber(CurrentLine());
    // The " %" is added before Finish so it stays on the tape beside the operand; ReadNumber
    // removes it if that line is read again.
    SetCurrentLine(CurrentLine() + QStringLiteral(" %"));
    Finish(ComputePercent(OperatorOf(Line(m_index - 1)), m_first, m_second));
}

QString TCalcProcessor::LastResult() const
{
    // Searches back from the next-to-last line so i + 1 is always in range; the newest equals line
    // wins, and its result is returned trimmed.
    for (int i = int(m_lines.size()) - 2; i >= 0; --i)
        if (m_lines.at(i) == EqualsLine)
            return m_lines.at(i + 1).trimmed();
    return QString();
}
