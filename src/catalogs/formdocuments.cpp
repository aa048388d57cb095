/*
 * Builds the documents window: documents tied either to the shooter (F_idarme not above zero) or
 * to a weapon, listed with their expiry dates. DocumentTexts supplies the queries, columns,
 * captions and messages that the TFormCatalogueOf base receives in the constructor. The
 * constructor also caches every weapon's name in m_weapons and adds a button that exports the
 * whole list. RowCells and RecordFromQuery turn query rows into grid cells and records.
 * ReadDocument, ActionSaveListExecute and the constructor all run on the shared
 * DataModule1->SQLQuery1, closing it on success and before rethrowing an exception.
 * ExportDocumentPdf reloads a single document by key to export it.
 */
#include "catalogs/formdocuments.h"

#include "core/clock.h"
#include "core/dates.h"
#include "reports/exportflow.h"
#include "reports/pdfsheets.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLocale>
#include <QPushButton>

namespace {

// Computes the "Concerne" column. A row with F_idarme > 0 shows the weapon's "marque - modele". If
// the LEFT JOIN found no weapon, the concatenation is NULL and IFNULL gives 'Arme supprimée'. Any
// other row shows 'Tireur'. The ORDER BY is appended in DocumentTexts.
const char *const kListSQL =
    "SELECT D.F_idx, D.F_idarme, D.F_libelle, D.F_image, D.F_dateexpiration, CASE WHEN D.F_idarme > 0 THEN "
    "IFNULL(A.F_marque || ' - ' || A.F_modele, 'Arme supprimée') ELSE 'Tireur' END AS Concerne FROM X_DOCUMENTS D "
    "LEFT JOIN T_ARMES A ON A.F_idx = D.F_idarme";

// Reads the row again by key instead of using the grid's copy. Returns false without building any
// dialog when the document no longer exists. Otherwise it returns whatever RunExport reports.
bool ExportDocumentPdf(qint32 key, const QString &label, const QString &folder)
{
    const std::optional<TDocumentValues> document = TFormDocuments::ReadDocument(key);
    if (!document)
        return false;
    // Joins the document's text lines with newlines into the single text that PdfTexte receives.
    const QString text = document->TextLines().join(QLatin1Char('\n'));
    // The writer gets the path chosen through a PDF dialog built from folder and label, and
    // renders the label as heading with the joined text.
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer le document au format PDF"), folder, label),
                     [&](const QString &path) { return PdfTexte(label, text, path); });
}

TCatalogueTexts DocumentTexts()
{
    TCatalogueTexts t;
    t.FormName = "FormDocuments";
    t.ClientSize = QSize(900, 600);
    t.Caption = QStringLiteral("Documents");
    t.ToolBarCaption = QStringLiteral("Documents");
    t.Category = QStringLiteral("Documents");
    t.Table = QStringLiteral("X_DOCUMENTS");
    // Sorting on the boolean "F_idarme > 0" puts 0 before 1. The shooter's own documents therefore
    // come first. Weapon documents follow, grouped by Concerne, then by label. F_idx breaks ties
    // between equal labels.
    t.ListSQL =
        QString::fromUtf8(kListSQL) + QStringLiteral(" ORDER BY D.F_idarme > 0, Concerne, D.F_libelle, D.F_idx");
    // The label handed to RowCells is built from the document's label and its Concerne text.
    t.LabelColumns = {QStringLiteral("F_libelle"), QStringLiteral("Concerne")};
    t.SecondColumn = QStringLiteral("F_dateexpiration");
    t.GridName = "GridDocuments";
    t.TitleName = "PanelTitleDocuments";
    t.MemoName = "MemoDocuments";
    t.PopupName = "PopupMenuDocuments";
    t.TitleEmpty = QStringLiteral("Document");
    t.Columns = {{QStringLiteral("Document - Concerne"), 290}, {QStringLiteral("Expiration"), 150, true}};
    t.VerticalLines = true;
    t.ButtonHints = {QStringLiteral("Ajouter un document"), QStringLiteral("Modifier un document"),
                     QStringLiteral("Supprimer un document"),
                     QStringLiteral("Enregistrer le document sélectionné dans un fichier TEXTE"),
                     QStringLiteral("Enregistrer le document sélectionné dans un fichier PDF")};
    // Builds an action whose caption also serves as its hint, since the same string fills both
    // fields.
    const auto action = [](const char *name, const QString &caption, const char *item) {
        return TCatalogueTexts::TAction{name, caption, caption, item};
    };
    t.Actions = {
        action("ActionAddDocument", QStringLiteral("Ajouter un document"), "PopupMenuAddDocument"),
        action("ActionEditDocument", QStringLiteral("Modifier un document"), "PopupMenuEditDocument"),
        action("ActionDellDocument", QStringLiteral("Supprimer un document"), "PopupMenuDellDocument"),
        action("ActionSaveText", QStringLiteral("Enregistrer le document dans un fichier TEXTE"), "popupMenuSaveTexte"),
        action("ActionSavePDF", QStringLiteral("Enregistrer le document dans un fichier PDF"), "MenuPopupPDF"),
        action("ActionShowPhotoDocument", QStringLiteral("Afficher le document numérisé"),
               "MenuPopupShowPhotoDocument"),
    };
    // The add/modify dialog's own texts come from the add-document form.
    t.Dialog = TFormAddDocument::Texts();
    t.InsertError = QStringLiteral("Erreur insertion du document : ");
    t.UpdateError = QStringLiteral("Erreur modification du document : ");
    t.DeleteError = QStringLiteral("Erreur de suppression du document : ");
    t.NothingSelected = QStringLiteral("Aucun document sélectionné");
    t.DeleteQuestion = QStringLiteral("Êtes-vous sûr(e) de vouloir supprimer ce document : ");
    t.NotFound = QStringLiteral("Aucun document trouvé");
    t.TextDialogTitle = QStringLiteral("Enregistrer le document sous...");
    t.NoPhoto = QStringLiteral("Aucun document numérisé associé !");
    t.PhotoTitle = QStringLiteral("Document numérisé");
    // PDF export goes through ExportDocumentPdf, which reloads the document by key.
    t.PdfExport = ExportDocumentPdf;
    return t;
}

} // namespace

// The base is built first from DocumentTexts. The weapon names are cached afterwards, so
// RecordFromQuery can name a document's weapon without joining.
TFormDocuments::TFormDocuments(QWidget *parent) : TFormCatalogueOf(DocumentTexts(), parent)
{
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_idx, F_marque || ' - ' || F_modele FROM T_ARMES"));
    try {
        q.Open();
        // Each weapon's F_idx maps to its "marque - modele". A repeated key would keep only the
        // last name read.
        for (; !q.Eof(); q.Next())
            m_weapons.insert(qint32(q.AsInt(0)), q.AsText(1));
        q.Close();
    } catch (...) {
        // Closes the shared query before rethrowing, so a failed read does not leave it open for
        // the next user. The exception then aborts construction.
        q.Close();
        throw;
    }
    ButtonSaveList = new QPushButton(QStringLiteral("&Liste en texte..."), this);
    ButtonSaveList->setObjectName(QStringLiteral("ButtonSaveList"));
    ButtonSaveList->setAutoDefault(false);
    ButtonSaveList->setToolTip(QStringLiteral("Enregistrer la liste de tous les documents dans un fichier TEXTE"));
    // Placed just before the last widget of the bottom band. With an empty band, count() - 1 is
    // -1, which QBoxLayout treats as appending.
    BottomBand()->insertWidget(BottomBand()->count() - 1, ButtonSaveList);
    // Clicking runs ActionSaveListExecute inside Guard.
    connect(ButtonSaveList, &QPushButton::clicked, this, [this] { Guard([this] { ActionSaveListExecute(); }); });
}

std::vector<QString> TFormDocuments::RowCells(const TSqlQuery &q, const QString &label, const QString &image) const
{
    // The first cell is the label. " *" is appended when the image field holds anything but
    // whitespace, marking a document that has a scan.
    std::vector<QString> cells = {label + (TrimText(image).isEmpty() ? QString() : QStringLiteral(" *"))};
    const QDate expiry = q.AsDate(QStringLiteral("F_dateexpiration"));
    // There are three cases. No valid date gives "aucune". A date strictly before today gets "
    // (expiré)". An expiry equal to today is not yet expired and is shown plainly.
    if (!expiry.isValid())
        cells.push_back(QStringLiteral("aucune"));
    else if (expiry < Clock::Today())
        cells.push_back(DateToStr(expiry) + QStringLiteral(" (expiré)"));
    else
        cells.push_back(DateToStr(expiry));
    return cells;
}

// Called after the first list fill. Activating the top layout recomputes the geometry at once
// rather than on the next event.
void TFormDocuments::AfterFirstFill()
{
    // The count's label was empty when the window was laid out, and its band holds one more button.
    layout()->activate();
}

std::unique_ptr<ICatalogueRecord> TFormDocuments::RecordFromQuery(const TSqlQuery *q) const
{
    // A null query yields default values, as for a new record.
    auto v = std::make_unique<TDocumentValues>(q ? TDocumentValues::FromQuery(*q) : TDocumentValues());
    // The name comes from the cache filled in the constructor. A key absent from it, such as 0 for
    // the shooter's documents, gives an empty QString.
    v->Arme = m_weapons.value(v->IdArme);
    return v;
}

// Static, so ExportDocumentPdf can call it without a window. It shares DataModule1->SQLQuery1 with
// every other query here.
std::optional<TDocumentValues> TFormDocuments::ReadDocument(qint32 key)
{
    TSqlQuery &q = DataModule1->SQLQuery1;
    std::optional<TDocumentValues> result;
    try {
        q.SetSQL(QStringLiteral("SELECT D.*, A.F_marque || ' - ' || A.F_modele AS Arme FROM X_DOCUMENTS D LEFT JOIN "
                                "T_ARMES A ON A.F_idx = D.F_idarme WHERE D.F_idx = :idx"));
        q.BindInt(QStringLiteral(":idx"), key);
        q.Open();
        // No row means the key was deleted; result then stays nullopt.
        if (!q.Eof()) {
            result = TDocumentValues::FromQuery(q);
            // Arme comes from the LEFT JOIN and is NULL when no weapon matches the document's
            // F_idarme.
            result->Arme = q.AsText(QStringLiteral("Arme"));
        }
        q.Close();
    } catch (...) {
        q.Close();
        throw;
    }
    return result;
}

// Reads every document into memory and closes the query before the export dialog. This way the
// shared query is not held while the user picks a file.
void TFormDocuments::ActionSaveListExecute()
{
    std::vector<TDocumentValues> documents;
    TSqlQuery &q = DataModule1->SQLQuery1;
    try {
        // Uses the same ordering as the window's list. For a missing weapon, Concerne is an empty
        // string here instead of 'Arme supprimée'.
        q.SetSQL(QStringLiteral("SELECT D.*, CASE WHEN D.F_idarme > 0 THEN IFNULL(A.F_marque || ' - ' || "
                                "A.F_modele, '') ELSE 'Tireur' END AS Concerne FROM X_DOCUMENTS D LEFT JOIN T_ARMES A "
                                "ON A.F_idx = D.F_idarme ORDER BY D.F_idarme > 0, Concerne, D.F_libelle, D.F_idx"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TDocumentValues d = TDocumentValues::FromQuery(q);
            // Only weapon documents carry a name. The shooter's documents get an empty Arme rather
            // than 'Tireur'.
            d.Arme = d.IdArme > 0 ? q.AsText(QStringLiteral("Concerne")) : QString();
            documents.push_back(d);
        }
        q.Close();
    } catch (...) {
        q.Close();
        throw;
    }
    // Today's date is passed in, so the list can judge expiry against the same day for every line.
    const QStringList lines = DocumentListLines(documents, Clock::Today());
    // The text file is offered in ReportFolder() under the name "Documents". WriteTextExport
    // reports problems with the Warning message kind.
    RunExport(TextExportDialog(QStringLiteral("Enregistrer la liste des documents sous..."), ReportFolder(),
                               QStringLiteral("Documents")),
              [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Warning); });
}
