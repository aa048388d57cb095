#pragma once

#include "catalogs/formaddblocnotes.h"
#include "catalogs/formcatalogue.h"
#include "data/rowids.h"

#include <memory>

class QLabel;

// The notebook: notes filtered by category, pinned ones first, with their date and pin mark;
// the text pane shows the note's text itself and the bottom band its category.
class TFormBlocNotes : public TFormCatalogueOf<TIdNOTES, TNoteValues, TFormAddBlocNotes>
{
    Q_OBJECT
public:
    explicit TFormBlocNotes(QWidget *parent = nullptr);

    void FormCreate();

    // The pattern's handlers under the notebook's names.
    void GridNotesClick() { GridClick(); }
    void ComboBoxCategorieChange() { FilterChange(); }
    void ActionAddNoteExecute() { ActionAddExecute(); }
    void ActionEditNoteExecute() { ActionEditExecute(); }
    void ActionDellNoteExecute() { ActionDellExecute(); }
    void ActionSaveTEXTExecute() { ActionSaveTextExecute(); }
    void ActionShowPhotoNoteExecute() { ActionShowPhotoExecute(); }
    void PopupMenuGridNotePopup() { PopupMenuPopup(); }

    void GridClick() override;
    void ActionSaveTextExecute() override;
    void ActionSavePDFExecute() override;

    QComboBox *ComboBoxCategorie = nullptr;
    QLabel *LabelCategorieTitle = nullptr; // "Catégorie :"
    QLabel *LabelCategorie = nullptr;

protected:
    std::vector<QString> RowCells(const TSqlQuery &q, const QString &label, const QString &image) const override;
    void ClearList() override;
    void ShowDetails(const ICatalogueRecord &record) override;
    std::unique_ptr<TFormAddCatalogue> NewDialog() override;
};
