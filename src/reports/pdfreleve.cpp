/*
 * Writes the PDF statement of controlled sessions for a period. Each page is framed A4 portrait
 * with a title, the period, four column headings and a footer, then one row per session. A closing
 * line gives the count beside a box for stamp and signature. The fixed parts are drawn by a lambda
 * handed to TPdfTablePager, which runs it on every new page, so the footer's page number follows
 * each page.
 */
#include "reports/pdfreleve.h"

#include "core/clock.h"
#include "core/dates.h"
#include "reports/pdfengine.h"

#include <QLocale>

namespace {
struct TColumn {
    double X;
    double Width;
    const char *Title;
};
// X is the left edge in mm; Width sets the cut through CutToWidth. "Arme" at 62 mm keeps round(62
// / 1.8) = 34 characters.
const TColumn kColumns[] = {
    {14, 22, "Date"}, {38, 62, "Arme"}, {102, 48, "Stand ou lieu de tir"}, {152, 44, "Validée par"}};

} // namespace

bool PdfReleveControlees(const std::vector<ControlledSessions::TRow> &rows, const QDate &first, const QDate &last,
                         const QString &fileName)
{
    // Throws when a face is missing, before any file is touched.
    TPdfDocument doc(TPdfFontSet::Sans, QPageLayout::Portrait);
    const QString period = QStringLiteral("Du ") + DateToStr(first) + QStringLiteral(" au ") + DateToStr(last);

    const auto fixedParts = [&] {
        doc.DrawLine(10, 10, 200, 10, 1);
        doc.DrawLine(200, 10, 200, 280, 1);
        doc.DrawLine(200, 280, 10, 280, 1);
        doc.DrawLine(10, 280, 10, 10, 1);
        doc.SetFont(TPdfFace::Bold, 14);
        doc.WriteText(14, 20, QStringLiteral("Relevé des séances contrôlées"));
        doc.SetFont(TPdfFace::Regular, 10);
        doc.WriteText(14, 27, period);
        doc.DrawLine(10, 31, 200, 31, 1);
        doc.SetFont(TPdfFace::Bold, 9);
        for (const TColumn &c : kColumns)
            doc.WriteText(c.X, 38, QString::fromUtf8(c.Title));
        doc.DrawLine(10, 41, 200, 41, 0.5);
        doc.SetFont(TPdfFace::Bold, 8);
        doc.WriteText(14, 285, QStringLiteral("Tavelrix - Édité le ") + DateToStr(Clock::Today()));
        doc.WriteText(185, 285, PageNumberText(doc));
    };

    // Rows start at y = 48, 9 mm apart, 24 a page, so a page's last row lies at 48 + 23 × 9 = 255.
    TPdfTablePager pager(doc, 48, 9, fixedParts);
    pager.Start();
    for (const ControlledSessions::TRow &r : rows) {
        doc.SetFont(TPdfFace::Regular, 9);
        const QString cells[] = {DateToStr(r.Date), r.Arme, r.Stand, r.ValidePar};
        for (size_t c = 0; c < std::size(kColumns); ++c)
            doc.WriteText(kColumns[c].X, pager.Y(), CutToWidth(cells[c].simplified(), kColumns[c].Width));
        doc.DrawLine(10, pager.Y() + 3, 200, pager.Y() + 3, 0.25);
        pager.RowWritten();
    }
    doc.SetFont(TPdfFace::Bold, 10);
    // y is the next row position plus 4: ten rows give 48 + 90 + 4 = 142, and after a full page it
    // is 52 on the page just opened.
    double y = pager.Y() + 4;
    // The signature box reaches y + 25. At 250 it ends at 275, inside the frame's 280; 23 rows on
    // a page give 259 and move the closing part to a new page.
    if (y > 250) {
        doc.AddPage();
        fixedParts();
        y = 52;
    }
    doc.WriteText(14, y,
                  rows.size() == 1 ? QStringLiteral("1 séance contrôlée")
                                   : QStringLiteral("%1 séances contrôlées").arg(rows.size()));
    doc.SetFont(TPdfFace::Regular, 10);
    doc.WriteText(120, y, QStringLiteral("Cachet et signature"));
    doc.DrawLine(118, y + 3, 196, y + 3, 0.5);
    doc.DrawLine(196, y + 3, 196, y + 25, 0.5);
    doc.DrawLine(196, y + 25, 118, y + 25, 0.5);
    doc.DrawLine(118, y + 25, 118, y + 3, 0.5);
    // SaveToFile shows its own error, so the result is returned as it is.
    return doc.SaveToFile(fileName);
}
