#pragma once

#include "catalogs/catalogrecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One note of the notebook (T_NOTES) as its window and edit dialog see it.
class TNoteValues : public TCatalogueRecordOf<TNoteValues>
{
public:
    QString Name, Note, Categorie, Image;
    QDate Date;
    qint32 Epingle = 0; // pinned: 1, else 0

    // The title is required.
    bool HasRequiredFields() const;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TNoteValues>> &Columns();
    // A note shows and exports its text alone.
    QStringList DetailLines() const override { return NoteTextLines(Note); }
    QStringList TextLines() const override { return NoteTextLines(Note); }
    QString ExportName() const override { return Name; }

    // The lines of a note's text as a text file holds them: no line for an empty text, and a
    // final line break ends the last line instead of starting an empty one.
    static QStringList NoteTextLines(const QString &text);
};
