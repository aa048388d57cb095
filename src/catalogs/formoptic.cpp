/*
 * Sets up the optics catalogue purely through OpticTexts. The texts cover the table, the list
 * query ordered by brand and model, the grid columns, the button hints, the actions, the messages
 * and the PDF export function. The TFormCatalogueOf base receives them unchanged. There is no
 * filter combo and no override, and the constructor adds nothing beyond the base.
 */
#include "catalogs/formoptic.h"

#include "reports/sheetexports.h"

namespace {

TCatalogueTexts OpticTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormOptic";
    t.ClientSize = QSize(900, 576);
    t.Caption = QStringLiteral("Liste des optiques de visée");
    t.ToolBarCaption = QStringLiteral("Optiques de visées");
    t.Category = QStringLiteral("Optiques");
    t.Table = QStringLiteral("T_OPTIQUES");
    // Selects the brand, the model and the type of adjustment, ordered by brand then model.
    // F_image is included with the displayed columns.
    t.ListSQL = QStringLiteral(
        "SELECT F_idx, F_marque, F_modele, F_typereglage, F_image FROM T_OPTIQUES ORDER BY F_marque, F_modele");
    // The label is built from brand and model; F_typereglage fills the second column, titled
    // "Réglage".
    t.LabelColumns = {QStringLiteral("F_marque"), QStringLiteral("F_modele")};
    t.SecondColumn = QStringLiteral("F_typereglage");
    t.GridName = "GridOptiques";
    t.TitleName = "PanelTitleOptiques";
    t.MemoName = "MemoOptiques";
    t.PopupName = "PopupMenuOptic";
    t.TitleEmpty = QStringLiteral("Caractéristiques");
    // The first column is 270 wide and the second, for the adjustment, 80 wide.
    t.Columns = {{QStringLiteral("Fabriquant - Référence"), 270}, {QStringLiteral("Réglage"), 80}};
    t.ButtonHints = {QStringLiteral("Ajouter une optique"), QStringLiteral("Modifier une optique"),
                     QStringLiteral("Supprimer une optique"),
                     QStringLiteral("Enregistrer l'optique sélectionnée dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer l'optique sélectionnée dans un fichier PDF")};
    // Each action lists its name, caption, hint and popup menu item, in that order.
    t.Actions = {{
        {"ActionAddOptic", QStringLiteral("Ajouter une optique"), QStringLiteral("Ajouter une optique de visée"),
         "PopupMenuAddOptic"},
        {"ActionEditOptic", QStringLiteral("Modifier une optique"), QStringLiteral("Modifier une optique de visée"),
         "PopupMenuEditOptic"},
        {"ActionDellOptic", QStringLiteral("Supprimer une optique"), QStringLiteral("Supprimer une optique de visée"),
         "PopupMenuDellOptic"},
        {"ActionSaveText", QStringLiteral("Enregistrer l'optique dans un fichier TEXTE"),
         QStringLiteral("Enregistrer l'optique dans un fichier TEXTE"), "PopupMenuSavetext"},
        {"ActionSavePDF", QStringLiteral("Enregistrer l'optique dans un fichier PDF"),
         QStringLiteral("Enregistrer l'optique sélectionné dans un fichier PDF"), "MenuPopupPDF"},
        {"ActionShowPhotoOptique", QStringLiteral("Afficher la photo de l'optique"),
         QStringLiteral("Afficher la photo de l'optique"), "MenuPopupShowPhotoOptique"},
    }};
    t.Dialog = TFormAddOptic::Texts();
    t.InsertError = QStringLiteral("Erreur insertion de l'optique : ");
    t.UpdateError = QStringLiteral("Erreur modification de l'optique : ");
    t.DeleteError = QStringLiteral("Erreur de suppression de l'OPTIQUE : ");
    t.NothingSelected = QStringLiteral("Aucune optique sélectionnée");
    // The question ends with a colon and a space, so the optic's name can be appended.
    t.DeleteQuestion = QStringLiteral("La suppression d'une optique entraine la suppression de toutes les références "
                                      "associées à cette optique dans les séances réalisées avec celle-ci !\r\nEtes "
                                      "vous-sûr(e) de vouloir supprimer cette optique : ");
    t.NotFound = QStringLiteral("Aucune optique trouvée");
    t.TextDialogTitle = QStringLiteral("Enregistrer les infos de l'optique sous...");
    t.NoPhoto = QStringLiteral("Aucune photo associée à cette optique !");
    t.PhotoTitle = QStringLiteral("Photo associée à cette optique");
    // PDF export of one optic goes through ExportOptiquePdf.
    t.PdfExport = ExportOptiquePdf;
    return t;
}

} // namespace

// Everything comes from OpticTexts through the base constructor.
TFormOptic::TFormOptic(QWidget *parent) : TFormCatalogueOf(OpticTexts(), parent)
{
}
