#pragma once

#include "catalogs/formaddmunitions.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

// The ammunition catalogue, its list filtered by calibre: ComboBoxCalibre holds "TOUTES", then
// the calibre table's names, once the first list is shown.
class TFormMunitions : public TFormCatalogueOf<TIdMUNITIONS, TMunitionValues, TFormAddMunitions>
{
    Q_OBJECT
public:
    explicit TFormMunitions(QWidget *parent = nullptr);

    void ComboBoxCalibreChange() { FilterChange(); }
    QComboBox *ComboBoxCalibre = nullptr;

protected:
    void AfterFirstFill() override;
};
