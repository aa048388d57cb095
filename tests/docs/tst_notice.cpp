// The built manual as a reader gets it: read back from the PDF with poppler's tools, never from
// the numbers the generator computed, and held against the Markdown source so that chapters
// written later are checked too. TAVELRIX_NOTICE_PDF and TAVELRIX_NOTICE_SOURCE name another
// manual to check.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct THeadingLine {
    int Level;
    QString Text;
};

struct TEntry {
    QString Title;
    int Page;
    int On; // the page of the contents that holds it
};

QString NoticePath()
{
    const QString other = qEnvironmentVariable("TAVELRIX_NOTICE_PDF");
    return other.isEmpty() ? QStringLiteral(TAVELRIX_BINARY_DIR "/Tavelrix-Notice.pdf") : other;
}

QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Non-breaking spaces read as spaces: the checks are about words, not about how they are bound.
QString Plain(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

QString Unescaped(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&#34;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return Plain(text).trimmed();
}

int Points(qreal mm)
{
    return qRound(mm * 72 / 25.4);
}

bool IsFooter(const QString &line)
{
    static const QRegularExpression footer(QStringLiteral("^Tavelrix .*Page \\d+ / \\d+$"));
    return footer.match(line).hasMatch();
}

// The source's headings in order, and which of them the contents list: levels 1 and 2 after the
// "{{sommaire}}" paragraph.
struct TSource {
    QList<THeadingLine> Headings;
    QString ContentsTitle;
    QList<THeadingLine> Listed;
    QList<THeadingLine> Bookmarked; // the contents' own title, then levels 1 to 3 after it
};

TSource ReadSource()
{
    TSource s;
    const QString other = qEnvironmentVariable("TAVELRIX_NOTICE_SOURCE");
    QFile f(other.isEmpty() ? QStringLiteral(TAVELRIX_SOURCE_DIR "/docs/notice.md") : other);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*\\S)\\s*$"));
    bool fenced = false, afterMarker = false;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line.replace(QStringLiteral("{{version}}"), QStringLiteral(TAVELRIX_VERSION));
        if (line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~")))
            fenced = !fenced;
        if (fenced)
            continue;
        if (line.trimmed() == QLatin1String("{{sommaire}}")) {
            afterMarker = true;
            if (!s.Headings.isEmpty()) {
                s.ContentsTitle = s.Headings.last().Text;
                s.Bookmarked.append(s.Headings.last());
            }
            continue;
        }
        const auto m = heading.match(line);
        if (!m.hasMatch())
            continue;
        const THeadingLine h{int(m.captured(1).size()), m.captured(2)};
        s.Headings.append(h);
        if (afterMarker && h.Level <= 2)
            s.Listed.append(h);
        if (afterMarker && h.Level <= 3)
            s.Bookmarked.append(h);
    }
    return s;
}

class TNotice : public QObject
{
    Q_OBJECT

    TSource m_source;
    QList<QStringList> m_pages; // each page's non-empty lines in the text frame, trimmed
    QList<TEntry> m_contents;
    int m_contentsPage = -1;

    bool PageHolds(int page, const QString &title) const
    {
        if (page < 1 || page > m_pages.size())
            return false;
        const QStringList &lines = m_pages[page - 1];
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i] == title || (i + 1 < lines.size() && lines[i] + QLatin1Char(' ') + lines[i + 1] == title))
                return true;
        return false;
    }

    QList<int> PagesHolding(const QString &title) const
    {
        QList<int> pages;
        for (int p = 1; p <= m_pages.size(); ++p)
            if (PageHolds(p, title))
                pages.append(p);
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(NoticePath()), qPrintable(NoticePath()));
        m_source = ReadSource();
        QVERIFY(!m_source.Listed.isEmpty());
        const QString info = Run(QStringLiteral("pdfinfo"), {NoticePath()});
        const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        // Only what is printed inside the text frame (20 mm margins, a 10 mm footer band below it):
        // text drawn outside it, hidden by the clip, is no part of the page.
        const QStringList frame{QStringLiteral("-x"), QStringLiteral("0"),
                                QStringLiteral("-y"), QString::number(Points(20)),
                                QStringLiteral("-W"), QString::number(Points(210)),
                                QStringLiteral("-H"), QString::number(Points(297 - 40 - 10))};
        for (int p = 1; p <= pages.captured(1).toInt(); ++p) {
            const QString n = QString::number(p);
            const QString text =
                Run(QStringLiteral("pdftotext"),
                    QStringList{QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n} + frame +
                        QStringList{NoticePath(), QStringLiteral("-")});
            QStringList lines;
            for (const QString &line : Plain(text).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty() && line.trimmed() != QLatin1String("\f"))
                    lines.append(line.trimmed().remove(QLatin1Char('\f')));
            m_pages.append(lines);
        }

        // The contents: from the page that starts with their title, every "title   page" line, over
        // as many pages as hold nothing else. A title too long for its line ends on the next one.
        for (int p = 0; p < m_pages.size() && m_contentsPage < 0; ++p)
            if (!m_pages[p].isEmpty() && m_pages[p].first() == m_source.ContentsTitle)
                m_contentsPage = p + 1;
        QVERIFY2(m_contentsPage > 0, "no page starts with the contents' title");
        static const QRegularExpression entry(QStringLiteral("^(.*\\S)\\s{2,}(\\d+)$"));
        for (int p = m_contentsPage - 1; p < m_pages.size(); ++p) {
            bool onlyEntries = true;
            QString pending;
            for (int i = p == m_contentsPage - 1 ? 1 : 0; i < m_pages[p].size(); ++i) {
                const QString &line = m_pages[p][i];
                if (IsFooter(line))
                    continue;
                const auto m = entry.match(line);
                if (m.hasMatch()) {
                    m_contents.append({(pending.isEmpty() ? QString() : pending + QLatin1Char(' ')) + m.captured(1),
                                       m.captured(2).toInt(), p + 1});
                    pending.clear();
                } else if (pending.isEmpty() && i + 1 < m_pages[p].size() &&
                           entry.match(m_pages[p][i + 1]).hasMatch()) {
                    pending = line;
                } else {
                    onlyEntries = false;
                    break;
                }
            }
            if (!onlyEntries)
                break;
        }
    }

    // Every heading the contents list is printed on the page they give: the contents list the
    // source's chapters and sections in order, and each page's text holds its heading.
    void contentsGiveThePrintedPage()
    {
        QStringList expected, listed;
        for (const THeadingLine &h : m_source.Listed)
            expected.append(h.Text);
        for (const TEntry &e : m_contents)
            listed.append(e.Title);
        QCOMPARE(listed, expected);
        QStringList wrong;
        for (const TEntry &e : m_contents)
            if (!PageHolds(e.Page, e.Title)) {
                QStringList found;
                for (int p : PagesHolding(e.Title))
                    found.append(QString::number(p));
                wrong.append(QStringLiteral("\"%1\" listed on page %2, printed on page %3")
                                 .arg(e.Title)
                                 .arg(e.Page)
                                 .arg(found.join(QLatin1Char(','))));
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // No heading ends a page's text (the footer aside), and the contents do not leave a page
    // holding only a few of their lines.
    void noHeadingAtTheFootOfAPage()
    {
        QSet<QString> headings;
        for (const THeadingLine &h : m_source.Headings)
            headings.insert(h.Text);
        QStringList alone;
        for (int p = 0; p < m_pages.size(); ++p) {
            QStringList body = m_pages[p];
            while (!body.isEmpty() && IsFooter(body.last()))
                body.removeLast();
            if (!body.isEmpty() && headings.contains(body.last()))
                alone.append(QStringLiteral("page %1: %2").arg(p + 1).arg(body.last()));
        }
        QVERIFY2(alone.isEmpty(), qPrintable(alone.join(QLatin1Char('\n'))));

        // Every page of the contents holds at least a quarter of them.
        QMap<int, int> perPage;
        for (const TEntry &e : m_contents)
            ++perPage[e.On];
        for (auto it = perPage.cbegin(); it != perPage.cend(); ++it)
            QVERIFY2(it.value() * 4 >= m_contents.size(),
                     qPrintable(QStringLiteral("page %1 holds %2 of the %3 lines of the contents")
                                    .arg(it.key())
                                    .arg(it.value())
                                    .arg(m_contents.size())));
    }

    // French print: no line starts with a punctuation mark that follows a word, none ends with an
    // opening guillemet, and a number keeps its unit and its groups of digits on its line.
    void frenchLineBreaks()
    {
        static const QRegularExpression start(QStringLiteral("^[;:!?»,.)%]"));
        static const QRegularExpression unit(
            QStringLiteral("^(m/s|km/h|hPa|MRAD|MOA|grains|gr|cm|mm|km|°C|m|s|g|\\d{3})(?![\\p{L}\\p{N}])"));
        static const QRegularExpression number(QStringLiteral("\\d$"));
        QStringList bad;
        for (int p = 0; p < m_pages.size(); ++p) {
            const QStringList &lines = m_pages[p];
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                if (start.match(line).hasMatch() || line.endsWith(QChar(0x00AB)) ||
                    (i > 0 && unit.match(line).hasMatch() && number.match(lines[i - 1]).hasMatch()))
                    bad.append(QStringLiteral("page %1: %2").arg(p + 1).arg(line));
            }
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // Bookmarks: the contents' title, then every chapter with its sections inside it, each
    // leading to the page that prints it.
    void bookmarksLeadToTheirHeadings()
    {
        const QString xml =
            Run(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"),
                                              QStringLiteral("-stdout"), NoticePath()});
        const qsizetype at = xml.indexOf(QLatin1String("<outline>"));
        QVERIFY2(at >= 0, "the PDF has no bookmarks");
        static const QRegularExpression token(
            QStringLiteral("<outline>|</outline>|<item page=\"(\\d+)\">(.*?)</item>"));
        QStringList titles, expected, wrong;
        int depth = 0;
        for (auto it = token.globalMatch(xml, at); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(0) == QLatin1String("<outline>")) {
                ++depth;
            } else if (m.captured(0) == QLatin1String("</outline>")) {
                --depth;
            } else {
                const QString title = Unescaped(m.captured(2));
                const int page = m.captured(1).toInt();
                titles.append(QStringLiteral("%1 %2").arg(depth).arg(title));
                if (!PageHolds(page, title))
                    wrong.append(QStringLiteral("\"%1\" leads to page %2").arg(title).arg(page));
            }
        }
        for (int i = 0; i < m_source.Bookmarked.size(); ++i)
            expected.append(QStringLiteral("%1 %2")
                                .arg(i == 0 ? 1 : m_source.Bookmarked[i].Level)
                                .arg(m_source.Bookmarked[i].Text));
        QCOMPARE(titles, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Each line of the contents is a link to the page it gives.
    void contentsAreLinks()
    {
        QStringList wrong;
        static const QRegularExpression text(QStringLiteral("<text [^>]*>(.*?)</text>"));
        static const QRegularExpression link(QStringLiteral("<a href=\"[^\"]*#(\\d+)\">"));
        int linked = 0;
        QSet<QString> titles;
        for (const TEntry &e : m_contents)
            titles.insert(e.Title);
        QSet<int> contentsPages;
        for (const TEntry &e : m_contents)
            contentsPages.insert(e.On);
        for (int p : contentsPages) {
            const QString n = QString::number(p);
            const QString xml =
                Run(QStringLiteral("pdftohtml"),
                    {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-stdout"),
                     QStringLiteral("-f"), n, QStringLiteral("-l"), n, NoticePath()});
            for (auto it = text.globalMatch(xml); it.hasNext();) {
                const QString inner = it.next().captured(1);
                const QString title = Unescaped(inner);
                if (!titles.contains(title))
                    continue;
                const auto target = link.match(inner);
                int page = -1;
                for (const TEntry &e : m_contents)
                    if (e.Title == title)
                        page = e.Page;
                if (!target.hasMatch())
                    wrong.append(QStringLiteral("\"%1\" is no link").arg(title));
                else if (target.captured(1).toInt() != page)
                    wrong.append(
                        QStringLiteral("\"%1\" links to page %2, not %3").arg(title, target.captured(1)).arg(page));
                else
                    ++linked;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QCOMPARE(linked, int(m_contents.size()));
    }

    // Pictures keep their pixels (no JPEG) and lie within the text's width: none loses a column
    // to the margin.
    void picturesAreWholeAndSharp()
    {
        const QString list = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), NoticePath()});
        QStringList lossy;
        for (const QString &line : list.split(QLatin1Char('\n')).mid(2)) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() > 8 && f[8] == QLatin1String("jpeg"))
                lossy.append(line.simplified());
        }
        QVERIFY2(lossy.isEmpty(), qPrintable(lossy.join(QLatin1Char('\n'))));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Run(QStringLiteral("pdftohtml"),
            {QStringLiteral("-xml"), QStringLiteral("-q"), NoticePath(), dir.filePath(QStringLiteral("notice"))});
        QFile xmlFile(dir.filePath(QStringLiteral("notice.xml")));
        QVERIFY(xmlFile.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(xmlFile.readAll());
        static const QRegularExpression token(
            QStringLiteral("<page number=\"(\\d+)\"[^>]*width=\"(\\d+)\"|<image top=\"[-\\d.]+\" left=\"([-\\d.]+)\" "
                           "width=\"([-\\d.]+)\""));
        QStringList cut;
        qreal pageWidth = 0;
        int page = 0, pictures = 0;
        for (auto it = token.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                page = m.captured(1).toInt();
                pageWidth = m.captured(2).toDouble();
                continue;
            }
            ++pictures;
            const qreal margin = pageWidth * 20 / 210; // the text's margins are 20 mm of the 210
            const qreal left = m.captured(3).toDouble(), right = left + m.captured(4).toDouble();
            if (left < margin - 1 || right > pageWidth - margin + 1)
                cut.append(QStringLiteral("page %1: picture from %2 to %3 of %4")
                               .arg(page)
                               .arg(left)
                               .arg(right)
                               .arg(pageWidth));
        }
        QVERIFY(pictures > 0);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};
} // namespace

QTEST_GUILESS_MAIN(TNotice)
#include "tst_notice.moc"
