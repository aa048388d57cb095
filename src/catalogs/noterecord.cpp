/*
 * Holds the insert and update statements and the column-to-member bindings of a notebook note, the
 * check that it has a title, and the split of its text into the lines shown and exported.
 */
#include "catalogs/noterecord.h"

#include "data/datamodule.h"

const char *const TNoteValues::kInsertSQL =
    "INSERT INTO T_NOTES (F_name, F_note, F_epingle, F_date, F_categorie, F_image) VALUES (:name, :note, :epingle, "
    ":date, :categorie, :image)";
const char *const TNoteValues::kUpdateSQL =
    "UPDATE T_NOTES SET F_name = :name, F_note = :note, F_epingle =:epingle, F_date = :date, F_categorie = "
    ":categorie, F_image = :image WHERE F_idx = :idx";

const std::vector<TRecordColumn<TNoteValues>> &TNoteValues::Columns()
{
    using V = TNoteValues;
    // Built once, on first call; each entry pairs a T_NOTES column with the member that holds it.
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_name", &V::Name}, {"F_note", &V::Note},           {"F_epingle", &V::Epingle},
        {"F_date", &V::Date}, {"F_categorie", &V::Categorie}, {"F_image", &V::Image},
    };
    return columns;
}

bool TNoteValues::HasRequiredFields() const
{
    // A title made only of spaces fails the check.
    return !TrimText(Name).isEmpty();
}

QStringList TNoteValues::NoteTextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = NoteLines(text);
    // A final line break leaves a last empty line, which is dropped; a text that gives a single
    // line keeps it even when that line is empty.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
