#pragma once

#include "catalogs/documentrecord.h"
#include "catalogs/formadddocument.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

#include <QHash>

class TIdDOCUMENTS : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};

// The documents with an expiry, the shooter's own and the weapons': list with each one's expiry
// ("expiré" once past), details, add, modify, delete, search, text and PDF export, the scan.
// The logbook must have the papers' tables (see PapersTablesPresent).
class TFormDocuments : public TFormCatalogueOf<TIdDOCUMENTS, TDocumentValues, TFormAddDocument>
{
    Q_OBJECT
public:
    // Reads the weapons' names from the open logbook.
    explicit TFormDocuments(QWidget *parent = nullptr);

    // The whole list in one text file.
    void ActionSaveListExecute();
    QPushButton *ButtonSaveList = nullptr;

    // The document by key, with its weapon's name; nullopt when it no longer exists.
    static std::optional<TDocumentValues> ReadDocument(qint32 key);

protected:
    std::vector<QString> RowCells(const TSqlQuery &q, const QString &label, const QString &image) const override;
    std::unique_ptr<ICatalogueRecord> RecordFromQuery(const TSqlQuery *q) const override;
    void AfterFirstFill() override;

private:
    QHash<qint32, QString> m_weapons;
};
