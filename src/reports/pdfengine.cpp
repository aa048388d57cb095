/*
 * Draws reports into a PDF held in memory with Qt's painter and writes it to disk in one step.
 * TPdfDocument loads both faces when built, opens its painter on the first AddPage and converts
 * millimetres to device units at 7200 dpi. SaveToFile ends the painter, rewrites the tab
 * destinations of the ToUnicode maps and saves the bytes. The free helpers fit text by character
 * count for the monospaced layouts. TPdfTablePager counts rows and opens pages with their fixed
 * parts, and TRecordSheet keeps a running y for the one-page sheets. SetFont, WriteText and the
 * drawing calls need AddPage first, since they use the painter it creates.
 */
#include "reports/pdfengine.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/prompts.h"
#include "core/textfile.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kResolution = 7200; // keeps point sizes exact in the PDF
// Width of one character assumed by CutToWidth when turning a column width into a character count.
constexpr double kCharWidthMm = 1.8;

// Qt's font engine gives U+0009 the space glyph when a font has no glyph of its own for it (none
// of ours has), and its ToUnicode map keeps the lowest code point of each glyph: copied text
// would read every space as a tab. Rewrites that one destination to U+0020 in the maps, in place
// and at the same length, so the file's offsets stay right.
void SpaceGlyphReadsAsSpace(QByteArray &pdf)
{
    static const QByteArray tab = QByteArrayLiteral("<0009>");
    static const QByteArray space = QByteArrayLiteral("<0020>");
    qsizetype from = 0;
    // Each map runs from "begincmap" to the next "endcmap"; a map with no end stops the whole
    // scan.
    while ((from = pdf.indexOf("begincmap", from)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", from);
        if (end < 0)
            return;
        bool chars = false; // in a bfchar section, else bfrange
        // Walks the map line by line; a line ends at '\n' or at "endcmap", whichever comes first.
        for (qsizetype line = from; line < end;) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            const QByteArray text = pdf.mid(line, next - line).trimmed();
            if (text.endsWith("beginbfchar"))
                chars = true;
            else if (text.endsWith("beginbfrange"))
                chars = false;
            // Destinations only: what follows '[' in a range, the second code of a char, the
            // third of a range of one glyph.
            qsizetype destination = -1;
            // With a '[' on the line, every <0009> from the bracket to the line's end is a
            // destination and is replaced.
            if (const qsizetype bracket = pdf.indexOf('[', line); bracket >= 0 && bracket < next) {
                destination = bracket;
            } else if (text.startsWith('<')) {
                const QList<QByteArray> codes = text.split(' ');
                // A bfchar line "<src> <dst>" has its destination after the first space, so the
                // source code is left alone: "<0003> <0009>" becomes "<0003> <0020>".
                if (chars && codes.size() == 2)
                    destination = pdf.indexOf(' ', line);
                else if (!chars && codes.size() == 3 && codes.at(0) == codes.at(1))
                    destination = pdf.lastIndexOf(' ', next - 1);
            }
            // The replacement has the same length, so later offsets, including `next` and `end`,
            // stay right. The search restarts at the replaced spot, which now holds <0020>, so it
            // moves on to the next tab.
            if (destination >= 0)
                for (qsizetype at = pdf.indexOf(tab, destination); at >= 0 && at < next; at = pdf.indexOf(tab, at))
                    pdf.replace(at, tab.size(), space);
            // When `next` equals `end` this passes `end` and closes the loop.
            line = next + 1;
        }
        from = end;
    }
}

// Application fonts stay registered for the whole run; load each file once.
QString LoadFontFamily(const QString &path)
{
    // Keyed by absolute path and kept for the whole run, so a second report reuses the family
    // without registering the file again.
    static QHash<QString, QString> loaded;
    const QFileInfo info(path);
    // The file check runs on every call, before the cache is consulted, so a file removed since
    // its first load still throws.
    if (!info.isFile() || !info.isReadable())
        throw std::runtime_error(
            (QStringLiteral("Fichier de police introuvable ou illisible : ") + path).toStdString());
    const QString key = info.absoluteFilePath();
    if (const auto it = loaded.constFind(key); it != loaded.cend())
        return it.value();
    const int id = QFontDatabase::addApplicationFont(key);
    // addApplicationFont returns a negative id when the file is not a usable font; an empty family
    // list then leads to the throw.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error((QStringLiteral("Fichier de police illisible : ") + path).toStdString());
    // Only the file's first family is used and cached.
    loaded.insert(key, families.constFirst());
    return families.constFirst();
}

QFont MakeFont(const QString &family, bool bold)
{
    QFont font(family);
    font.setBold(bold);
    // Widths must not depend on the machine's hinting settings.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning each character keeps its own advance, so a line's width follows from its
    // character count.
    font.setKerning(false);
    return font;
}

qsizetype CharCount(const QString &text)
{
    // Counts code points rather than UTF-16 units: a character outside the Basic Multilingual
    // Plane counts once, not twice.
    return text.toUcs4().size();
}

} // namespace

TPdfDocument::TPdfDocument(TPdfFontSet fonts, QPageLayout::Orientation orientation)
    : TPdfDocument(FindPdfFonts(fonts), orientation)
{
}

TPdfDocument::TPdfDocument(const TPdfFontFiles &files, QPageLayout::Orientation orientation)
{
    // Both faces first: a missing font stops the report before anything is drawn.
    m_regular = MakeFont(LoadFontFamily(files.Regular), false);
    m_bold = MakeFont(LoadFontFamily(files.Bold), true);

    // The writer writes into this buffer; nothing reaches the disk until SaveToFile.
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(kResolution);
    // A4 with zero margins in millimetres, so the device origin is the page corner and Units gives
    // positions directly.
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    m_writer->setCreator(QString());
}

TPdfDocument::~TPdfDocument()
{
    // Members are destroyed in reverse order, painter before writer before buffer; ending an
    // active painter here closes its use of the writer first.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

double TPdfDocument::Units(double mm) const
{
    // 25.4 mm gives 7200 units and 10 mm about 2834.6.
    return mm * kResolution / 25.4;
}

void TPdfDocument::AddPage()
{
    // The first call creates the painter and begins it on the writer, which opens the first page;
    // later calls only ask the writer for a new page.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            throw std::runtime_error("Impossible de créer le document PDF");
        m_painter->setBrush(Qt::NoBrush);
        m_painter->setPen(QPen(Qt::black));
    } else {
        m_writer->newPage();
    }
    // PageNumberText reads this count, so it gives the number of the page just added.
    ++m_pages;
}

void TPdfDocument::SetFont(TPdfFace face, double points)
{
    // A copy of the stored face, so the size set here never changes m_regular or m_bold.
    QFont font = face == TPdfFace::Bold ? m_bold : m_regular;
    font.setPointSizeF(points);
    m_painter->setFont(font);
}

void TPdfDocument::WriteText(double x, double y, const QString &text)
{
    // DrawLine leaves its own pen on the painter; the text pen is reset to plain black each time.
    m_painter->setPen(QPen(Qt::black));
    // The point is the left end of the baseline.
    m_painter->drawText(QPointF(Units(x), Units(y)), text);
}

void TPdfDocument::DrawLine(double x1, double y1, double x2, double y2, double widthPoints)
{
    QPen pen(Qt::black);
    // At 7200 dpi one point is 100 units, so 0.5 pt becomes a pen 50 units wide.
    pen.setWidthF(widthPoints * kResolution / 72.0);
    pen.setStyle(Qt::SolidLine);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(Units(x1), Units(y1)), QPointF(Units(x2), Units(y2)));
}

void TPdfDocument::DrawPicture(double x, double y, double w, double h, const QImage &picture)
{
    if (picture.isNull() || w <= 0 || h <= 0)
        return;
    // The smaller ratio makes the picture fit both ways. A 400 × 200 picture in a 100 × 100 mm box
    // gets scale 0.25 and is drawn 100 × 50 mm, 25 mm below y.
    const double scale = std::min(w / picture.width(), h / picture.height());
    const double pw = picture.width() * scale;
    const double ph = picture.height() * scale;
    const QRectF target(Units(x + (w - pw) / 2), Units(y + (h - ph) / 2), Units(pw), Units(ph));
    // The hint stays set on the painter for everything drawn afterwards.
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(target, picture);
}

bool TPdfDocument::SaveToFile(const QString &fileName)
{
    // A document saved before any AddPage gets one blank page, so the painter has begun and the
    // PDF is complete.
    if (!m_painter)
        AddPage(); // a document always has a page
    // Ending the painter finishes the PDF in the buffer. The painter stays allocated but inactive,
    // so a second call adds no page and saves the same bytes again.
    if (m_painter->isActive())
        m_painter->end();

    // The fix-up works on a copy of the bytes; the buffer itself keeps the painter's output.
    QByteArray pdf = m_buffer.data();
    SpaceGlyphReadsAsSpace(pdf);
    // Written beside the target and renamed at the end: a failed save leaves any previous file whole.
    const bool saved = SaveFileBytes(fileName, pdf, true);
    if (!saved)
        Prompts().Error(QStringLiteral(
            "Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !"));
    return saved;
}

QString CutToWidth(const QString &text, double widthMm)
{
    // Banker's rounding, as the layouts were computed with it.
    const auto n = static_cast<qsizetype>(std::nearbyint(widthMm / kCharWidthMm));
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= n)
        return text;
    // Below three characters nothing is kept: a 3.6 mm column gives n = 2 and the result is "..."
    // alone, longer than n.
    const qsizetype keep = std::max<qsizetype>(0, n - 3);
    // The cut falls between code points, so a surrogate pair is never split.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), keep) + QStringLiteral("...");
}

QString PadLabel(const QString &label, const QString &value, int width)
{
    // "Calibre" (7 characters) with width 23 gets 16 blanks, so the value starts in column 24; a
    // label of 23 characters or more still gets one blank.
    const qsizetype k = std::max<qsizetype>(1, width - CharCount(label));
    return label + QString(k, QLatin1Char(' ')) + value;
}

QStringList WrapTextBlock(const QString &text, int limit)
{
    // Each of the three line-break forms starts a new line, and each line is wrapped on its own.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList out;
    for (const QString &line : text.split(lineBreak)) {
        QString current;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            // The separating space is counted even for the first word, which changes nothing: an
            // empty current line just takes the word. With limit 10, "abc defg hij" gives "abc
            // defg" (8), then 8 + 1 + 3 = 12 > 10 moves "hij" to a new line. A word longer than
            // the limit stays whole on a line of its own.
            if (CharCount(current) + 1 + CharCount(word) > limit) {
                if (!current.isEmpty())
                    out << current;
                current = word;
            } else if (current.isEmpty()) {
                current = word;
            } else {
                current += QLatin1Char(' ') + word;
            }
        }
        // A line with no words adds nothing, which is why blank lines take no space.
        if (!current.isEmpty())
            out << current;
    }
    return out;
}

void WriteTextBlock(TPdfDocument &doc, double x, double &y, const QString &text, int limit, double step)
{
    for (const QString &line : WrapTextBlock(text, limit)) {
        doc.WriteText(x, y, line);
        // y moves after each line, ending one step below the last line written.
        y += step;
    }
}

QString PageNumberText(const TPdfDocument &doc)
{
    return QStringLiteral("Page %1").arg(doc.PageCount());
}

TPdfTablePager::TPdfTablePager(TPdfDocument &doc, double firstRowY, double rowStep,
                               std::function<void()> drawFixedParts, int rowsPerPage)
    : m_doc(doc), m_firstRowY(firstRowY), m_rowStep(rowStep), m_drawFixedParts(std::move(drawFixedParts)),
      m_rowsPerPage(rowsPerPage)
{
}

// Must come before the first row, since Y() is only set once NewPage has run.
void TPdfTablePager::Start()
{
    NewPage();
}

void TPdfTablePager::RowWritten()
{
    // The position moves before the page check, so a page break at once resets it to the first
    // row. With 24 a page, the 24th row opens a new page even when no row follows.
    m_y += m_rowStep;
    if (++m_rowsOnPage >= m_rowsPerPage)
        NewPage();
}

void TPdfTablePager::NewPage()
{
    m_doc.AddPage();
    // An empty function is skipped, leaving the page bare.
    if (m_drawFixedParts)
        m_drawFixedParts();
    // The row position and count are reset after the fixed parts are drawn, so those parts cannot
    // shift the first row.
    m_y = m_firstRowY;
    m_rowsOnPage = 0;
}

TRecordSheet::TRecordSheet(TPdfDocument &doc) : m_doc(doc)
{
}

void TRecordSheet::Title(const QStringList &lines)
{
    // Every call opens its own page, so each sheet starts on a fresh page of the shared document.
    m_doc.AddPage();
    // Frame of 0.5 pt from (15, 15) to (195, 275) mm.
    m_doc.DrawLine(15, 15, 195, 15, 0.5);
    m_doc.DrawLine(195, 15, 195, 275, 0.5);
    m_doc.DrawLine(195, 275, 15, 275, 0.5);
    m_doc.DrawLine(15, 275, 15, 15, 0.5);

    m_doc.SetFont(TPdfFace::Bold, 12);
    // Starting at 25 places the rule at 27 and the body at 37 even with no title lines. With three
    // lines t is 25, 32, 39, the rule sits at 41 and the body starts at 51.
    double t = 25;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        t = 25 + 7 * i;
        m_doc.WriteText(20, t, lines.at(i));
    }
    m_doc.DrawLine(20, t + 2, 190, t + 2, 1);
    m_y = t + 12;
}

void TRecordSheet::Row(const QString &label, const QString &value, int width)
{
    m_doc.SetFont(TPdfFace::Regular, 10);
    m_doc.WriteText(20, m_y, PadLabel(label, value, width));
    // Rows are 5 mm apart.
    m_y += 5;
}

void TRecordSheet::EndGroup(bool rule)
{
    // Row has already moved y 5 mm past the last row: a last row at 60 leaves y at 65, the rule
    // goes at 67 and the next group starts at 75.
    const double r = m_y - 5; // the group's last row
    if (rule)
        m_doc.DrawLine(20, r + 7, 190, r + 7, 0.5);
    m_y = r + 15;
}

void TRecordSheet::Notes(const QString &heading, const QString &text)
{
    m_doc.SetFont(TPdfFace::Bold, 10);
    m_doc.WriteText(20, m_y, heading);
    // The text starts 7 mm under the heading.
    m_y += 7;
    Text(text);
}

void TRecordSheet::Text(const QString &text)
{
    m_doc.SetFont(TPdfFace::Regular, 10);
    // The sheet wraps at 80 characters, 5 mm a line, and moves the running y past the block.
    WriteTextBlock(m_doc, 20, m_y, text, 80, 5);
}

void TRecordSheet::Footer()
{
    m_doc.SetFont(TPdfFace::Bold, 9);
    // The footer sits at a fixed y of 272, just inside the frame's bottom at 275, whatever the
    // running y is.
    m_doc.WriteText(20, 272, SheetFooterText());
    m_doc.WriteText(160, 272, SheetDateText());
}

QString SheetFooterText()
{
    return QStringLiteral("Tavelrix - Gestion des sessions de tir");
}

QString SheetDateText()
{
    return QStringLiteral("Date : ") + DateToStr(Clock::Today());
}
