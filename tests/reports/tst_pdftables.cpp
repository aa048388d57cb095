/*
 * Tests for the two PDF table writers and the export commands built on them. Helpers build session
 * and ballistic grids, the writers save each PDF under a temporary directory, and the PdfProbe
 * functions read it back as words with boxes in millimetres, page counts, fonts and rendered pages
 * scanned for dark runs. Each test compares what was read against fixed positions, sizes and
 * rules. The export tests put a TScriptedPrompts in scope to answer the file dialog and
 * confirmations in order, and to record every prompt shown and every file opened.
 */
#include "core/clock.h"
#include "pdfprobe.h"
#include "reports/pdfengine.h"
#include "reports/pdftables.h"
#include "reports/tableexports.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PdfProbe;
using K = TScriptedPrompts::Kind;

namespace {

// Expected text of the prompt shown when the writer cannot save; saveFailure expects it once per
// failed write.
const QString kSaveError =
    QStringLiteral("Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !");

// Session grid as the main window builds it: ten columns, the title row, then the data rows.
std::unique_ptr<TStringGrid> SessionsGrid(const std::vector<std::vector<QString>> &rows)
{
    auto grid = std::make_unique<TStringGrid>();
    grid->SetColCount(10);
    const char *titles[] = {"Date",   "Lieu", "Epreuve",    "Munitions",   "Nb. Tirs",
                            "Scores", "Mds",  "Décuivrant", "Décarbonant", "Nettoyage Mds"};
    for (int c = 0; c < 10; ++c)
        grid->SetCells(c, 0, QString::fromUtf8(titles[c]));
    // BeginFill gets the row count before any AppendRow, and EndFill closes the fill; the title
    // row is set with SetCells beforehand.
    grid->BeginFill(int(rows.size()));
    // Each row is taken by value, so resizing and moving it leaves the caller's rows untouched.
    for (std::vector<QString> cells : rows) {
        // Short rows are padded with empty cells and long ones cut, so every appended row has
        // exactly ten cells.
        cells.resize(10);
        grid->AppendRow(std::move(cells));
    }
    grid->EndFill();
    return grid;
}

// n rows whose cells name their row: "D<row>", "L<row>", ... one word each.
std::unique_ptr<TStringGrid> NumberedSessions(int n)
{
    // Row 3, for example, reads D3, L3, E3, M3, N3, S3, x3, y3, z3, w3; the last four prefixes
    // fill the columns the sessions list leaves out, so finding them in a PDF would show a wrong
    // column was printed.
    std::vector<std::vector<QString>> rows;
    for (int r = 1; r <= n; ++r) {
        std::vector<QString> cells;
        for (const char *prefix : {"D", "L", "E", "M", "N", "S", "x", "y", "z", "w"})
            cells.push_back(QLatin1String(prefix) + QString::number(r));
        rows.push_back(cells);
    }
    return SessionsGrid(rows);
}

// Ballistic grid of twelve columns; cell (c, r) reads "c<c>r<r>".
std::unique_ptr<TStringGrid> BallisticGrid(int n)
{
    // Titles read T0 to T11, and data cell (5, 2) reads "c5r2", so each printed word shows which
    // column and row it came from.
    auto grid = std::make_unique<TStringGrid>();
    grid->SetColCount(12);
    for (int c = 0; c < 12; ++c)
        grid->SetCells(c, 0, QStringLiteral("T%1").arg(c));
    grid->BeginFill(n);
    for (int r = 1; r <= n; ++r) {
        std::vector<QString> cells;
        for (int c = 0; c < 12; ++c)
            cells.push_back(QStringLiteral("c%1r%2").arg(c).arg(r));
        grid->AppendRow(std::move(cells));
    }
    grid->EndFill();
    return grid;
}

// Header values shared by the ballistic tests; only the unit varies. Altitude, the powder fields
// and the shot geometry keep their defaults, which is the "nothing set" case.
TInfosBalistique Infos(int unit)
{
    TInfosBalistique infos;
    infos.Arme = "Carabine-308 - .308";
    infos.Zerotage = "100";
    infos.Munition = "Match-168";
    infos.VitesseInitiale = "805";
    infos.Pression = "1024";
    infos.Temperature = "22";
    infos.Humidite = "66";
    infos.Vent = "3,5";
    infos.OrientationVent = "90";
    infos.Unite = unit;
    return infos;
}

// Liberation Sans as poppler boxes it: ascent 0.905 em above the baseline, descent 0.212 em below.
constexpr double kSansAscentEm = 0.905;
constexpr double kSansDescentEm = 0.212;
// The box spans ascent plus descent, 1.117 em in all. For example, a box 3.949 mm high gives an em
// of 3.949 / 1.117 = 3.535 mm.
double SansEmMm(const TWord &w)
{
    return (w.YMax - w.YMin) / (kSansAscentEm + kSansDescentEm);
}
double SansSizePt(const TWord &w)
{
    return SansEmMm(w) * kPtPerMm;
}
// The page's y grows downward, as the rising row baselines show, so YMax is the box's lower edge
// and the baseline sits one descent above it. With the em of 3.535 mm and YMax at 13.949, that is
// 13.949 - 0.212 * 3.535 = 13.2.
double SansBaseline(const TWord &w)
{
    return w.YMax - kSansDescentEm * SansEmMm(w);
}

// The comparison is strict, and the default of 0.25 mm is what the baseline checks use.
bool Near(double a, double b, double tolerance = 0.25)
{
    return std::abs(a - b) < tolerance;
}

// Counts the words read on a single page, numbered from 1 as the Page field is throughout these
// tests.
int WordsOnPage(const std::vector<TWord> &words, int page)
{
    return int(std::count_if(words.begin(), words.end(), [page](const TWord &w) { return w.Page == page; }));
}

} // namespace

// Each slot writes its own file into m_dir, which is made once for the whole run and removed with
// it as a QTemporaryDir.
class TstPdfTables : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every PDF made without a temporary directory of its own goes under m_dir.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // The locale and today's date are pinned before any PDF is made, so every test runs against
    // the same values.
    void initTestCase()
    {
        TestLogbook::PinFrenchLocale();
        Clock::SetToday(QDate(2024, 3, 15));
        QVERIFY(m_dir.isValid());
    }

    // Fixed parts and cells of a sessions page: positions, sizes, only the first six columns.
    void sessionsLayout()
    {
        const auto grid = SessionsGrid(
            {{"15/03/2024", "Stand-du-Lac", "C50-Précision", "SK-Standard", "60", "571,5", "X", "X", "", "X"}});
        const QString pdf = Path("sessions-layout.pdf");
        QVERIFY(PdfSessions(grid.get(), pdf, "Historique des sessions : Arme - Tout"));
        QCOMPARE(PageCount(pdf), 1);
        const auto words = Words(pdf);

        // An x of -1 marks a word whose left edge is not checked, here the page number.
        const struct {
            QString text;
            double x, baseline, size;
        } expected[] = {
            {"Historique", 11, 14, 12},  {"Page", 270, 14, 10},       {"1", -1, 14, 10},
            {"Date", 11, 22, 9},         {"Lieu", 33, 22, 9},         {"Epreuve", 105, 22, 9},
            {"Munitions", 177, 22, 9},   {"Nb.", 249, 22, 9},         {"Scores", 269, 22, 9},
            {"15/03/2024", 11, 29, 9},   {"Stand-du-Lac", 33, 29, 9}, {"C50-Précision", 105, 29, 9},
            {"SK-Standard", 177, 29, 9}, {"60", 249, 29, 9},          {"571,5", 269, 29, 9},
        };
        for (const auto &e : expected) {
            const TWord *w = Find(words, e.text);
            QVERIFY2(w, qPrintable(e.text));
            // Left edges must match within 0.1 mm; baselines use the default tolerance, and sizes
            // must be within 0.05 pt.
            if (e.x >= 0)
                QVERIFY2(Near(w->XMin, e.x, 0.1), qPrintable(e.text + " x " + QString::number(w->XMin)));
            QVERIFY2(Near(w->Baseline(), e.baseline), qPrintable(e.text + " y " + QString::number(w->Baseline())));
            QVERIFY2(Near(w->SizePt(), e.size, 0.05), qPrintable(e.text));
        }
        // Title words, "Tirs" and the title of the page: nothing else, no moderator or cleaning column.
        QVERIFY(Find(words, "Tirs"));
        // The "X" marks and the Décuivrant title belong to columns the sessions list does not
        // print.
        QVERIFY(!Find(words, "Mds") && !Find(words, "X") && !Find(words, "Décuivrant"));
        QCOMPARE(words.size(), std::size(expected) + 7); // "des sessions : Arme - Tout" and "Tirs"

        const auto fonts = Fonts(pdf);
        // Exactly two fonts are used, and both must be embedded in the file.
        QCOMPARE(fonts.size(), size_t(2));
        QVERIFY(fonts[0].Embedded && fonts[1].Embedded);
    }

    // Frame, column separators and the heading rule, on every page.
    void sessionsRules()
    {
        // At 24 rows a page, 30 rows fill page 1 and put 6 on page 2, so the rules are checked on
        // a full page and on a partly filled one.
        const auto grid = NumberedSessions(30);
        const QString pdf = Path("sessions-rules.pdf");
        QVERIFY(PdfSessions(grid.get(), pdf, "Titre"));
        for (int page = 1; page <= 2; ++page) {
            const QImage image = Render(pdf, page);
            QVERIFY(!image.isNull());
            // Across the page below the rows: the frame's sides and the five separators.
            const auto across = DarkRunsAcross(image, 193, 2, 295);
            // Left frame edge, five separators, right frame edge, in millimetres from the left.
            const double xs[] = {8, 32, 104, 176, 248, 268, 290};
            QCOMPARE(across.size(), std::size(xs));
            for (size_t i = 0; i < across.size(); ++i)
                QVERIFY2(Near(across[i].CentreMm, xs[i], 0.3), qPrintable(QString::number(across[i].CentreMm)));
            // Down a blank strip of the Lieu column: frame top, heading rule, frame bottom.
            const auto down = DarkRunsDown(image, 100, 2, 205);
            // Top of the frame, rule under the headings, bottom of the frame.
            const double ys[] = {8, 24, 195};
            QCOMPARE(down.size(), std::size(ys));
            for (size_t i = 0; i < down.size(); ++i)
                QVERIFY2(Near(down[i].CentreMm, ys[i], 0.3), qPrintable(QString::number(down[i].CentreMm)));
            // The separators start at the heading rule, not above it (the heading "Lieu" begins at 33).
            QVERIFY(DarkRunsAcross(image, 20, 30, 32.8).empty());
            // The heading rule stops 2 mm inside the frame.
            const auto rule = DarkRunsAcross(image, 24, 9, 289.5);
            // The run is expected to start 10 mm from the left, 2 mm inside the frame edge at 8.
            QVERIFY(!rule.empty());
            // A run's left end is its centre less half its length, here taking Pixels / 20 as that
            // half length in millimetres.
            QVERIFY(Near(rule.front().CentreMm - rule.front().Pixels / 20.0, 10, 0.3));
        }
    }

    // Cells cut to their column: the kept part fits left of the next separator.
    void sessionsCells_data()
    {
        // Each case writes one cell and checks that the printed text ends left of the right bound.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<double>("right"); // the separator's x, or where the next column's text starts
        const QString a45 = QString::fromUtf8("Stand-de-tir-intercommunal-de-la-Vallée-du-Rh");
        // 45 characters print as the first 37 plus "...", 40 characters in all, which still end
        // before the separator at 104.
        QTest::newRow("place of 45 chars") << 1 << a45 << a45.left(37) + "..." << 104.0;
        // Forty of the widest capitals are not shortened and must still fit before the separator.
        QTest::newRow("place of 40 wide chars") << 1 << QString(40, 'W') << QString(40, 'W') << 104.0;
        QTest::newRow("event of 41 chars") << 2 << QString(41, 'M') << QString(37, 'M') + "..." << 176.0;
        QTest::newRow("ammunition of 40 accented")
            << 3 << QString(40, QChar(0xC9)) << QString(40, QChar(0xC9)) << 248.0;
        QTest::newRow("date of 10 chars") << 0 << "15/03/2024"
                                          << "15/03/2024" << 32.0;
        // 13 characters print as the first 9 plus "...", while 10 characters print whole.
        QTest::newRow("date of 13 chars") << 0 << "1234567890123"
                                          << "123456789..." << 32.0;
        // 11 characters of 1.73 mm are 19.07 mm: they end 0.07 mm past the separator at 268,
        // still clear of the next column's text.
        QTest::newRow("shots of 11 chars") << 4 << "12345678901"
                                           << "12345678901" << 269.0;
        // 12 characters print as the first 8 plus "..."; the bound at 290 is the right side of the
        // frame.
        QTest::newRow("score of 12 chars") << 5 << "123456789012"
                                           << "12345678..." << 290.0;
    }
    void sessionsCells()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QFETCH(double, right);
        // Every other cell stays empty, so the searched word can only come from the column under
        // test.
        std::vector<QString> cells(10);
        cells[col] = text;
        const auto grid = SessionsGrid({cells});
        // The data tag names the file, so each case writes a file of its own.
        const QString pdf = Path(QStringLiteral("sessions-cell-%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(PdfSessions(grid.get(), pdf, "Titre"));
        const auto words = Words(pdf);
        const TWord *w = Find(words, printed);
        QVERIFY2(w, qPrintable(printed));
        // 29 is the baseline of the first data row, as in sessionsLayout.
        QVERIFY(Near(w->Baseline(), 29));
        // Only the right edge is checked; the left edge is the column's start.
        QVERIFY2(w->XMax < right, qPrintable(QString::number(w->XMax)));
    }

    // 24 rows a page; a full page opens the next one, even when no row follows.
    void sessionsPaging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // Boundary cases around 24 rows a page: 23 stays on one page, while 24 and 48 each add a
        // page that holds no row.
        QTest::newRow("no row") << 0 << 1;
        QTest::newRow("1 row") << 1 << 1;
        QTest::newRow("23 rows") << 23 << 1;
        QTest::newRow("24 rows") << 24 << 2;
        QTest::newRow("25 rows") << 25 << 2;
        QTest::newRow("30 rows") << 30 << 2;
        QTest::newRow("48 rows") << 48 << 3;
    }
    void sessionsPaging()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const auto grid = NumberedSessions(rows);
        const QString pdf = Path(QStringLiteral("sessions-%1.pdf").arg(rows));
        QVERIFY(PdfSessions(grid.get(), pdf, "Titre"));
        QCOMPARE(PageCount(pdf), pages);
        const auto words = Words(pdf);
        for (int p = 1; p <= pages; ++p) {
            const TWord *page = Find(words, "Page", p);
            QVERIFY(page && Near(page->XMin, 270, 0.1));
            const TWord *number = Find(words, QString::number(p), p);
            QVERIFY(number && Near(number->Baseline(), 14));
            QVERIFY(Find(words, "Titre", p) && Find(words, "Date", p) && Find(words, "Scores", p));
        }
        for (int r = 1; r <= rows; ++r) {
            for (const char *prefix : {"D", "L", "E", "M", "N", "S"}) {
                const TWord *w = Find(words, QLatin1String(prefix) + QString::number(r));
                QVERIFY(w);
                // Row r goes on page (r - 1) / 24 + 1 with baseline 29 + 7 * ((r - 1) % 24). Row
                // 24 is on page 1 at 29 + 7 * 23 = 190, and row 25 opens page 2 at 29.
                QCOMPARE(w->Page, (r - 1) / 24 + 1);
                QVERIFY2(Near(w->Baseline(), 29 + 7 * ((r - 1) % 24)), qPrintable(QString::number(w->Baseline())));
            }
        }
        // Fixed parts alone on a last page after a full one: title, page number, seven heading words.
        if (rows % 24 == 0)
            QCOMPARE(WordsOnPage(words, pages), 10);
        // "x1" and "w1" sit in the Mds and Nettoyage Mds columns, which must not be printed.
        QVERIFY(!Find(words, "x1") && !Find(words, "w1"));
    }

    void sessionsWithoutGrid()
    {
        const QString pdf = Path("sessions-null.pdf");
        // A null grid still writes a page that holds only the fixed parts.
        QVERIFY(PdfSessions(nullptr, pdf, "Titre"));
        QCOMPARE(PageCount(pdf), 1);
        const auto words = Words(pdf);
        QVERIFY(Find(words, "Titre") && Find(words, "Page"));
        // The three words are the title, "Page" and the page number "1"; no headings are printed
        // without a grid.
        QCOMPARE(words.size(), size_t(3));
    }

    // Header block, headings, unit lines and the grid columns of the unit, on every page.
    void ballisticLayout_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<int>("elevationCol");
        QTest::addColumn<int>("driftCol");
        // The unit selects which of the paired columns are printed: the elevation column (5 or 6)
        // and the drift column (9 or 10).
        QTest::newRow("MRAD") << 0 << "MRAD" << 5 << 9;
        QTest::newRow("MOA") << 1 << "MOA" << 6 << 10;
        // Any unit value other than 0 gives the MOA layout.
        QTest::newRow("other value is MOA") << 2 << "MOA" << 6 << 10;
    }
    void ballisticLayout()
    {
        QFETCH(int, unit);
        QFETCH(QString, unitName);
        QFETCH(int, elevationCol);
        QFETCH(int, driftCol);
        // 30 rows run onto a second page, so the fixed block is checked on both pages.
        const int rows = 30;
        const auto grid = BallisticGrid(rows);
        const QString pdf = Path(QStringLiteral("ballistic-%1.pdf").arg(unit));
        QVERIFY(PdfBalistique(grid.get(), pdf, Infos(unit)));
        QCOMPARE(PageCount(pdf), 2);
        const auto words = Words(pdf);

        // Positions and sizes are read through the Sans helpers here rather than through
        // TWord::Baseline and SizePt.
        const struct {
            QString text;
            double x, baseline, size;
        } fixed[] = {
            {"TABLE", 85, 16, 12},     {"Tavelrix", 10, 284, 8},     {"Page", 189, 284, 8},
            {"Arme", 12, 23, 10},      {"Munition", 12, 30, 10},     {"Vitesse", 12, 37, 10},
            {"Pression", 12, 44, 10},  {"Temperature", 60, 44, 10},  {"Humidite", 108, 44, 10},
            {"Zerotage", 156, 44, 10}, {"Vent", 12, 51, 10},         {"Orient.", 60, 51, 10},
            {"Altitude", 108, 51, 10}, {"Carabine-308", 36, 23, 10}, {"Match-168", 36, 30, 10},
            {"805", 36, 37, 10},       {"1024", 36, 44, 10},         {"22", 84, 44, 10},
            {"66", 132, 44, 10},       {"100", 180, 44, 10},         {"3,5", 36, 51, 10},
            {"90", 84, 51, 10},        {"Distance", 12, 57, 10},     {"CM", 60, 61, 10},
            {"CLICS", 108, 61, 10},    {unitName, 84, 61, 10},       {unitName, 156, 61, 10},
        };
        for (int page = 1; page <= 2; ++page) {
            // Words can repeat, such as the unit name at 84 and at 156, so a match needs the page,
            // the text and the left edge.
            const auto pageWords = [&](const QString &text, double x) -> const TWord * {
                for (const TWord &w : words)
                    if (w.Page == page && w.Text == text && Near(w.XMin, x, 0.1))
                        return &w;
                return nullptr;
            };
            for (const auto &e : fixed) {
                const TWord *w = pageWords(e.text, e.x);
                QVERIFY2(w, qPrintable(QStringLiteral("%1 at %2, page %3").arg(e.text).arg(e.x).arg(page)));
                QVERIFY2(Near(SansBaseline(*w), e.baseline),
                         qPrintable(e.text + " " + QString::number(SansBaseline(*w))));
                QVERIFY2(Near(SansSizePt(*w), e.size, 0.05), qPrintable(e.text));
            }
            // The page number's baseline, 284, is the same as the footer words'.
            const TWord *number = Find(words, QString::number(page), page);
            QVERIFY(number && Near(SansBaseline(*number), 284));
            // The second heading row: "Vitesse" at 36, "Elevation" at 60, 84 and 108, and "Derive"
            // at 132, 156 and 180.
            for (double x : {36, 60, 84, 108, 132, 156, 180})
                QVERIFY(pageWords(x == 36 ? "Vitesse" : x < 132 ? "Elevation" : "Derive", x));
        }
        // Nothing beside "Altitude".
        QVERIFY(std::none_of(words.begin(), words.end(),
                             [](const TWord &w) { return Near(w.Baseline(), 51, 1) && w.XMin > 120; }));

        // Eight of the twelve grid columns are printed, in this order, at the eight x positions
        // below.
        const int printed[] = {0, 2, 4, elevationCol, 7, 8, driftCol, 11};
        const double xs[] = {12, 36, 60, 84, 108, 132, 156, 180};
        for (int r = 1; r <= rows; ++r) {
            for (size_t i = 0; i < std::size(printed); ++i) {
                const TWord *w = Find(words, QStringLiteral("c%1r%2").arg(printed[i]).arg(r));
                QVERIFY(w);
                QCOMPARE(w->Page, (r - 1) / 24 + 1);
                QVERIFY(Near(w->XMin, xs[i], 0.1));
                QVERIFY2(Near(SansBaseline(*w), 69 + 9 * ((r - 1) % 24)),
                         qPrintable(QString::number(SansBaseline(*w))));
            }
            // The columns left out are 1, 3 and the unused member of each unit pair. For MRAD, 5 +
            // 6 - 5 = 6 and 9 + 10 - 9 = 10; for MOA they are 5 and 9.
            for (int col : {1, 3, 5 + 6 - elevationCol, 9 + 10 - driftCol})
                QVERIFY(!Find(words, QStringLiteral("c%1r%2").arg(col).arg(r)));
        }
    }

    // Distance and click columns in the bold face, the others regular: the same text is wider in bold.
    void ballisticFaces()
    {
        // No title row is set here: every cell of the single data row holds the same letters, so
        // only the face can change a word's width.
        auto grid = std::make_unique<TStringGrid>();
        grid->SetColCount(12);
        grid->BeginFill(1);
        // Letters: the figures have the same advance in both faces.
        grid->AppendRow(std::vector<QString>(12, QStringLiteral("mmmmmm")));
        grid->EndFill();
        const QString pdf = Path("ballistic-faces.pdf");
        QVERIFY(PdfBalistique(grid.get(), pdf, Infos(0)));
        const auto words = Words(pdf);
        std::vector<const TWord *> cells;
        for (const TWord &w : words)
            if (w.Text == "mmmmmm")
                cells.push_back(&w);
        // Eight of the twelve cells are printed, so eight copies are found.
        QCOMPARE(cells.size(), size_t(8));
        // Sorting by left edge puts the copies in column order, from x = 12 to x = 180.
        std::sort(cells.begin(), cells.end(), [](const TWord *a, const TWord *b) { return a->XMin < b->XMin; });
        // The copy at x = 36 is expected in the regular face and is the width every other copy is
        // compared with.
        const double regular = cells[1]->XMax - cells[1]->XMin;
        // The columns at x = 12, 108 and 180 are the bold ones; a bold copy must be at least 0.2
        // mm wider, and a regular one within 0.05 mm.
        const bool bold[] = {true, false, false, false, true, false, false, true};
        for (size_t i = 0; i < cells.size(); ++i) {
            const double width = cells[i]->XMax - cells[i]->XMin;
            if (bold[i])
                QVERIFY2(width > regular + 0.2, qPrintable(QString::number(i)));
            else
                QVERIFY2(Near(width, regular, 0.05), qPrintable(QString::number(i)));
        }
        const auto fonts = Fonts(pdf);
        QCOMPARE(fonts.size(), size_t(2));
        // One regular and one bold face: two fonts with different names, both embedded.
        QVERIFY(fonts[0].Embedded && fonts[1].Embedded && fonts[0].Name != fonts[1].Name);
    }

    // A long cell runs on over the next column: only the sessions list cuts.
    void ballisticCellsUncut()
    {
        auto grid = BallisticGrid(1);
        // Thirty letters in the first column, which starts at 12 mm.
        grid->SetCells(0, 1, QString(30, 'D'));
        const QString pdf = Path("ballistic-long.pdf");
        QVERIFY(PdfBalistique(grid.get(), pdf, Infos(0)));
        const auto words = Words(pdf); // the found word points into them
        const TWord *w = Find(words, QString(30, 'D'));
        QVERIFY(w);
        // Ending past 36 mm means the text reaches over the next column's start instead of being
        // cut.
        QVERIFY(w->XMax > 36);
    }

    void ballisticPaging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // Zero rows still gives one page, and 24 rows give a second page with no rows, as in the
        // sessions list.
        QTest::newRow("heading row only") << 0 << 1;
        QTest::newRow("24 rows") << 24 << 2;
        QTest::newRow("25 rows") << 25 << 2;
    }
    void ballisticPaging()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const auto grid = BallisticGrid(rows);
        const QString pdf = Path(QStringLiteral("ballistic-rows-%1.pdf").arg(rows));
        QVERIFY(PdfBalistique(grid.get(), pdf, Infos(0)));
        QCOMPARE(PageCount(pdf), pages);
        const auto words = Words(pdf);
        for (int p = 1; p <= pages; ++p)
            QVERIFY(Find(words, "TABLE", p) && Find(words, "Zerotage", p) && Find(words, "100", p));
        // Rows on the last page: none after a full page.
        const int lastPageRows = int(std::count_if(
            words.begin(), words.end(), [&](const TWord &w) { return w.Page == pages && w.Text.startsWith("c0r"); }));
        // For example, 25 rows leave 25 % 24 = 1 row on page 2, and 24 rows leave none.
        QCOMPARE(lastPageRows, rows % 24);
        if (rows == 25) {
            const TWord *last = Find(words, "c0r25");
            QVERIFY(last && last->Page == 2 && Near(SansBaseline(*last), 69));
            // The last row of a full page lies at 69 + 9 * 23 = 276.
            QVERIFY(Near(SansBaseline(*Find(words, "c0r24")), 276));
        }
    }

    // Rules of the ballistic page, read from the rendered page.
    void ballisticRules()
    {
        const QString pdf = Path("ballistic-rules.pdf");
        // No grid and default header values: only the frame and rules are drawn, which keeps the
        // scanned strips free of text.
        QVERIFY(PdfBalistique(nullptr, pdf, TInfosBalistique()));
        const QImage image = Render(pdf);
        QVERIFY(!image.isNull());
        // Down the last column, blank of text: frame, the header rules from 39, the 23 row rules.
        std::vector<double> ys = {10, 18, 25, 32, 39, 46, 53, 63};
        // Row rules every 9 mm from 72 to 270: (270 - 72) / 9 + 1 = 23 of them.
        for (int y = 72; y <= 270; y += 9)
            ys.push_back(y);
        ys.push_back(280);
        // Stops above the page number, whose last figure reaches x = 195.
        const auto down = DarkRunsDown(image, 195, 5, 281);
        // Each horizontal rule crossed by the strip gives one dark run, so the counts must match
        // exactly.
        QCOMPARE(down.size(), ys.size());
        // Thick rules are at least 3 pixels high; every other rule is at most 2.
        const std::vector<double> thick = {10, 18, 53, 63, 280};
        for (size_t i = 0; i < down.size(); ++i) {
            QVERIFY2(Near(down[i].CentreMm, ys[i], 0.3), qPrintable(QString::number(down[i].CentreMm)));
            const bool isThick = std::find(thick.begin(), thick.end(), ys[i]) != thick.end();
            QVERIFY2(isThick ? down[i].Pixels >= 3 : down[i].Pixels <= 2, qPrintable(QString::number(ys[i])));
        }
        // Across a row band: frame, x = 34, then the six column rules.
        const auto across = DarkRunsAcross(image, 67, 5, 205);
        // Frame, x = 34, six column rules and frame. The grid's x positions sit 2 mm right of the
        // rules at 10, 34, 58 and so on.
        const double xs[] = {10, 34, 58, 82, 106, 130, 154, 178, 200};
        QCOMPARE(across.size(), std::size(xs));
        for (size_t i = 0; i < across.size(); ++i)
            QVERIFY2(Near(across[i].CentreMm, xs[i], 0.3), qPrintable(QString::number(across[i].CentreMm)));
        // Above y = 39 only x = 34 divides the header.
        const auto header = DarkRunsAcross(image, 19.3, 5, 205);
        // The three runs are the left frame, the divider at 34 and the right frame.
        QCOMPARE(header.size(), size_t(3));
        QVERIFY(Near(header[1].CentreMm, 34, 0.3));
    }

    // Each new input of the ballistics window that is set is printed with its unit: the powder on
    // the velocity's line, the shot's geometry and iron sights on a line of their own, which moves
    // the table down one row (23 rows a page). Nothing set: the layout above.
    void ballisticHeaderListsWhatIsSet_data()
    {
        QTest::addColumn<bool>("powder");
        QTest::addColumn<bool>("geometry");
        QTest::newRow("altitude alone") << false << false;
        QTest::newRow("powder") << true << false;
        QTest::newRow("shot geometry and iron sights") << false << true;
        QTest::newRow("everything") << true << true;
    }
    void ballisticHeaderListsWhatIsSet()
    {
        QFETCH(bool, powder);
        QFETCH(bool, geometry);
        TInfosBalistique infos = Infos(0);
        infos.Altitude = "850";
        if (powder) {
            // Setting the powder fields adds ten words on the velocity line, at baseline 37.
            infos.TemperaturePoudre = "-12,5";
            infos.TemperatureReference = "15";
            infos.Sensibilite = "1,2";
        }
        if (geometry) {
            // The geometry fields and OrganesDeVisee add a line at baseline 59.
            infos.AngleTir = "-5";
            infos.Latitude = "48,8";
            infos.Azimut = "270";
            infos.OrganesDeVisee = true;
        }
        const int rows = 30;
        const auto grid = BallisticGrid(rows);
        // The two flags name the file, one file for each pair.
        const QString pdf = Path(QStringLiteral("ballistic-set-%1%2.pdf").arg(powder).arg(geometry));
        QVERIFY(PdfBalistique(grid.get(), pdf, infos));
        const auto words = Words(pdf);
        struct TExpected {
            QString text;
            double x, baseline;
        };
        // An x of 0 means the word's left edge is not checked, only its page, baseline and size.
        std::vector<TExpected> expected = {{"850", 132, 51}, {"m", 0, 51}};
        const std::vector<TExpected> powderWords = {
            {"T.", 60, 37}, {"poudre", 0, 37}, {"-12,5", 84, 37},        {"°C", 0, 37},    {"Mesurée", 108, 37},
            {"à", 0, 37},   {"15", 132, 37},   {"Sensibilité", 156, 37}, {"1,2", 180, 37}, {"m/s/°C", 0, 37},
        };
        const std::vector<TExpected> geometryWords = {
            {"Angle", 12, 59},   {"tir", 0, 59},    {"-5°", 36, 59},      {"Latitude", 60, 59}, {"48,8°", 84, 59},
            {"Azimut", 108, 59}, {"270°", 132, 59}, {"Organes", 156, 59}, {"de", 0, 59},        {"visée", 0, 59},
        };
        // A set group's words are added to the expected list; for an unset group, only its words
        // with a checked position must be absent from page 1.
        for (const auto &[set, list] : {std::pair{powder, &powderWords}, std::pair{geometry, &geometryWords}}) {
            if (set)
                expected.insert(expected.end(), list->begin(), list->end());
            else
                for (const TExpected &e : *list)
                    if (e.x > 0)
                        QVERIFY2(!Find(words, e.text, 1), qPrintable(e.text));
        }
        for (int page = 1; page <= 2; ++page)
            for (const TExpected &e : expected) {
                const auto at = std::find_if(words.begin(), words.end(), [&](const TWord &w) {
                    // A word with x 0 matches its first occurrence on the page with that text.
                    return w.Page == page && w.Text == e.text && (e.x == 0 || Near(w.XMin, e.x, 0.1));
                });
                QVERIFY2(at != words.end(), qPrintable(QStringLiteral("%1, page %2").arg(e.text).arg(page)));
                QVERIFY2(Near(SansBaseline(*at), e.baseline), qPrintable(e.text));
                QVERIFY2(Near(SansSizePt(*at), 10, 0.05), qPrintable(e.text));
            }
        // Nothing printed on the geometry's line when it is not there.
        if (!geometry)
            QVERIFY(std::none_of(words.begin(), words.end(),
                                 [](const TWord &w) { return Near(SansBaseline(w), 59, 0.5); }));

        // With the geometry line every row moves down 9 mm and a page holds 23 rows. With it, row
        // 23 is on page 1 at 69 + 9 + 9 * 22 = 276 and row 24 opens page 2 at 78; without it, row
        // 24 ends page 1 at 276.
        const int perPage = geometry ? 23 : 24;
        const double shift = geometry ? 9 : 0;
        const TWord *distance = Find(words, "Distance", 1);
        QVERIFY(distance && Near(SansBaseline(*distance), 57 + shift));
        // The first row, the last row of page 1, the first row of page 2 and the last row are
        // checked.
        for (int r : {1, perPage, perPage + 1, rows}) {
            const TWord *w = Find(words, QStringLiteral("c0r%1").arg(r));
            QVERIFY(w);
            QCOMPARE(w->Page, r <= perPage ? 1 : 2);
            QVERIFY2(Near(SansBaseline(*w), 69 + shift + 9 * ((r - 1) % perPage)),
                     qPrintable(QString::number(SansBaseline(*w))));
        }
        QCOMPARE(PageCount(pdf), 2);
    }

    // The geometry's line has its rules: thin above it, thick under it and under the headings;
    // "Organes de visée" runs over the last column's rule.
    void ballisticRulesWithTheGeometryLine()
    {
        // Setting AngleTir alone brings the geometry line, whether or not "Organes de visée" is
        // printed on it.
        for (const bool organes : {false, true}) {
            TInfosBalistique infos;
            infos.AngleTir = "3";
            infos.OrganesDeVisee = organes;
            const QString pdf = Path(QStringLiteral("ballistic-rules-geometry-%1.pdf").arg(organes));
            QVERIFY(PdfBalistique(nullptr, pdf, infos));
            const QImage image = Render(pdf);
            QVERIFY(!image.isNull());
            // The geometry line lies between 53 and 62, and the headings between 62 and 72. Row
            // rules then run from 81 to 270 every 9 mm, 22 of them.
            std::vector<double> ys = {10, 18, 25, 32, 39, 46, 53, 62, 72};
            for (int y = 81; y <= 270; y += 9)
                ys.push_back(y);
            ys.push_back(280);
            const auto down = DarkRunsDown(image, 195, 5, 281);
            QCOMPARE(down.size(), ys.size());
            // 53 is now thin, while 62 and 72 are thick, unlike the layout without the line, where
            // 53 and 63 were thick.
            const std::vector<double> thick = {10, 18, 62, 72, 280};
            for (size_t i = 0; i < down.size(); ++i) {
                QVERIFY2(Near(down[i].CentreMm, ys[i], 0.3), qPrintable(QString::number(down[i].CentreMm)));
                const bool isThick = std::find(thick.begin(), thick.end(), ys[i]) != thick.end();
                QVERIFY2(isThick ? down[i].Pixels >= 3 : down[i].Pixels <= 2, qPrintable(QString::number(ys[i])));
            }
            // Across the line, above its words: the column rules, less the last one under
            // "Organes de visée".
            const auto across = DarkRunsAcross(image, 54.5, 5, 205);
            std::vector<double> xs = {10, 34, 58, 82, 106, 130, 154, 178, 200};
            // With "Organes de visée" printed, the strip crosses no rule at 178.
            if (organes)
                xs.erase(std::find(xs.begin(), xs.end(), 178));
            QCOMPARE(across.size(), xs.size());
            for (size_t i = 0; i < across.size(); ++i)
                QVERIFY2(Near(across[i].CentreMm, xs[i], 0.3), qPrintable(QString::number(across[i].CentreMm)));
        }
    }

    void saveFailure()
    {
        TScriptedPrompts prompts;
        // The folder "absent" is never created, so neither writer can save to this path.
        const QString target = Path("absent/sessions.pdf");
        QVERIFY(!PdfSessions(NumberedSessions(3).get(), target, "Titre"));
        QVERIFY(!PdfBalistique(BallisticGrid(3).get(), target, Infos(0)));
        // Each failed write shows the save-error text once, and nothing else is shown.
        QCOMPARE(prompts.Texts(), (QStringList{kSaveError, kSaveError}));
        QVERIFY(!QFile::exists(target));
    }

    // The main window's command: dialog texts, cleaned proposed name, overwrite question, opening.
    void exportSessions()
    {
        const auto grid = NumberedSessions(2);
        const QString folder = Path("rapports");
        QVERIFY(QDir().mkpath(folder));
        const QString pdf = folder + "/sessions.pdf";
        {
            TScriptedPrompts prompts;
            prompts.AnswerFile(pdf);
            // The title and period are passed as in the main window; the last argument is the
            // folder the dialog starts in.
            QVERIFY(ExportSessionsPdf(grid.get(), "Tikka T3x / .308", "Année en cours", folder));
            QCOMPARE(prompts.Shown.size(), size_t(2));
            const auto &dialog = prompts.Shown[0];
            QCOMPARE(dialog.kind, K::SaveFile);
            QCOMPARE(dialog.request.Title, QStringLiteral("Enregistrer les sessions au format PDF"));
            QCOMPARE(dialog.request.Filter, QStringLiteral("Fichiers pdf(*.pdf),|*.pdf"));
            QCOMPARE(dialog.request.DefaultExt, QStringLiteral("pdf"));
            QCOMPARE(dialog.request.InitialDir, folder);
            // The slash in the name becomes a dash, and the name and the period are joined by an
            // underscore.
            QCOMPARE(dialog.request.FileName, QStringLiteral("Tikka T3x - .308_Année en cours"));
            QCOMPARE(prompts.Opened, QStringList{pdf});
        }
        const auto words = Words(pdf);
        // The page title keeps the name with its slash and puts " - " before the period.
        const auto title = Lines(words, 1, 11).value(14);
        QVERIFY2(title.startsWith("Historique des sessions : Tikka T3x / .308 - Année en cours"), qPrintable(title));

        // Existing file: Cancel keeps it and opens nothing; Yes replaces it and opens it.
        QFile::remove(pdf);
        // A 6-byte file stands in the way of the next export.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ancien");
        old.close();
        {
            TScriptedPrompts prompts;
            prompts.AnswerFile(pdf);
            // Answers are used in order: first the file, then Cancel for the overwrite question.
            prompts.AnswerCancel();
            QVERIFY(!ExportSessionsPdf(grid.get(), "Arme", "Tout", folder));
            QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                     QStringList{"Le fichier PDF existe déjà !\r\nRemplacer le fichier existant ?"});
            QVERIFY(prompts.Opened.isEmpty());
            // Still 6 bytes: the file was not written.
            QCOMPARE(QFileInfo(pdf).size(), qint64(6));
        }
        {
            TScriptedPrompts prompts;
            prompts.AnswerFile(pdf);
            prompts.AnswerYes();
            QVERIFY(ExportSessionsPdf(grid.get(), "Arme", "Tout", folder));
            QCOMPARE(prompts.Opened, QStringList{pdf});
            QVERIFY(Find(Words(pdf), "L2"));
        }
        // Cancelled dialog: nothing at all.
        {
            TScriptedPrompts prompts;
            // Cancel answers the file dialog itself, so no overwrite question follows and nothing
            // is written or opened.
            prompts.AnswerCancel();
            QVERIFY(!ExportSessionsPdf(grid.get(), "Arme", "Tout", folder));
            QCOMPARE(prompts.Shown.size(), size_t(1));
            QVERIFY(prompts.Opened.isEmpty());
        }
    }

    // Names from records hold dots; the dialog's default suffix adds nothing to them.
    void exportAddsTheExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // ".pdf" is appended unless the name already ends in it, in any case: "sessions.txt"
        // becomes "sessions.txt.pdf".
        QTest::newRow("dot in a model name") << "Tikka - Mod. 1907"
                                             << "Tikka - Mod. 1907.pdf";
        QTest::newRow("calibre with a leading dot") << ".22 LR"
                                                    << ".22 LR.pdf";
        QTest::newRow("no dot") << "sessions"
                                << "sessions.pdf";
        QTest::newRow("extension given") << "sessions.pdf"
                                         << "sessions.pdf";
        QTest::newRow("extension in capitals") << "SESSIONS.PDF"
                                               << "SESSIONS.PDF";
        QTest::newRow("another extension") << "sessions.txt"
                                           << "sessions.txt.pdf";
    }
    void exportAddsTheExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        const auto grid = NumberedSessions(1);
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        prompts.AnswerFile(dir.filePath(chosen));
        QVERIFY(ExportSessionsPdf(grid.get(), "Arme", "Tout", dir.path()));
        // QDir::Hidden is needed to list ".22 LR.pdf", since a name starting with a dot is hidden
        // on Unix-like systems.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        QCOMPARE(prompts.Opened, QStringList{dir.filePath(written)});
    }

    // The overwrite question is about the file that will be written, extension added.
    void exportAsksAboutTheCompletedName()
    {
        const auto grid = NumberedSessions(1);
        QTemporaryDir dir;
        // The file that exists is "T.66.pdf", while the name chosen in the dialog is "T.66".
        QFile old(dir.filePath("T.66.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ancien");
        old.close();
        TScriptedPrompts prompts;
        // The overwrite question comes up because ".pdf" is added to the chosen name before the
        // existence check.
        prompts.AnswerFile(dir.filePath("T.66"));
        prompts.AnswerCancel();
        QVERIFY(!ExportSessionsPdf(grid.get(), "Arme", "Tout", dir.path()));
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier PDF existe déjà !\r\nRemplacer le fichier existant ?"});
        QCOMPARE(QFileInfo(old).size(), qint64(6));
    }

    // Written, but no application could open it: said once, with the path.
    void exportThatCannotBeOpened()
    {
        const auto grid = NumberedSessions(1);
        QTemporaryDir dir;
        TScriptedPrompts prompts;
        // The save succeeds but opening the file fails; the export still returns true.
        prompts.OpenAppSucceeds = false;
        prompts.AnswerFile(dir.filePath("sessions.pdf"));
        QVERIFY(ExportSessionsPdf(grid.get(), "Arme", "Tout", dir.path()));
        // All three prompt kinds are joined, so exactly one message of any of them is allowed.
        QCOMPARE(
            prompts.Texts(K::Information) + prompts.Texts(K::Warning) + prompts.Texts(K::Error),
            QStringList{"Le fichier a été enregistré mais n'a pas pu être ouvert : " + dir.filePath("sessions.pdf")});
        QVERIFY(QFileInfo(dir.filePath("sessions.pdf")).size() > 0);
    }

    void exportBalistique()
    {
        const auto grid = BallisticGrid(2);
        const QString pdf = Path("table.pdf");
        // An empty file already stands at the chosen path, so the export must ask before replacing
        // it.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        TScriptedPrompts prompts;
        prompts.AnswerFile(pdf);
        prompts.AnswerYes();
        // Unit 1 is MOA, so column 6 is printed and "c6r2" must be found.
        QVERIFY(ExportBalistiquePdf(grid.get(), Infos(1), m_dir.path()));
        const auto &dialog = prompts.Shown.at(0);
        QCOMPARE(dialog.request.Title, QStringLiteral("Enregistrer la grille au format PDF"));
        QCOMPARE(dialog.request.Filter, QStringLiteral("Fichiers pdf(*.pdf),|*.pdf"));
        QCOMPARE(dialog.request.FileName, QStringLiteral("Table Balistique"));
        QCOMPARE(dialog.request.InitialDir, m_dir.path());
        // This question's text differs from the sessions export's, which mentions the PDF.
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier existe déjà !\r\nRemplacer le fichier existant ?"});
        QCOMPARE(prompts.Opened, QStringList{pdf});
        QVERIFY(Find(Words(pdf), "c6r2"));
    }
};

// QTEST_MAIN runs every private slot in order, initTestCase first, on one TstPdfTables whose m_dir
// lasts for the whole run.
QTEST_MAIN(TstPdfTables)
#include "tst_pdftables.moc"
