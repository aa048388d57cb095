#pragma once

#include "catalogs/formaddepreuve.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

// The events catalogue: its list is filtered by category (ComboBoxCategorie, filled from the
// open logbook when the window is created) instead of searched.
class TFormEpreuves : public TFormCatalogueOf<TIdEPREUVES, TEpreuveValues, TFormAddEpreuve>
{
    Q_OBJECT
public:
    explicit TFormEpreuves(QWidget *parent = nullptr);

    void FormCreate();
    void ComboBoxCategorieChange() { FilterChange(); }
    QComboBox *ComboBoxCategorie = nullptr;
};
