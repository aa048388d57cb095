#pragma once

#include "catalogs/formcatalogue.h"

// The optics catalogue: the list of sights and red dots.
class TFormOptic : public TFormCatalogue
{
    Q_OBJECT
public:
    explicit TFormOptic(QWidget *parent = nullptr);

protected:
    void PrepareListQuery(TSqlQuery &q) const override;
    TListRow ListRow(const TSqlQuery &q) const override;
    std::unique_ptr<TIdCatalogue> NewRowObject(qint32 key, const QString &label, const QString &image) const override;
    std::unique_ptr<ICatalogueRecord> RecordFromQuery(const TSqlQuery *q) const override;
    std::unique_ptr<TFormAddCatalogue> NewDialog() override;
};
