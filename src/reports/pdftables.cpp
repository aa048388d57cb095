/*
 * Draws the two paged tables from a TStringGrid. Each function defines a fixedParts lambda that
 * draws the frame, grid lines, titles, page number and column headings. It hands that lambda to a
 * TPdfTablePager along with a starting Y and a step, then writes every data row at pager.Y() and
 * reports it with RowWritten. Column positions come from the constant tables kSessionColumns and
 * kBallisticColumns, and the data rows read run from 1 to RowCount − 1.
 */
#include "reports/pdftables.h"

#include "reports/pdfengine.h"
#include "widgets/stringgrid.h"

#include <algorithm>
#include <iterator>

namespace {

// Row 0 is the title row, so a null grid or one with RowCount of 1 or less has no data rows; this
// also keeps the row loops from touching a null grid.
int DataRows(const TStringGrid *grid)
{
    return grid ? std::max(0, grid->RowCount() - 1) : 0;
}

// Used for the heading row, which is read even when the grid is null.
QString Cell(const TStringGrid *grid, int col, int row)
{
    return grid ? grid->Cells(col, row) : QString();
}

// Each X plus Width is the next column's X (11 + 22 = 33, … 269 + 20 = 289), so the last column
// ends 1 inside the frame at 290.
struct TSessionColumn {
    double X;
    double Width;
};
// Date, Lieu, Epreuve, Munitions, Nb. Tirs, Scores; each separator sits 1 mm left of the next column.
constexpr TSessionColumn kSessionColumns[] = {{11, 22}, {33, 72}, {105, 72}, {177, 72}, {249, 20}, {269, 20}};

// GridColMrad and GridColMoa are the grid columns read for each unit; they differ only for the two
// angle-unit columns (5 or 6, 9 or 10).
struct TBallisticColumn {
    double X;
    const char *Heading;
    const char *Unit; // nullptr: the angle unit's name
    int GridColMrad;
    int GridColMoa;
    TPdfFace Face;
};
// Time of flight (1) and energy (3) are not printed.
const TBallisticColumn kBallisticColumns[] = {
    {12, "Distance", "", 0, 0, TPdfFace::Bold},         {36, "Vitesse", "", 2, 2, TPdfFace::Regular},
    {60, "Elevation", "CM", 4, 4, TPdfFace::Regular},   {84, "Elevation", nullptr, 5, 6, TPdfFace::Regular},
    {108, "Elevation", "CLICS", 7, 7, TPdfFace::Bold},  {132, "Derive", "CM", 8, 8, TPdfFace::Regular},
    {156, "Derive", nullptr, 9, 10, TPdfFace::Regular}, {180, "Derive", "CLICS", 11, 11, TPdfFace::Bold},
};

} // namespace

bool PdfSessions(const TStringGrid *grid, const QString &fileName, const QString &title)
{
    TPdfDocument doc(TPdfFontSet::Monospace, QPageLayout::Landscape);

    // Draws the frame from 8 to 290 by 8 to 195, the column separators from the header rule at 24
    // down, the title and page number at y 14, and the grid's row 0 as headings at y 22.
    const auto fixedParts = [&] {
        doc.DrawLine(8, 8, 290, 8, 0.5);
        doc.DrawLine(290, 8, 290, 195, 0.5);
        doc.DrawLine(290, 195, 8, 195, 0.5);
        doc.DrawLine(8, 195, 8, 8, 0.5);
        // Starts at 1 because the frame at 8 is the first column's left edge; each separator sits
        // at X − 1.
        for (size_t c = 1; c < std::size(kSessionColumns); ++c)
            doc.DrawLine(kSessionColumns[c].X - 1, 24, kSessionColumns[c].X - 1, 195, 0.5);

        doc.SetFont(TPdfFace::Bold, 12);
        doc.WriteText(11, 14, title);
        doc.SetFont(TPdfFace::Bold, 10);
        doc.WriteText(270, 14, PageNumberText(doc));
        doc.SetFont(TPdfFace::Bold, 9);
        for (size_t c = 0; c < std::size(kSessionColumns); ++c)
            doc.WriteText(kSessionColumns[c].X, 22, Cell(grid, int(c), 0));
        doc.DrawLine(10, 24, 288, 24, 0.5);
    };

    TPdfTablePager pager(doc, 29, 7, fixedParts);
    pager.Start();
    const int rows = DataRows(grid);
    // Row 0 is skipped here because it was printed as the headings.
    for (int row = 1; row <= rows; ++row) {
        // fixedParts ends on bold 9, so the regular face is chosen before each row is written.
        doc.SetFont(TPdfFace::Regular, 9);
        // Each cell is cut to its column's width so that long text does not run into the next
        // column.
        for (size_t c = 0; c < std::size(kSessionColumns); ++c)
            doc.WriteText(kSessionColumns[c].X, pager.Y(),
                          CutToWidth(grid->Cells(int(c), row), kSessionColumns[c].Width));
        pager.RowWritten();
    }
    return doc.SaveToFile(fileName);
}

bool PdfBalistique(const TStringGrid *grid, const QString &fileName, const TInfosBalistique &infos)
{
    TPdfDocument doc(TPdfFontSet::Sans, QPageLayout::Portrait);
    // Unite 0 selects MRAD; any other value selects the MOA columns.
    const bool mrad = infos.Unite == 0;
    const QString unitName = mrad ? QStringLiteral("MRAD") : QStringLiteral("MOA");
    // The powder's values fill the empty cells of the velocity's line; the shot's geometry and the
    // iron sights take a line of their own, and the table moves down one row.
    const bool poudre =
        !infos.TemperaturePoudre.isEmpty() || !infos.TemperatureReference.isEmpty() || !infos.Sensibilite.isEmpty();
    const bool ligneTir =
        !infos.AngleTir.isEmpty() || !infos.Latitude.isEmpty() || !infos.Azimut.isEmpty() || infos.OrganesDeVisee;
    // Example: with the shot's line, the table headings move from y 57/61 to 66/70, the heading
    // rule from 63 to 72 and the first row from 69 to 78.
    const double shift = ligneTir ? 9 : 0;

    const auto fixedParts = [&] {
        doc.DrawLine(10, 10, 200, 10, 1);
        doc.DrawLine(200, 10, 200, 280, 1);
        doc.DrawLine(200, 280, 10, 280, 1);
        doc.DrawLine(10, 280, 10, 10, 1);

        // Header rules run every 7 from 18 to 53. The rule at 53 is thin when the shot's line
        // follows it, and that line then closes with a thick rule at 62.
        doc.DrawLine(10, 18, 200, 18, 1);
        for (int y : {25, 32, 39, 46})
            doc.DrawLine(10, y, 200, y, 0.5);
        doc.DrawLine(10, 53, 200, 53, ligneTir ? 0.5 : 1);
        if (ligneTir)
            doc.DrawLine(10, 62, 200, 62, 1);
        // The rule under the table headings; row lines follow every 9 down to at most 270, which
        // both shifts reach exactly (72 + 22 × 9, 81 + 21 × 9).
        doc.DrawLine(10, 63 + shift, 200, 63 + shift, 1);
        for (double y = 72 + shift; y <= 270; y += 9)
            doc.DrawLine(10, y, 200, y, 0.5);

        doc.DrawLine(34, 18, 34, 280, 0.5);
        // Vertical lines start at the velocity line (32) when the powder values share it,
        // otherwise at 39, so that the Arme, Munition and, without powder values, velocity lines
        // stay undivided.
        const double top = poudre ? 32 : 39;
        // Lines at 58, 82, 106, 130, 154 and 178.
        for (int x = 58; x <= 178; x += 24) {
            if (x == 178 && infos.OrganesDeVisee) { // "Organes de visée" runs over this column's line
                doc.DrawLine(x, top, x, 53, 0.5);
                doc.DrawLine(x, 62, x, 280, 0.5);
            } else {
                doc.DrawLine(x, top, x, 280, 0.5);
            }
        }

        doc.SetFont(TPdfFace::Bold, 12);
        doc.WriteText(85, 16, QStringLiteral("TABLE BALISTIQUE"));
        doc.SetFont(TPdfFace::Bold, 8);
        doc.WriteText(189, 284, PageNumberText(doc));
        doc.WriteText(10, 284, QStringLiteral("Tavelrix - Gestion des sessions de tir"));

        doc.SetFont(TPdfFace::Regular, 10);
        // Fixed labels and the values printed on every page, even when they are empty.
        const struct {
            double X, Y;
            QString Text;
        } header[] = {
            {12, 23, QStringLiteral("Arme")},
            {12, 30, QStringLiteral("Munition")},
            {12, 37, QStringLiteral("Vitesse init.")},
            {12, 44, QStringLiteral("Pression Hpa")},
            {60, 44, QStringLiteral("Temperature")},
            {108, 44, QStringLiteral("Humidite")},
            {156, 44, QStringLiteral("Zerotage")},
            {12, 51, QStringLiteral("Vent")},
            {60, 51, QStringLiteral("Orient. Vent")},
            {108, 51, QStringLiteral("Altitude")},
            {36, 23, infos.Arme},
            {36, 30, infos.Munition},
            {36, 37, infos.VitesseInitiale},
            {36, 44, infos.Pression},
            {84, 44, infos.Temperature},
            {132, 44, infos.Humidite},
            {180, 44, infos.Zerotage},
            {36, 51, infos.Vent},
            {84, 51, infos.OrientationVent},
        };
        for (const auto &h : header)
            doc.WriteText(h.X, h.Y, h.Text);
        // What is set, each with its unit.
        const struct {
            double X, Y;
            const char *Label;
            QString Value;
            const char *Unit;
        } set[] = {
            {132, 51, nullptr, infos.Altitude, " m"},
            {60, 37, "T. poudre", infos.TemperaturePoudre, " °C"},
            {108, 37, "Mesurée à", infos.TemperatureReference, " °C"},
            {156, 37, "Sensibilité", infos.Sensibilite, " m/s/°C"},
            {12, 59, "Angle tir", infos.AngleTir, "°"},
            {60, 59, "Latitude", infos.Latitude, "°"},
            {108, 59, "Azimut", infos.Azimut, "°"},
        };
        // Example: TemperaturePoudre "15" writes "T. poudre" at x 60 and "15 °C" at x 84 on y 37;
        // Altitude has no label of its own and goes at x 132, beside the fixed "Altitude".
        for (const auto &v : set) {
            if (v.Value.isEmpty())
                continue;
            if (v.Label)
                doc.WriteText(v.X, v.Y, QString::fromUtf8(v.Label));
            doc.WriteText(v.Label ? v.X + 24 : v.X, v.Y, v.Value + QString::fromUtf8(v.Unit));
        }
        if (infos.OrganesDeVisee)
            doc.WriteText(156, 59, QStringLiteral("Organes de visée"));

        doc.SetFont(TPdfFace::Bold, 10);
        // Two heading lines per column: a null Unit prints MRAD or MOA, and an empty one prints
        // nothing.
        for (const TBallisticColumn &c : kBallisticColumns) {
            doc.WriteText(c.X, 57 + shift, QString::fromLatin1(c.Heading));
            doc.WriteText(c.X, 61 + shift, c.Unit ? QString::fromLatin1(c.Unit) : unitName);
        }
    };

    // The last argument lowers the rows per page by one when the shot's line takes 9 more, giving
    // 23.
    TPdfTablePager pager(doc, 69 + shift, 9, fixedParts, TPdfTablePager::RowsPerPage - (ligneTir ? 1 : 0));
    pager.Start();
    const int rows = DataRows(grid);
    for (int row = 1; row <= rows; ++row) {
        for (const TBallisticColumn &c : kBallisticColumns) {
            // Each column's Face sets the weight, which makes the distance and clicks columns
            // bold.
            doc.SetFont(c.Face, 10);
            // Cells are written whole, without cutting.
            doc.WriteText(c.X, pager.Y(), grid->Cells(mrad ? c.GridColMrad : c.GridColMoa, row));
        }
        pager.RowWritten();
    }
    return doc.SaveToFile(fileName);
}
