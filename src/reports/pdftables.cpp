#include "reports/pdftables.h"

#include "reports/pdfengine.h"
#include "widgets/stringgrid.h"

#include <algorithm>
#include <iterator>

namespace {

int DataRows(const TStringGrid *grid)
{
    return grid ? std::max(0, grid->RowCount() - 1) : 0;
}

QString Cell(const TStringGrid *grid, int col, int row)
{
    return grid ? grid->Cells(col, row) : QString();
}

struct TSessionColumn {
    double X;
    double Width;
};
// Date, Lieu, Epreuve, Munitions, Nb. Tirs, Scores; each separator sits 1 mm left of the next column.
constexpr TSessionColumn kSessionColumns[] = {{11, 22}, {33, 72}, {105, 72}, {177, 72}, {249, 20}, {269, 20}};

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

    const auto fixedParts = [&] {
        doc.DrawLine(8, 8, 290, 8, 0.5);
        doc.DrawLine(290, 8, 290, 195, 0.5);
        doc.DrawLine(290, 195, 8, 195, 0.5);
        doc.DrawLine(8, 195, 8, 8, 0.5);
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
    for (int row = 1; row <= rows; ++row) {
        doc.SetFont(TPdfFace::Regular, 9);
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
    const bool mrad = infos.Unite == 0;
    const QString unitName = mrad ? QStringLiteral("MRAD") : QStringLiteral("MOA");

    const auto fixedParts = [&] {
        doc.DrawLine(10, 10, 200, 10, 1);
        doc.DrawLine(200, 10, 200, 280, 1);
        doc.DrawLine(200, 280, 10, 280, 1);
        doc.DrawLine(10, 280, 10, 10, 1);

        doc.DrawLine(10, 18, 200, 18, 1);
        for (int y : {25, 32, 39, 46})
            doc.DrawLine(10, y, 200, y, 0.5);
        doc.DrawLine(10, 53, 200, 53, 1);
        doc.DrawLine(10, 63, 200, 63, 1);
        for (int y = 72; y <= 270; y += 9)
            doc.DrawLine(10, y, 200, y, 0.5);

        doc.DrawLine(34, 18, 34, 280, 0.5);
        for (int x = 58; x <= 178; x += 24)
            doc.DrawLine(x, 39, x, 280, 0.5);

        doc.SetFont(TPdfFace::Bold, 12);
        doc.WriteText(85, 16, QStringLiteral("TABLE BALISTIQUE"));
        doc.SetFont(TPdfFace::Bold, 8);
        doc.WriteText(189, 284, PageNumberText(doc));
        doc.WriteText(10, 284, QStringLiteral("Tavelrix - Gestion des sessions de tir"));

        doc.SetFont(TPdfFace::Regular, 10);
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

        doc.SetFont(TPdfFace::Bold, 10);
        for (const TBallisticColumn &c : kBallisticColumns) {
            doc.WriteText(c.X, 57, QString::fromLatin1(c.Heading));
            doc.WriteText(c.X, 61, c.Unit ? QString::fromLatin1(c.Unit) : unitName);
        }
    };

    TPdfTablePager pager(doc, 69, 9, fixedParts);
    pager.Start();
    const int rows = DataRows(grid);
    for (int row = 1; row <= rows; ++row) {
        for (const TBallisticColumn &c : kBallisticColumns) {
            doc.SetFont(c.Face, 10);
            doc.WriteText(c.X, pager.Y(), grid->Cells(mrad ? c.GridColMrad : c.GridColMoa, row));
        }
        pager.RowWritten();
    }
    return doc.SaveToFile(fileName);
}
