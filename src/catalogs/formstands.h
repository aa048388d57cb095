#pragma once

#include "catalogs/formaddstands.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

// The ranges catalogue. Saving a range marked favourite takes the mark from every other range,
// in the same transaction (TStandValues::PreStatements).
class TFormStands : public TFormCatalogueOf<TIdSTANDS, TStandValues, TFormAddStands>
{
    Q_OBJECT
public:
    explicit TFormStands(QWidget *parent = nullptr);
};
