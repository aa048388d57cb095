#pragma once

#include "catalogs/catalogrecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One document with an expiry (X_DOCUMENTS) as the documents window, its edit dialog and its
// exports see it: the shooter's own paper (IdArme 0) or one of a weapon's.
class TDocumentValues : public TCatalogueRecordOf<TDocumentValues>
{
public:
    qint32 IdArme = 0;
    QString Libelle, Numero, Notes, Image;
    QDate DateDebut, DateExpiration; // invalid: not given
    // The weapon's name (make - model), read by the window, not stored.
    QString Arme;

    // The label is required.
    bool HasRequiredFields() const;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TDocumentValues>> &Columns();
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override;

    // "Tireur" for the shooter's own paper, else the weapon's name.
    QString Holder() const;
};

// The lines of the list export: one block per document, in the list's order.
QStringList DocumentListLines(const std::vector<TDocumentValues> &documents, const QDate &today);
