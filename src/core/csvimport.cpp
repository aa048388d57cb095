/*
 * Turns the bytes of a logbook CSV into checked rows. ReadCsv decodes the bytes (UTF-8, else
 * Latin-1 with Windows-1252 punctuation), picks ';' or ',' as separator, and splits records,
 * taking the first non-blank one as the header. GuessMapping matches each header column to an
 * import field through remembered choices, then exact titles, then aliases; MappingProblem reports
 * the first reason a mapping cannot be used, and RememberMapping folds the user's choices back
 * into the remembered text. ReadImportRows then reads every row through that mapping, collecting a
 * French problem per unreadable cell rather than stopping.
 */
#include "core/csvimport.h"

#include "core/clock.h"
#include "core/csvcells.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

// Windows-1252 in the codes Latin-1 leaves to control characters; 0 where it has none either.
const char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// An empty string counts as blank.
bool IsBlank(const QString &text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// The usual names of each field, folded and stripped of everything but letters and digits.
struct TAlias {
    TImportField Field;
    // Each name is compared with a Compact header, so it must already be folded, lower case,
    // letters and digits only.
    const char *Names; // separated by '|'
};
const TAlias kAliases[] = {
    {TImportField::Date, "date|jour|datedelasession|datesession"},
    {TImportField::Arme, "arme|armes|armeutilisee"},
    {TImportField::Stand, "stand|lieu|lieudetir|standoulieudetir|standdetir"},
    {TImportField::Epreuve, "epreuve|epreuvedetir|discipline"},
    {TImportField::Munition, "munition|munitions|cartouche|cartouches"},
    {TImportField::Optique, "optique|optiquedevisee|lunette"},
    {TImportField::Tirs, "nombredetirs|tirs|nbtirs|nbdetirs|coups|nbcoups|nombredecoups"},
    {TImportField::Mds, "mds|moderateur|moderateurdeson|utilisationdumoderateurdesonmds"},
    {TImportField::Score, "score|points|resultat"},
    {TImportField::Meteo, "meteo|temps"},
    {TImportField::Temperature, "temperature|temperaturec|temp"},
    {TImportField::Vent, "vent|ventms"},
    {TImportField::Pression, "pression|pressionhpa|pressionatm"},
    {TImportField::Humidite, "humidite|tauxdhumidite"},
    {TImportField::VitesseMoyenne, "vitessemoyenne|vitesse|v0"},
    {TImportField::VitesseSD, "vitesseecarttypesd|ecarttype|sd"},
    {TImportField::VitesseES, "vitesseecartmaximales|ecartmaximal|es"},
    {TImportField::EnergieMoyenne, "energiemoyenne|energie"},
    {TImportField::Cout, "cout|coutdelasession|prix"},
    {TImportField::Decuivrant, "decuivrant|decuivrantdeplombant|nettoyageducanondecuivrantdeplombant"},
    {TImportField::Decarbonnant, "decarbonant|decarbonnant|nettoyageducanondecarbonant"},
    {TImportField::NettoyageMds, "nettoyagemds|nettoyagedumoderateurdesonmds"},
    {TImportField::Entretien, "grandentretien|entretien"},
    {TImportField::MeilleurGroupe, "meilleurgroupemoa|meilleurgroupe|groupe"},
    {TImportField::Notes, "notes|note|commentaire|commentaires|remarques"},
};

// Folds, then keeps only letters and digits: "Température (°C)" folds to "temperature (°c)" and
// compacts to "temperaturec", one of the aliases.
QString Compact(const QString &text)
{
    const QString folded = FoldName(text);
    QString out;
    out.reserve(folded.size());
    for (QChar c : folded)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// "key=column title" pairs, one per line of the remembered text.
QHash<QString, TImportField> RememberedOf(const QString &text)
{
    QHash<QString, TImportField> out;
    // A line without '=' or starting with it is skipped; a key matching no field is ignored; a
    // later line for the same column replaces an earlier one.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString column = Compact(line.mid(eq + 1));
        if (column.isEmpty())
            continue;
        // An explicit "ignorer" settles the column in GuessMapping's first pass and keeps it
        // unmapped, so no alias can claim it later.
        if (key == QLatin1String("ignorer")) {
            out.insert(column, TImportField::Ignorer);
            continue;
        }
        for (const TImportFieldInfo &f : ImportFields())
            if (key == QLatin1String(f.Key))
                out.insert(column, f.Field);
    }
    return out;
}

QString Trimmed(const QStringList &cells, int column)
{
    // A field with no column (-1) or a row shorter than the header reads as empty.
    return column >= 0 && column < cells.size() ? cells[column].trimmed() : QString();
}

} // namespace

QString DecodeCsvBytes(const QByteArray &bytes, TCsvEncoding *encoding, bool *byteOrderMark)
{
    // The mark is reported and stripped before decoding, so it never reaches the first header
    // cell.
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (byteOrderMark)
        *byteOrderMark = bom;
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    // The whole body is decoded in one call; any invalid UTF-8 sequence sets the error and sends
    // the text to the Latin-1 fallback. Pure ASCII passes as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = TCsvEncoding::Utf8;
        return text;
    }
    if (encoding)
        *encoding = TCsvEncoding::Latin1;
    // Latin-1 maps each byte to the same code point, so bytes 0x80 to 0x9F arrive as control
    // characters for the loop below to replace.
    text = QString::fromLatin1(body.data(), body.size());
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Codes with no table entry stay as the control character Latin-1 gave.
        if (u >= 0x80 && u < 0xA0 && kCp1252[u - 0x80] != 0)
            c = QChar(kCp1252[u - 0x80]);
    }
    return text;
}

// Counts both candidates outside quotes on the first line that holds either: "Date;Arme;Coût,€"
// has two semicolons and one comma, so ';'. A tie or a text with neither gives ';'.
QChar DetectCsvSeparator(const QString &text)
{
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            // Lines holding neither separator do not stop the scan; counting goes on into the next
            // line.
            if (semicolons + commas > 0)
                break; // the first line that holds either
        } else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

TCsvTable ReadCsv(const QByteArray &bytes)
{
    TCsvTable table;
    const QString text = DecodeCsvBytes(bytes, &table.Encoding, &table.ByteOrderMark);
    const QChar sep = DetectCsvSeparator(text);
    table.Separator = sep;

    QStringList fields;
    QString field;
    // line counts physical lines, including breaks inside quoted fields; recordLine is the line
    // where the current record began, kept for messages.
    int line = 1, recordLine = 1;
    bool quoted = false, wasQuoted = false;
    int quoteLine = 0;
    // Closes the current field and record. Records whose cells are all blank are dropped, so blank
    // lines anywhere, even before the header, leave no row. Only header cells are trimmed; row
    // cells keep their spaces.
    const auto endRecord = [&] {
        fields << RestoredCsvCell(field);
        bool empty = true;
        for (const QString &f : fields)
            if (!IsBlank(f))
                empty = false;
        if (!empty) {
            if (table.HeaderLine == 0) {
                for (QString &f : fields)
                    f = f.trimmed();
                table.Header = fields;
                table.HeaderLine = recordLine;
            } else {
                table.Rows.push_back(fields);
                table.Lines.push_back(recordLine);
            }
        }
        fields.clear();
        field.clear();
        wasQuoted = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else
                    quoted = false;
            } else {
                // A CR LF pair is counted once, at its LF; a lone CR counts as a break of its own.
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                    ++line;
                field += c;
            }
            continue;
        }
        // The quote opens a quoted field only when nothing but spaces precedes it in the field,
        // and those spaces are dropped; in `a"b` the quote stays an ordinary character.
        if (c == QLatin1Char('"') && IsBlank(field) && !wasQuoted) {
            // A quote opens a quoted field only at its start; elsewhere it is an ordinary character.
            field.clear();
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (c == sep) {
            // The whole table is emptied and only the line is kept, so the caller sees no header
            // and no rows.
            if (fields.size() + 1 >= kMaxCsvColumns) {
                // A hostile or broken file: stop before it costs the memory of its columns.
                table.TooManyColumnsLine = recordLine;
                table.Header.clear();
                table.HeaderLine = 0;
                table.Rows.clear();
                table.Lines.clear();
                return table;
            }
            // Takes off the apostrophe the program's own export puts before a cell that starts
            // like a formula.
            fields << RestoredCsvCell(field);
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF ends one record, not two.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else if (!wasQuoted || !c.isSpace()) {
            field += c;
        }
    }
    // An unclosed quote has swallowed the rest of the text into its field; the line where it
    // opened is kept for ReadImportRows to report.
    if (quoted)
        table.UnclosedQuoteLine = quoteLine;
    // Closes a last record with no final line break; wasQuoted keeps a trailing `""` as one empty
    // field. An empty text gives no header at all.
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted)
        endRecord();
    return table;
}

const std::vector<TImportFieldInfo> &ImportFields()
{
    // The order here is the order in which MappingProblem checks fields and GuessMapping's
    // exact-title pass scans them; the keys are what RememberMapping writes and RememberedOf
    // matches.
    static const std::vector<TImportFieldInfo> fields = {
        {TImportField::Date, "date", "Date", false, true},
        {TImportField::Arme, "arme", "Arme", false, true},
        {TImportField::Stand, "stand", "Stand", false, false},
        {TImportField::Epreuve, "epreuve", "Épreuve", false, false},
        {TImportField::Munition, "munition", "Munition", false, false},
        {TImportField::Optique, "optique", "Optique", false, false},
        {TImportField::Tirs, "tirs", "Nombre de tirs", false, true},
        {TImportField::Mds, "mds", "MDS", false, false},
        {TImportField::Score, "score", "Score", false, false},
        {TImportField::Meteo, "meteo", "Météo", false, false},
        {TImportField::Temperature, "temperature", "Température (°C)", false, false},
        {TImportField::Vent, "vent", "Vent (m/s)", false, false},
        {TImportField::Pression, "pression", "Pression (hPa)", false, false},
        {TImportField::Humidite, "humidite", "Humidité (%)", false, false},
        {TImportField::VitesseMoyenne, "vitesse_moyenne", "Vitesse moyenne", false, false},
        {TImportField::VitesseSD, "vitesse_sd", "Vitesse écart type (SD)", false, false},
        {TImportField::VitesseES, "vitesse_es", "Vitesse écart maximal (ES)", false, false},
        {TImportField::EnergieMoyenne, "energie_moyenne", "Énergie moyenne", false, false},
        {TImportField::Cout, "cout", "Coût", true, false},
        {TImportField::Decuivrant, "decuivrant", "Décuivrant", false, false},
        {TImportField::Decarbonnant, "decarbonant", "Décarbonant", false, false},
        {TImportField::NettoyageMds, "nettoyage_mds", "Nettoyage MDS", false, false},
        {TImportField::Entretien, "entretien", "Grand entretien", false, false},
        {TImportField::MeilleurGroupe, "meilleur_groupe", "Meilleur groupe (MOA)", true, false},
        {TImportField::Notes, "notes", "Notes", false, false},
    };
    return fields;
}

const TImportFieldInfo &ImportFieldInfo(TImportField field)
{
    // An ignored or unknown field yields the key "ignorer", so RememberMapping writes
    // "ignorer=title" for ignored columns and RememberedOf reads that back.
    static const TImportFieldInfo none{TImportField::Ignorer, "ignorer", "", false, false};
    for (const TImportFieldInfo &f : ImportFields())
        if (f.Field == field)
            return f;
    return none;
}

QString ImportFieldTitle(TImportField field)
{
    return QString::fromUtf8(ImportFieldInfo(field).Title);
}

// Lower case, accents removed, ligatures spelled out, curly apostrophes and dashes made plain, and
// each run of whitespace made one space: "  Épreuve   de TIR " gives "epreuve de tir".
QString FoldName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            // A space is only pending once something has been written, and only written before a
            // following piece, so leading and trailing blanks never appear.
            space = !out.isEmpty();
            continue;
        }
        QString piece;
        switch (c.unicode()) {
        case 0x0152: // Œ
        case 0x0153:
            piece = QStringLiteral("oe");
            break;
        case 0x00C6: // Æ
        case 0x00E6:
            piece = QStringLiteral("ae");
            break;
        case 0x00DF: // ß
            piece = QStringLiteral("ss");
            break;
        case 0x2018: // ‘ ’ ʼ
        case 0x2019:
        case 0x02BC:
            piece = QStringLiteral("'");
            break;
        case 0x2010: // hyphens and dashes
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
            piece = QStringLiteral("-");
            break;
        default:
            if (c.unicode() < 0x80) {
                piece = c.toLower();
            } else {
                // NFD splits "É" into "E" and a combining accent, which is dropped; ß, Œ and Æ do
                // not decompose this way and are handled above.
                for (QChar d : QString(c).normalized(QString::NormalizationForm_D))
                    if (d.category() != QChar::Mark_NonSpacing)
                        piece += d.toLower();
            }
        }
        if (space)
            out += QLatin1Char(' ');
        space = false;
        out += piece;
    }
    // Blanks and dashes at either end: "Glock - " (a weapon without a model) reads "glock".
    qsizetype first = 0, last = out.size();
    while (first < last && (out[first] == QLatin1Char(' ') || out[first] == QLatin1Char('-')))
        ++first;
    while (last > first && (out[last - 1] == QLatin1Char(' ') || out[last - 1] == QLatin1Char('-')))
        --last;
    return out.mid(first, last - first);
}

TImportMapping GuessMapping(const QStringList &header, const QString &remembered)
{
    const QHash<QString, TImportField> memory = RememberedOf(remembered);
    QHash<QString, TImportField> known; // compact name -> field
    // Titles go in first and an alias never replaces them, so an alias equal to another field's
    // compact title cannot steal it.
    for (const TImportFieldInfo &f : ImportFields())
        known.insert(Compact(QString::fromUtf8(f.Title)), f.Field);
    for (const TAlias &a : kAliases)
        for (const QString &name : QString::fromLatin1(a.Names).split(QLatin1Char('|')))
            if (!known.contains(name))
                known.insert(name, a.Field);

    TImportMapping mapping(header.size(), TImportField::Ignorer);
    // taken is per field, settled per header column.
    std::vector<bool> taken(kImportFieldCount, false);
    std::vector<bool> settled(header.size(), false);
    // Three passes so that an exact title or a remembered choice beats an alias of another column.
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < header.size(); ++c) {
            if (settled[c])
                continue;
            const QString name = Compact(header[c]);
            if (name.isEmpty())
                continue;
            std::optional<TImportField> field;
            if (pass == 0 && memory.contains(name))
                field = memory.value(name);
            else if (pass == 1) {
                for (const TImportFieldInfo &f : ImportFields())
                    if (header[c].trimmed() == QString::fromUtf8(f.Title))
                        field = f.Field;
            } else if (pass == 2 && known.contains(name))
                field = known.value(name);
            if (!field)
                continue;
            settled[c] = true;
            const int i = static_cast<int>(*field);
            // Ignorer, a field already taken and a computed field leave the column unmapped;
            // within a pass the leftmost column claims a field first.
            if (*field == TImportField::Ignorer || taken[i] || ImportFieldInfo(*field).Computed)
                continue;
            mapping[c] = *field;
            taken[i] = true;
        }
    }
    return mapping;
}

QString RememberMapping(const QStringList &header, const TImportMapping &mapping, const QString &previous)
{
    QStringList lines;
    QHash<QString, bool> written;
    // Columns with the same compact name are written once, for the first of them; a mapping
    // shorter than the header stops the loop.
    for (int c = 0; c < header.size() && c < int(mapping.size()); ++c) {
        const QString name = Compact(header[c]);
        if (name.isEmpty() || written.contains(name))
            continue;
        written.insert(name, true);
        // Newlines and '=' cannot reach a key: the title goes in after the first '=', on one line.
        QString title = header[c].simplified();
        lines << QString::fromLatin1(ImportFieldInfo(mapping[c]).Key) + QLatin1Char('=') + title;
    }
    for (const QString &line : previous.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Older lines for a column just written are dropped so each column appears once; malformed
        // lines without a key go too.
        if (eq > 0 && !written.contains(Compact(line.mid(eq + 1))))
            lines << line;
    }
    // The newest choices first; a bound keeps the settings small.
    while (lines.size() > 200)
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

QString MappingProblem(const TImportMapping &mapping)
{
    // Indexed by the field's enum value; Ignorer is counted but never checked, since it is not
    // among ImportFields.
    std::vector<int> count(kImportFieldCount, 0);
    for (TImportField f : mapping)
        ++count[static_cast<int>(f)];
    // Returns the first problem in field order; an empty string means the mapping can be used.
    for (const TImportFieldInfo &f : ImportFields()) {
        const int n = count[static_cast<int>(f.Field)];
        if (n > 1)
            return QStringLiteral("Le champ « %1 » est choisi pour plusieurs colonnes.")
                .arg(QString::fromUtf8(f.Title));
        if (f.Computed && n > 0)
            return QStringLiteral("Le champ « %1 » est calculé par le programme : il ne peut pas être importé.")
                .arg(QString::fromUtf8(f.Title));
        if (f.Required && n == 0)
            return QStringLiteral("Choisissez la colonne du champ « %1 ».").arg(QString::fromUtf8(f.Title));
    }
    return QString();
}

std::optional<QDate> ReadImportDate(const QString &text)
{
    QString t = text.trimmed();
    // A spreadsheet may add the time of day: "15/03/2024 00:00", "2024-03-15T00:00:00".
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('T')) {
            t.truncate(i);
            break;
        }
    QStringList parts;
    QString current;
    QChar separator;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current += c;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')) {
            // One kind of separator and no empty part: "15//2024" and "15/03-2024" are refused.
            if (current.isEmpty() || (!separator.isNull() && c != separator))
                return std::nullopt;
            separator = c;
            parts << current;
            current.clear();
        } else {
            return std::nullopt;
        }
    }
    if (current.isEmpty())
        return std::nullopt;
    parts << current;
    if (parts.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    // A four-digit first part means year first; otherwise day, month, year, so "15.03.24" gives
    // day 15, month 3 and YearOfTwoDigits(24). A three-digit year is refused.
    if (parts[0].size() == 4) {
        // yyyy-MM-dd
        if (parts[1].size() > 2 || parts[2].size() > 2)
            return std::nullopt;
        year = parts[0].toInt();
        month = parts[1].toInt();
        day = parts[2].toInt();
    } else {
        if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
            return std::nullopt;
        day = parts[0].toInt();
        month = parts[1].toInt();
        year = parts[2].toInt();
        if (parts[2].size() == 2)
            year = Clock::YearOfTwoDigits(year);
    }
    const QDate d(year, month, day);
    // QDate refuses impossible days such as 31/02.
    if (!d.isValid() || year < 1)
        return std::nullopt;
    return d;
}

// ok turns false only for text that is present but unreadable; an empty cell gives nothing with ok
// still true. Blanks, including no-break and narrow no-break spaces, are removed first, so "1
// 234,5" reads 1234.5.
std::optional<double> ReadImportNumber(const QString &text, bool &ok)
{
    ok = true;
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace() && c != QChar(0x202F) && c != QChar(0x00A0))
            t += c;
    if (t.isEmpty())
        return std::nullopt;
    // A comma and a point together are refused rather than guessed, as in "1.234,5".
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) {
        ok = false;
        return std::nullopt;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QChar(0x2212))) // the minus sign some spreadsheets write
        t[0] = QLatin1Char('-');
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('+') && c != QLatin1Char('e') && c != QLatin1Char('E')) {
            ok = false;
            return std::nullopt;
        }
    bool converted = false;
    const double v = t.toDouble(&converted);
    if (!converted || !std::isfinite(v)) {
        ok = false;
        return std::nullopt;
    }
    return v;
}

std::optional<bool> ReadImportFlag(const QString &text)
{
    // Folded first, so " OUI " matches "oui"; an empty cell folds to the empty string and reads as
    // no. Any other text gives nothing.
    const QString t = FoldName(text);
    static const QStringList yes = {QStringLiteral("x"), QStringLiteral("oui"),  QStringLiteral("o"),
                                    QStringLiteral("1"), QStringLiteral("vrai"), QStringLiteral("yes"),
                                    QStringLiteral("y"), QStringLiteral("true")};
    static const QStringList no = {QString(),
                                   QStringLiteral("non"),
                                   QStringLiteral("n"),
                                   QStringLiteral("0"),
                                   QStringLiteral("faux"),
                                   QStringLiteral("no"),
                                   QStringLiteral("false")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

std::vector<TImportRow> ReadImportRows(const TCsvTable &table, const TImportMapping &mapping)
{
    // The first column mapped to each field is the one read; -1 means the field has no column.
    std::vector<int> column(kImportFieldCount, -1);
    for (int c = 0; c < int(mapping.size()); ++c)
        if (mapping[c] != TImportField::Ignorer && column[static_cast<int>(mapping[c])] < 0)
            column[static_cast<int>(mapping[c])] = c;
    std::vector<TImportRow> rows;
    rows.reserve(table.Rows.size());
    for (size_t r = 0; r < table.Rows.size(); ++r) {
        const QStringList &cells = table.Rows[r];
        TImportRow row;
        row.Line = r < table.Lines.size() ? table.Lines[r] : 0;
        const auto cell = [&](TImportField f) { return Trimmed(cells, column[static_cast<int>(f)]); };
        const auto problem = [&row](TImportField f, const QString &what) {
            row.Problems << QStringLiteral("%1 : %2").arg(ImportFieldTitle(f), what);
        };
        const auto text = [&](TImportField f) { return cell(f).simplified(); };
        // An empty cell gives nothing and no problem; unreadable text records a problem and also
        // gives nothing.
        const auto real = [&](TImportField f) -> std::optional<double> {
            bool ok = true;
            const QString t = cell(f);
            const std::optional<double> v = ReadImportNumber(t, ok);
            if (!ok)
                problem(f, QStringLiteral("« %1 » n'est pas un nombre").arg(t));
            return v;
        };
        // Fractions and values outside [low, high] record one problem and give 0: "12.0" reads 12,
        // a humidity of "101" gives 0 with a problem. Only a required field reports an empty cell.
        const auto whole = [&](TImportField f, qint32 low, qint32 high, bool required) -> qint32 {
            bool ok = true;
            const QString t = cell(f);
            const std::optional<double> v = ReadImportNumber(t, ok);
            if (!ok || (v && (*v != std::floor(*v) || *v < low || *v > high))) {
                problem(f, QStringLiteral("« %1 » n'est pas un nombre entier de %2 à %3").arg(t).arg(low).arg(high));
                return 0;
            }
            if (!v && required)
                problem(f, QStringLiteral("manquant"));
            return v ? static_cast<qint32>(*v) : 0;
        };
        const auto flag = [&](TImportField f) {
            const QString t = cell(f);
            const std::optional<bool> v = ReadImportFlag(t);
            if (!v)
                problem(f, QStringLiteral("« %1 » ne se lit ni oui ni non").arg(t));
            // An unreadable flag records a problem and reads as no.
            return v.value_or(false);
        };

        const QString date = cell(TImportField::Date);
        if (date.isEmpty())
            problem(TImportField::Date, QStringLiteral("manquante"));
        else if (const std::optional<QDate> d = ReadImportDate(date))
            row.Date = *d;
        else
            problem(TImportField::Date,
                    QStringLiteral("« %1 » n'est pas une date (jj/mm/aaaa, jj/mm/aa ou aaaa-mm-jj)").arg(date));
        row.Arme = text(TImportField::Arme);
        if (row.Arme.isEmpty())
            problem(TImportField::Arme, QStringLiteral("manquante"));
        row.Stand = text(TImportField::Stand);
        row.Epreuve = text(TImportField::Epreuve);
        row.Munition = text(TImportField::Munition);
        row.Optique = text(TImportField::Optique);
        // The number of shots is the one whole number whose empty cell counts as a problem.
        row.Tirs = whole(TImportField::Tirs, 0, std::numeric_limits<qint32>::max(), true);
        row.Mds = flag(TImportField::Mds);
        // An empty score, temperature or wind reads as 0, unlike the velocity fields, which stay
        // empty.
        row.Score = real(TImportField::Score).value_or(0);
        // Weather is only trimmed, so its inner spacing stays, while the text fields above are
        // simplified.
        row.Meteo = cell(TImportField::Meteo);
        row.Temperature = real(TImportField::Temperature).value_or(0);
        row.Vent = real(TImportField::Vent).value_or(0);
        row.Pression = whole(TImportField::Pression, 0, std::numeric_limits<qint32>::max(), false);
        row.Humidite = whole(TImportField::Humidite, 0, 100, false);
        row.VitesseMoyenne = real(TImportField::VitesseMoyenne);
        row.VitesseSD = real(TImportField::VitesseSD);
        row.VitesseES = real(TImportField::VitesseES);
        row.EnergieMoyenne = real(TImportField::EnergieMoyenne);
        row.Decuivrant = flag(TImportField::Decuivrant);
        row.Decarbonnant = flag(TImportField::Decarbonnant);
        row.NettoyageMds = flag(TImportField::NettoyageMds);
        row.Entretien = flag(TImportField::Entretien);
        // Notes keep their line breaks, in the logbook's CR LF.
        if (const int c = column[static_cast<int>(TImportField::Notes)]; c >= 0 && c < cells.size()) {
            QString notes = cells[c];
            notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            notes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            row.Notes = notes.trimmed().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        }
        // Only non-blank cells past the header count, and one problem per row is enough.
        for (int c = int(table.Header.size()); c < cells.size(); ++c)
            if (!IsBlank(cells[c])) {
                row.Problems << QStringLiteral("La ligne a plus de colonnes que l'en-tête (%1 pour %2).")
                                    .arg(cells.size())
                                    .arg(table.Header.size());
                break;
            }
        // The last row is the one that swallowed the rest of the file when it started at or before
        // the line of the open quote.
        if (table.UnclosedQuoteLine > 0 && r + 1 == table.Rows.size() && row.Line <= table.UnclosedQuoteLine)
            row.Problems << QStringLiteral("Guillemet ouvert ligne %1 et jamais fermé : le champ va jusqu'à la fin "
                                           "du fichier.")
                                .arg(table.UnclosedQuoteLine);
        rows.push_back(std::move(row));
    }
    return rows;
}
