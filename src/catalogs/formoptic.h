#pragma once

#include "catalogs/formaddoptic.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

// The optics catalogue: the list of sights and red dots.
class TFormOptic : public TFormCatalogueOf<TIdOPTICS, TOptiqueValues, TFormAddOptic>
{
    Q_OBJECT
public:
    explicit TFormOptic(QWidget *parent = nullptr);
};
