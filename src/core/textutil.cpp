#include "core/textutil.h"

#include "core/tempfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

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

namespace {
// Marks that change the direction text is shown in: a name holding them reads otherwise than it
// is ("\u202Efdp.exe" shows as "exe.pdf").
bool IsDirectionControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}
} // namespace

QString CutToUtf8Bytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : text.at(i).unicode();
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += c >= 0x10000 ? 2 : 1;
    }
    return text.left(i);
}

QString SafeFileNameWithin(const QString &text, int maxBytes)
{
    QString t;
    t.reserve(text.size());
    bool inControl = false;
    for (QChar c : text) {
        if (IsDirectionControl(c.unicode()))
            continue;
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
    t = t.trimmed();
    if (text.isEmpty())
        return t;
    // "." and ".." name folders, and blanks alone no file.
    if (std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); }))
        t = QStringLiteral("Sans nom");
    else if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('_'));
    return CutToUtf8Bytes(t, std::max(maxBytes, 1)).trimmed();
}

QString SafeFileName(const QString &text, const QString &extension)
{
    const int reserved = extension.isEmpty() ? 0 : 1 + int(extension.toUtf8().size());
    return SafeFileNameWithin(text, kMaxFileNameBytes - reserved);
}

bool CopyDataFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the destination and put in its place only once complete: a failed copy
    // leaves the old file as it was, and a killed one a temporary file that a later copy sweeps.
    const QFileInfo target(destination);
    SweepOwnTemporaries(target.absolutePath(), kStaleTemporarySeconds);
    QTemporaryFile out(OwnTemporaryTemplate(target.absolutePath()));
    if (!out.open())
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
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return false;
    out.close();
    // A replaced file keeps its mode; a new one the temporary's, private (core/tempfiles.h).
    KeepModeOf(destination, out.fileName());
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(destination).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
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
