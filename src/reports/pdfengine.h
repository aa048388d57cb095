#pragma once

#include "reports/pdffonts.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QImage;
class QPainter;
class QPdfWriter;

enum class TPdfFace { Regular, Bold };

// One report being built: A4 in millimetres, origin at the page's top-left corner, no margins,
// text placed by the left end of its baseline, line widths in points, everything black.
// The document is built in memory and reaches the disk only in SaveToFile, so a report that
// fails half-way never leaves a file behind.
class TPdfDocument
{
public:
    // Finds and loads the two faces of the set (from the font folder setting or the usual folders).
    // Throws std::runtime_error with a French message when a face is missing or unreadable.
    explicit TPdfDocument(TPdfFontSet fonts, QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // Same with the font files given.
    TPdfDocument(const TPdfFontFiles &files, QPageLayout::Orientation orientation);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument &) = delete;
    TPdfDocument &operator=(const TPdfDocument &) = delete;

    void AddPage();
    int PageCount() const { return m_pages; }

    void SetFont(TPdfFace face, double points);
    void WriteText(double x, double y, const QString &text);
    void DrawLine(double x1, double y1, double x2, double y2, double widthPoints);
    // Draws `picture` as large as fits in the box (w x h mm from x, y), its proportions kept,
    // centred; nothing for a null picture.
    void DrawPicture(double x, double y, double w, double h, const QImage &picture);

    // Writes the document to the file (created or replaced). On failure shows the save error
    // once and returns false.
    bool SaveToFile(const QString &fileName);

    // Family names of the loaded faces (for tests and diagnostics).
    QString RegularFamily() const { return m_regular.family(); }
    QString BoldFamily() const { return m_bold.family(); }

private:
    double Units(double mm) const;

    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_regular;
    QFont m_bold;
    int m_pages = 0;
};

// Text fitted to a column of `widthMm`: at most round(width / 1.8) characters, a longer text
// keeping its first n - 3 characters followed by "...".
QString CutToWidth(const QString &text, double widthMm);

// Label, blanks up to `width` characters (at least one), value.
QString PadLabel(const QString &label, const QString &value, int width);

// Writes `text` wrapped at `limit` characters from (x, y), one line every `step` mm, and leaves
// y below the last line written. Words are never broken; blank lines take no space.
void WriteTextBlock(TPdfDocument &doc, double x, double &y, const QString &text, int limit = 80, double step = 5);

// The lines WriteTextBlock writes, in order.
QStringList WrapTextBlock(const QString &text, int limit = 80);

// "Page n" for the page just added.
QString PageNumberText(const TPdfDocument &doc);

// Tables: at most RowsPerPage data rows a page. After each row, a full page opens the next one
// with its fixed parts drawn, even when no row follows (so 24 rows give two pages).
class TPdfTablePager
{
public:
    static constexpr int RowsPerPage = 24;

    // drawFixedParts runs on each new page, after PageCount() has counted it.
    TPdfTablePager(TPdfDocument &doc, double firstRowY, double rowStep, std::function<void()> drawFixedParts,
                   int rowsPerPage = RowsPerPage);

    void Start(); // first page
    double Y() const { return m_y; }
    void RowWritten(); // moves to the next row position, or to a new page

private:
    void NewPage();

    TPdfDocument &m_doc;
    double m_firstRowY;
    double m_rowStep;
    std::function<void()> m_drawFixedParts;
    double m_y = 0;
    int m_rowsOnPage = 0;
    int m_rowsPerPage = RowsPerPage;
};

// The one-page layout of the record sheets: frame, bold title with its rule, groups of
// label-value rows, optional notes block, footer. Every text starts at x = 20.
class TRecordSheet
{
public:
    explicit TRecordSheet(TPdfDocument &doc);

    // Frame and title lines (bold, 12 pt, 7 mm apart from y = 25), thick rule 2 mm under the
    // last one; the body starts 12 mm under it.
    void Title(const QStringList &lines);
    void Row(const QString &label, const QString &value, int width = 23);
    // Thin rule 7 mm under the group's last row; the next group starts 15 mm under it.
    void EndGroup(bool rule = true);
    void Notes(const QString &heading, const QString &text);
    void Text(const QString &text); // a wrapped text block at the running y
    void Footer();

    double Y() const { return m_y; }

private:
    TPdfDocument &m_doc;
    double m_y = 0;
};

// Footer texts of the sheets.
QString SheetFooterText();
QString SheetDateText(); // "Date : " + today in the short date form
