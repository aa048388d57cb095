/*
 * Builds the text views of a document record and its SQL bindings. FieldLines makes the labelled
 * field lines against a given day, so the due state depends on the date passed in. DetailLines and
 * TextLines both call it with Clock::Today() and differ only in the rule drawn above the notes.
 * DocumentListLines uses one caller-given day for every block and folds each document's notes into
 * a single line. Columns binds each column name to a member pointer, in the same order as the
 * fields of kInsertSQL.
 */
#include "catalogs/documentrecord.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/textutil.h"
#include "data/papers.h"

#include <QLocale>

namespace {
// Label width passed to every AddTextLine call in this file.
constexpr int kWidth = 22;
// Rule length above the notes in the detail pane; the file exports use kFileDashes, which also
// separates the blocks of the list export.
constexpr int kPaneDashes = 52;
constexpr int kFileDashes = 60;
// A document is said to be due this many days before its expiry in the details and exports.
constexpr int kDueDays = 60;

// The Document, Concerne and expiry lines are always present, and the expiry line reads "aucune"
// when no date is set. The number, start and État lines appear only when they have something to
// show.
QStringList FieldLines(const TDocumentValues &d, const QDate &today)
{
    QStringList lines;
    AddTextLine(lines, QStringLiteral("Document"), d.Libelle, kWidth);
    AddTextLine(lines, QStringLiteral("Concerne"), d.Holder(), kWidth);
    // What was not given is left out, not printed as a label alone.
    if (!TrimText(d.Numero).isEmpty())
        AddTextLine(lines, QStringLiteral("Numéro"), d.Numero, kWidth);
    if (d.DateDebut.isValid())
        AddTextLine(lines, QStringLiteral("Date de début"), DateToStr(d.DateDebut), kWidth);
    AddTextLine(lines, QStringLiteral("Date d'expiration"),
                d.DateExpiration.isValid() ? DateToStr(d.DateExpiration) : QStringLiteral("aucune"), kWidth);
    // An empty result from EcheanceText means no État line is added.
    const QString due = EcheanceText(d.DateExpiration, today, kDueDays);
    if (!due.isEmpty())
        AddTextLine(lines, QStringLiteral("État"), due, kWidth);
    return lines;
}

// The heading is added whatever the notes hold, so a record with empty notes still ends with a
// blank line, the rule, "Notes" and another blank line.
QStringList NotesBlock(const QString &notes, int dashes)
{
    QStringList lines;
    lines << QString() << QString(dashes, QLatin1Char('-')) << QStringLiteral("Notes") << QString();
    lines << NoteLines(notes);
    return lines;
}
} // namespace

const char *const TDocumentValues::kInsertSQL =
    "INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_numero, F_datedebut, F_dateexpiration, F_notes, F_image) "
    "VALUES (:idarme, :libelle, :numero, :datedebut, :dateexpiration, :notes, :image)";
const char *const TDocumentValues::kUpdateSQL =
    "UPDATE X_DOCUMENTS SET F_idarme = :idarme, F_libelle = :libelle, F_numero = :numero, F_datedebut = :datedebut, "
    "F_dateexpiration = :dateexpiration, F_notes = :notes, F_image = :image WHERE F_idx = :idx";

// The vector is a function-local static, built on the first call and returned by reference. Arme
// has no column, so it is never written to the table.
const std::vector<TRecordColumn<TDocumentValues>> &TDocumentValues::Columns()
{
    using V = TDocumentValues;
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_idarme", &V::IdArme},
        {"F_libelle", &V::Libelle},
        {"F_numero", &V::Numero},
        {"F_datedebut", &V::DateDebut},
        {"F_dateexpiration", &V::DateExpiration},
        {"F_notes", &V::Notes},
        {"F_image", &V::Image},
    };
    return columns;
}

// Only the trimmed label counts, so a label of blanks alone fails.
bool TDocumentValues::HasRequiredFields() const
{
    return !TrimText(Libelle).isEmpty();
}

// Zero or a negative key gives "Tireur". A positive key with an empty Arme, for example key 7 with
// no weapon name read, gives "Arme supprimée".
QString TDocumentValues::Holder() const
{
    if (IdArme <= 0)
        return QStringLiteral("Tireur");
    return Arme.isEmpty() ? QStringLiteral("Arme supprimée") : Arme;
}

// For example, "Assurance" with a weapon gives "Assurance - " followed by the weapon's name. The
// shooter's own paper, or a weapon whose name is empty, gives the label alone, unlike Holder.
QString TDocumentValues::ExportName() const
{
    return IdArme > 0 && !Arme.isEmpty() ? Libelle + QStringLiteral(" - ") + Arme : Libelle;
}

QStringList TDocumentValues::DetailLines() const
{
    return FieldLines(*this, Clock::Today()) + NotesBlock(Notes, kPaneDashes);
}

QStringList TDocumentValues::TextLines() const
{
    return FieldLines(*this, Clock::Today()) + NotesBlock(Notes, kFileDashes);
}

// The output is a dated heading and a blank line, then one block per document, each opened by a
// rule. Notes are trimmed, split by NoteLines and joined with " / " onto one labelled line, and
// left out when blank.
QStringList DocumentListLines(const std::vector<TDocumentValues> &documents, const QDate &today)
{
    QStringList lines;
    lines << QStringLiteral("Documents au ") + DateToStr(today) << QString();
    for (const TDocumentValues &d : documents) {
        lines << QString(kFileDashes, QLatin1Char('-'));
        lines << FieldLines(d, today);
        if (!TrimText(d.Notes).isEmpty())
            AddTextLine(lines, QStringLiteral("Notes"), NoteLines(TrimText(d.Notes)).join(QStringLiteral(" / ")),
                        kWidth);
    }
    return lines;
}
