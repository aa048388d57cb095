/*
 * Sets up the events catalogue, whose list is narrowed by category instead of searched.
 * EpreuveTexts gives the base two queries: the full list, and one restricted by the :categorie
 * parameter. It also turns search off and asks for a filter hint. The constructor adds the
 * category combo box through AddFilter, then fills it in FormCreate, which runs inside Guard.
 * ComboBoxCategorieChange forwards combo changes to the base's FilterChange.
 */
#include "catalogs/formepreuves.h"

#include "reports/sheetexports.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QSignalBlocker>

namespace {

TCatalogueTexts EpreuveTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormEpreuves";
    t.ClientSize = QSize(826, 562);
    t.Caption = QStringLiteral("Liste des épreuves de tir sportif");
    t.ToolBarCaption = QStringLiteral("Epreuves de tir");
    t.Category = QStringLiteral("Epreuves");
    t.Table = QStringLiteral("T_EPREUVES");
    // The full list and the filtered one select the same columns in the same order. The base can
    // therefore read rows from either query the same way.
    t.ListSQL = QStringLiteral("SELECT F_idx, F_epreuve, F_categorie, F_image FROM T_EPREUVES ORDER BY F_epreuve");
    // The category match is an exact equality on F_categorie. The value is bound through
    // FilterParam.
    t.FilteredListSQL =
        QStringLiteral("SELECT F_idx, F_epreuve, F_categorie, F_image FROM T_EPREUVES WHERE F_categorie "
                       "=:categorie ORDER BY F_epreuve");
    t.FilterParam = QStringLiteral(":categorie");
    t.LabelColumns = {QStringLiteral("F_epreuve")};
    t.GridName = "GridEpreuves";
    t.TitleName = "PanelTitleEpreuves";
    t.MemoName = "MemoEpreuves";
    t.PopupName = "PopupMenuEpreuve";
    t.TitleEmpty = QStringLiteral("Epreuve de tir sportif");
    t.Columns = {{QStringLiteral("Nom de l'épreuve de tir sportif"), 312}};
    // Search is off; the category combo box takes its place in narrowing the list.
    t.Search = false;
    t.FilterHint = true;
    t.ButtonHints = {QStringLiteral("Ajouter une épreuve"), QStringLiteral("Modifier une épreuve"),
                     QStringLiteral("Supprimer une épreuve"),
                     QStringLiteral("Enregistrer l'épreuve sélectionnée dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer l'épreuve sélectionnée dans un fichier PDF")};
    // Here each action's hint is longer than its caption, unlike the catalogues that reuse one
    // string for both.
    t.Actions = {{
        {"ActionAddEpreuve", QStringLiteral("Ajouter une épreuve"),
         QStringLiteral("Ajouter une épreuve de tir sportif"), "PopupMenuAddEpreuve"},
        {"ActionEditEpreuve", QStringLiteral("Modifier une épreuve"),
         QStringLiteral("Modifier une épreuve de tir sportif"), "PopupMenuEditEpreuve"},
        {"ActionDellEpreuve", QStringLiteral("Supprimer une épreuve"),
         QStringLiteral("Supprimer une épreuve de tir sportif"), "PopupMenuDellEpreuve"},
        {"ActionSaveText", QStringLiteral("Enregistrer dans un fichier TEXTE"),
         QStringLiteral("Enregistrer l'élément dans un fichier TEXTE"), "PopupMenuSaveText"},
        {"ActionSavePDF", QStringLiteral("Enregistrer dans un fichier PDF"),
         QStringLiteral("Enregistrer l'élément sélectionné dans un fichier PDF"), "PopupMenuSavePDF"},
        {"ActionShowPhotoEpreuve", QStringLiteral("Afficher la photo de l'épreuve"),
         QStringLiteral("Afficher la photo de l'épreuve"), "PopupMenuShowPhotoEpreuve"},
    }};
    t.Dialog = TFormAddEpreuve::Texts();
    t.InsertError = QStringLiteral("Erreur insertion de l'épreuve : ");
    t.UpdateError = QStringLiteral("Erreur modification de l'épreuve : ");
    t.DeleteError = QStringLiteral("Erreur de suppression de l'épreuve : ");
    t.NothingSelected = QStringLiteral("Aucune épreuve sélectionnée");
    // The question ends with a colon and a space, so the event's name can be appended.
    t.DeleteQuestion = QStringLiteral("La suppression d'une épreuve entraine la suppression de toutes les références "
                                      "associées à cette épreuve dans les séances réalisées avec celle-ci !\r\nEtes-"
                                      "vous sûr(e) de vouloir supprimer cette épreuve : ");
    // A vanished event is still exported, with empty texts.
    t.NotFound = QString();
    t.TextDialogTitle = QStringLiteral("Enregistrer les infos de l'épreuve de tir sous...");
    t.TextOpenFailure = QStringLiteral("Impossible d'enregistrer le fichier !");
    t.NoPhoto = QStringLiteral("Aucune photo associée à cette épreuve !");
    t.PhotoTitle = QStringLiteral("Photo associée à cette épreuve");
    // PDF export of one event goes through ExportEpreuvePdf from the sheet exports.
    t.PdfExport = ExportEpreuvePdf;
    return t;
}

} // namespace

TFormEpreuves::TFormEpreuves(QWidget *parent) : TFormCatalogueOf(EpreuveTexts(), parent)
{
    // AddFilter creates the label and combo box pair and returns the combo, which is kept for
    // FormCreate and the change handler.
    ComboBoxCategorie = AddFilter("LabelCategorie", QStringLiteral("Catégories"), "ComboBoxCategorie");
    // The combo is filled right away, inside Guard, rather than after the first list fill.
    Guard([this] { FormCreate(); });
}

void TFormEpreuves::FormCreate()
{
    // The combo's signals are silenced while it is cleared and refilled. Whatever is connected to
    // them does not fire for each intermediate state.
    const QSignalBlocker blocker(ComboBoxCategorie);
    ComboBoxCategorie->clear();
    // The choices are the category names read from the T_CATEPREUVES table.
    FillFilterList(ComboBoxCategorie, CategoryNames(QStringLiteral("T_CATEPREUVES")));
}
