#include "core/textutil.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

QString TrimText(const QString &text)
{
    const auto blankOrControl = [](QChar c) { return c.unicode() <= 32; };
    qsizetype b = 0, e = text.size();
    while (b < e && blankOrControl(text[b]))
        ++b;
    while (e > b && blankOrControl(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString UpperAscii(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

QString UppercaseFirstLetter(const QString &text)
{
    QString t = TrimText(text);
    if (!t.isEmpty() && t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z'))
        t[0] = QChar(t[0].unicode() - 32);
    return t;
}

QString NormalizeSearchText(const QString &text)
{
    QString t = UpperAscii(text);
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return TrimText(t);
}

QString InfoLine(const QString &label, const QString &value, int width)
{
    const int length = static_cast<int>(label.toUcs4().size());
    return label + QString(std::max(1, width - length), QLatin1Char(' ')) + value;
}

void AddTextLine(QStringList &lines, const QString &label, const QString &value, int width)
{
    lines << InfoLine(label, value, width);
}

QString SafeFileName(const QString &text)
{
    QString t;
    t.reserve(text.size());
    bool inControl = false;
    for (QChar c : text) {
        // A NUL would cut the name and a line break split it: each run of control characters or
        // line separators becomes one blank, as a line break reads.
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph) {
            if (!inControl)
                t += QLatin1Char(' ');
            inControl = true;
            continue;
        }
        inControl = false;
        t += QStringLiteral("\\/:*?\"<>|").contains(c) ? QChar(QLatin1Char('-')) : c;
    }
    return t.trimmed();
}

bool CopyDataFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the destination and put in its place only once complete: a failed copy
    // leaves the old file as it was.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

QString WithLf(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString WithCrLf(const QString &text)
{
    return WithLf(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
