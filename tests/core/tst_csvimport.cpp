/*
 * Checks the CSV import of session logs against cases worked by hand. ReadCsv turns raw bytes into
 * a table: separator, encoding, header, rows with their file lines, unclosed quotes and the column
 * limit. GuessMapping and RememberMapping tie header titles to import fields, and MappingProblem
 * says why a mapping cannot import. The ReadImport functions read dates, numbers, flags and whole
 * rows, with problems given in French. NeutralisedCsvCell/Line and RestoredCsvCell are checked as
 * a pair that must round-trip. initTestCase fixes the default locale and today's date;
 * twoDigitYearsAsTheEditor moves the clock and sets it back afterwards.
 */
#include "core/clock.h"
#include "core/csvcells.h"
#include "core/csvimport.h"
#include "widgets/dateedit.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

namespace {

// Rows written as "[a|b][c]" so that a table of cases can hold them.
QString Shown(const std::vector<QStringList> &rows)
{
    QString out;
    // An empty row still shows as "[]", so a table with no rows ("") and a table with one empty
    // row differ.
    for (const QStringList &row : rows)
        out += QLatin1Char('[') + row.join(QLatin1Char('|')) + QLatin1Char(']');
    return out;
}

// Writes the mapping's field keys in column order, separated by spaces, so a whole guess compares
// as one string such as "date arme tirs".
QString Keys(const TImportMapping &mapping)
{
    QStringList keys;
    for (TImportField f : mapping)
        keys << QString::fromLatin1(ImportFieldInfo(f).Key);
    return keys.join(QLatin1Char(' '));
}

// The titles of all import fields, in ImportFields order, used as the header an export would
// carry.
QStringList ExportHeader()
{
    QStringList titles;
    for (const TImportFieldInfo &f : ImportFields())
        titles << QString::fromUtf8(f.Title);
    return titles;
}

} // namespace

class TstCsvImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fixed so that anything read through the default locale gives the same result on every
        // machine.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Two-digit years are placed relative to today, so fixing it keeps the two-digit rows of
        // dates_data stable: 76 reads as 1976 and 75 as 2075.
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("lines"); // the file line of each row
        // The file line where a quote opened and never closed; 0 when every quote closed.
        QTest::addColumn<int>("unclosed");

        QTest::newRow("semicolons, CR LF, UTF-8 without mark")
            << QByteArray("Date;Épreuve\r\n01/02/2024;Précision\r\n") << ";" << true << "Date|Épreuve"
            << "[01/02/2024|Précision]"
            << "2" << 0;
        // The byte-order mark counts as UTF-8 and is not left at the start of the first title.
        QTest::newRow("commas after the byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                                        "Date,Arme\n1/2/24,Tikka\n")
                                                          << "," << true << "Date|Arme"
                                                          << "[1/2/24|Tikka]"
                                                          << "2" << 0;
        // Bytes that do not decode as UTF-8 make the whole file read as single-byte text, reported
        // as not UTF-8.
        QTest::newRow("Latin-1") << QByteArray("Date;\xC9preuve\n1;Carabine \xE0 10 m\n") << ";" << false
                                 << "Date|Épreuve"
                                 << "[1|Carabine à 10 m]"
                                 << "2" << 0;
        QTest::newRow("Latin-1 from a Windows spreadsheet: euro, oe, apostrophe")
            << QByteArray("Co\xFBt;Notes\n3 \x80;l\x92\x9C"
                          "il\n")
            << ";" << false << "Coût|Notes"
            << "[3 €|l’œil]"
            << "2" << 0;
        // A byte-order mark does not force UTF-8: when the rest fails to decode, the file still
        // falls back, and the mark stays out of the first title.
        QTest::newRow("invalid UTF-8 after the mark is Latin-1") << QByteArray("\xEF\xBB\xBF"
                                                                               "a;b\nx;caf\xE9\n")
                                                                 << ";" << false << "a|b"
                                                                 << "[x|café]"
                                                                 << "2" << 0;
        // Inside quotes the separator is an ordinary character and a doubled quote stands for one
        // quote.
        QTest::newRow("quotes: separator and doubled quotes inside")
            << QByteArray("a;b;c\n\"x;y\";\"il a dit \"\"bien\"\"\";z\n") << ";" << true << "a|b|c"
            << "[x;y|il a dit \"bien\"|z]"
            << "2" << 0;
        QTest::newRow("line breaks in quotes keep their lines counted")
            << QByteArray("a;Notes\r\n1;\"deux\r\nlignes\"\r\n2;\"trois\nlignes\nici\"\r\n3;fin\r\n") << ";" << true
            << "a|Notes"
            << "[1|deux\r\nlignes][2|trois\nlignes\nici][3|fin]"
            << "2 4 7" << 0;
        QTest::newRow("empty lines and lines of separators are left out")
            << QByteArray("\r\n\r\na;b\r\n\r\n1;2\r\n;;\r\n  ;  \r\n3;4") << ";" << true << "a|b"
            << "[1|2][3|4]"
            << "5 8" << 0;
        // Rows keep their own length; the missing fields are filled later, when the rows are read
        // with a mapping.
        QTest::newRow("short and long rows as they are") << QByteArray("a;b;c\n1\n1;2;3;4\n") << ";" << true << "a|b|c"
                                                         << "[1][1|2|3|4]"
                                                         << "2 3" << 0;
        // A lone CR ends a line just as LF and CR LF do.
        QTest::newRow("bare CR line ends") << QByteArray("a;b\r1;2\r3;4\r") << ";" << true << "a|b"
                                           << "[1|2][3|4]"
                                           << "2 3" << 0;
        // The commas all sit inside quotes, so only the separators outside quotes decide, and the
        // semicolon wins.
        QTest::newRow("a comma inside quotes does not choose the separator")
            << QByteArray("\"a,b,c\";d\n1;2\n") << ";" << true << "a,b,c|d"
            << "[1|2]"
            << "2" << 0;
        // The semicolons appear only inside quotes, so the commas outside quotes outnumber them
        // and become the separator.
        QTest::newRow("more commas than semicolons")
            << QByteArray("Date,Arme,\"Notes; x\"\n1,2,\"3;4\"\n") << "," << true << "Date|Arme|Notes; x"
            << "[1|2|3;4]"
            << "2" << 0;
        // Blanks around a quoted field are dropped, while an unquoted field keeps its blanks, as "
        // y " shows.
        QTest::newRow("blanks around a quoted field") << QByteArray("a;b\n  \"x\"  ; y \n") << ";" << true << "a|b"
                                                      << "[x| y ]"
                                                      << "2" << 0;
        // A quote opens quoting only at the start of a field; after "12" it stays as written.
        QTest::newRow("a quote inside an unquoted field is a character")
            << QByteArray("a;b\n12\" pouces;2\n") << ";" << true << "a|b"
            << "[12\" pouces|2]"
            << "2" << 0;
        QTest::newRow("a quote never closed") << QByteArray("a;b\n1;2\n3;\"open\n4;5\n") << ";" << true << "a|b"
                                              << "[1|2][3|open\n4;5\n]"
                                              << "2 3" << 3;
        // One apostrophe is removed only when a formula character or another apostrophe follows
        // it. So ''x keeps one apostrophe, 'abc keeps its apostrophe, and '-2 loses it.
        QTest::newRow("one apostrophe before a formula character is taken off")
            << QByteArray("a;b;c;d;e;f\n'=1+2;\"'@SUM(1)\";''x;'abc;'-2;'\t\n") << ";" << true << "a|b|c|d|e|f"
            << "[=1+2|@SUM(1)|'x|'abc|-2|\t]"
            << "2" << 0;
        // An empty file still reports a semicolon and UTF-8, with no header and no rows.
        QTest::newRow("an empty file") << QByteArray() << ";" << true << ""
                                       << ""
                                       << "" << 0;
        // A header with nothing after it leaves Rows and Lines empty.
        QTest::newRow("a header alone") << QByteArray("\xEF\xBB\xBF"
                                                      "Date;Arme\r\n")
                                        << ";" << true << "Date|Arme"
                                        << ""
                                        << "" << 0;
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(bool, utf8);
        QFETCH(QString, header);
        QFETCH(QString, rows);
        QFETCH(QString, lines);
        QFETCH(int, unclosed);
        // ReadCsv takes the raw bytes, so encoding detection, the mark and line-end handling are
        // all tested through this one call.
        const TCsvTable t = ReadCsv(bytes);
        QCOMPARE(QString(t.Separator), separator);
        QCOMPARE(t.Encoding == TCsvEncoding::Utf8, utf8);
        QCOMPARE(t.Header.join(QLatin1Char('|')), header);
        QCOMPARE(Shown(t.Rows), rows);
        // Lines holds one file line number per row, in the same order as Rows.
        QStringList got;
        for (int l : t.Lines)
            got << QString::number(l);
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
        QCOMPARE(t.UnclosedQuoteLine, unclosed);
    }

    // A cell a spreadsheet would run gets an apostrophe; numbers and plain texts stay; the import
    // takes exactly that apostrophe off again.
    void formulaCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        // Both directions are checked: restoring the neutralised cell gives the original back, so
        // the import removes exactly what the export added.
        QTest::newRow("equals") << "=cmd|' /C calc'!A0"
                                << "'=cmd|' /C calc'!A0";
        QTest::newRow("plus") << "+1+cmd|' /C calc'!A0"
                              << "'+1+cmd|' /C calc'!A0";
        // A minus gets the apostrophe unless the whole cell is a plain number. The negative rows
        // below show integers, either decimal mark and exponents staying as they are.
        QTest::newRow("minus sum") << "-2+3"
                                   << "'-2+3";
        QTest::newRow("at") << "@SUM(1)"
                            << "'@SUM(1)";
        QTest::newRow("hyperlink") << "=HYPERLINK(\"http://x\";\"y\")"
                                   << "'=HYPERLINK(\"http://x\";\"y\")";
        // A leading apostrophe is doubled, so the restore, which strips one apostrophe, gives the
        // user's apostrophe back.
        QTest::newRow("apostrophe") << "'abc"
                                    << "''abc";
        QTest::newRow("apostrophe alone") << "'"
                                          << "''";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        QTest::newRow("carriage return") << "\r=1"
                                         << "'\r=1";
        QTest::newRow("minus alone") << "-"
                                     << "'-";
        QTest::newRow("minus and a word") << "-2 coups"
                                          << "'-2 coups";
        QTest::newRow("negative integer") << "-2"
                                          << "-2";
        QTest::newRow("negative decimal, comma") << "-2,5"
                                                 << "-2,5";
        QTest::newRow("negative decimal, point") << "-0.75"
                                                 << "-0.75";
        QTest::newRow("negative with exponent") << "-1E-5"
                                                << "-1E-5";
        QTest::newRow("two commas is no number") << "-2,5,1"
                                                 << "'-2,5,1";
        // A plus sign never passes as a number, unlike a minus, so "+3" is neutralised.
        QTest::newRow("plus sign number is text") << "+3"
                                                  << "'+3";
        QTest::newRow("positive number") << "95,5"
                                         << "95,5";
        QTest::newRow("date") << "15/03/2026"
                              << "15/03/2026";
        QTest::newRow("plain text") << "Tikka - T3x"
                                    << "Tikka - T3x";
        // Only the first character matters: a formula later in the text, or one after a leading
        // blank, is left unchanged.
        QTest::newRow("formula later in the text") << "a=1+2"
                                                   << "a=1+2";
        QTest::newRow("leading blank") << " =1"
                                       << " =1";
        // The empty cell stays empty in both directions.
        QTest::newRow("empty") << ""
                               << "";
    }
    void formulaCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(NeutralisedCsvCell(cell), written);
        QCOMPARE(RestoredCsvCell(written), cell);
    }

    // Each field of a written line is neutralised inside its quotes; the file reads back the cells.
    void formulaLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("cells"); // as the import reads the written line
        // Each unquoted field is neutralised at its own start, while numbers such as -2,5 and
        // empty fields are left as they are.
        QTest::newRow("unquoted") << "=1+2;-2,5;@x;;texte"
                                  << "'=1+2;-2,5;'@x;;texte"
                                  << "=1+2|-2,5|@x||texte";
        // In a quoted field the apostrophe goes just after the opening quote, so the doubled
        // quotes and separators inside keep their meaning.
        QTest::newRow("quoted, with doubled quotes and the separator") << "\"=A1;\"\"x\"\"\";\"-2\";\"a\"\"b\""
                                                                       << "\"'=A1;\"\"x\"\"\";\"-2\";\"a\"\"b\""
                                                                       << "=A1;\"x\"|-2|a\"b";
        QTest::newRow("quoted, starting with a tab") << "1;\"\t+x \""
                                                     << "1;\"'\t+x \""
                                                     << "1|\t+x ";
        // The line break inside quotes belongs to the first field, and the field after it is still
        // neutralised.
        QTest::newRow("a line break inside quotes") << "\"-a\r\nb\";=c"
                                                    << "\"'-a\r\nb\";'=c"
                                                    << "-a\r\nb|=c";
        // Each field starting with an apostrophe gets one more, and reading takes exactly one off
        // again.
        QTest::newRow("apostrophes of the user's") << "'x;''"
                                                   << "''x;'''"
                                                   << "'x|''";
    }
    void formulaLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, written);
        QFETCH(QString, cells);
        QCOMPARE(NeutralisedCsvLine(line), written);
        // ReadCsv restores the cells itself, so the cells read back must equal the fields of the
        // original line.
        const TCsvTable t = ReadCsv(QByteArray("h;i;j;k;l\r\n") + written.toUtf8() + "\r\n");
        QCOMPARE(t.Rows.size(), size_t(1));
        QCOMPARE(t.Rows.front().join(QLatin1Char('|')), cells);
    }

    // A file of more columns than a spreadsheet of sessions could hold is refused at its first such
    // line, before its columns cost anything; a header of 100,000 columns is refused at once.
    void columnLimit_data()
    {
        QTest::addColumn<int>("headerColumns");
        QTest::addColumn<int>("rowColumns");
        QTest::addColumn<int>("refusedOnLine"); // 0: read
        // 200 columns is accepted; one more, in the header or in any row, refuses the whole file
        // and names the line.
        QTest::newRow("200 columns") << 200 << 200 << 0;
        QTest::newRow("201 in the header") << 201 << 1 << 1;
        QTest::newRow("201 in a row") << 3 << 201 << 2;
        QTest::newRow("100,000 in the header") << 100000 << 1 << 1;
    }
    void columnLimit()
    {
        QFETCH(int, headerColumns);
        QFETCH(int, rowColumns);
        QFETCH(int, refusedOnLine);
        // Builds one line of `columns` fields, c1;c2;..., ending in CR LF.
        const auto line = [](int columns) {
            QByteArray out;
            for (int c = 0; c < columns; ++c)
                out += (c ? ";c" : "c") + QByteArray::number(c + 1);
            return out + "\r\n";
        };
        // A header, a row and a one-column row, so an accepted file has exactly two rows.
        const QByteArray bytes = line(headerColumns) + line(rowColumns) + line(1);
        QElapsedTimer timer;
        timer.start();
        const TCsvTable t = ReadCsv(bytes);
        // The five-second bound is what checks that the 100,000-column header is refused early.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(t.TooManyColumnsLine, refusedOnLine);
        if (refusedOnLine) {
            // Nothing of the file is kept to be shown.
            QCOMPARE(t.HeaderLine, 0);
            QVERIFY(t.Header.isEmpty());
            QVERIFY(t.Rows.empty());
        } else {
            QCOMPARE(t.Header.size(), headerColumns);
            QCOMPARE(t.Rows.size(), size_t(2));
            QCOMPARE(t.Rows.front().size(), rowColumns);
        }
    }

    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // FoldName lowercases, drops accents, spells ligatures as two letters, turns the
        // typographic apostrophe and dash into ASCII, and squeezes and trims blanks.
        QTest::newRow("case and accents") << "Société de Tir de l'ÉTANG"
                                          << "societe de tir de l'etang";
        QTest::newRow("blanks squeezed and trimmed") << "  Club   de\ttir  "
                                                     << "club de tir";
        QTest::newRow("ligatures") << "Cœur Æther"
                                   << "coeur aether";
        QTest::newRow("typographic apostrophe and dash") << "l’Étang – Nord"
                                                         << "l'etang - nord";
        QTest::newRow("umlaut") << "ANSCHÜTZ - 1907"
                                << "anschutz - 1907";
        // A trailing dash left by an empty model is removed along with its blank.
        QTest::newRow("a weapon without model") << "Glock - "
                                                << "glock";
        QTest::newRow("empty") << "   "
                               << "";
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(FoldName(text), folded);
    }

    void guess_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("keys");
        // The export's own titles must map back to their fields, except computed fields, which
        // cannot be imported and are expected as ignorer.
        const QStringList exported = ExportHeader();
        QString all;
        for (const TImportFieldInfo &f : ImportFields())
            all += (all.isEmpty() ? "" : " ") + QString::fromLatin1(f.Computed ? "ignorer" : f.Key);
        QTest::newRow("the export's own titles, computed ones left out") << exported << QString() << all;
        // Titles are compared after folding, so case, accents and signs such as % or - do not stop
        // a match.
        QTest::newRow("case, accents and punctuation ignored")
            << QStringList{"DATE", "arme", "EPREUVE", "temperature", "HUMIDITÉ %", "Vitesse ecart-type SD"} << QString()
            << "date arme epreuve temperature humidite vitesse_sd";
        // Besides their exact titles, fields are found by usual names, such as Jour for date, Nb
        // tirs for tirs and Points for score.
        QTest::newRow("usual names") << QStringList{"Jour", "Lieu", "Discipline", "Nb tirs", "Commentaire", "Points"}
                                     << QString() << "date stand epreuve tirs notes score";
        // A field goes only to its first column, so the second Date, the unknown Calibre and the
        // empty title all become ignorer.
        QTest::newRow("unknown columns and a field twice")
            << QStringList{"Date", "Calibre", "Date", "", "Arme"} << QString() << "date ignorer ignorer ignorer arme";
        // Météo is the exact title of meteo, so meteo goes to that column and Temps is left
        // ignorer.
        QTest::newRow("an exact title beats another column's usual name")
            << QStringList{"Temps", "Météo"} << QString() << "ignorer meteo";
        // Remembered text holds key=title lines and is applied before any guess, whatever the case
        // (FUSIL for Fusil), and ignorer can be remembered too. Jour is not in the header and
        // changes nothing, while Coups is still guessed as tirs.
        QTest::newRow("remembered choices first")
            << QStringList{"Fusil", "Date", "Coups", "Météo"} << "arme=FUSIL\nignorer=Météo\ndate=Jour"
            << "arme date tirs ignorer";
        // Lines with no '=', with an empty key and title, or with an unknown key are skipped, and
        // the header is guessed as usual.
        QTest::newRow("remembered text that cannot be read is ignored")
            << QStringList{"Date", "Arme"} << "=\n???\ninconnu=Date\narme"
            << "date arme";
    }
    void guess()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, remembered);
        QFETCH(QString, keys);
        // Keys keeps column order, so both the chosen fields and their positions are checked.
        QCOMPARE(Keys(GuessMapping(header, remembered)), keys);
    }

    // What the user chose comes back for the same titles, whatever their case, and older choices
    // for other titles stay.
    void rememberedChoices()
    {
        const QStringList header = {"Quand", "Fusil", "Coups", "Remarque"};
        const TImportMapping chosen = {TImportField::Date, TImportField::Arme, TImportField::Tirs,
                                       TImportField::Ignorer};
        // The new choices are added to an older remembered text that holds stand=Club.
        const QString first = RememberMapping(header, chosen, QStringLiteral("stand=Club"));
        // Titles match whatever their case, and the older stand=Club choice still applies to the
        // Club column.
        QCOMPARE(Keys(GuessMapping({"QUAND", "fusil", "coups", "remarque", "Club"}, first)),
                 QStringLiteral("date arme tirs ignorer stand"));
        // Remembering Quand again replaces its earlier choice, date, with ignorer, while Fusil's
        // choice from the first text is kept.
        const QString second = RememberMapping({"Quand"}, {TImportField::Ignorer}, first);
        QCOMPARE(Keys(GuessMapping({"Quand", "Fusil"}, second)), QStringLiteral("ignorer arme"));
    }

    void mappingProblem_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("problem");
        // With date, arme and tirs the message is empty; without arme or tirs it names the missing
        // field.
        QTest::newRow("enough") << "date arme tirs"
                                << "";
        QTest::newRow("no weapon") << "date tirs score"
                                   << "Choisissez la colonne du champ « Arme ».";
        QTest::newRow("no shots") << "arme date"
                                  << "Choisissez la colonne du champ « Nombre de tirs ».";
        // A field chosen for two columns, or a computed field such as cout, is refused with its
        // own message.
        QTest::newRow("twice") << "date arme tirs date"
                               << "Le champ « Date » est choisi pour plusieurs colonnes.";
        QTest::newRow("computed") << "date arme tirs cout"
                                  << "Le champ « Coût » est calculé par le programme : il ne peut pas être importé.";
    }
    void mappingProblem()
    {
        QFETCH(QString, keys);
        QFETCH(QString, problem);
        TImportMapping mapping;
        // Keys are turned into fields by matching Key in ImportFields; a key not listed there is
        // left out of the mapping.
        for (const QString &k : keys.split(QLatin1Char(' ')))
            for (const TImportFieldInfo &f : ImportFields())
                if (k == QLatin1String(f.Key))
                    mapping.push_back(f.Field);
        QCOMPARE(MappingProblem(mapping), problem);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: refused
        // Slashed, dotted and dashed dates put the day first; only the dashed form with a
        // four-digit year first is read as year-month-day.
        QTest::newRow("dd/MM/yyyy") << "15/03/2024" << QDate(2024, 3, 15);
        QTest::newRow("one digit day and month") << "5/3/2024" << QDate(2024, 3, 5);
        // Two-digit years go at most fifty years back from today and otherwise forward, as the
        // rows for 76 and 75 show.
        QTest::newRow("dd/MM/yy") << "05/03/24" << QDate(2024, 3, 5);
        QTest::newRow("two digits: fifty years back") << "01/01/76" << QDate(1976, 1, 1);
        QTest::newRow("two digits: not more") << "31/12/75" << QDate(2075, 12, 31);
        QTest::newRow("yyyy-MM-dd") << "2024-03-15" << QDate(2024, 3, 15);
        QTest::newRow("dots") << "15.03.2024" << QDate(2024, 3, 15);
        QTest::newRow("dashes, day first") << "15-03-2024" << QDate(2024, 3, 15);
        // A time after the date is dropped, whether it follows a blank or ISO's T.
        QTest::newRow("with a time") << "15/03/2024 00:00" << QDate(2024, 3, 15);
        QTest::newRow("ISO with a time") << "2024-03-15T10:30:00" << QDate(2024, 3, 15);
        QTest::newRow("blanks around") << "  15/03/2024 " << QDate(2024, 3, 15);
        // Impossible days are refused rather than carried into the next month.
        QTest::newRow("29 February of a leap year") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("29 February otherwise") << "29/02/2023" << QDate();
        QTest::newRow("30 February, ISO") << "2024-02-30" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        // Both separators must be the same, the year must have two or four digits, and nothing but
        // a time may follow it.
        QTest::newRow("mixed separators") << "15/03-2024" << QDate();
        QTest::newRow("three-digit year") << "15/03/202" << QDate();
        QTest::newRow("two parts") << "15/03" << QDate();
        QTest::newRow("letters") << "15 mars 2024" << QDate();
        QTest::newRow("trailing separator") << "15/03/2024/" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> got = ReadImportDate(text);
        // A refused date is nullopt, compared here as the invalid QDate of the data row.
        QCOMPARE(got.value_or(QDate()), date);
    }

    // Two-digit years go where the session editor puts them.
    void twoDigitYearsAsTheEditor()
    {
        // Different todays move the fifty-year window, and both readers must agree for every
        // two-digit year under each of them.
        for (const QDate today : {QDate(2026, 3, 15), QDate(2049, 12, 31), QDate(2051, 1, 1)}) {
            Clock::SetToday(today);
            for (int yy = 0; yy < 100; ++yy) {
                const QString text = QStringLiteral("01/06/%1").arg(yy, 2, 10, QLatin1Char('0'));
                QDate editor;
                // TryStrToDate is the session editor's reader, and ReadImportDate must give the
                // same date for all 100 two-digit years.
                QVERIFY(TryStrToDate(text, editor));
                QCOMPARE(ReadImportDate(text).value_or(QDate()), editor);
            }
        }
        // Today goes back to initTestCase's date so that later tests see the same clock.
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value"); // NaN: nothing
        // NaN in the data means no value is expected; it is checked with std::isnan rather than
        // compared.
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        QTest::newRow("decimal point") << "12.5" << true << 12.5;
        // Blanks, including the narrow no-break space, are taken as thousands separators and
        // dropped.
        QTest::newRow("thousands with blanks") << " 1 234,5 " << true << 1234.5;
        QTest::newRow("narrow no-break space") << QString::fromUtf8("1\u202F234") << true << 1234.0;
        QTest::newRow("negative") << "-3,5" << true << -3.5;
        // The Unicode minus sign reads like '-'.
        QTest::newRow("minus sign") << QString::fromUtf8("\u22123") << true << -3.0;
        // A blank cell reads fine as no value (ok is true, value nullopt), unlike an unreadable
        // cell, where ok is false.
        QTest::newRow("empty") << "  " << true << none;
        // A text with both comma and point is refused rather than guessing which one is the
        // decimal mark.
        QTest::newRow("both separators") << "1,234.5" << false << none;
        QTest::newRow("a unit") << "12,5 °C" << false << none;
        QTest::newRow("words") << "beau" << false << none;
        QTest::newRow("two commas") << "1,2,3" << false << none;
        // A value that overflows to infinity is refused.
        QTest::newRow("infinite") << "1e999" << false << none;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        bool readOk = false;
        const std::optional<double> v = ReadImportNumber(text, readOk);
        QCOMPARE(readOk, ok);
        QCOMPARE(v.has_value(), !std::isnan(value));
        if (v)
            QCOMPARE(*v, value);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flag"); // -1: refused
        // Yes-words in French and English, in any case, and "x" or "1" all read as true.
        for (const char *yes : {"x", "X", "oui", "Oui", "1", "vrai", "o", "yes", "true"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << 1;
        // An empty or blank cell reads as no, not as refused.
        for (const char *no : {"", " ", "non", "NON", "0", "faux", "n", "no", "false"})
            QTest::newRow(qPrintable(QStringLiteral("no: '%1'").arg(QLatin1String(no))))
                << QString::fromLatin1(no) << 0;
        // Any other text, including another digit, gives nullopt, shown here as -1.
        QTest::newRow("peut-être") << "peut-être" << -1;
        QTest::newRow("2") << "2" << -1;
    }
    void flags()
    {
        QFETCH(QString, text);
        QFETCH(int, flag);
        const std::optional<bool> v = ReadImportFlag(text);
        QCOMPARE(v.has_value() ? int(*v) : -1, flag);
    }

    // Each line read with the mapping, and what is wrong with it said in French.
    void rows_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("problems");
        // The lines follow the ten-column header built in rows(). The complete line fills every
        // column, and its note spans two lines inside quotes.
        QTest::newRow("complete") << "15/03/2024;Tikka - T3x;20;95,5;x;;Beau;12,5;;\"Bien.\nSuite\""
                                  << "";
        // Columns the line lacks read as empty, which is no problem for the optional fields.
        QTest::newRow("short: the missing fields are empty") << "15/03/2024;Tikka;20"
                                                             << "";
        QTest::newRow("no date") << ";Tikka;20"
                                 << "Date : manquante";
        QTest::newRow("bad date") << "31/02/2024;Tikka;20"
                                  << "Date : « 31/02/2024 » n'est pas une date (jj/mm/aaaa, jj/mm/aa ou aaaa-mm-jj)";
        // A weapon made only of blanks counts as missing.
        QTest::newRow("no weapon") << "15/03/2024; ;20"
                                   << "Arme : manquante";
        QTest::newRow("no shots") << "15/03/2024;Tikka;"
                                  << "Nombre de tirs : manquant";
        // Shot counts must be whole numbers from 0 to the int maximum; decimals and negatives are
        // refused.
        QTest::newRow("shots not whole") << "15/03/2024;Tikka;12,5"
                                         << "Nombre de tirs : « 12,5 » n'est pas un nombre entier de 0 à 2147483647";
        QTest::newRow("shots negative") << "15/03/2024;Tikka;-1"
                                        << "Nombre de tirs : « -1 » n'est pas un nombre entier de 0 à 2147483647";
        QTest::newRow("score not a number") << "15/03/2024;Tikka;20;95 pts"
                                            << "Score : « 95 pts » n'est pas un nombre";
        QTest::newRow("flag neither yes nor no") << "15/03/2024;Tikka;20;;peut-être"
                                                 << "MDS : « peut-être » ne se lit ni oui ni non";
        // Humidity must be a whole number from 0 to 100.
        QTest::newRow("humidity out of range") << "15/03/2024;Tikka;20;;;;;;150"
                                               << "Humidité (%) : « 150 » n'est pas un nombre entier de 0 à 100";
        // Extra columns holding text are a problem that gives both counts (11 for a header of 10);
        // empty extra columns are ignored.
        QTest::newRow("more columns than the header") << "15/03/2024;Tikka;20;;;;;;;;surplus"
                                                      << "La ligne a plus de colonnes que l'en-tête (11 pour 10).";
        QTest::newRow("empty extra columns are no problem") << "15/03/2024;Tikka;20;;;;;;;;;"
                                                            << "";
        // Every problem of a row is listed, one per line, in column order.
        QTest::newRow("several problems") << "hier;;x"
                                          << "Date : « hier » n'est pas une date (jj/mm/aaaa, jj/mm/aa "
                                             "ou aaaa-mm-jj)\nArme : manquante\nNombre de tirs : « x » "
                                             "n'est pas un nombre entier de 0 à 2147483647";
    }
    void rows()
    {
        QFETCH(QString, line);
        QFETCH(QString, problems);
        // The header titles let GuessMapping map each column by its name before the row is read.
        const QByteArray bytes =
            "Date;Arme;Tirs;Score;MDS;Vitesse moyenne;Météo;Temp;Humidité;Notes\n" + line.toUtf8() + "\n";
        const TCsvTable t = ReadCsv(bytes);
        QCOMPARE(int(t.Rows.size()), 1);
        // ReadImportRows reads each table row with the mapping, and each result keeps its problems
        // and its file line.
        const std::vector<TImportRow> rows = ReadImportRows(t, GuessMapping(t.Header));
        QCOMPARE(rows.front().Problems.join(QLatin1Char('\n')), problems);
        QCOMPARE(rows.front().Line, 2);
    }

    // The values of a complete line, and notes in the logbook's CR LF.
    void rowValues()
    {
        // This header adds SD, pressure and maintenance columns to rows_data's, so more fields are
        // read.
        const TCsvTable t =
            ReadCsv("Date;Arme;Tirs;Score;MDS;Vitesse moyenne;Vitesse écart type (SD);Météo;Temp;"
                    "Pression;Décuivrant;Grand entretien;Notes\n"
                    "2024-03-15; Tikka  -  T3x ;20;95,5;x;;0;Beau ;-2,5;1013;oui;non;\"Bien.\nSuite\"\n");
        const std::vector<TImportRow> rows = ReadImportRows(t, GuessMapping(t.Header));
        QCOMPARE(rows.size(), size_t(1));
        const TImportRow &r = rows.front();
        QVERIFY2(r.Problems.isEmpty(), qPrintable(r.Problems.join(QLatin1Char('\n'))));
        QCOMPARE(r.Date, QDate(2024, 3, 15));
        // Blanks around and inside the weapon are squeezed, and its case is kept.
        QCOMPARE(r.Arme, QStringLiteral("Tikka - T3x"));
        QCOMPARE(r.Tirs, 20);
        QCOMPARE(r.Score, 95.5);
        QVERIFY(r.Mds);
        QVERIFY(!r.VitesseMoyenne.has_value());  // empty: not measured
        QCOMPARE(r.VitesseSD.value_or(-1), 0.0); // 0: measured as 0
        // The trailing blank of a text field is trimmed.
        QCOMPARE(r.Meteo, QStringLiteral("Beau"));
        // The negative temperature is read with its decimal comma.
        QCOMPARE(r.Temperature, -2.5);
        QCOMPARE(r.Pression, 1013);
        QVERIFY(r.Decuivrant);
        QVERIFY(!r.Entretien);
        // The note, read with LF inside quotes, is stored with CR LF line ends.
        QCOMPARE(r.Notes, QStringLiteral("Bien.\r\nSuite"));
    }
};

QTEST_GUILESS_MAIN(TstCsvImport)
#include "tst_csvimport.moc"
