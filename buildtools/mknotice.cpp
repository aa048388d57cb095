// Turns the French Markdown manual into a paged PDF with a table of contents, page numbers,
// bookmarks and clickable contents:
// mknotice SOURCE.md OUTPUT.pdf VERSION IMAGEDIR...
// "{{version}}" in the source becomes VERSION; a paragraph "{{sommaire}}" becomes the table of
// contents; a level-1 heading starts a new page. Pictures are looked up in the IMAGEDIRs; a
// missing one fails the build rather than leaving a hole in the manual.
//
// The document is laid out as one long strip and cut into pages here, between lines: the contents'
// numbers and the painting use the same cuts, so a heading is printed on the page listed. Cutting
// here also keeps a heading with what follows it and shares long contents evenly, which Qt's own
// pagination cannot do.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
constexpr int kDpi = 300;
constexpr qreal kMarginMm = 20;
constexpr qreal kFooterMm = 10;
const QColor kTitleColor(0x1F, 0x3A, 0x5F);

qreal Mm(qreal mm)
{
    return mm * kDpi / 25.4;
}

qreal Points(qreal device)
{
    return device * 72.0 / kDpi;
}

struct THeading {
    QTextBlock Block;
    int Level;
    QString Text;
};

QString FindImage(const QStringList &dirs, const QString &name)
{
    for (const QString &dir : dirs) {
        const QString path = dir + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Pictures: found, kept sharp (the PDF holds the full picture) and never wider than the text.
bool PlacePictures(QTextDocument &doc, const QStringList &dirs, qreal textWidthCss)
{
    bool ok = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QString path = FindImage(dirs, image.name());
            QImage picture(path);
            if (path.isEmpty() || picture.isNull()) {
                std::fprintf(stderr, "mknotice: picture not found: %s\n", qPrintable(image.name()));
                ok = false;
                continue;
            }
            const QString key = QStringLiteral("file://") + path;
            doc.addResource(QTextDocument::ImageResource, QUrl(key), picture);
            image.setName(key);
            // Screenshots are shown at 70 % of their pixel size: sharp in print, readable on screen.
            const qreal width = std::min(picture.width() * 0.7, textWidthCss);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
    return ok;
}

bool IsCode(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    return f.hasProperty(QTextFormat::BlockCodeFence) || f.hasProperty(QTextFormat::BlockCodeLanguage) ||
           f.nonBreakableLines() || b.charFormat().fontFixedPitch();
}

// French print: no line starts with ";", ":", "!", "?" or "»", none ends with "«", and a number
// stays with its unit. Only existing spaces change, one character for one, so the formats stay
// where they are; text in code (commands, file names) is left exactly as written.
void FrenchSpaces(QTextDocument &doc)
{
    const QChar nbsp(0x00A0), narrow(0x202F);
    static const QRegularExpression narrowBefore(QStringLiteral(" (?=[;?!])"));
    static const QRegularExpression wideBefore(QStringLiteral(" (?=[:»])"));
    static const QRegularExpression wideAfter(QStringLiteral("(?<=«) "));
    static const QRegularExpression unit(
        QStringLiteral("(?<=\\d) (?=(?:m/s|km/h|hPa|MRAD|MOA|grains|gr|cm|mm|km|°C|°|%|m|s|g)(?![\\p{L}\\p{N}]))"));
    static const QRegularExpression thousands(QStringLiteral("(?<=\\d) (?=\\d{3}(?!\\d))"));
    const std::pair<const QRegularExpression *, QChar> rules[] = {
        {&narrowBefore, narrow}, {&wideBefore, nbsp}, {&wideAfter, nbsp}, {&unit, nbsp}, {&thousands, narrow}};

    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (IsCode(b))
            continue;
        const QString text = b.text();
        QList<bool> code(text.size(), false);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().fontFixedPitch())
                for (int i = 0; i < f.length(); ++i)
                    code[f.position() - b.position() + i] = true;
        }
        std::map<int, QChar> changes;
        for (const auto &[rule, space] : rules) {
            for (auto m = rule->globalMatch(text); m.hasNext();) {
                const int at = int(m.next().capturedStart());
                if (!code[at] && !changes.count(at))
                    changes[at] = space;
            }
        }
        for (const auto &[at, space] : changes) {
            QTextCursor c(&doc);
            c.setPosition(b.position() + at);
            c.setPosition(b.position() + at + 1, QTextCursor::KeepAnchor);
            c.insertText(QString(space), c.charFormat());
        }
    }
}

QList<THeading> Headings(QTextDocument &doc)
{
    QList<THeading> list;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level > 0)
            list.append({b, level, b.text()});
    }
    return list;
}

void StyleHeadings(const QList<THeading> &headings)
{
    for (const THeading &h : headings) {
        QTextCursor c(h.Block);
        QTextBlockFormat bf = h.Block.blockFormat();
        if (h.Level == 1)
            bf.setBottomMargin(12);
        else
            bf.setTopMargin(14);
        c.setBlockFormat(bf);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat cf;
        cf.setForeground(kTitleColor);
        c.mergeCharFormat(cf);
    }
}

// ---- Cutting the laid-out strip into pages

// What a block is for the page breaks.
struct TBlockRole {
    int Heading = 0;          // its level, 0 for text
    bool Picture = false;     // a paragraph holding only a picture
    bool Caption = false;     // a paragraph in italics right after a picture
    bool Cell = false;        // inside a table
    bool BreakBefore = false; // a chapter: always on a new page
};

// One line of text (or picture) at its place in the strip.
struct TLine {
    qreal Top;
    qreal Bottom;
    int Block;
    int Index; // in its block
    int Count; // lines of its block
};

// Lines sharing a top (the cells of a table row) form one row; a page may only start at a row
// that no line of the rows above reaches into.
struct TRow {
    qreal Top = 0;
    qreal Bottom = 0;      // of its own lines
    qreal BottomAbove = 0; // lowest bottom of every line above it
    QList<TLine> Lines;
};

struct TStrip {
    QList<TRow> Rows;
    QList<TBlockRole> Roles;    // by block number
    QList<int> FirstRowOfBlock; // by block number, -1 for a block without a line
    qreal Bottom = 0;
};

bool IsPictureOnly(const QTextBlock &b)
{
    bool picture = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().isImageFormat())
            picture = true;
        else if (!f.text().trimmed().isEmpty())
            return false;
    }
    return picture;
}

bool IsItalicOnly(const QTextBlock &b)
{
    bool any = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.text().trimmed().isEmpty())
            continue;
        if (!f.charFormat().fontItalic())
            return false;
        any = true;
    }
    return any;
}

TStrip LayOut(QTextDocument &doc, const QTextBlock &firstHeading)
{
    // Edits after a layout leave some blocks unlaid (zero height, never drawn): lay the whole
    // document out again before reading positions.
    doc.markContentsDirty(0, doc.characterCount());
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    TStrip strip;
    strip.Roles.resize(doc.blockCount());
    strip.FirstRowOfBlock.fill(-1, doc.blockCount());
    QList<TLine> lines;
    bool previousPicture = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        TBlockRole &role = strip.Roles[b.blockNumber()];
        role.Heading = b.blockFormat().headingLevel();
        role.Picture = IsPictureOnly(b);
        role.Caption = previousPicture && IsItalicOnly(b);
        role.Cell = qobject_cast<QTextTable *>(doc.frameAt(b.position())) != nullptr;
        role.BreakBefore = role.Heading == 1 && b != firstHeading;
        previousPicture = role.Picture;
        // An empty paragraph (around the contents' table) prints nothing and may not hold a page
        // break back.
        if (!b.isVisible() || b.length() <= 1)
            continue;
        const QTextLayout *tl = b.layout();
        const QRectF box = layout->blockBoundingRect(b);
        const QPointF origin = box.topLeft() - tl->boundingRect().topLeft();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QRectF r = tl->lineAt(i).rect().translated(origin);
            lines.append({r.top(), r.bottom(), b.blockNumber(), i, tl->lineCount()});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TLine &a, const TLine &b) { return a.Top < b.Top; });
    qreal lowest = 0;
    for (const TLine &line : lines) {
        if (strip.Rows.isEmpty() || line.Top > strip.Rows.last().Top + 0.01) {
            strip.Rows.append(TRow());
            strip.Rows.last().Top = line.Top;
            strip.Rows.last().BottomAbove = lowest;
        }
        TRow &row = strip.Rows.last();
        row.Bottom = std::max(row.Bottom, line.Bottom);
        row.Lines.append(line);
        lowest = std::max(lowest, line.Bottom);
        if (strip.FirstRowOfBlock[line.Block] < 0)
            strip.FirstRowOfBlock[line.Block] = int(strip.Rows.size()) - 1;
    }
    strip.Bottom = lowest;
    return strip;
}

// A page may start at this row: nothing above reaches into it, and it does not cut a table's
// row.
bool CanStartAt(const TStrip &s, int row)
{
    if (s.Rows[row].BottomAbove > s.Rows[row].Top + 0.01)
        return false;
    for (const TLine &l : s.Rows[row].Lines)
        if (l.Index > 0 && s.Roles[l.Block].Cell)
            return false;
    return true;
}

bool HasHeading(const TStrip &s, int row)
{
    for (const TLine &l : s.Rows[row].Lines)
        if (s.Roles[l.Block].Heading > 0)
            return true;
    return false;
}

bool ForcedBefore(const TStrip &s, int row)
{
    for (const TLine &l : s.Rows[row].Lines)
        if (l.Index == 0 && s.Roles[l.Block].BreakBefore)
            return true;
    return false;
}

// How bad a page break before this row is: 0 for a good one; 1 leaves a single line of a
// paragraph alone or parts a picture from its caption; 2 leaves a heading at the foot of a page
// or with a single line under it.
int Badness(const TStrip &s, int row)
{
    if (row <= 0 || row >= s.Rows.size())
        return 0;
    if (HasHeading(s, row - 1))
        return 2;
    if (row >= 2 && HasHeading(s, row - 2) && !HasHeading(s, row))
        return 2;
    int bad = 0;
    for (const TLine &l : s.Rows[row].Lines) {
        const TBlockRole &role = s.Roles[l.Block];
        if (role.Cell)
            continue;
        if (l.Index > 0 && (l.Index < 2 || l.Count - l.Index < 2))
            bad = 1; // a paragraph cut after its first line or before its last one
        if (l.Index == 0 && role.Caption)
            bad = 1;
    }
    return bad;
}

struct TPage {
    qreal Top;
    qreal Bottom;
};

// Cuts the strip into pages of the given height. `breaks` are rows that must start a page (the
// balanced table of contents); chapters always start one.
QList<TPage> Paginate(const TStrip &s, qreal height, const QList<int> &breaks)
{
    QList<TPage> pages;
    const int n = int(s.Rows.size());
    int first = 0;
    while (first < n) {
        const qreal limit = s.Rows[first].Top + height;
        int best = -1, bestBad = 3, fallback = -1;
        for (int row = first + 1; row <= n; ++row) {
            if (row == n) {
                if (s.Bottom <= limit + 0.01)
                    best = n;
                break;
            }
            if (!CanStartAt(s, row))
                continue;
            if (s.Rows[row].BottomAbove > limit + 0.01)
                break;
            if (ForcedBefore(s, row) || breaks.contains(row)) {
                best = row;
                break;
            }
            fallback = row;
            const int bad = Badness(s, row);
            if (bad <= bestBad) {
                best = row;
                bestBad = bad;
            }
        }
        if (best < 0)
            best = fallback;
        if (best < 0) {
            // A row taller than a page: it gets a page of its own and is cut by the page's edge.
            best = first + 1;
            while (best < n && !CanStartAt(s, best))
                ++best;
        }
        pages.append({s.Rows[first].Top, best < n ? s.Rows[best].Top : s.Bottom});
        first = best;
    }
    return pages;
}

// Qt draws a paragraph from the line above the clip on, so a paragraph cut by a page would have
// its last line of the previous page in the text of the next one (hidden by the clip, but found
// by a search or a copy). Each paragraph a page starts in is parted in two at that line: the
// lines stay where they were. Returns the number of paragraphs parted.
int PartAtPageStarts(QTextDocument &doc, const TStrip &s, const QList<TPage> &pages)
{
    QList<int> cuts;
    for (int p = 1; p < pages.size(); ++p) {
        for (const TRow &row : s.Rows) {
            if (std::abs(row.Top - pages[p].Top) > 0.01)
                continue;
            for (const TLine &l : row.Lines) {
                if (l.Index == 0 || s.Roles[l.Block].Cell)
                    continue;
                const QTextBlock b = doc.findBlockByNumber(l.Block);
                cuts.append(b.position() + b.layout()->lineAt(l.Index).textStart());
            }
        }
    }
    std::sort(cuts.begin(), cuts.end(), std::greater<>());
    for (int at : cuts) {
        const QTextBlock b = doc.findBlock(at);
        QTextBlockFormat before = b.blockFormat();
        QTextBlockFormat after = before;
        before.setBottomMargin(0);
        after.setTopMargin(0);
        after.setTextIndent(0);
        after.setHeadingLevel(0);
        if (QTextList *list = b.textList()) {
            // The rest of a list item is no new item: no bullet, the item's indent.
            after.setObjectIndex(-1);
            after.setIndent(before.indent() + list->format().indent());
        }
        QTextCursor c(&doc);
        c.setPosition(at);
        c.insertBlock(after, c.charFormat());
        c.setPosition(b.position());
        c.setBlockFormat(before);
    }
    return int(cuts.size());
}

int PageOfRow(const QList<TPage> &pages, const TStrip &s, int row)
{
    const qreal top = s.Rows[row].Top;
    for (int i = int(pages.size()) - 1; i >= 0; --i)
        if (pages[i].Top <= top + 0.01)
            return i;
    return 0;
}

// ---- The table of contents

struct TToc {
    QTextTable *Table = nullptr;
    QList<THeading> Listed;
};

void SetTocSpacing(TToc &toc, qreal padding, qreal chapterGap)
{
    QTextTableFormat tf = toc.Table->format();
    tf.setCellPadding(padding);
    toc.Table->setFormat(tf);
    for (int row = 0; row < toc.Listed.size(); ++row) {
        const qreal gap = toc.Listed[row].Level == 1 && row > 0 ? chapterGap : 0;
        for (int column = 0; column < 2; ++column) {
            QTextCursor c = toc.Table->cellAt(row, column).firstCursorPosition();
            QTextBlockFormat bf = c.blockFormat();
            bf.setTopMargin(gap);
            c.setBlockFormat(bf);
        }
    }
}

TToc InsertToc(const QTextBlock &marker, const QList<THeading> &listed)
{
    QTextCursor c(marker);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QTextTableFormat tf;
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    TToc toc{c.insertTable(int(listed.size()), 2, tf), listed};
    for (int row = 0; row < listed.size(); ++row) {
        const THeading &h = listed[row];
        QTextCharFormat cf;
        cf.setFontWeight(h.Level == 1 ? QFont::Bold : QFont::Normal);
        QTextCursor cell = toc.Table->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat indent;
        indent.setLeftMargin(h.Level == 1 ? 0 : 18);
        cell.setBlockFormat(indent);
        cell.insertText(h.Text, cf);
        QTextCursor page = toc.Table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        page.setBlockFormat(right);
        page.insertText(QStringLiteral("00"), cf); // as wide as any page number, so filling moves nothing
    }
    return toc;
}

int RowOfBlock(const TStrip &s, const QTextBlock &b)
{
    return s.FirstRowOfBlock.value(b.blockNumber(), -1);
}

// The rows from the contents' heading to their last line; -1 when there are none.
std::pair<int, int> TocRows(const TStrip &s, const TToc &toc, const THeading *heading)
{
    if (toc.Listed.isEmpty())
        return {-1, -1};
    const int first = RowOfBlock(s, heading ? heading->Block : toc.Table->firstCursorPosition().block());
    const int last = RowOfBlock(s, toc.Table->cellAt(int(toc.Listed.size()) - 1, 0).firstCursorPosition().block());
    return {first, last};
}

// Contents longer than a page are shared evenly between their pages, each part starting at a
// chapter when one is near the even share, and none longer than a page.
QList<int> TocBreaks(const TStrip &s, const TToc &toc, const THeading *heading, qreal pageHeight)
{
    QList<int> breaks;
    const auto [first, last] = TocRows(s, toc, heading);
    if (first < 0 || last < 0)
        return breaks;
    QList<int> chapters;
    for (int i = 0; i < toc.Listed.size(); ++i)
        if (toc.Listed[i].Level == 1)
            chapters.append(RowOfBlock(s, toc.Table->cellAt(i, 0).firstCursorPosition().block()));
    const qreal top = s.Rows[first].Top;
    const qreal height = s.Rows[last].Bottom - top;
    const int count = int(std::ceil(height / pageHeight - 1e-9));
    for (int k = 1; k < count; ++k) {
        const qreal target = top + height * k / count;
        const qreal limit = (breaks.isEmpty() ? top : s.Rows[breaks.last()].Top) + pageHeight;
        int best = -1;
        qreal bestScore = 0;
        for (int row = first + 1; row <= last; ++row) {
            if (!CanStartAt(s, row) || s.Rows[row].BottomAbove > limit)
                continue;
            const qreal score = std::abs(s.Rows[row].Top - target) - (chapters.contains(row) ? pageHeight / 12 : 0);
            if (best < 0 || score < bestScore) {
                best = row;
                bestScore = score;
            }
        }
        if (best > 0)
            breaks.append(best);
    }
    return breaks;
}

// ---- Bookmarks and links, added to the finished PDF as an incremental update (QPdfWriter
// writes neither).

struct TDest {
    int Page;
    qreal Top; // PDF points from the bottom of the page
};

struct TOutlineItem {
    QString Title;
    int Level;
    TDest Dest;
};

struct TLinkArea {
    int Page;
    QRectF Rect; // PDF points, y up
    TDest Dest;
};

class TPdfUpdate
{
public:
    explicit TPdfUpdate(QByteArray pdf) : m_pdf(std::move(pdf)) {}

    bool Read(QString &error)
    {
        const qsizetype sx = m_pdf.lastIndexOf("startxref");
        const qsizetype tr = m_pdf.lastIndexOf("trailer");
        if (sx < 0 || tr < 0 || tr > sx) {
            error = QStringLiteral("no classic trailer");
            return false;
        }
        m_prevXref = m_pdf.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
        m_trailer = m_pdf.mid(tr, sx - tr);
        m_size = Int(m_trailer, "/Size");
        m_root = Int(m_trailer, "/Root");
        if (m_size <= 0 || m_root <= 0 || !ReadXref(m_prevXref, error))
            return false;
        if (!Object(m_root).endsWith(">>")) {
            error = QStringLiteral("no catalog dictionary");
            return false;
        }
        const QByteArray pagesRoot = Object(Int(Object(m_root), "/Pages"));
        if (!CollectPages(pagesRoot, error))
            return false;
        return true;
    }

    int PageCount() const { return int(m_pages.size()); }

    qreal PageHeight(int page) const
    {
        static const QRegularExpression box(
            QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
        const auto m = box.match(QString::fromLatin1(Object(m_pages[page])));
        return m.hasMatch() ? m.captured(4).toDouble() : 842;
    }

    QByteArray Write(const QList<TOutlineItem> &outline, const QList<TLinkArea> &links)
    {
        m_out = m_pdf;
        if (!m_out.endsWith('\n'))
            m_out += '\n';
        int next = m_size;
        // Outline: one object per item, nested by level under the root.
        const int outlineRoot = next++;
        QList<int> ids;
        for (int i = 0; i < outline.size(); ++i)
            ids.append(next++);
        QList<int> parent(outline.size(), -1);
        QList<int> stack;
        for (int i = 0; i < outline.size(); ++i) {
            while (!stack.isEmpty() && outline[stack.last()].Level >= outline[i].Level)
                stack.removeLast();
            parent[i] = stack.isEmpty() ? -1 : stack.last();
            stack.append(i);
        }
        const auto children = [&](int p) {
            QList<int> list;
            for (int i = 0; i < outline.size(); ++i)
                if (parent[i] == p)
                    list.append(i);
            return list;
        };
        const QList<int> top = children(-1);
        QByteArray root = "<< /Type /Outlines";
        if (!top.isEmpty())
            root += " /First " + Ref(ids[top.first()]) + " /Last " + Ref(ids[top.last()]);
        root += " /Count " + QByteArray::number(top.size()) + " >>";
        AddObject(outlineRoot, root);
        for (int p = -1; p < int(outline.size()); ++p) {
            const QList<int> kids = children(p);
            for (int k = 0; k < kids.size(); ++k) {
                const int i = kids[k];
                const QList<int> own = children(i);
                QByteArray item = "<< /Title " + TextString(outline[i].Title);
                item += " /Parent " + Ref(p < 0 ? outlineRoot : ids[p]);
                if (k > 0)
                    item += " /Prev " + Ref(ids[kids[k - 1]]);
                if (k + 1 < kids.size())
                    item += " /Next " + Ref(ids[kids[k + 1]]);
                if (!own.isEmpty()) // closed: a chapter shows its sections when opened
                    item += " /First " + Ref(ids[own.first()]) + " /Last " + Ref(ids[own.last()]) + " /Count -" +
                            QByteArray::number(own.size());
                item += " /Dest " + Dest(outline[i].Dest) + " >>";
                AddObject(ids[i], item);
            }
        }
        // Links, then each page that holds some with its annotations.
        QMap<int, QList<int>> annots;
        for (const TLinkArea &link : links) {
            const int id = next++;
            AddObject(id, "<< /Type /Annot /Subtype /Link /Rect [" + Num(link.Rect.left()) + ' ' +
                              Num(link.Rect.top()) + ' ' + Num(link.Rect.right()) + ' ' + Num(link.Rect.bottom()) +
                              "] /Border [0 0 0] /Dest " + Dest(link.Dest) + " >>");
            annots[link.Page].append(id);
        }
        for (auto it = annots.cbegin(); it != annots.cend(); ++it)
            AddAnnots(m_pages[it.key()], it.value());
        QByteArray catalog = Object(m_root).trimmed();
        catalog.chop(2); // ">>"
        catalog += "/Outlines " + Ref(outlineRoot) + "\n/PageMode /UseOutlines\n>>";
        AddObject(m_root, catalog);

        const qsizetype xref = m_out.size();
        m_out += "xref\n";
        QList<int> numbers = m_offsets.keys();
        for (int i = 0; i < numbers.size();) {
            int j = i;
            while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
                ++j;
            m_out += QByteArray::number(numbers[i]) + ' ' + QByteArray::number(j - i + 1) + '\n';
            for (int k = i; k <= j; ++k)
                m_out += QByteArray::number(m_offsets[numbers[k]]).rightJustified(10, '0') + " 00000 n \n";
            i = j + 1;
        }
        m_out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " + Ref(m_root) + '\n';
        static const QRegularExpression keep(QStringLiteral("/(Info\\s+\\d+\\s+\\d+\\s+R|ID\\s*\\[[^\\]]*\\])"));
        for (auto m = keep.globalMatch(QString::fromLatin1(m_trailer)); m.hasNext();)
            m_out += m.next().captured(0).toLatin1() + '\n';
        m_out +=
            "/Prev " + QByteArray::number(m_prevXref) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return m_out;
    }

private:
    static int Int(const QByteArray &dict, const char *key)
    {
        const QRegularExpression re(QRegularExpression::escape(QLatin1String(key)) + QStringLiteral("\\s+(\\d+)"));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    static QByteArray Ref(int id) { return QByteArray::number(id) + " 0 R"; }

    static QByteArray Num(qreal v) { return QByteArray::number(v, 'f', 2); }

    static QByteArray TextString(const QString &text)
    {
        QByteArray hex = "<FEFF";
        for (const QChar ch : text)
            hex += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
        return hex + '>';
    }

    QByteArray Dest(const TDest &d) const { return '[' + Ref(m_pages[d.Page]) + " /XYZ null " + Num(d.Top) + " null]"; }

    bool ReadXref(qsizetype at, QString &error)
    {
        // Only the sections QPdfWriter writes: a classic table, no streams, no older sections.
        qsizetype pos = at;
        const auto readLine = [&] {
            const qsizetype end = m_pdf.indexOf('\n', pos);
            const QByteArray line = m_pdf.mid(pos, end < 0 ? -1 : end - pos).trimmed();
            pos = end < 0 ? m_pdf.size() : end + 1;
            return line;
        };
        if (readLine() != "xref") {
            error = QStringLiteral("no xref table at %1").arg(at);
            return false;
        }
        while (pos < m_pdf.size()) {
            const QList<QByteArray> head = readLine().split(' ');
            if (head.size() != 2)
                break;
            const int start = head[0].toInt(), count = head[1].toInt();
            for (int i = 0; i < count; ++i) {
                const QByteArray entry = readLine();
                if (entry.endsWith('n'))
                    m_objects[start + i] = entry.left(10).toLongLong();
            }
        }
        return !m_objects.isEmpty();
    }

    QByteArray Object(int id) const
    {
        const qsizetype at = m_objects.value(id, -1);
        if (at < 0)
            return {};
        const qsizetype open = m_pdf.indexOf("obj", at);
        const qsizetype end = m_pdf.indexOf("endobj", open);
        return m_pdf.mid(open + 3, end - open - 3).trimmed();
    }

    bool CollectPages(const QByteArray &node, QString &error)
    {
        static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
        static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
        const auto m = kids.match(QString::fromLatin1(node));
        if (!m.hasMatch()) {
            error = QStringLiteral("no page tree");
            return false;
        }
        for (auto r = ref.globalMatch(m.captured(1)); r.hasNext();) {
            const int id = r.next().captured(1).toInt();
            const QByteArray kid = Object(id);
            if (kid.contains("/Type /Pages")) {
                if (!CollectPages(kid, error))
                    return false;
            } else {
                m_pages.append(id);
            }
        }
        return true;
    }

    void AddObject(int id, const QByteArray &body)
    {
        m_offsets[id] = m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    }

    // The page's annotations: its array object rewritten, or a new page object with the array.
    void AddAnnots(int page, const QList<int> &ids)
    {
        QByteArray refs;
        for (int id : ids)
            refs += ' ' + Ref(id);
        QByteArray dict = Object(page);
        static const QRegularExpression indirect(QStringLiteral("/Annots\\s+(\\d+)\\s+0\\s+R"));
        const auto m = indirect.match(QString::fromLatin1(dict));
        if (m.hasMatch()) {
            const int arrayId = m.captured(1).toInt();
            QByteArray array = Object(arrayId).trimmed();
            array.chop(1); // "]"
            AddObject(arrayId, array + refs + " ]");
            return;
        }
        const qsizetype inlineArray = dict.indexOf("/Annots");
        if (inlineArray >= 0) {
            const qsizetype close = dict.indexOf(']', inlineArray);
            dict.insert(close, refs + ' ');
        } else {
            dict.chop(2); // ">>"
            dict += "/Annots [" + refs + " ]\n>>";
        }
        AddObject(page, dict);
    }

    QByteArray m_pdf;
    QByteArray m_out;
    QByteArray m_trailer;
    qint64 m_prevXref = 0;
    int m_size = 0;
    int m_root = 0;
    QMap<int, qint64> m_objects; // offsets in the file as QPdfWriter wrote it
    QMap<int, qint64> m_offsets; // offsets of the objects added
    QList<int> m_pages;
};
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: mknotice SOURCE.md OUTPUT.pdf VERSION IMAGEDIR...\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mknotice: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString version = args[3];
    QString markdown = QString::fromUtf8(source.readAll());
    markdown.replace(QStringLiteral("{{version}}"), version);

    const QSizeF paper(Mm(210), Mm(297));
    const QRectF text(Mm(kMarginMm), Mm(kMarginMm), paper.width() - 2 * Mm(kMarginMm),
                      paper.height() - 2 * Mm(kMarginMm) - Mm(kFooterMm));
    {
        QPdfWriter writer(args[2]);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Tavelrix - Notice d'utilisation"));
        writer.setCreator(QStringLiteral("Tavelrix ") + version);

        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        QFont body(QStringLiteral("Liberation Sans"));
        body.setPointSizeF(10.5);
        body.setHintingPreference(QFont::PreferNoHinting);
        doc.setDefaultFont(body);
        doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        // The text reaches the margins exactly: a full-width picture is as wide as the text.
        doc.setDocumentMargin(0);
        doc.setTextWidth(text.width());

        const QStringList dirs = args.mid(4);
        if (!PlacePictures(doc, dirs, text.width() * 96.0 / kDpi))
            return 1;
        FrenchSpaces(doc);
        const QList<THeading> headings = Headings(doc);
        StyleHeadings(headings);

        // The table of contents takes the place of its marker paragraph and lists the level 1
        // and 2 headings after it.
        QTextBlock marker;
        for (QTextBlock b = doc.begin(); b.isValid() && !marker.isValid(); b = b.next())
            if (b.text().trimmed() == QLatin1String("{{sommaire}}"))
                marker = b;
        if (!marker.isValid()) {
            std::fprintf(stderr, "mknotice: no {{sommaire}} paragraph in %s\n", qPrintable(args[1]));
            return 1;
        }
        QList<THeading> listed;
        for (const THeading &h : headings)
            if (h.Level <= 2 && h.Block.position() > marker.position())
                listed.append(h);
        const QTextBlock firstHeading = headings.isEmpty() ? QTextBlock() : headings.first().Block;
        const THeading *tocHeading = nullptr;
        for (const THeading &h : headings)
            if (h.Block.position() < marker.position())
                tocHeading = &h;
        TToc toc = InsertToc(marker, listed);

        // The contents fit on one page if tighter lines let them; else they are shared evenly
        // between their pages, so none holds only a few lines.
        const qreal pageHeight = text.height();
        TStrip strip;
        const std::pair<qreal, qreal> spacings[] = {{2, 6}, {1, 4}, {0.5, 2}}; // cell padding, gap before a chapter
        bool onOnePage = false;
        for (const auto &[padding, gap] : spacings) {
            SetTocSpacing(toc, padding, gap);
            strip = LayOut(doc, firstHeading);
            const auto [first, last] = TocRows(strip, toc, tocHeading);
            onOnePage = first < 0 || last < 0 || strip.Rows[last].Bottom - strip.Rows[first].Top <= pageHeight;
            if (onOnePage)
                break;
        }
        if (!onOnePage) // shared between pages anyway: they keep their ease
            SetTocSpacing(toc, spacings[0].first, spacings[0].second);

        // Cut, number the contents, part the paragraphs the cuts fall in, and again until a pass
        // parts nothing: then the pages cut are the pages painted.
        QList<TPage> pages;
        for (int pass = 0;; ++pass) {
            strip = LayOut(doc, firstHeading);
            pages = Paginate(strip, pageHeight, TocBreaks(strip, toc, tocHeading, pageHeight));
            for (int row = 0; row < listed.size(); ++row) {
                QTextCursor cell = toc.Table->cellAt(row, 1).firstCursorPosition();
                cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                const int at = RowOfBlock(strip, listed[row].Block);
                cell.insertText(QString::number(at < 0 ? 0 : PageOfRow(pages, strip, at) + 1), cell.charFormat());
            }
            if (PartAtPageStarts(doc, strip, pages) == 0)
                break;
            if (pass == 4) {
                std::fprintf(stderr, "mknotice: the page breaks do not settle\n");
                return 1;
            }
        }
        // Filling the numbers must not move a line, since the pages were cut before it.
        const TStrip filled = LayOut(doc, firstHeading);
        bool same = filled.Rows.size() == strip.Rows.size();
        for (int i = 0; same && i < strip.Rows.size(); ++i)
            same = std::abs(filled.Rows[i].Top - strip.Rows[i].Top) < 0.01;
        if (!same) {
            std::fprintf(stderr, "mknotice: the page numbers of the contents moved the text\n");
            return 1;
        }

        QPainter painter(&writer);
        // Screenshots keep their pixels (no JPEG blur on the text in them).
        painter.setRenderHint(QPainter::LosslessImageRendering);
        QFont footer = body;
        footer.setPointSizeF(8.5);
        const int count = int(pages.size());
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            // Only the height is cut: a picture as wide as the text keeps its last column.
            const QRectF slice(-text.left(), pages[i].Top, paper.width(), pages[i].Bottom - pages[i].Top);
            painter.translate(text.left(), text.top() - pages[i].Top);
            painter.setClipRect(slice.adjusted(0, 1, 0, -1));
            // Lines touching the slice's edges belong to the neighbour pages; drawn here and clipped,
            // they would still be in the page's text (search, copy, pdftotext).
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = slice.adjusted(0, 1, 0, -1);
            doc.documentLayout()->draw(&painter, ctx);
            painter.restore();
            if (i == 0)
                continue; // the title page carries no number
            const QRectF foot(text.left(), paper.height() - Mm(kMarginMm) - Mm(kFooterMm) / 2, text.width(),
                              Mm(kFooterMm));
            painter.setFont(footer);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            painter.drawLine(QPointF(foot.left(), foot.top()), QPointF(foot.right(), foot.top()));
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Tavelrix %1 - Notice d'utilisation").arg(version));
            painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Page %1 / %2").arg(i + 1).arg(count));
        }
        painter.end();

        // Where things are on the paper, for the bookmarks and the links of the contents.
        const auto onPaper = [&](int row) {
            const int page = PageOfRow(pages, strip, row);
            return std::make_pair(page, text.top() + strip.Rows[row].Top - pages[page].Top);
        };
        QList<TOutlineItem> outline;
        QList<TLinkArea> links;
        const auto destOf = [&](const QTextBlock &b) {
            const auto [page, y] = onPaper(RowOfBlock(strip, b));
            return TDest{page, y}; // y from the top of the page for now
        };
        if (tocHeading)
            outline.append({tocHeading->Text, 1, destOf(tocHeading->Block)});
        for (const THeading &h : headings)
            if (h.Level <= 3 && h.Block.position() > toc.Table->lastPosition())
                outline.append({h.Text, h.Level, destOf(h.Block)});
        for (int row = 0; row < listed.size(); ++row) {
            const QTextBlock title = toc.Table->cellAt(row, 0).firstCursorPosition().block();
            const int first = RowOfBlock(strip, title);
            const auto [page, y] = onPaper(first);
            qreal bottom = y;
            for (int column = 0; column < 2; ++column) {
                const QTextBlock b = toc.Table->cellAt(row, column).firstCursorPosition().block();
                const QTextLayout *tl = b.layout();
                bottom = std::max(bottom, y + tl->boundingRect().height());
            }
            links.append({page, QRectF(text.left(), y, text.width(), bottom - y), destOf(listed[row].Block)});
        }

        QFile pdf(args[2]);
        if (!pdf.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "mknotice: cannot read back %s\n", qPrintable(args[2]));
            return 1;
        }
        TPdfUpdate update(pdf.readAll());
        pdf.close();
        QString error;
        if (!update.Read(error) || update.PageCount() != count) {
            std::fprintf(stderr, "mknotice: cannot read the PDF QPdfWriter wrote: %s\n", qPrintable(error));
            return 1;
        }
        // Device units from the top → PDF points from the bottom.
        for (TOutlineItem &item : outline) {
            item.Title.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
            item.Dest.Top = update.PageHeight(item.Dest.Page) - Points(item.Dest.Top);
        }
        for (TLinkArea &link : links) {
            const qreal h = update.PageHeight(link.Page);
            link.Rect = QRectF(QPointF(Points(link.Rect.left()), h - Points(link.Rect.bottom())),
                               QPointF(Points(link.Rect.right()), h - Points(link.Rect.top())));
            link.Dest.Top = update.PageHeight(link.Dest.Page) - Points(link.Dest.Top);
        }
        const QByteArray updated = update.Write(outline, links);
        if (!pdf.open(QIODevice::WriteOnly | QIODevice::Truncate) || pdf.write(updated) != updated.size()) {
            std::fprintf(stderr, "mknotice: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
    }
    return 0;
}
