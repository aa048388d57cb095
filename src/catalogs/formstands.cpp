/*
 * Sets up the shooting ranges catalogue purely through StandTexts. The texts cover a one-column
 * list of range names ordered by name, captions, hints, actions, messages and the PDF export
 * through ExportStandPdf. The TFormCatalogueOf base receives them unchanged in the constructor,
 * which adds nothing of its own.
 */
#include "catalogs/formstands.h"

#include "reports/sheetexports.h"

namespace {

TCatalogueTexts StandTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormStands";
    t.ClientSize = QSize(826, 563);
    t.Caption = QStringLiteral("Liste des stands et lieux de tir");
    t.ToolBarCaption = QStringLiteral("Stands et lieux de tir sportif");
    t.Category = QStringLiteral("Stand");
    t.Table = QStringLiteral("T_STANDS");
    // Selects the name and F_image with the key, ordered alphabetically by name.
    t.ListSQL = QStringLiteral("SELECT F_idx, F_name, F_image FROM T_STANDS ORDER BY F_name");
    // The single label column is the range's name, with no second column.
    t.LabelColumns = {QStringLiteral("F_name")};
    t.GridName = "GridStands";
    t.TitleName = "PanelTitleStands";
    t.MemoName = "MemoStands";
    t.PopupName = "PopupMenuStands";
    t.TitleEmpty = QStringLiteral("Stand de tir");
    // A title prefix is set here and in none of the other catalogues in this group.
    t.TitlePrefix = QStringLiteral("Détails : ");
    t.Columns = {{QStringLiteral("Nom du stand ou lieu de tir"), 290}};
    t.ButtonHints = {QStringLiteral("Ajouter un stand de tir"), QStringLiteral("Modifier un stand de tir"),
                     QStringLiteral("Supprimer un stand de tir"),
                     QStringLiteral("Enregistrer le stand sélectionné dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer le stand sélectionné dans un fichier PDF")};
    // Each action lists its name, caption, hint and popup menu item, in that order.
    t.Actions = {{
        {"ActionAddStand", QStringLiteral("Ajouter un stand de tir"),
         QStringLiteral("Ajouter un stand ou un lieu de tir"), "PopupMenuAddStand"},
        {"ActionEditStand", QStringLiteral("Modifier un stand de tir"),
         QStringLiteral("Modifier un stand ou un lieu de tir"), "PopupMenuEditStand"},
        {"ActionDellStand", QStringLiteral("Supprimer un stand de tir"),
         QStringLiteral("Supprimer un stand ou un lieu de tir"), "PopupMenuDellStand"},
        {"ActionSaveText", QStringLiteral("Enregistrer le stand dans un fichier TEXTE"),
         QStringLiteral("Enregistrer le stand dans un fichier TEXTE"), "PopupMenuSaveText"},
        {"ActionSavePDF", QStringLiteral("Enregistrer le stand dans un fichier PDF"),
         QStringLiteral("Enregistrer le stand dans un fichier PDF"), "PopupMenuSavePDF"},
        {"ActionShowPhotoStand", QStringLiteral("Afficher la photo du stand"),
         QStringLiteral("Afficher la photo du stand"), "PopupMenuShowPhotoStand"},
    }};
    t.Dialog = TFormAddStands::Texts();
    t.InsertError = QStringLiteral("Erreur insertion du stand de tir : ");
    t.UpdateError = QStringLiteral("Erreur de modification du stand de tir : ");
    t.DeleteError = QStringLiteral("Erreur de suppression du stand de tir : ");
    t.NothingSelected = QStringLiteral("Aucun stand de tir sélectionné");
    // The question ends with a colon and a space, so the range's name can be appended.
    t.DeleteQuestion = QStringLiteral("La suppression d'un stand de tir entraine la suppression de toutes les "
                                      "références associées à ce lieu dans les séances réalisées avec celui-ci !\r\n"
                                      "Etes-vous sûr(e) de vouloir supprimer ce  stand de tir : ");
    t.NotFound = QStringLiteral("Aucun stand de tir sélectionné");
    t.TextDialogTitle = QStringLiteral("Enregistrer les infos du stand de tir sous...");
    t.NoPhoto = QStringLiteral("Aucune photo associée à ce stand de tir !");
    t.PhotoTitle = QStringLiteral("Photo associée à ce stand de tir");
    // PDF export of one range goes through ExportStandPdf.
    t.PdfExport = ExportStandPdf;
    return t;
}

} // namespace

// Everything comes from StandTexts through the base constructor.
TFormStands::TFormStands(QWidget *parent) : TFormCatalogueOf(StandTexts(), parent)
{
}
