/*
 * Reads a chronograph export, or typed velocities, into series of shots, each holding a number, a
 * velocity in metres per second and a time that may be invalid. LireChrono first refuses
 * oversized, zip-signed and FIT input, judged by content or extension, then decodes the bytes and
 * offers the text to LireXero, LireLabRadar and LireMagnetoSpeed in that order. Each reader
 * returns nothing when the layout is not its own, so the next one is tried; otherwise it returns a
 * finished result, success or refusal, which ends the search. Text that no reader claims is read
 * as one column only if EstColonne accepts it. Every shot goes through AjouterTir, and AvecSeries
 * drops series without velocities before returning.
 */
#include "core/chronoimport.h"

#include "core/csvimport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// One record of a CSV file: its cells, trimmed, and the line it starts on.
struct TRecord {
    // The 1-based line of the text where the record starts; a quoted cell can make the record run
    // over further lines.
    int Ligne = 0;
    QStringList Cells;

    // An index out of range gives an empty string, so readers may ask for columns that a short row
    // lacks.
    QString Cell(int i) const { return Cells.value(i); }
    // True for a row of empty cells, which includes an empty line, since LireRecords reads that as
    // one empty cell.
    bool Blank() const
    {
        return std::all_of(Cells.cbegin(), Cells.cend(), [](const QString &c) { return c.isEmpty(); });
    }
};

struct TRecords {
    std::vector<TRecord> Lignes;
    int GuillemetOuvert = 0; // a quoted cell opened on this line runs to the end of the text
};

bool Blanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool FinDeLigne(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The records of `text` from `debut` (on line `ligne`). A quote opens a quoted cell only as the
// cell's first character after blanks (the phone application writes ", 13.9, , \"\""), so a quote
// inside a cell ("6\" barrel") is kept as written; quoted cells may hold the separator, line
// breaks and doubled quotes.
TRecords LireRecords(const QString &text, QChar separateur, qsizetype debut = 0, int ligne = 1,
                     std::size_t limite = std::size_t(-1))
{
    TRecords out;
    const qsizetype n = text.size();
    qsizetype i = debut;
    // Steps over one line end, counting a CRLF pair as one, and keeps `ligne` in step so that
    // record and error line numbers stay right.
    const auto sauterFin = [&](qsizetype &j) {
        if (text[j] == QLatin1Char('\r') && j + 1 < n && text[j + 1] == QLatin1Char('\n'))
            ++j;
        ++j;
        ++ligne;
    };
    // `limite` caps the number of records read, which lets LireXero read only its header before
    // committing to a full parse.
    while (i < n && out.Lignes.size() < limite) {
        TRecord r;
        r.Ligne = ligne;
        for (;;) {
            // Leading blanks are skipped so that a quote after them still opens a quoted cell; in
            // an unquoted cell, trimmed() drops them later.
            qsizetype j = i;
            while (j < n && Blanc(text[j]))
                ++j;
            QString cell;
            if (j < n && text[j] == QLatin1Char('"')) {
                const int ouverte = ligne;
                bool fermee = false;
                ++j;
                while (j < n) {
                    if (text[j] == QLatin1Char('"')) {
                        // A doubled quote inside quotes stands for one quote, so the text "a""b"
                        // in quotes yields a"b.
                        if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                            cell += QLatin1Char('"');
                            j += 2;
                            continue;
                        }
                        ++j;
                        fermee = true;
                        break;
                    }
                    // A line break inside quotes is kept in the cell as written, and the line
                    // counter still advances.
                    if (FinDeLigne(text[j])) {
                        const qsizetype avant = j;
                        sauterFin(j);
                        cell += text.mid(avant, j - avant);
                        continue;
                    }
                    cell += text[j++];
                }
                // Only the first unclosed quote is recorded, and every reader refuses the whole
                // text when it is set.
                if (!fermee && out.GuillemetOuvert == 0)
                    out.GuillemetOuvert = ouverte;
            }
            // Text after the closing quote, up to the separator, is appended as well, so a quoted
            // 12 followed by " x" gives the cell 12 x.
            while (j < n && text[j] != separateur && !FinDeLigne(text[j]))
                cell += text[j++];
            r.Cells << cell.trimmed();
            // A separator continues the same record with a new cell, and a line end or the end of
            // the text closes the record, so a trailing separator yields a final empty cell.
            if (j < n && text[j] == separateur) {
                i = j + 1;
                continue;
            }
            if (j < n)
                sauterFin(j);
            i = j;
            break;
        }
        out.Lignes.push_back(std::move(r));
    }
    return out;
}

// UTF-16 with or without its mark (the LabRadar writes it), else UTF-8 or Latin-1 as the other
// CSV imports read them. NUL bytes some devices leave in their files and byte-order marks at the
// start of any line (the phone application writes one before its header) are dropped.
QString Decoder(const QByteArray &bytes)
{
    QString text;
    const auto utf16 = [&](QStringDecoder::Encoding encoding, qsizetype saut) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(saut)));
    };
    // A byte-order mark settles the byte order outright and is skipped.
    if (bytes.startsWith("\xFF\xFE")) {
        text = utf16(QStringDecoder::Utf16LE, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = utf16(QStringDecoder::Utf16BE, 2);
    } else {
        // Without a mark, UTF-16 shows as a NUL byte on one side of each ASCII character; pairs of
        // NULs (padding) say nothing.
        qsizetype le = 0, be = 0, autres = 0;
        // At most the first 65536 bytes are sampled, rounded down to an even count so that every
        // pair k, k+1 is whole.
        const qsizetype fin = std::min<qsizetype>(bytes.size(), 65536) & ~qsizetype(1);
        for (qsizetype k = 0; k < fin; k += 2) {
            const bool a = bytes[k] == '\0', b = bytes[k + 1] == '\0';
            if (a && b)
                continue;
            if (b)
                ++le;
            else if (a)
                ++be;
            else
                ++autres;
        }
        const qsizetype paires = le + be + autres;
        // Four pairs in five must have the NUL on the same side: with le 8 out of 10 pairs, 80 >=
        // 80 passes, while le 7 gives 70 < 80 and fails.
        if (paires > 0 && le * 10 >= paires * 8)
            text = utf16(QStringDecoder::Utf16LE, 0);
        else if (paires > 0 && be * 10 >= paires * 8)
            text = utf16(QStringDecoder::Utf16BE, 0);
        else
            text = DecodeCsvBytes(QByteArray(bytes).replace('\0', QByteArray()));
    }
    // Both removals run on every decoding path and over the whole text.
    text.remove(QChar(0));
    text.remove(QChar(0xFEFF));
    return text;
}

// Splits on CRLF, CR or LF without regard to quotes; a text ending in a line break leaves a last
// empty string.
QStringList LignesPhysiques(const QString &text)
{
    static const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    return text.split(fin);
}

// Where line `numero` (from 0) starts in `text`; -1 when the text has fewer lines.
qsizetype DebutLigne(const QString &text, int numero)
{
    // For numero 1 on "a" followed by CRLF and "b", the CRLF counts as one line end and the result
    // is 3. A text ending in a line break returns its size for the line after it, not -1.
    qsizetype i = 0;
    for (int l = 0; l < numero; ++l) {
        while (i < text.size() && !FinDeLigne(text[i]))
            ++i;
        if (i >= text.size())
            return -1;
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
    }
    return i;
}

std::optional<int> Entier(const QString &cell)
{
    // Only one to nine digits are accepted, with no sign and no blanks, so the value stays below
    // one billion and toInt cannot overflow.
    static const QRegularExpression chiffres(QStringLiteral("^[0-9]{1,9}$"));
    if (!chiffres.match(cell).hasMatch())
        return std::nullopt;
    return cell.toInt();
}

std::optional<TUniteVitesse> UniteEcrite(const QString &text)
{
    // Spaces are removed so that "ft / s" compares as "ft/s"; any other text, including an empty
    // one, gives no unit.
    const QString t = FoldName(text).remove(QLatin1Char(' '));
    if (t == QLatin1String("fps") || t == QLatin1String("ft/s") || t == QLatin1String("ft/sec"))
        return TUniteVitesse::PiedsSeconde;
    if (t == QLatin1String("m/s") || t == QLatin1String("mps") || t == QLatin1String("m/sec"))
        return TUniteVitesse::MetresSeconde;
    return std::nullopt;
}

// "(FPS)", "(MPS)", "(m/s)" in a column title.
std::optional<TUniteVitesse> UniteEntreParentheses(const QString &title)
{
    // Takes the first parenthesised group without its inner blanks: "Speed ( FPS )" captures FPS,
    // which UniteEcrite then judges.
    static const QRegularExpression unite(QStringLiteral("\\(\\s*([^)]*?)\\s*\\)"));
    const QRegularExpressionMatch m = unite.match(title);
    return m.hasMatch() ? UniteEcrite(m.captured(1)) : std::nullopt;
}

QString ErreurLigne(int ligne, const QString &texte)
{
    return QStringLiteral("Ligne %1 : %2").arg(ligne).arg(texte);
}

// Adds a shot; false with `erreur` set when the cell is no velocity or an absurd one. The decimal
// separator is read cell by cell: the same file may write "488,3" and "158.0".
bool AjouterTir(TSerieChrono &serie, int numero, const QString &cell, QTime heure, int ligne, QString &erreur)
{
    bool ok = false;
    // ReadImportNumber chooses the decimal separator; `ok` is not consulted, only whether a value
    // came back.
    const std::optional<double> valeur = ReadImportNumber(cell, ok);
    if (!valeur) {
        erreur = ErreurLigne(ligne, QStringLiteral("« %1 » n'est pas une vitesse.").arg(cell));
        return false;
    }
    // Velocities are stored in metres per second, so a series in feet per second is converted with
    // kMetresParPied.
    const double ms = serie.Unite == TUniteVitesse::PiedsSeconde ? *valeur * kMetresParPied : *valeur;
    // The range test is negated so that a NaN is refused as well.
    if (!(ms >= kVitesseMinChrono && ms <= kVitesseMaxChrono)) {
        erreur = ErreurLigne(ligne, QStringLiteral("la vitesse %1 %2 est hors des limites admises (de 1 à 3000 m/s).")
                                        .arg(cell, UniteVitesseTexte(serie.Unite)));
        return false;
    }
    // The three vectors grow together, one entry per accepted shot; a refused shot adds nothing to
    // any of them.
    serie.Numeros.push_back(numero);
    serie.Vitesses.push_back(ms);
    serie.Heures.push_back(heure);
    return true;
}

// "1:41:26 PM", "17:09:22", "13:36".
QTime LireHeure(const QString &text)
{
    static const QRegularExpression heure(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(?:([AaPp])\\.?\\s*[Mm]\\.?)?$"));
    const QRegularExpressionMatch m = heure.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(4).toLower();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return QTime();
        // With a suffix, 12 AM becomes 0 h, 12 PM 12 h and 1 PM 13 h; an hour outside 1 to 12
        // gives an invalid QTime.
        h = (h % 12) + (ampm == QLatin1String("p") ? 12 : 0);
    }
    // QTime judges the rest, so "25:00" or "10:61" give an invalid time, which the shot readers
    // store as it is.
    return QTime(h, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

TLectureChrono Refus(const QString &message)
{
    TLectureChrono out;
    out.Erreur = message;
    return out;
}

QString GuillemetNonFerme(int ligne)
{
    return QStringLiteral("Guillemet ouvert ligne %1 et jamais fermé : le fichier est incomplet.").arg(ligne);
}

// Series without any velocity are removed first, so a reader may push a series that never received
// a shot; `siVide` is the refusal used when none remain.
TLectureChrono AvecSeries(std::vector<TSerieChrono> series,
                          const QString &siVide = QStringLiteral("Le fichier ne contient aucune vitesse."))
{
    series.erase(std::remove_if(series.begin(), series.end(), [](const TSerieChrono &s) { return s.Vitesses.empty(); }),
                 series.end());
    if (series.empty())
        return Refus(siVide);
    TLectureChrono out;
    out.Series = std::move(series);
    return out;
}

// The phone application's CSV: the title on line 1, taken whole; the header on line 2 with the
// unit in column 2; the shots up to a line of dashes or commas; a summary block (never trusted);
// the date on the row after the last such line.
std::optional<TLectureChrono> LireXero(const QString &text)
{
    // The text must have a second line, where the header is expected.
    const qsizetype debut2 = DebutLigne(text, 1);
    if (debut2 < 0)
        return std::nullopt;
    // The header alone first: the other layouts are not read through to their end here.
    const TRecords tete = LireRecords(text, QLatin1Char(','), debut2, 2, 1);
    if (tete.Lignes.empty())
        return std::nullopt;
    const std::optional<TUniteVitesse> unite = UniteEntreParentheses(tete.Lignes.front().Cell(1));
    // Both tests must pass for the text to count as this layout: the first header cell is "#" and
    // the second holds a unit in parentheses.
    if (tete.Lignes.front().Cell(0) != QLatin1String("#") || !unite)
        return std::nullopt;
    // Only now is the whole rest read. From here an unclosed quote is a refusal rather than
    // nothing, since the layout has been recognised.
    const TRecords records = LireRecords(text, QLatin1Char(','), debut2, 2);
    if (records.GuillemetOuvert)
        return Refus(GuillemetNonFerme(records.GuillemetOuvert));

    TSerieChrono serie;
    serie.Source = TSourceChrono::Xero;
    // The title is the first physical line whole, commas included, not its first cell.
    serie.Titre = LignesPhysiques(text).value(0).trimmed();
    serie.Unite = *unite;
    const auto separation = [](const TRecord &r) {
        if (r.Cells.size() == 1 && r.Cells[0].isEmpty())
            return false; // an empty line
        return (r.Cells[0].isEmpty() || r.Cells[0] == QLatin1String("-")) &&
               std::all_of(r.Cells.cbegin() + 1, r.Cells.cend(), [](const QString &c) { return c.isEmpty(); });
    };
    bool tirs = true;
    std::size_t derniereSeparation = 0;
    QString erreur;
    // k starts at 1 to skip the header, which is the first record read from the second line.
    for (std::size_t k = 1; k < records.Lignes.size(); ++k) {
        const TRecord &r = records.Lignes[k];
        // After the first separator row no more shots are read, and each later separator moves
        // derniereSeparation on, so the date is sought after the last one.
        if (separation(r)) {
            tirs = false;
            derniereSeparation = k;
            continue;
        }
        if (!tirs || r.Blank())
            continue;
        const std::optional<int> numero = Entier(r.Cell(0));
        if (!numero)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("« %1 » n'est pas un numéro de tir.").arg(r.Cell(0))));
        // A numbered row with an empty velocity cell is skipped, not refused.
        if (r.Cell(1).isEmpty())
            continue;
        // Column 5 holds the time; an unreadable time gives an invalid QTime, not a refusal.
        if (!AjouterTir(serie, *numero, r.Cell(1), LireHeure(r.Cell(5)), r.Ligne, erreur))
            return Refus(erreur);
    }
    // Zero means that no separator row was seen, and then no date is sought.
    if (derniereSeparation > 0) {
        for (std::size_t k = derniereSeparation + 1; k < records.Lignes.size(); ++k) {
            const TRecord &r = records.Lignes[k];
            if (r.Blank())
                continue;
            // The date holds commas: unquoted, it spreads over the cells after the label.
            QStringList morceaux = r.Cells.mid(1);
            // Empty cells are dropped before the join so that the pieces are separated by a single
            // ", ".
            morceaux.removeAll(QString());
            serie.DateTexte = morceaux.join(QStringLiteral(", "));
            break;
        }
    }
    // When the text parses, Date and Heure take its values and DateTexte is cleared; otherwise the
    // text stays as written.
    if (const std::optional<TDateHeure> date = LireDateChrono(serie.DateTexte)) {
        serie.Date = date->Date;
        serie.Heure = date->Heure;
        serie.DateTexte.clear();
    }
    return AvecSeries({serie});
}

// The LabRadar's report: "sep=;", Key;Value;Unit lines, then the table of shots whose columns
// are found by name (the distance columns are the user's own).
std::optional<TLectureChrono> LireLabRadar(const QString &text)
{
    const QStringList physiques = LignesPhysiques(text);
    int premiere = 0;
    // Leading blank lines are skipped before the first line is judged.
    while (premiere < physiques.size() && physiques[premiere].trimmed().isEmpty())
        ++premiere;
    if (premiere >= physiques.size())
        return std::nullopt;
    const QString tete = physiques[premiere].trimmed();
    QChar separateur = QLatin1Char(';');
    qsizetype debut = 0;
    int ligne = 1;
    // A "sep=" line gives the separator in its fifth character and is not itself a record: reading
    // starts on the line after it, and `ligne` is that line's 1-based number. A bare "sep=" keeps
    // ';'.
    if (tete.startsWith(QLatin1String("sep="), Qt::CaseInsensitive)) {
        if (tete.size() > 4)
            separateur = tete[4];
        debut = DebutLigne(text, premiere + 1);
        ligne = premiere + 2;
    } else if (!FoldName(tete).startsWith(QLatin1String("device id"))) {
        return std::nullopt;
    }
    const TRecords records = LireRecords(text, separateur, debut, ligne);
    if (records.GuillemetOuvert)
        return Refus(GuillemetNonFerme(records.GuillemetOuvert));

    TSerieChrono serie;
    serie.Source = TSourceChrono::LabRadar;
    std::optional<TUniteVitesse> unite;
    QString uniteEcrite;
    int colV0 = -1, colDate = -1, colHeure = -1;
    bool tableau = false;
    bool datePrise = false;
    QString erreur;
    for (const TRecord &r : records.Lignes) {
        if (r.Blank())
            continue;
        // Rows before the "shot id" row are key and value lines, and every row after it is a shot.
        if (!tableau) {
            const QString cle = FoldName(r.Cell(0));
            if (cle == QLatin1String("shot id")) {
                for (int c = 0; c < r.Cells.size(); ++c) {
                    const QString nom = FoldName(r.Cell(c));
                    // Only the first column with each name counts.
                    if (nom == QLatin1String("v0") && colV0 < 0)
                        colV0 = c;
                    else if (nom == QLatin1String("date") && colDate < 0)
                        colDate = c;
                    else if (nom == QLatin1String("time") && colHeure < 0)
                        colHeure = c;
                }
                if (colV0 < 0)
                    return Refus(QStringLiteral("Le rapport LabRadar n'a pas de colonne « V0 »."));
                // The unit must have come from a key line above the table; the message quotes the
                // written unit when one was found but not recognised.
                if (!unite)
                    return Refus(
                        uniteEcrite.isEmpty()
                            ? QStringLiteral(
                                  "Le rapport LabRadar ne donne pas l'unité des vitesses (« Units velocity »).")
                            : QStringLiteral("Le rapport LabRadar donne une unité de vitesse inconnue : « %1 ».")
                                  .arg(uniteEcrite));
                serie.Unite = *unite;
                tableau = true;
            } else if (cle == QLatin1String("device id")) {
                serie.Appareil = r.Cell(1);
            } else if (cle.startsWith(QLatin1String("series no"))) {
                serie.NumeroSerie = r.Cell(1);
            } else if (cle == QLatin1String("units velocity")) {
                // The unit is read from the second cell or, when that is empty, from the third.
                uniteEcrite = r.Cell(1).isEmpty() ? r.Cell(2) : r.Cell(1);
                unite = UniteEcrite(uniteEcrite);
            }
            continue;
        }
        const QString v0 = r.Cell(colV0);
        if (v0.isEmpty())
            continue; // a shot the radar did not track
        const std::optional<int> numero = Entier(r.Cell(0));
        if (!numero)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("« %1 » n'est pas un numéro de tir.").arg(r.Cell(0))));
        // Without a time column the shots get an invalid QTime.
        const QTime heure = colHeure >= 0 ? LireHeure(r.Cell(colHeure)) : QTime();
        if (!AjouterTir(serie, *numero, v0, heure, r.Ligne, erreur))
            return Refus(erreur);
        // The series date and time come from the first accepted shot only.
        if (!datePrise) {
            datePrise = true;
            serie.Heure = heure;
            // MM-DD-YYYY, whatever the user's settings.
            static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})$"));
            const QString ecrite = colDate >= 0 ? r.Cell(colDate) : QString();
            const QRegularExpressionMatch m = mdy.match(ecrite);
            // The captures are handed to QDate as year, month and day from the third, first and
            // second groups. QDate refuses impossible values such as month 13, and then the text
            // is kept in DateTexte.
            const QDate date =
                m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()) : QDate();
            if (date.isValid())
                serie.Date = date;
            else
                serie.DateTexte = ecrite;
        }
    }
    // Key lines without a table are refused here rather than returned as nothing, since the header
    // has been recognised.
    if (!tableau)
        return Refus(QStringLiteral("Le rapport LabRadar n'a pas de tableau des tirs (ligne « Shot ID »)."));
    // The title uses the series number when the report gives one.
    serie.Titre =
        serie.NumeroSerie.isEmpty() ? QStringLiteral("LabRadar") : QStringLiteral("Série %1").arg(serie.NumeroSerie);
    return AvecSeries({serie});
}

bool CommenceParSerie(const QString &ligne)
{
    // Case-insensitive and tolerant of blanks: "Series,3,Shots,5" and " series , 12" match,
    // "Series,Shot,Speed," does not.
    static const QRegularExpression serie(QStringLiteral("^\\s*Series\\s*,\\s*\\d+\\s*(,|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return serie.match(ligne).hasMatch();
}

// The MagnetoSpeed V3's LOG.CSV: blocks "Series,<n>,Shots,<k>", their statistics (ignored), a
// header "Series,Shot,Speed," (no new series), the rows "<series>,<shot>,<speed>,<unit>", and a
// line of dashes.
std::optional<TLectureChrono> LireMagnetoSpeed(const QString &text)
{
    const QStringList physiques = LignesPhysiques(text);
    bool reconnu = false;
    for (const QString &l : physiques) {
        // One line with "Synced on" anywhere makes the whole text a refusal, even when no series
        // line was found before it.
        if (l.contains(QLatin1String("Synced on"), Qt::CaseInsensitive))
            return Refus(QStringLiteral("Ce fichier est l'export de l'application pour téléphone du MagnetoSpeed, qui "
                                        "n'est pas lu : importez le fichier LOG.CSV de la carte de l'appareil."));
        reconnu = reconnu || CommenceParSerie(l);
    }
    if (!reconnu)
        return std::nullopt;
    const TRecords records = LireRecords(text, QLatin1Char(','));
    if (records.GuillemetOuvert)
        return Refus(GuillemetNonFerme(records.GuillemetOuvert));
    std::vector<TSerieChrono> series;
    bool ouverte = false;
    QString erreur;
    for (const TRecord &r : records.Lignes) {
        if (r.Blank())
            continue;
        const QString premiere = FoldName(r.Cell(0));
        // A "series" row with a number opens a new series; without a number it is the rows' header
        // and changes nothing.
        if (premiere == QLatin1String("series")) {
            if (const std::optional<int> n = Entier(r.Cell(1))) {
                TSerieChrono s;
                s.Source = TSourceChrono::MagnetoSpeed;
                s.Titre = QStringLiteral("Série %1").arg(*n);
                series.push_back(s);
                ouverte = true;
            }
            continue; // else the header of the rows
        }
        // A row of dashes closes the open series, and any shot after it, before another series
        // row, is refused.
        if (r.Cell(0).startsWith(QLatin1String("--"))) { // FoldName would trim the dashes
            ouverte = false;
            continue;
        }
        // Rows whose first cell is not a plain number are skipped without effect.
        if (!Entier(r.Cell(0)))
            continue; // Min/Max, Avg/S-D, ES
        if (!ouverte)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("tir hors d'une série.")));
        const std::optional<int> tir = Entier(r.Cell(1));
        if (!tir)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("« %1 » n'est pas un numéro de tir.").arg(r.Cell(1))));
        const std::optional<TUniteVitesse> ecrite = UniteEcrite(r.Cell(3));
        if (!ecrite)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("unité de vitesse inconnue : « %1 ».").arg(r.Cell(3))));
        TSerieChrono &s = series.back();
        // Every shot of a series must carry the unit of its first shot; a change is refused, not
        // converted.
        if (!s.Vitesses.empty() && s.Unite != *ecrite)
            return Refus(ErreurLigne(r.Ligne, QStringLiteral("l'unité change au milieu de la série.")));
        // The unit is set before AjouterTir, which converts by the series' unit.
        s.Unite = *ecrite;
        if (!AjouterTir(s, *tir, r.Cell(2), QTime(), r.Ligne, erreur))
            return Refus(erreur);
    }
    return AvecSeries(std::move(series));
}

// One velocity per line; the first line may be a title, which may give the unit ("Vitesse (fps)").
TLectureChrono LireColonne(const QString &text, TSourceChrono source, TUniteVitesse unite, bool titrePermis)
{
    TSerieChrono serie;
    serie.Source = source;
    serie.Unite = unite;
    const QStringList physiques = LignesPhysiques(text);
    bool premiere = true;
    int numero = 0;
    QString erreur;
    for (int k = 0; k < physiques.size(); ++k) {
        QString cell = physiques[k].trimmed();
        // One trailing ';' or tab is dropped from the line.
        if (cell.endsWith(QLatin1Char(';')) || cell.endsWith(QLatin1Char('\t')))
            cell = cell.left(cell.size() - 1).trimmed();
        // A cell wrapped in quotes is unwrapped and its doubled quotes are undone, so "1,5" in
        // quotes gives 1,5.
        if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
            cell = cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")).trimmed();
        if (cell.isEmpty())
            continue;
        bool ok = false;
        const bool nombre = ReadImportNumber(cell, ok).has_value();
        // Only the first non-empty line may be a title, and only when titrePermis; otherwise a
        // non-number there is refused by AjouterTir like any other line.
        if (!nombre && premiere && titrePermis) {
            premiere = false;
            // The unit comes from parentheses, else from the title's last space-separated word; a
            // title with neither keeps the caller's unit.
            if (const std::optional<TUniteVitesse> u = UniteEntreParentheses(cell))
                serie.Unite = *u;
            else if (const std::optional<TUniteVitesse> u = UniteEcrite(cell.section(QLatin1Char(' '), -1)))
                serie.Unite = *u;
            continue;
        }
        premiere = false;
        // Shots are numbered 1, 2, 3 in reading order, and k + 1 is the 1-based physical line used
        // in error messages.
        if (!AjouterTir(serie, ++numero, cell, QTime(), k + 1, erreur))
            return Refus(erreur);
    }
    // Typed text gets its own message when no velocity was entered.
    return source == TSourceChrono::Saisie ? AvecSeries({serie}, QStringLiteral("Saisissez au moins une vitesse."))
                                           : AvecSeries({serie});
}

// A plain column of numbers: at most one cell on each line but the title's.
bool EstColonne(const QString &text)
{
    const QStringList physiques = LignesPhysiques(text);
    bool premiere = true;
    for (const QString &l : physiques) {
        const QString t = l.trimmed();
        if (t.isEmpty())
            continue;
        // Only the first non-empty line may be a non-number, and such a line is not checked for
        // separators.
        if (premiere) {
            premiere = false;
            bool ok = false;
            if (!ReadImportNumber(t, ok))
                continue;
        }
        QString sans = t;
        if (sans.endsWith(QLatin1Char(';')))
            sans.chop(1);
        // A decimal comma leaves one comma, so "488,3" passes while "1,2,3" or "1;2" do not; one
        // trailing ';' is tolerated.
        if (sans.contains(QLatin1Char(';')) || sans.contains(QLatin1Char('\t')) || sans.count(QLatin1Char(',')) > 1)
            return false;
    }
    return true;
}

} // namespace

QString SourceChronoLibelle(TSourceChrono source)
{
    switch (source) {
    case TSourceChrono::Xero:
        return QStringLiteral("Garmin Xero C1 (application)");
    case TSourceChrono::LabRadar:
        return QStringLiteral("LabRadar");
    case TSourceChrono::MagnetoSpeed:
        return QStringLiteral("MagnetoSpeed V3");
    case TSourceChrono::Colonne:
        return QStringLiteral("Colonne CSV");
    // Saisie falls through to the return after the switch, which also serves any value outside the
    // enumerators.
    case TSourceChrono::Saisie:
        break;
    }
    return QStringLiteral("Saisie");
}

QString UniteVitesseTexte(TUniteVitesse unite)
{
    return unite == TUniteVitesse::PiedsSeconde ? QStringLiteral("fps") : QStringLiteral("m/s");
}

TLectureChrono LireChrono(const QByteArray &bytes, const QString &nomFichier, TUniteVitesse unite)
{
    // The size limit is tested before any decoding work.
    if (bytes.size() > kTailleMaxChrono)
        return Refus(QStringLiteral("Le fichier dépasse 64 Mo : ce n'est pas un export de chronographe."));
    const QString extension = QFileInfo(nomFichier).suffix().toLower();
    // "PK" followed by bytes 3 and 4 is the zip signature that XLSX workbooks begin with; either
    // the signature or the extension refuses the file.
    if (bytes.startsWith("PK\x03\x04") || extension == QLatin1String("xlsx") || extension == QLatin1String("xls"))
        return Refus(QStringLiteral("Les classeurs XLSX ne sont pas lus : exportez la série au format CSV depuis "
                                    "l'application du chronographe."));
    // The FIT file header carries ".FIT" at offset 8; the extension alone also refuses the file.
    if ((bytes.size() >= 12 && bytes.mid(8, 4) == ".FIT") || extension == QLatin1String("fit"))
        return Refus(QStringLiteral("Les fichiers FIT ne sont pas lus : exportez la série au format CSV depuis "
                                    "l'application du chronographe."));
    const QString text = Decoder(bytes);
    // Order matters: the first reader that claims the text decides the result, even when that
    // result is a refusal.
    for (const auto lecteur : {LireXero, LireLabRadar, LireMagnetoSpeed})
        if (std::optional<TLectureChrono> lu = lecteur(text))
            return *lu;
    if (!EstColonne(text))
        return Refus(QStringLiteral("Ce fichier n'est ni un export de chronographe connu (Garmin Xero C1, LabRadar, "
                                    "MagnetoSpeed V3) ni une colonne de vitesses."));
    // Each series is then titled after the file name without its last suffix, so "tirs.csv" gives
    // "tirs" and "a.b.csv" gives "a.b".
    TLectureChrono lu = LireColonne(text, TSourceChrono::Colonne, unite, true);
    for (TSerieChrono &s : lu.Series)
        s.Titre = QFileInfo(nomFichier).completeBaseName();
    return lu;
}

TLectureChrono LireFichierChrono(const QString &chemin, TUniteVitesse unite)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return Refus(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(chemin));
    if (f.size() > kTailleMaxChrono)
        return Refus(QStringLiteral("Le fichier dépasse 64 Mo : ce n'est pas un export de chronographe."));
    // A file that grows while it is read stops one byte past the limit.
    const QByteArray bytes = f.read(kTailleMaxChrono + 1);
    return LireChrono(bytes, chemin, unite);
}

TLectureChrono LireSaisieVitesses(const QString &texte, TUniteVitesse unite)
{
    if (texte.size() > kTailleMaxChrono)
        return Refus(QStringLiteral("Le texte dépasse 64 Mo."));
    // Typed text takes no title line, so every non-empty line must be a velocity.
    return LireColonne(texte, TSourceChrono::Saisie, unite, false);
}

std::optional<TDateHeure> LireDateChrono(const QString &texte)
{
    QString t = FoldName(texte);
    if (t.isEmpty())
        return std::nullopt;
    TDateHeure out;
    // The time first, so that its numbers are not taken for the day: "1:36 pm", "17:08", "13 h 36".
    static const QRegularExpression heure(QStringLiteral(
        "(?<![\\d.])(\\d{1,2})\\s*(?::|h)\\s*(\\d{2})(?:\\s*:\\s*(\\d{2}))?(?:\\s*([ap])\\.?\\s*m\\b\\.?)?"));
    // The lookbehind stops a time from starting inside a longer number or right after a dot, as in
    // a dotted date.
    const QRegularExpressionMatch h = heure.match(t);
    if (h.hasMatch()) {
        QTime lue =
            LireHeure(h.captured(1) + QLatin1Char(':') + h.captured(2) +
                      (h.captured(3).isEmpty() ? QString() : QLatin1Char(':') + h.captured(3)) +
                      (h.captured(4).isEmpty() ? QString() : QLatin1Char(' ') + h.captured(4) + QLatin1Char('m')));
        // A time that matches the pattern but is impossible, such as "25:00", refuses the whole
        // text.
        if (!lue.isValid())
            return std::nullopt;
        out.Heure = lue;
        // The time's characters are cut out so that its numbers cannot be taken for a day or a
        // year below.
        t.remove(h.capturedStart(), h.capturedLength());
    }
    // These patterns match only when a date alone is left after the time is removed:
    // year-month-day with dashes, or day.month.year with dots.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})[\\s,t]*$"));
    static const QRegularExpression points(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})[\\s,]*$"));
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch()) {
        out.Date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return out.Date.isValid() ? std::optional(out) : std::nullopt;
    }
    if (const QRegularExpressionMatch m = points.match(t); m.hasMatch()) {
        // Dotted dates are day first, so the third group becomes the year and the first the day.
        out.Date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return out.Date.isValid() ? std::optional(out) : std::nullopt;
    }
    // Month names in English, German and French, accents taken off by FoldName.
    static const QHash<QString, int> mois = [] {
        QHash<QString, int> m;
        const char *const noms[12] = {
            "january jan januar janner janvier janv",
            "february feb februar fevrier fevr fev",
            "march mar marz maerz mars",
            "april apr avril avr",
            "may mai",
            "june jun juni juin",
            "july jul juli juillet juil",
            "august aug aout",
            "september sep sept septembre",
            "october oct oktober okt octobre",
            "november nov novembre",
            "december dec dezember dez decembre",
        };
        for (int i = 0; i < 12; ++i)
            for (const QString &nom : QString::fromLatin1(noms[i]).split(QLatin1Char(' ')))
                m.insert(nom, i + 1);
        return m;
    }();
    // The text is read as tokens of letters or digits, and the punctuation between them is
    // ignored.
    static const QRegularExpression jeton(QStringLiteral("[a-z]+|\\d+"));
    int m = 0, jour = 0, annee = 0;
    for (auto it = jeton.globalMatch(t); it.hasNext();) {
        const QString j = it.next().captured();
        if (j[0].isDigit()) {
            // A year of four digits, a day of one or two; any other number is not read.
            int &cible = j.size() == 4 ? annee : jour;
            // Three digits, five or more, a second day or a second year make the whole text
            // unreadable.
            if ((j.size() != 4 && j.size() > 2) || cible != 0)
                return std::nullopt;
            cible = j.toInt();
        } else if (const auto found = mois.constFind(j); found != mois.cend()) {
            // A second month name refuses the text, even one naming the same month again.
            if (m != 0)
                return std::nullopt;
            m = *found;
        }
        // Other words ("at", "um", "à", a weekday) say nothing of the date.
    }
    out.Date = QDate(annee, m, jour);
    // All three parts must have been found and form a real date; a missing month, for example,
    // leaves m at 0.
    if (annee == 0 || m == 0 || jour == 0 || !out.Date.isValid())
        return std::nullopt;
    return out;
}

bool MemeSerieChrono(const TSerieChrono &a, const TSerieChrono &b)
{
    // Cheap tests come first: a different source, date or shot count settles the answer without
    // comparing velocities.
    if (a.Source != b.Source || a.Date != b.Date || a.Vitesses.size() != b.Vitesses.size())
        return false;
    // Series from LireLabRadar must also agree on device and series number, with blanks around
    // them ignored.
    if (a.Source == TSourceChrono::LabRadar &&
        (a.Appareil.trimmed() != b.Appareil.trimmed() || a.NumeroSerie.trimmed() != b.NumeroSerie.trimmed()))
        return false;
    // Stored velocities went through a conversion and a REAL column: equal within a micrometre per second.
    for (std::size_t i = 0; i < a.Vitesses.size(); ++i)
        if (!(std::fabs(a.Vitesses[i] - b.Vitesses[i]) <= 1e-6))
            return false;
    return true;
}
