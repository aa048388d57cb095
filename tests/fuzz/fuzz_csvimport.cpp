// A spreadsheet's CSV file as the import reads it: any bytes, any encoding, quotes left open,
// ragged rows; then the columns guessed (with a remembered mapping taken from the input too) and
// every row read with its problems.
#include "core/clock.h"
#include "core/csvimport.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Clock::SetToday(QDate(2026, 3, 15));
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    // After a NUL byte: the remembered mapping of the settings, which a user may have edited.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray file = nul < 0 ? bytes : bytes.left(nul);
    const QString remembered = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));

    const TCsvTable table = ReadCsv(file);
    if (table.Rows.size() != table.Lines.size())
        FuzzInput::Fail("a row without its line");
    int last = table.HeaderLine;
    for (int line : table.Lines) {
        if (line <= last)
            FuzzInput::Fail("rows out of line order");
        last = line;
    }
    if (table.HeaderLine == 0 && !table.Rows.empty())
        FuzzInput::Fail("rows without a header");

    const TImportMapping mapping = GuessMapping(table.Header, remembered);
    if (int(mapping.size()) != table.Header.size())
        FuzzInput::Fail("a mapping of another width");
    std::vector<int> uses(kImportFieldCount, 0);
    for (TImportField f : mapping) {
        if (f != TImportField::Ignorer && (++uses[int(f)] > 1 || ImportFieldInfo(f).Computed))
            FuzzInput::Fail("a field guessed twice, or a computed one");
    }
    (void)MappingProblem(mapping);
    const QString kept = RememberMapping(table.Header, mapping, remembered);
    (void)GuessMapping(table.Header, kept);

    const std::vector<TImportRow> rows = ReadImportRows(table, mapping);
    if (rows.size() != table.Rows.size())
        FuzzInput::Fail("rows lost or added");
    const bool complete = MappingProblem(mapping).isEmpty();
    for (const TImportRow &row : rows) {
        for (qsizetype i = row.Notes.indexOf(QLatin1Char('\n')); i >= 0;
             i = row.Notes.indexOf(QLatin1Char('\n'), i + 1))
            if (i == 0 || row.Notes[i - 1] != QLatin1Char('\r'))
                FuzzInput::Fail("a line break of the notes without its CR");
        if (complete && row.Problems.isEmpty() &&
            (!row.Date.isValid() || row.Arme.isEmpty() || row.Tirs < 0 || row.Humidite < 0 || row.Humidite > 100))
            FuzzInput::Fail("a row without problem holds a value the logbook refuses");
    }
    return 0;
}
