// Turns the French Markdown manual into a paged PDF with a table of contents and page numbers:
// mknotice SOURCE.md OUTPUT.pdf VERSION IMAGEDIR...
// "{{version}}" in the source becomes VERSION; a paragraph "{{sommaire}}" becomes the table of
// contents; a level-1 heading starts a new page. Pictures are looked up in the IMAGEDIRs; a
// missing one fails the build rather than leaving a hole in the manual.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <cstdio>

namespace {
constexpr int kDpi = 300;
constexpr qreal kMarginMm = 20;
constexpr qreal kFooterMm = 10;
const QColor kTitleColor(0x1F, 0x3A, 0x5F);

qreal Mm(qreal mm)
{
    return mm * kDpi / 25.4;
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
    bool first = true;
    for (const THeading &h : headings) {
        QTextCursor c(h.Block);
        QTextBlockFormat bf = h.Block.blockFormat();
        if (h.Level == 1) {
            if (!first)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            first = false;
            bf.setBottomMargin(12);
        } else {
            bf.setTopMargin(14);
        }
        c.setBlockFormat(bf);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat cf;
        cf.setForeground(kTitleColor);
        c.mergeCharFormat(cf);
    }
}

int PageOf(QTextDocument &doc, const QTextBlock &block)
{
    const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
    return int(std::floor(top / doc.pageSize().height())) + 1;
}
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

    QPdfWriter writer(args[2]);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("Tavelrix - Notice d'utilisation"));
    writer.setCreator(QStringLiteral("Tavelrix ") + version);
    const QSizeF paper(Mm(210), Mm(297));
    const QRectF text(Mm(kMarginMm), Mm(kMarginMm), paper.width() - 2 * Mm(kMarginMm),
                      paper.height() - 2 * Mm(kMarginMm) - Mm(kFooterMm));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(10.5);
    body.setHintingPreference(QFont::PreferNoHinting);
    doc.setDefaultFont(body);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    doc.setPageSize(text.size());

    QStringList dirs = args.mid(4);
    if (!PlacePictures(doc, dirs, text.width() * 96.0 / kDpi))
        return 1;
    QList<THeading> headings = Headings(doc);
    StyleHeadings(headings);

    // The table of contents takes the place of its marker paragraph and lists the level 1 and 2
    // headings after it; its page numbers are filled once the document is laid out with it (its
    // size does not depend on the numbers).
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
    QTextCursor c(marker);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QTextTableFormat tf;
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *toc = c.insertTable(int(listed.size()), 2, tf);
    for (int row = 0; row < listed.size(); ++row) {
        const THeading &h = listed[row];
        QTextCharFormat cf;
        cf.setFontWeight(h.Level == 1 ? QFont::Bold : QFont::Normal);
        QTextCursor cell = toc->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat indent;
        indent.setLeftMargin(h.Level == 1 ? 0 : 18);
        indent.setTopMargin(h.Level == 1 && row > 0 ? 6 : 0);
        cell.setBlockFormat(indent);
        cell.insertText(h.Text, cf);
        QTextCursor page = toc->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setTopMargin(indent.topMargin());
        page.setBlockFormat(right);
        page.insertText(QStringLiteral("00"), cf);
    }
    // Edits after a layout leave some blocks unlaid (zero height, never drawn): lay the whole
    // document out again before reading positions, and once more before painting.
    doc.markContentsDirty(0, doc.characterCount());
    for (int row = 0; row < listed.size(); ++row) {
        QTextCursor cell = toc->cellAt(row, 1).firstCursorPosition();
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cell.insertText(QString::number(PageOf(doc, listed[row].Block)), cell.charFormat());
    }

    doc.markContentsDirty(0, doc.characterCount());
    const int pages = doc.pageCount();
    for (int row = 0; row < listed.size(); ++row)
        if (toc->cellAt(row, 1).firstCursorPosition().block().text() !=
            QString::number(PageOf(doc, listed[row].Block))) {
            std::fprintf(stderr, "mknotice: the table of contents moved the pages\n");
            return 1;
        }
    QPainter painter(&writer);
    QFont footer = body;
    footer.setPointSizeF(8.5);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.setClipRect(text);
        painter.translate(text.left(), text.top() - i * text.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * text.height(), text.width(), text.height());
        doc.documentLayout()->draw(&painter, ctx);
        painter.restore();
        if (i == 0)
            continue; // the title page carries no number
        const QRectF foot(text.left(), paper.height() - Mm(kMarginMm) - Mm(kFooterMm) / 2, text.width(), Mm(kFooterMm));
        painter.setFont(footer);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawLine(QPointF(foot.left(), foot.top()), QPointF(foot.right(), foot.top()));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Tavelrix %1 - Notice d'utilisation").arg(version));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 / %2").arg(i + 1).arg(pages));
    }
    painter.end();
    return 0;
}
