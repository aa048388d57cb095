/*
 * Sets up the ammunition catalogue, whose list can be narrowed to one calibre. MunitionTexts gives
 * the base a full list ordered by maker, calibre and reference, and a filtered list bound through
 * :tricalibre. The constructor only creates the calibre combo box with AddFilter. AfterFirstFill
 * fills it once the first list has been shown: an all-entries item first, then the calibre names.
 * ComboBoxCalibreChange forwards changes to the base's FilterChange.
 */
#include "catalogs/formmunitions.h"

#include "reports/sheetexports.h"
#include "solver/ucalibres.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

TCatalogueTexts MunitionTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormMunitions";
    t.ClientSize = QSize(900, 600);
    t.Caption = QStringLiteral("Liste des munitions");
    t.ToolBarCaption = QStringLiteral("Munitions");
    t.Category = QStringLiteral("Munitions");
    t.Table = QStringLiteral("T_MUNITIONS");
    // Sorting by maker, then calibre, then reference keeps each maker's cartridges grouped by
    // calibre.
    t.ListSQL = QStringLiteral(
        "SELECT F_idx, F_fabriquant, F_reference, F_calibre, F_image FROM T_MUNITIONS ORDER BY F_fabriquant, "
        "F_calibre, F_reference");
    // The filter is an exact equality on F_calibre. The bound text must match the stored calibre
    // string.
    t.FilteredListSQL =
        QStringLiteral("SELECT F_idx, F_fabriquant, F_reference, F_calibre, F_image FROM T_MUNITIONS WHERE "
                       "F_calibre =:tricalibre ORDER BY F_fabriquant, F_calibre, F_reference");
    t.FilterParam = QStringLiteral(":tricalibre");
    // The label is built from maker and reference; the calibre fills the second column.
    t.LabelColumns = {QStringLiteral("F_fabriquant"), QStringLiteral("F_reference")};
    t.SecondColumn = QStringLiteral("F_calibre");
    t.GridName = "GridMunitions";
    t.TitleName = "PanelTitleMunitions";
    t.MemoName = "MemoMunitions";
    t.PopupName = "PopupMenuMunitions";
    t.TitleEmpty = QStringLiteral("Munition");
    t.Columns = {{QStringLiteral("Fabriquant - Référence"), 265}, {QStringLiteral("Calibre"), 135}};
    t.VerticalLines = true;
    t.ButtonHints = {QStringLiteral("Ajouter une munition"), QStringLiteral("Modifier une munition"),
                     QStringLiteral("Supprimer une munition"),
                     QStringLiteral("Enregistrer la munition sélectionnée dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer la munition sélectionnée dans un fichier PDF")};
    // Builds an action whose caption also serves as its hint.
    const auto action = [](const char *name, const QString &caption, const char *item) {
        return TCatalogueTexts::TAction{name, caption, caption, item};
    };
    t.Actions = {
        action("ActionAddMunition", QStringLiteral("Ajouter une munition"), "PopupMenuAddMunition"),
        action("ActionEditMunition", QStringLiteral("Modifier une munition"), "PopupMenuEditMunition"),
        action("ActionDellMunition", QStringLiteral("Supprimer une munition"), "PopupMenuDellMunition"),
        action("ActionSaveText", QStringLiteral("Enregistrer la munition dans un fichier TEXTE"), "popupMenuSaveTexte"),
        action("ActionSavePDF", QStringLiteral("Enregistrer la munition dans un fichier PDF"), "MenuPopupPDF"),
        action("ActionShowPhotoMunition", QStringLiteral("Afficher la photo de la munition"),
               "MenuPopupShowPhotoMunition"),
    };
    t.Dialog = TFormAddMunitions::Texts();
    t.InsertError = QStringLiteral("Erreur insertion de la munition : ");
    t.UpdateError = QStringLiteral("Erreur modification de la munition : ");
    t.DeleteError = QStringLiteral("Erreur de suppression de la munition : ");
    t.NothingSelected = QStringLiteral("Aucune munition sélectionnée");
    // The question ends with a colon and a space, so the ammunition's name can be appended.
    t.DeleteQuestion = QStringLiteral("La suppression d'une munition entraine la suppression de toutes les références "
                                      "associées à cette munition dans les séances réalisées avec celle-ci !\r\nEtes-"
                                      "vous sûr(e) de vouloir supprimer cette munition : ");
    t.NotFound = QStringLiteral("Aucune munition trouvée");
    t.TextDialogTitle = QStringLiteral("Enregistrer les infos de la munition sous...");
    t.NoPhoto = QStringLiteral("Aucune photo associée à cette munition !");
    t.PhotoTitle = QStringLiteral("Photo associée à cette munition");
    // PDF export of one ammunition goes through ExportMunitionPdf.
    t.PdfExport = ExportMunitionPdf;
    return t;
}

} // namespace

TFormMunitions::TFormMunitions(QWidget *parent) : TFormCatalogueOf(MunitionTexts(), parent)
{
    // The combo is created empty here and filled only in AfterFirstFill.
    ComboBoxCalibre = AddFilter("LabelFiltre", QStringLiteral("Filtrer"), "ComboBoxCalibre");
}

void TFormMunitions::AfterFirstFill()
{
    // Signals are blocked during the refill, so clearing, adding items and selecting index 0 do
    // not trigger the change handler.
    const QSignalBlocker blocker(ComboBoxCalibre);
    ComboBoxCalibre->clear();
    // The all-entries item sits at index 0, ahead of the calibre names returned by CalibreNames.
    ComboBoxCalibre->addItem(kAllEntries);
    ComboBoxCalibre->addItems(CalibreNames());
    // Selecting index 0 leaves the combo on the all-entries item.
    ComboBoxCalibre->setCurrentIndex(0);
}
