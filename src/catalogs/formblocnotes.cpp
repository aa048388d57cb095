/*
 * Builds the notes catalogue window on TFormCatalogueOf from the description returned by
 * NoteTexts: list queries, columns, actions and messages. It adds a category filter list and a
 * category label in the bottom band; FormCreate fills the filter list and clears the label.
 * RowCells makes each grid row, ShowDetails shows the selected note's category, and ClearList and
 * GridClick clear the category label. Two actions export the selected note, as text or as a PDF.
 */
#include "catalogs/formblocnotes.h"

#include "core/dates.h"
#include "core/prompts.h"
#include "reports/exportflow.h"
#include "reports/sheetexports.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace {

// Shared by the catalogue description and both export actions.
const QString kNothingSelected = QStringLiteral("Aucune note sélectionnée");

// 70 pixels, or what a short date needs in the application's font so it is never cut.
int DateColumnWidth()
{
    // A sample date with two-digit day and month is measured, plus 12 pixels of margin.
    const QString widest = DateToStr(QDate(2028, 12, 28));
    return std::max(70, QFontMetrics(QApplication::font()).horizontalAdvance(widest) + 12);
}

TCatalogueTexts NoteTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormBlocNotes";
    t.ClientSize = QSize(928, 600);
    t.Caption = QStringLiteral("Bloc-Notes");
    t.ToolBarCaption = QStringLiteral("Bloc-Notes");
    t.Category = QStringLiteral("Notes");
    t.Table = QStringLiteral("T_NOTES");
    // Pinned notes come first, then the newest date, then the name.
    t.ListSQL = QStringLiteral("SELECT F_idx, F_name, F_epingle, F_date, F_categorie, F_image FROM T_NOTES ORDER BY "
                               "F_epingle DESC, F_date DESC, F_name");
    // Same order, restricted to the category bound to :categorie, which is named in FilterParam.
    t.FilteredListSQL = QStringLiteral("SELECT F_idx, F_name, F_epingle, F_date, F_categorie, F_image FROM T_NOTES "
                                       "WHERE F_categorie =:categorie ORDER BY F_epingle DESC, F_date DESC, F_name ");
    t.FilterParam = QStringLiteral(":categorie");
    t.LabelColumns = {QStringLiteral("F_name")};
    t.GridName = "GridNotes";
    t.TitleName = "PanelTitleNotes";
    t.MemoName = "MemoNotes";
    t.PopupName = "PopupMenuGridNote";
    t.TitleEmpty = QString();
    // The three columns match the three cells from RowCells: label, date and pin mark.
    t.Columns = {{QStringLiteral("Notes"), 238, false, 210},
                 {QStringLiteral("Date"), DateColumnWidth(), true},
                 {QStringLiteral("*"), 20, true}};
    t.Search = false;
    t.MonospacedMemo = false;
    t.PhotoSubTitleIsCell = true;
    t.ButtonHints = {QStringLiteral("Ajouter une note"), QStringLiteral("Modifier une note"),
                     QStringLiteral("Supprimer une note"), QStringLiteral("Enregistrer la note dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer la note dans un fichier PDF")};
    t.Actions = {{
        {"ActionAddNote", QStringLiteral("Ajouter une note"), QStringLiteral("Ajouter une note"), "PopupMenuAddNote"},
        {"ActionEditNote", QStringLiteral("Modifier une note"), QStringLiteral("Modifier une note"),
         "PopupMenuEditNote"},
        {"ActionDellNote", QStringLiteral("Supprimer une note"), QStringLiteral("Supprimer une note"),
         "PopupMenuDellNote"},
        {"ActionSaveTEXT", QStringLiteral("Enregistrer la note dans un fichier Texte"),
         QStringLiteral("Enregistrer la note dans un fichier TEXTE"), "PopupMenuSaveText"},
        {"ActionSavePDF", QStringLiteral("Enregistrer la note dans un fichier PDF"),
         QStringLiteral("Enregistrer la note dans un fichier PDF"), "PopupMenuSavePDF"},
        {"ActionShowPhotoNote", QStringLiteral("Afficher la photo liée à la note"),
         QStringLiteral("Afficher la photo liée à la note"), "PopupMenuShowPhotoNote"},
    }};
    t.Dialog = TFormAddBlocNotes::Texts();
    t.InsertError = QStringLiteral("Erreur insertion de la nouvelle note : ");
    t.UpdateError = QStringLiteral("Erreur de modification de la note : ");
    t.DeleteError = QStringLiteral("Erreur de suppression de la note : ");
    t.NothingSelected = kNothingSelected;
    t.DeleteQuestion = QStringLiteral("Etes-vous sûr(e) de vouloir supprimer cette note : ");
    t.NoPhoto = QStringLiteral("Aucune photo associée à cette note !");
    t.PhotoTitle = QStringLiteral("Photo associée à cette note");
    return t;
}

} // namespace

TFormBlocNotes::TFormBlocNotes(QWidget *parent) : TFormCatalogueOf(NoteTexts(), parent)
{
    SpeedBSave->setObjectName(QStringLiteral("SpeedBSaveText"));
    ComboBoxCategorie = AddFilter("LabelCategories", QStringLiteral("Catégories"), "ComboBoxCategorie");
    TStringGrid::TColumnStyle pinned;
    pinned.Alignment = Qt::AlignCenter;
    // Column 2 is the pin column, centred.
    Grid->SetColumnStyle(2, pinned);

    LabelCategorieTitle = new QLabel(QStringLiteral("Catégorie :"), this);
    LabelCategorieTitle->setObjectName(QStringLiteral("LabelCategorieTitle"));
    LabelCategorie = new QLabel(this);
    LabelCategorie->setObjectName(QStringLiteral("LabelCategorie"));
    // Title at 1 and value at 2; the spacing inserted at 1 then pushes both right, leaving a
    // 24-pixel gap before them.
    BottomBand()->insertWidget(1, LabelCategorieTitle);
    BottomBand()->insertWidget(2, LabelCategorie);
    BottomBand()->insertSpacing(1, 24);

    Guard([this] { FormCreate(); });
}

void TFormBlocNotes::FormCreate()
{
    // Blocked so that clearing and refilling the list sends no filter change while the window is
    // being built.
    const QSignalBlocker blocker(ComboBoxCategorie);
    ComboBoxCategorie->clear();
    FillFilterList(ComboBoxCategorie, CategoryNames(QStringLiteral("T_CATNOTES")));
    LabelCategorie->clear();
}

std::vector<QString> TFormBlocNotes::RowCells(const TSqlQuery &q, const QString &label, const QString &image) const
{
    const QDate date = q.AsDate("F_date");
    return {
        label + (TrimText(image).isEmpty() ? QString() : QStringLiteral(" *")),
        DateToStr(date),
        q.AsInt("F_epingle") >= 1 ? QStringLiteral("*") : QString(),
    };
}

void TFormBlocNotes::ClearList()
{
    TFormCatalogue::ClearList();
    // The category label is emptied too, so it never shows the category of a note that is no
    // longer listed.
    LabelCategorie->clear();
}

std::unique_ptr<TFormAddCatalogue> TFormBlocNotes::NewDialog()
{
    // Each new dialog gets the window's photo folder and notes size before it is returned.
    auto dialog = std::make_unique<TFormAddBlocNotes>(this);
    dialog->SetPhotoFolder(PhotoFolder());
    dialog->SetSizeNotes(SizeNotes());
    return dialog;
}

void TFormBlocNotes::GridClick()
{
    // Cleared first so a click that shows no record leaves no stale category; ShowDetails fills it
    // again.
    LabelCategorie->clear();
    TFormCatalogue::GridClick();
}

void TFormBlocNotes::ShowDetails(const ICatalogueRecord &record)
{
    TFormCatalogue::ShowDetails(record);
    // The cast assumes the record given is a TNoteValues.
    LabelCategorie->setText(static_cast<const TNoteValues &>(record).Categorie);
}

void TFormBlocNotes::ActionSaveTextExecute()
{
    // Rows from 1 hold notes, so a lower row means none is selected.
    if (Grid->Row() < 1) {
        Prompts().Information(kNothingSelected);
        return;
    }
    // The note's text alone, as the pane shows it.
    const QStringList lines = TNoteValues::NoteTextLines(Memo->toPlainText());
    TExportDialog dialog =
        TextExportDialog(QStringLiteral("Enregistrer la note sous..."), ReportFolder(), PanelTitle->text());
    dialog.OpenFailureText = QStringLiteral("Impossible d'enregistrer le fichier !"); // as a failed write
    // The writer receives the path chosen in the dialog and reports problems as warnings.
    RunExport(dialog, [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Warning); });
}

void TFormBlocNotes::ActionSavePDFExecute()
{
    const int row = Grid->Row();
    // Unlike the text export, a selected row whose first cell is empty is also refused.
    if (row < 1 || Grid->Cells(0, row).isEmpty()) {
        Prompts().Information(kNothingSelected);
        return;
    }
    // The title is the first grid cell, which may end with the " *" photo mark added by RowCells.
    ExportNotePdf(Grid->Cells(0, row), Memo->toPlainText(), ReportFolder());
}
