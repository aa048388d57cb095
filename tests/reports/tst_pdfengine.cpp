/*
 * Checks the PDF engine by writing small documents and reading them back with the PdfProbe
 * helpers: word boxes give positions and point sizes, the font listing gives embedding, and
 * rendered pixels give the rules and the frame. The text helpers, which cut to a width, pad a
 * label and wrap a block, are checked against data tables in character counts. The French locale
 * and a fixed today are set once, so the footer date reads 15/03/2024, and cleanup clears the font
 * folder after each test. Every PDF lands in one temporary folder, named per data row so that rows
 * do not overwrite each other.
 */
#include "core/clock.h"
#include "pdfprobe.h"
#include "reports/pdfengine.h"
#include "reports/pdffonts.h"
#include "reports/pdfsheets.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace PdfProbe;
using K = TScriptedPrompts::Kind;

namespace {
// The one message saveFailure expects the engine to show, compared as the whole text of the single
// prompt.
const QString kSaveError =
    QStringLiteral("Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !");
}

class TstPdfEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every file of these tests goes into the class's temporary folder, which QTemporaryDir
    // removes along with the test object.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // One page: a bold line at 12 points, then a regular one at 10, in the given font set.
    static bool WriteBoldThenRegular(int set, const QString &pdf, const QString &bold, const QString &regular)
    {
        // The set arrives as an int because the data columns hold ints; the bold line sits on
        // baseline 25 mm and the regular one 12 mm lower at 37, both from x = 20 mm.
        TPdfDocument doc(static_cast<TPdfFontSet>(set));
        doc.AddPage();
        doc.SetFont(TPdfFace::Bold, 12);
        doc.WriteText(20, 25, bold);
        doc.SetFont(TPdfFace::Regular, 10);
        doc.WriteText(20, 37, regular);
        return doc.SaveToFile(pdf);
    }

private slots:
    void initTestCase()
    {
        TestLogbook::PinFrenchLocale();
        // Pinned so the footer date checked in recordSheetLayout is always 15/03/2024.
        Clock::SetToday(QDate(2024, 3, 15));
        QVERIFY(m_dir.isValid());
    }
    // Resetting to an empty folder after each test keeps missingFont's broken folder from reaching
    // the tests that follow.
    void cleanup() { SetPdfFontFolder(QString()); }

    void cutToWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("expected");
        const QString a40(40, 'a');
        // A character counts 1.8 mm, so 72 mm holds 72 / 1.8 = 40 characters: 40 stay whole, while
        // 41 become 37 plus three dots, 40 in all.
        QTest::newRow("40 chars in 72 mm kept") << a40 << 72.0 << a40;
        QTest::newRow("41 chars in 72 mm cut") << a40 + "b" << 72.0 << QString(37, 'a') + "...";
        // Each é is one character although its UTF-8 form takes two bytes, so 41 of them are cut
        // like 41 ASCII letters.
        QTest::newRow("accents count once") << QString(41, QChar(0xE9)) << 72.0 << QString(37, QChar(0xE9)) + "...";
        // 22 mm / 1.8 = 12.2 gives 12 characters: the 10-character date fits, and 13 letters
        // become 9 plus three dots.
        QTest::newRow("date in 22 mm") << "15/03/2024" << 22.0 << "15/03/2024";
        QTest::newRow("13 chars in 22 mm") << "abcdefghijklm" << 22.0 << "abcdefghi...";
        // 20 mm / 1.8 = 11.1 gives 11: 12 digits become 8 plus three dots, while 11 fit exactly.
        QTest::newRow("12 chars in 20 mm") << "123456789012" << 20.0 << "12345678...";
        QTest::newRow("11 chars in 20 mm") << "12345678901" << 20.0 << "12345678901";
        // An empty text stays empty rather than turning into dots.
        QTest::newRow("empty") << "" << 72.0 << "";
        // 9 mm / 1.8 = 5 exactly; 8.1 mm = 4.5 goes to the even 4.
        QTest::newRow("tie goes to even") << "abcde" << 8.1 << "a...";
        // A character outside the basic plane is one character, not two UTF-16 units.
        QTest::newRow("astral characters")
            << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀") << 20.0 << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀");
    }
    void cutToWidth()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QString, expected);
        QCOMPARE(CutToWidth(text, width), expected);
    }

    void padLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("blanks");
        // The label is padded so that the value starts at column width: Référence has 9
        // characters, so 23 - 9 = 14 blanks; Fonction de trainée has 19, which leaves 4.
        QTest::newRow("Référence, 23") << QStringLiteral("Référence") << 23 << 14;
        QTest::newRow("Fonction de trainée, 23") << QStringLiteral("Fonction de trainée") << 23 << 4;
        // 24 characters in a width of 28 leave 4 blanks.
        QTest::newRow("Tirs avant Nettoyage MDS, 28") << QStringLiteral("Tirs avant Nettoyage MDS") << 28 << 4;
        // A label that reaches or passes the width still gets one blank, so label and value never
        // touch and the label is not cut.
        QTest::newRow("label as long as width") << QString(23, 'x') << 23 << 1;
        QTest::newRow("label longer than width") << QString(30, 'x') << 23 << 1;
        // An empty label gives the whole width in blanks, 34 here.
        QTest::newRow("empty label") << QString() << 34 << 34;
    }
    void padLabel()
    {
        QFETCH(QString, label);
        QFETCH(int, width);
        QFETCH(int, blanks);
        // A value far longer than any width shows that PadLabel never cuts the value and only pads
        // before it.
        const QString value = QStringLiteral("très long valeur jamais coupée ") + QString(60, 'v');
        QCOMPARE(PadLabel(label, value, width), label + QString(blanks, ' ') + value);
    }

    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString w40a(40, 'a'), w40b(40, 'b'), w85(85, 'x'), w39(39, 'c');
        // The wrap width is 80 characters: 40 + 1 + 40 = 81 goes onto two lines, while 39 + 1 + 40
        // = 80 just fits.
        QTest::newRow("two 40-char words") << w40a + " " + w40b << QStringList{w40a, w40b};
        QTest::newRow("39 + 1 + 40 = 80 fits") << w39 + " " + w40a << QStringList{w39 + " " + w40a};
        // A word longer than the width stands alone and whole on its own line, whether it opens
        // the text or sits inside it.
        QTest::newRow("85-char word first") << w85 + " suite du texte" << QStringList{w85, "suite du texte"};
        QTest::newRow("85-char word inside") << "avant " + w85 + " après" << QStringList{"avant", w85, "après"};
        // Blank lines vanish whatever the break is, LF, CR LF or a lone CR, and so does a line
        // holding only blanks.
        QTest::newRow("blank line LF") << "a\n\nb" << QStringList{"a", "b"};
        QTest::newRow("blank line CR LF") << "a\r\n\r\nb" << QStringList{"a", "b"};
        QTest::newRow("CR alone") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("line of blanks") << "a\n   \nb" << QStringList{"a", "b"};
        // Blanks inside a line are kept as typed; only the breaks between words are chosen.
        QTest::newRow("double blank kept") << "a  b" << QStringList{"a  b"};
        QTest::newRow("quotes belong to words") << "dit \"bonjour\"" << QStringList{"dit \"bonjour\""};
        // Accented letters count one each, so 40 + 1 + 39 = 80 stays on one line.
        QTest::newRow("accents count once") << QString(40, QChar(0xE9)) + " " + QString(39, QChar(0xE8))
                                            << QStringList{QString(40, QChar(0xE9)) + " " + QString(39, QChar(0xE8))};
        // An empty text yields no lines, not one empty line.
        QTest::newRow("empty") << "" << QStringList{};
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(WrapTextBlock(text, 80), lines);
    }

    // The block as written in a PDF: positions and the running y left to the caller.
    void writeTextBlockInPdf()
    {
        const QString w40a(40, 'a'), w40b(40, 'b'), w85(85, 'x');
        const QString pdf = Path("block.pdf");
        // y is the running baseline: each written line moves it down 5 mm, and the caller reads it
        // after each block.
        double y = 37;
        {
            TPdfDocument doc(TPdfFontSet::Monospace);
            doc.AddPage();
            doc.SetFont(TPdfFace::Regular, 10);
            WriteTextBlock(doc, 20, y, w40a + " " + w40b);
            // Two lines of 40 letters move y from 37 to 47.
            QCOMPARE(y, 47.0);
            WriteTextBlock(doc, 20, y, w85 + " suite");
            // The 85-letter word and suite make two lines, from 47 to 57.
            QCOMPARE(y, 57.0);
            WriteTextBlock(doc, 20, y, "p\r\n\r\nq");
            // The blank line between p and q is dropped, so again two lines, from 57 to 67.
            QCOMPARE(y, 67.0);
            QVERIFY(doc.SaveToFile(pdf));
        }
        const auto words = Words(pdf);
        const struct {
            QString text;
            double baseline;
        } expected[] = {{w40a, 37}, {w40b, 42}, {w85, 47}, {"suite", 52}, {"p", 57}, {"q", 62}};
        for (const auto &e : expected) {
            const TWord *w = Find(words, e.text);
            QVERIFY2(w, qPrintable(e.text));
            QVERIFY2(std::abs(w->XMin - 20) < 0.1, qPrintable(e.text));
            QVERIFY2(std::abs(w->Baseline() - e.baseline) < 0.25, qPrintable(QString::number(w->Baseline())));
        }
        // Exactly six words, so the dropped blank line wrote nothing.
        QCOMPARE(words.size(), std::size(expected));
    }

    // Both faces embedded, distinct, the bold one really bold; the monospaced pair keeps
    // 40 characters at 9 points inside a 72 mm column.
    void fonts_data()
    {
        QTest::addColumn<int>("set");
        QTest::newRow("monospace") << int(TPdfFontSet::Monospace);
        QTest::newRow("sans") << int(TPdfFontSet::Sans);
    }
    void fonts()
    {
        QFETCH(int, set);
        const QString pdf = Path(QStringLiteral("fonts%1.pdf").arg(set));
        // A bold and a regular line are written so that both faces are used and each one gets
        // embedded.
        QVERIFY(WriteBoldThenRegular(set, pdf, "Titre", "Ligne"));
        const auto fonts = Fonts(pdf);
        // Exactly two entries in the pdffonts list, one per face.
        QCOMPARE(fonts.size(), size_t(2));
        QVERIFY(fonts[0].Embedded && fonts[1].Embedded);
        QVERIFY(fonts[0].Type.contains("TrueType"));
        QVERIFY(fonts[0].Name != fonts[1].Name);
        // The bold file was read: its own font, not the regular one drawn heavier.
        QCOMPARE(
            int(std::count_if(fonts.begin(), fonts.end(), [](const TFont &f) { return f.Name.endsWith("-Bold"); })), 1);
        const auto words = Words(pdf);
        QVERIFY(Find(words, "Titre") && Find(words, "Ligne"));
        // The bold title starts at the requested 20 mm, within 0.1 mm.
        QVERIFY(std::abs(Find(words, "Titre")->XMin - 20) < 0.1);
    }

    // Text copied out of a report keeps its spaces: each font's ToUnicode map sends the space
    // glyph to U+0020, not to U+0009 (Qt gives a tab the space glyph and keeps the lowest code).
    void copiedSpacesAreSpaces()
    {
        QFETCH(int, set);
        const QString pdf = Path(QStringLiteral("spaces%1.pdf").arg(set));
        // Each line holds one space, so the maps of both faces must list the space glyph.
        QVERIFY(WriteBoldThenRegular(set, pdf, "a b", "c d"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Few glyphs (ids 0 to 3): a code "<0009>" in a map can only be a destination.
        QStringList maps;
        // Every CMap from begincmap to its endcmap is searched as raw bytes of the saved file.
        for (qsizetype at = bytes.indexOf("begincmap"); at >= 0; at = bytes.indexOf("begincmap", at + 1)) {
            const QByteArray map = bytes.mid(at, bytes.indexOf("endcmap", at) - at);
            QVERIFY2(!map.contains("<0009>"), map.constData());
            QVERIFY2(map.contains("<0020>"), map.constData());
            maps << QString::fromLatin1(map);
        }
        QCOMPARE(maps.size(), 2); // one per face
        // Still a sound file: offsets unchanged, poppler reads the words.
        const auto words = Words(pdf);
        // The words come out split at the spaces, so poppler still reads the space glyph as a real
        // space.
        QVERIFY(Find(words, "a") && Find(words, "b") && Find(words, "d"));
    }
    // Runs the same two font sets as fonts.
    void copiedSpacesAreSpaces_data() { fonts_data(); }

    void monospaceFitsTheSessionColumns()
    {
        const QString pdf = Path("columns.pdf");
        {
            // Landscape, like the sessions list whose columns are reproduced here.
            TPdfDocument doc(TPdfFontSet::Monospace, QPageLayout::Landscape);
            doc.AddPage();
            doc.SetFont(TPdfFace::Regular, 9);
            // Three 72 mm columns of the sessions list, separators 1 mm before the next column.
            doc.WriteText(33, 29, CutToWidth(QString(40, 'W'), 72));
            doc.WriteText(105, 29, CutToWidth(QString(40, 'M'), 72));
            // 45 letters are cut to 37 plus three dots, so every column holds 40 characters.
            doc.WriteText(177, 29, CutToWidth(QString(45, 'm'), 72));
            QVERIFY(doc.SaveToFile(pdf));
        }
        const auto words = Words(pdf);
        QCOMPARE(words.size(), size_t(3));
        // Each right limit is the column's start plus 72 mm minus 1 mm: 33 + 72 - 1 = 104, then
        // 176 and 248.
        const double right[] = {104, 176, 248};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(words[i].Text.size(), 40);
            QVERIFY2(words[i].XMax < right[i], qPrintable(QString::number(words[i].XMax)));
            // About 1.73 mm a character at 9 points.
            QVERIFY(words[i].Advance() > 1.6 && words[i].Advance() < 1.8);
        }
        QVERIFY(words[2].Text.endsWith("..."));
    }

    // The fixed parts of a sheet: title, rows, rules after each group, notes, footer, frame.
    void recordSheetLayout_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<double>("ruleY");
        QTest::addColumn<double>("bodyY");
        // One title line: baseline 25, thick rule 2 mm lower at 27, body 10 mm below the rule at
        // 37; a second title line at 32 moves both by 7 mm.
        QTest::newRow("one title line") << QStringList{"Titre"} << 27.0 << 37.0;
        QTest::newRow("two title lines") << QStringList{"Titre", "Sous-titre"} << 34.0 << 44.0;
    }
    void recordSheetLayout()
    {
        QFETCH(QStringList, titles);
        QFETCH(double, ruleY);
        QFETCH(double, bodyY);
        const QString pdf = Path(QStringLiteral("sheet%1.pdf").arg(titles.size()));
        {
            TPdfDocument doc(TPdfFontSet::Monospace);
            TRecordSheet sheet(doc);
            sheet.Title(titles);
            // Y after Title is where the first row's baseline will go.
            QCOMPARE(sheet.Y(), bodyY);
            sheet.Row("Un", "1");
            sheet.Row("Deux", "2");
            sheet.EndGroup();
            // The third row uses the width 28 instead of the 23 of the first rows.
            sheet.Row("Trois", "3", 28);
            sheet.EndGroup();
            sheet.Notes("Notes", "texte\n\nfin");
            sheet.Footer();
            QVERIFY(doc.SaveToFile(pdf));
        }
        const double b = bodyY;
        const auto words = Words(pdf);
        const auto lines = Lines(words);
        QMap<int, QString> expected;
        for (int i = 0; i < titles.size(); ++i)
            expected[25 + 7 * i] = titles[i];
        // Rows are 5 mm apart; EndGroup puts a rule 7 mm under the last row and the next row 15 mm
        // under it, so Trois lands on b + 20.
        expected[int(b)] = PadLabel("Un", "1", 23);
        expected[int(b + 5)] = PadLabel("Deux", "2", 23);
        expected[int(b + 20)] = PadLabel("Trois", "3", 28);
        // After the second group, Notes opens 15 mm lower at b + 35 with its text 7 mm under that;
        // the blank line of the notes is dropped, so fin follows texte by 5 mm.
        expected[int(b + 35)] = "Notes";
        expected[int(b + 42)] = "texte";
        expected[int(b + 47)] = "fin";
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(lines.value(it.key()), it.value());
        QVERIFY(lines.value(272).startsWith("Tavelrix - Gestion des sessions de tir"));
        // The one extra line is the footer's at 272 mm, so nothing else was written.
        QCOMPARE(lines.size(), expected.size() + 1);
        const TWord *date = Find(words, "15/03/2024");
        QVERIFY(date);
        // A Date word starts at x = 160 mm.
        QVERIFY(std::abs(Find(words, "Date")->XMin - 160) < 0.1);
        // Title 12 pt, rows 10 pt, footer 9 pt.
        QVERIFY(std::abs(Find(words, "Titre")->SizePt() - 12) < 0.05);
        QVERIFY(std::abs(Find(words, "Un")->SizePt() - 10) < 0.05);
        QVERIFY(std::abs(date->SizePt() - 9) < 0.05);

        // Rules, read from the rendered page at 10 px/mm: thick under the title, thin after each
        // group, the frame above and below.
        const QImage image = Render(pdf);
        QVERIFY(!image.isNull());
        // Scanning down at x = 185 mm from 10 to 265 meets the top of the frame at 15, then the
        // thick rule, then the rule after each group at b + 12 and b + 27.
        const auto down = DarkRunsDown(image, 185, 10, 265);
        const double ruleAt[] = {15, ruleY, b + 5 + 7, b + 20 + 7};
        QCOMPARE(down.size(), std::size(ruleAt));
        for (size_t i = 0; i < down.size(); ++i) {
            QVERIFY2(std::abs(down[i].CentreMm - ruleAt[i]) < 0.3, qPrintable(QString::number(down[i].CentreMm)));
            // At 10 px/mm, 1 pt is 0.35 mm or about 3.5 px, while 0.5 pt is about 1.8 px: the
            // thick rule must cover at least 3 pixels, the others at most 2.
            if (i == 1)
                QVERIFY(down[i].Pixels >= 3); // 1 pt
            else
                QVERIFY(down[i].Pixels <= 2); // 0.5 pt
        }
        // The bottom of the frame is scanned on its own, from 273.5 mm, below the footer's
        // baseline at 272, and sits at 275 mm.
        const auto bottom = DarkRunsDown(image, 100, 273.5, 280);
        QCOMPARE(bottom.size(), size_t(1));
        QVERIFY(std::abs(bottom[0].CentreMm - 275) < 0.3);
        // Across at y = 200 mm, the sides of the frame are the only dark runs, at 15 and 195 mm.
        const auto across = DarkRunsAcross(image, 200, 5, 205);
        QCOMPARE(across.size(), size_t(2));
        QVERIFY(std::abs(across[0].CentreMm - 15) < 0.3);
        QVERIFY(std::abs(across[1].CentreMm - 195) < 0.3);
        // The thick rule runs from 20 to 190 mm.
        const auto rule = DarkRunsAcross(image, ruleY, 17, 193);
        QCOMPARE(rule.size(), size_t(1));
        QVERIFY(std::abs(rule[0].CentreMm - 105) < 0.3);
        // 170 mm at 10 px/mm is 1700 pixels, allowed 8 pixels either way.
        QVERIFY(std::abs(rule[0].Pixels - 1700) <= 8);
    }

    // At most 24 rows a page; a full page opens the next one at once.
    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // Start opens the first page even without rows, so zero rows still gives one page.
        QTest::newRow("no row") << 0 << 1;
        QTest::newRow("1 row") << 1 << 1;
        QTest::newRow("23 rows") << 23 << 1;
        // The 24th row fills the page, and the pager opens page 2 at once although no row follows.
        QTest::newRow("24 rows") << 24 << 2;
        QTest::newRow("25 rows") << 25 << 2;
        QTest::newRow("30 rows") << 30 << 2;
        // 48 rows likewise give a third page.
        QTest::newRow("48 rows") << 48 << 3;
    }
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const QString pdf = Path(QStringLiteral("table%1.pdf").arg(rows));
        {
            TPdfDocument doc(TPdfFontSet::Monospace, QPageLayout::Landscape);
            // Rows start at baseline 29 mm and step 7 mm; the lambda writes each page's header,
            // the page number and a Date heading, whenever the pager opens a page.
            TPdfTablePager pager(doc, 29, 7, [&doc] {
                doc.SetFont(TPdfFace::Bold, 10);
                doc.WriteText(270, 14, PageNumberText(doc));
                doc.WriteText(11, 22, "Date");
            });
            pager.Start();
            for (int i = 1; i <= rows; ++i) {
                // The font is set again for each row because the header lambda switches to bold 10
                // points whenever RowWritten opens a page.
                doc.SetFont(TPdfFace::Regular, 9);
                doc.WriteText(11, pager.Y(), QStringLiteral("R%1").arg(i));
                pager.RowWritten();
            }
            // Counted by the engine before saving, then by pdfinfo in the saved file.
            QCOMPARE(doc.PageCount(), pages);
            QVERIFY(doc.SaveToFile(pdf));
        }
        QCOMPARE(PageCount(pdf), pages);
        const auto words = Words(pdf);
        for (int p = 1; p <= pages; ++p) {
            // Every page carries its number and headings, with the number found as a word of its
            // own.
            const TWord *number = Find(words, QString::number(p), p);
            QVERIFY(number && Find(words, "Page", p) && Find(words, "Date", p));
            QVERIFY(std::abs(Find(words, "Page", p)->XMin - 270) < 0.1);
        }
        for (int i = 1; i <= rows; ++i) {
            const TWord *w = Find(words, QStringLiteral("R%1").arg(i));
            QVERIFY(w);
            // Row i lands on page (i - 1) / 24 + 1 at baseline 29 + 7 × ((i - 1) % 24): row 25
            // goes to page 2 at 29 mm, and row 24 to page 1 at 29 + 161 = 190 mm.
            QCOMPARE(w->Page, (i - 1) / 24 + 1);
            QVERIFY(std::abs(w->Baseline() - (29 + 7 * ((i - 1) % 24))) < 0.25);
        }
        // 24 rows: the last page carries its fixed parts only.
        if (rows > 0 && rows % 24 == 0)
            QCOMPARE(int(std::count_if(words.begin(), words.end(), [&](const TWord &w) { return w.Page == pages; })),
                     3);
    }

    void fontLookup()
    {
        QTemporaryDir dir;
        // An empty folder means the system's fonts: both faces must be real files, and distinct
        // ones.
        const TPdfFontFiles system = FindPdfFonts(TPdfFontSet::Monospace, QString());
        QVERIFY(QFileInfo(system.Regular).isFile() && QFileInfo(system.Bold).isFile());
        QVERIFY(system.Regular != system.Bold);
        const TPdfFontFiles sans = FindPdfFonts(TPdfFontSet::Sans, QString());
        QVERIFY(sans.Regular.endsWith("LiberationSans-Regular.ttf") && sans.Bold.endsWith("LiberationSans-Bold.ttf"));

        // A font folder holding the original file names wins, whatever their case.
        QDir(dir.path()).mkpath("sub");
        // The regular face is placed one folder down and in capitals, the bold one at the top in
        // lower case, so the lookup must search subfolders and ignore case.
        QVERIFY(QFile::copy(system.Regular, dir.filePath("sub/CONSOLA.TTF")));
        QVERIFY(QFile::copy(system.Bold, dir.filePath("consolab.ttf")));
        const TPdfFontFiles found = FindPdfFonts(TPdfFontSet::Monospace, dir.path());
        QCOMPARE(found.Regular, dir.filePath("sub/CONSOLA.TTF"));
        QCOMPARE(found.Bold, dir.filePath("consolab.ttf"));
        // The sans pair is not in that folder.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FindPdfFonts(TPdfFontSet::Sans, dir.path()));
    }

    // A missing or broken font stops the report before any file exists.
    void missingFont_data()
    {
        QTest::addColumn<QStringList>("files"); // copied into the font folder as these names
        QTest::newRow("empty folder") << QStringList{};
        QTest::newRow("bold face missing") << QStringList{"consola.ttf"};
        QTest::newRow("regular face missing") << QStringList{"Anonymous Pro B.ttf"};
        QTest::newRow("not a font") << QStringList{"consola.ttf", "!consolab.ttf"};
    }
    void missingFont()
    {
        QFETCH(QStringList, files);
        QTemporaryDir fonts;
        const TPdfFontFiles system = FindPdfFonts(TPdfFontSet::Monospace, QString());
        for (const QString &name : files) {
            // A leading ! writes plain text under the rest of the name, a file found by its name
            // but not a font.
            if (name.startsWith('!')) {
                QFile f(fonts.filePath(name.mid(1)));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("not a TrueType file");
            } else {
                // A capital B in the name picks the bold file, so Anonymous Pro B.ttf brings only
                // the bold face and leaves the regular one missing.
                QVERIFY(QFile::copy(name.contains('B') ? system.Bold : system.Regular, fonts.filePath(name)));
            }
        }
        // The folder stays set until cleanup clears it.
        SetPdfFontFolder(fonts.path());
        TScriptedPrompts prompts;
        const QString pdf = Path(QStringLiteral("nofont-%1.pdf").arg(QTest::currentDataTag()));
        try {
            // The report must throw before creating the file; reaching QFAIL means it went on.
            PdfTexte("Titre", "Texte", pdf);
            QFAIL("no exception");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            // The message names either fonts that were not found or a font file that could not be
            // used.
            QVERIFY(message.startsWith("Polices introuvables") || message.startsWith("Fichier de police"));
        }
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(prompts.Shown.empty()); // the caller's guard shows it, not the engine
    }

    // A failed save shows its message once and says so; a good one replaces the old file.
    void saveFailure_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder that does not exist") << "absent/sous-dossier/fiche.pdf";
        QTest::newRow("a folder's path") << "";
    }
    void saveFailure()
    {
        QFETCH(QString, target);
        // An empty target stands for the temporary folder itself, a path that exists but is a
        // folder, so no file can be written there.
        const QString path = target.isEmpty() ? m_dir.path() : Path(target);
        TScriptedPrompts prompts;
        TPdfDocument doc(TPdfFontSet::Monospace);
        TRecordSheet sheet(doc);
        sheet.Title({"Titre"});
        sheet.Footer();
        // The sheet has only a title and a footer, so the failure comes from the path alone.
        QVERIFY(!doc.SaveToFile(path));
        // Exactly one prompt, the save error, and it is shown as an error.
        QCOMPARE(prompts.Texts(), QStringList{kSaveError});
        QCOMPARE(prompts.Shown.front().kind, K::Error);
        QVERIFY(!QFileInfo(path).isFile());
    }

    void saveReplacesAnExistingFile()
    {
        const QString pdf = Path("replace.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far larger than the new sheet and filled with z.
        old.write(QByteArray(100000, 'z'));
        old.close();
        TScriptedPrompts prompts;
        TPdfDocument doc(TPdfFontSet::Monospace);
        TRecordSheet sheet(doc);
        sheet.Title({"Nouveau"});
        QVERIFY(doc.SaveToFile(pdf));
        // A successful save shows nothing.
        QVERIFY(prompts.Shown.empty());
        QFile now(pdf);
        QVERIFY(now.open(QIODevice::ReadOnly));
        // The file now begins with the PDF header and holds the new title, so the new document
        // took the place of the old bytes.
        QVERIFY(now.read(5) == "%PDF-");
        QVERIFY(Find(Words(pdf), "Nouveau"));
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include supplies the
// Q_OBJECT code for this class, which is declared in the .cpp.
QTEST_MAIN(TstPdfEngine)
#include "tst_pdfengine.moc"
