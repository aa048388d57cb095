/*
 * Runs the CSV session import as a four-page wizard inside one dialog: a stacked widget holds the
 * file, column, missing-name and preview pages, and ShowPage switches between them while keeping
 * the step title, buttons and focus in step. ButtonSuivantClick drives the forward path: ReadFile
 * parses the file into m_table, BuildColumns offers one combo per header, the chosen mapping feeds
 * a TSessionImport made on first use, BuildNames lists the names it reports missing, and
 * FillPreview runs its check. ButtonImporterClick writes only from the preview page, then stores
 * the mapping in m_remembered and accepts. Every button handler except Cancel runs through
 * GuardHandler.
 */
#include "tools/formimportsessions.h"

#include "core/busy.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "data/sessionimport.h"
#include "data/sqlitefailure.h"
#include "data/sqlquery.h"
#include "widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// One title per page, indexed by page number in ShowPage, so the four entries must stay in the
// order of the PageFichier to PageApercu enum.
const char *const kStepTitles[4] = {"le fichier", "les colonnes", "les noms absents du carnet", "l'aperçu"};

// Gives the catalog name with its French article for the check boxes of the names page; Optique
// breaks out of the switch, so the return after it serves Optique and any value the switch does
// not name.
QString CatalogArticle(TImportCatalog catalog)
{
    switch (catalog) {
    case TImportCatalog::Arme:
        return QStringLiteral("l'arme");
    case TImportCatalog::Stand:
        return QStringLiteral("le stand");
    case TImportCatalog::Epreuve:
        return QStringLiteral("l'épreuve");
    case TImportCatalog::Munition:
        return QStringLiteral("la munition");
    case TImportCatalog::Optique:
        break;
    }
    return QStringLiteral("l'optique");
}

// Singular only for exactly one row: 1 gives "1 ligne", while 0 gives "0 lignes" and 3 gives "3
// lignes".
QString Lines(int n)
{
    return n == 1 ? QStringLiteral("1 ligne") : QStringLiteral("%1 lignes").arg(n);
}

// Wraps the column or name box in a resizable scroll area so a file with many columns or missing
// names still fits the page; the area itself takes no focus, so Tab goes straight to the controls
// inside it.
QScrollArea *Scrolled(QWidget *inner)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(inner);
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

} // namespace

// Builds all four pages up front; the column and name pages are only filled later, each time the
// user moves forward past the page before. m_dm is held as a reference, so the data module must
// outlive the dialog.
TFormImportSessions::TFormImportSessions(TDataModule1 &dm, const QString &remembered, const QString &folder,
                                         QWidget *parent)
    : QDialog(parent), m_dm(dm), m_remembered(remembered), m_folder(folder)
{
    setObjectName(QStringLiteral("FormImportSessions"));
    setWindowTitle(QStringLiteral("Importer des sessions (CSV)"));
    resize(760, 520);

    LabelEtape = new QLabel;
    LabelEtape->setObjectName(QStringLiteral("LabelEtape"));
    QFont bold = LabelEtape->font();
    bold.setBold(true);
    LabelEtape->setFont(bold);
    Pages = new QStackedWidget;
    Pages->setObjectName(QStringLiteral("Pages"));

    // Step 1: the file.
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        auto *caption = new QLabel(QStringLiteral("&Fichier CSV des sessions :"));
        EditFichier = new QLineEdit;
        EditFichier->setObjectName(QStringLiteral("EditFichier"));
        // The buddy lets the caption's Alt shortcut put focus in the file edit.
        caption->setBuddy(EditFichier);
        ButtonParcourir = new QPushButton(QStringLiteral("&Parcourir…"));
        ButtonParcourir->setObjectName(QStringLiteral("ButtonParcourir"));
        // Keeps Enter tied to the default button chosen in ShowPage rather than to whichever push
        // button last had focus.
        ButtonParcourir->setAutoDefault(false);
        auto *row = new QHBoxLayout;
        row->addWidget(EditFichier, 1);
        row->addWidget(ButtonParcourir);
        col->addWidget(caption);
        col->addLayout(row);
        auto *about = new QLabel(QStringLiteral(
            "Un fichier de tableur enregistré au format CSV : une ligne d'en-tête avec le nom des colonnes, puis une "
            "session par ligne ; champs séparés par « ; » ou « , », en UTF-8 ou en Latin-1 (reconnus seuls). Les "
            "dates s'écrivent jj/mm/aaaa, jj/mm/aa ou aaaa-mm-jj. Rien n'est écrit dans le carnet avant la dernière "
            "étape."));
        about->setWordWrap(true);
        col->addWidget(about);
        // Shows either the reason the file was refused or the summary of what was read; ReadFile
        // rewrites it on each attempt.
        LabelLecture = new QLabel;
        LabelLecture->setObjectName(QStringLiteral("LabelLecture"));
        LabelLecture->setWordWrap(true);
        col->addWidget(LabelLecture);
        col->addStretch();
        Pages->addWidget(page);
    }
    // Step 2: the columns.
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        LabelColonnes = new QLabel(QStringLiteral(
            "Choisissez le champ de chaque colonne. « Coût » et « Meilleur groupe (MOA) » sont calculés par le "
            "programme (prix de la munition, groupes de la session) : ils ne sont pas importés."));
        LabelColonnes->setObjectName(QStringLiteral("LabelColonnes"));
        LabelColonnes->setWordWrap(true);
        col->addWidget(LabelColonnes);
        // Empty holder that BuildColumns tears down and refills, layout included, each time the
        // file step is passed.
        m_columnsBox = new QWidget;
        col->addWidget(Scrolled(m_columnsBox), 1);
        // Kept current by UpdateMappingProblem on every combo change and by ButtonSuivantClick
        // when it refuses to leave the page.
        LabelProblemeColonnes = new QLabel;
        LabelProblemeColonnes->setObjectName(QStringLiteral("LabelProblemeColonnes"));
        LabelProblemeColonnes->setWordWrap(true);
        col->addWidget(LabelProblemeColonnes);
        Pages->addWidget(page);
    }
    // Step 3: the names the logbook lacks.
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        LabelNoms = new QLabel;
        LabelNoms->setObjectName(QStringLiteral("LabelNoms"));
        LabelNoms->setWordWrap(true);
        col->addWidget(LabelNoms);
        // Holder refilled by BuildNames, in the same way as the columns box.
        m_namesBox = new QWidget;
        col->addWidget(Scrolled(m_namesBox), 1);
        Pages->addWidget(page);
    }
    // Step 4: the preview.
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        GridApercu = new TStringGrid;
        GridApercu->setObjectName(QStringLiteral("GridApercu"));
        // One fixed header row and seven columns, matching the seven titles written into row 0
        // below.
        GridApercu->SetFixedRows(1);
        GridApercu->SetColCount(7);
        const QStringList titles = {QStringLiteral("Ligne"), QStringLiteral("Date"),  QStringLiteral("Arme"),
                                    QStringLiteral("Tirs"),  QStringLiteral("Score"), QStringLiteral("État"),
                                    QStringLiteral("Détail")};
        for (int c = 0; c < titles.size(); ++c)
            GridApercu->SetCells(c, 0, titles[c]);
        // Widths for the first six columns only; Détail takes the rest of the width through the
        // stretched last section.
        const int widths[] = {50, 85, 170, 50, 60, 110};
        for (int c = 0; c < 6; ++c)
            GridApercu->SetColWidths(c, widths[c]);
        GridApercu->horizontalHeader()->setStretchLastSection(true);
        col->addWidget(GridApercu, 1);
        LabelResume = new QLabel;
        LabelResume->setObjectName(QStringLiteral("LabelResume"));
        LabelResume->setWordWrap(true);
        col->addWidget(LabelResume);
        Pages->addWidget(page);
    }

    ButtonPrecedent = new QPushButton(QStringLiteral("< P&récédent"));
    ButtonPrecedent->setObjectName(QStringLiteral("ButtonPrecedent"));
    ButtonSuivant = new QPushButton(QStringLiteral("&Suivant >"));
    ButtonSuivant->setObjectName(QStringLiteral("ButtonSuivant"));
    ButtonImporter = new QPushButton(QStringLiteral("&Importer"));
    ButtonImporter->setObjectName(QStringLiteral("ButtonImporter"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // With auto-default off on every button, ShowPage alone decides which button Enter presses.
    for (QPushButton *b : {ButtonPrecedent, ButtonSuivant, ButtonImporter, ButtonCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonPrecedent);
    buttons->addWidget(ButtonSuivant);
    buttons->addWidget(ButtonImporter);
    buttons->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelEtape);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    // Turns a member handler into a slot that runs inside GuardHandler; the handler pointer is
    // captured by value, so each connection keeps its own. Cancel is connected straight to reject
    // and does not pass through it.
    const auto guarded = [this](void (TFormImportSessions::*handler)()) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(ButtonParcourir, &QPushButton::clicked, this, guarded(&TFormImportSessions::ButtonParcourirClick));
    connect(ButtonSuivant, &QPushButton::clicked, this, guarded(&TFormImportSessions::ButtonSuivantClick));
    connect(ButtonPrecedent, &QPushButton::clicked, this, guarded(&TFormImportSessions::ButtonPrecedentClick));
    connect(ButtonImporter, &QPushButton::clicked, this, guarded(&TFormImportSessions::ButtonImporterClick));
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starting through ShowPage, not just the stacked widget, also sets the step title, the
    // buttons and the focus for the first page.
    ShowPage(PageFichier);
}

TFormImportSessions::~TFormImportSessions() = default;

// The current page index; it equals the Page enum values because the constructor added the pages
// in that order.
int TFormImportSessions::Page() const
{
    return Pages->currentIndex();
}

// Switches the visible page and keeps the rest in step: Précédent is off on the first page,
// Suivant shows on all but the preview, Importer only there. page must be in 0..3, since it
// indexes kStepTitles directly.
void TFormImportSessions::ShowPage(int page)
{
    Pages->setCurrentIndex(page);
    LabelEtape->setText(QStringLiteral("Étape %1 sur 4 : %2").arg(page + 1).arg(QString::fromUtf8(kStepTitles[page])));
    ButtonPrecedent->setEnabled(page > PageFichier);
    ButtonSuivant->setVisible(page < PageApercu);
    ButtonImporter->setVisible(page == PageApercu);
    // Enter takes the next step, and on the last page imports.
    ButtonSuivant->setDefault(page < PageApercu);
    ButtonImporter->setDefault(page == PageApercu);
    // Focus goes to the first control of the new page; when the page holds no combo or check box
    // it falls back to Suivant so focus always lands on a widget.
    QWidget *first = nullptr;
    switch (page) {
    case PageFichier:
        first = EditFichier;
        break;
    case PageColonnes:
        first = ComboColonnes.empty() ? static_cast<QWidget *>(ButtonSuivant) : ComboColonnes.front();
        break;
    case PageNoms:
        first = CheckCreer.empty() ? static_cast<QWidget *>(ButtonSuivant) : CheckCreer.front();
        break;
    default:
        first = GridApercu;
    }
    first->setFocus();
}

// Opens the file picker in the remembered folder when the edit is empty, otherwise in the folder
// of the path already typed; an empty result from the picker, as on cancel, leaves the edit
// untouched.
void TFormImportSessions::ButtonParcourirClick()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Choisir le fichier des sessions");
    request.Filter = QStringLiteral("Fichiers csv(*.csv),|*.csv|Fichiers texte(*.txt),|*.txt");
    request.DefaultExt = QStringLiteral("csv");
    request.InitialDir = EditFichier->text().isEmpty() ? m_folder : QFileInfo(EditFichier->text()).absolutePath();
    const QString path = Prompts().OpenFileName(request);
    if (path.isEmpty())
        return;
    EditFichier->setText(path);
    EditFichier->setFocus();
}

// Validates and parses the chosen path, stopping at the first failing check: empty path, not a
// regular file, over kMaxCsvFileBytes, or not openable. Only then is the whole file parsed into
// m_table, which is still refused if a line had too many columns, no header was found or no data
// row follows it. On refusal it returns false with the reason in LabelLecture and focus back on
// the edit.
bool TFormImportSessions::ReadFile()
{
    const QString path = EditFichier->text().trimmed();
    QString problem;
    // Made before the checks so that the open in the last branch leaves the file open for readAll
    // below.
    QFile file(path);
    if (path.isEmpty())
        problem = QStringLiteral("Choisissez un fichier.");
    else if (!QFileInfo(path).isFile())
        problem = QStringLiteral("Le fichier « %1 » n'existe pas.").arg(path);
    else if (QFileInfo(path).size() > kMaxCsvFileBytes)
        problem =
            QStringLiteral("Le fichier « %1 » est trop gros pour un tableau de sessions (plus de 64 Mo).").arg(path);
    else if (!file.open(QIODevice::ReadOnly))
        problem = QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(path, file.errorString());
    if (problem.isEmpty()) {
        TBusyScope busy;
        m_table = ReadCsv(file.readAll());
        // TooManyColumnsLine and HeaderLine are tested as line numbers where 0 means none, so a
        // positive value is the line named in the message, and a header line of 0 is taken as an
        // empty file.
        if (m_table.TooManyColumnsLine > 0)
            problem = QStringLiteral("Le fichier « %1 » a trop de colonnes pour un tableau de sessions (plus de %2, "
                                     "ligne %3).")
                          .arg(path)
                          .arg(kMaxCsvColumns)
                          .arg(m_table.TooManyColumnsLine);
        else if (m_table.HeaderLine == 0)
            problem = QStringLiteral("Le fichier est vide.");
        else if (m_table.Rows.empty())
            problem = QStringLiteral("Le fichier ne contient que sa ligne d'en-tête : aucune session à importer.");
    }
    if (!problem.isEmpty()) {
        LabelLecture->setText(problem);
        EditFichier->setFocus();
        return false;
    }
    // For a file of 12 sessions in 8 columns split by semicolons in UTF-8 this reads "Lu : 12
    // sessions, 8 colonnes séparées par « ; », encodage UTF-8.".
    LabelLecture->setText(
        QStringLiteral("Lu : %1 sessions, %2 colonnes séparées par « %3 », encodage %4.")
            .arg(m_table.Rows.size())
            .arg(m_table.Header.size())
            .arg(m_table.Separator)
            .arg(m_table.Encoding == TCsvEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Latin-1")));
    return true;
}

// Rebuilds the column page from scratch for the current m_table. Deleting the box's children
// removes the old layout along with the widgets, which is what allows a new grid layout to be set
// on the box. Each column then gets a label, a combo preselected from GuessMapping and the
// remembered choices, and a greyed example value.
void TFormImportSessions::BuildColumns()
{
    qDeleteAll(m_columnsBox->children());
    ComboColonnes.clear();
    auto *grid = new QGridLayout(m_columnsBox);
    const TImportMapping guess = GuessMapping(m_table.Header, m_remembered);
    QWidget *previous = nullptr;
    for (int c = 0; c < m_table.Header.size(); ++c) {
        // An empty header is shown as "(sans nom)" only on screen; the matching below still uses
        // the raw header.
        const QString header = m_table.Header[c].isEmpty() ? QStringLiteral("(sans nom)") : m_table.Header[c];
        QString example;
        // The example is the first non-blank cell of this column, scanning rows in order; rows
        // shorter than the header are skipped.
        for (const QStringList &row : m_table.Rows)
            if (c < row.size() && !row[c].trimmed().isEmpty()) {
                example = row[c].simplified();
                break;
            }
        // Examples longer than 40 characters are cut to 39 plus an ellipsis, so a shown example
        // never exceeds 40 characters.
        if (example.size() > 40)
            example = example.left(39) + QChar(0x2026);
        auto *label = new QLabel(QStringLiteral("Colonne %1 « %2 »").arg(c + 1).arg(header));
        auto *sample = new QLabel(example.isEmpty() ? QString() : QStringLiteral("ex. : %1").arg(example));
        sample->setEnabled(false);
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("ComboColonne%1").arg(c + 1));
        label->setBuddy(combo);
        // Item 0 is always "(ne pas importer)", carrying TImportField::Ignorer as its data.
        combo->addItem(QStringLiteral("(ne pas importer)"), int(TImportField::Ignorer));
        // Disabling a single item needs the combo's standard item model; if the cast gives null,
        // computed fields stay listed but can be picked.
        auto *model = qobject_cast<QStandardItemModel *>(combo->model());
        QString computedNote;
        for (const TImportFieldInfo &f : ImportFields()) {
            const QString title = QString::fromUtf8(f.Title);
            // Computed fields are listed but disabled; when the file's header matches the field
            // title once both pass through FoldName, the sample text explains that the column is
            // not imported.
            if (f.Computed) {
                combo->addItem(title + QStringLiteral(" (calculé, non importé)"), int(f.Field));
                if (model)
                    model->item(combo->count() - 1)->setEnabled(false);
                if (FoldName(title) == FoldName(m_table.Header[c]))
                    computedNote = QStringLiteral("calculé par le programme : non importé");
            } else {
                combo->addItem(title, int(f.Field));
            }
        }
        // guess is indexed by column, so it must hold an entry for every header. findData gives -1
        // when the guessed field has no item, and max turns that into 0, "(ne pas importer)".
        combo->setCurrentIndex(std::max(0, combo->findData(int(guess[c]))));
        if (!computedNote.isEmpty())
            sample->setText(computedNote);
        grid->addWidget(label, c, 0);
        grid->addWidget(combo, c, 1);
        grid->addWidget(sample, c, 2);
        // Each change of a combo refreshes the problem text at once, before the user presses
        // Suivant.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateMappingProblem(); });
        // Chains the combos in column order for Tab, whatever order the grid would give.
        if (previous)
            setTabOrder(previous, combo);
        previous = combo;
        ComboColonnes.push_back(combo);
    }
    grid->setColumnStretch(2, 1);
    // An empty stretching row after the last column keeps the rows packed at the top.
    grid->setRowStretch(int(m_table.Header.size()), 1);
    // Tab then leaves the last combo for Précédent and Suivant; with no column nothing is chained.
    if (previous) {
        setTabOrder(previous, ButtonPrecedent);
        setTabOrder(ButtonPrecedent, ButtonSuivant);
    }
    // Shows any problem with the guessed mapping as soon as the page is built.
    UpdateMappingProblem();
}

// One field per combo in column order, read from each combo's item data, so mapping[c] is the
// field chosen for file column c.
TImportMapping TFormImportSessions::ChosenMapping() const
{
    TImportMapping mapping;
    for (QComboBox *combo : ComboColonnes)
        mapping.push_back(static_cast<TImportField>(combo->currentData().toInt()));
    return mapping;
}

// An empty text from MappingProblem clears the label.
void TFormImportSessions::UpdateMappingProblem()
{
    LabelProblemeColonnes->setText(MappingProblem(ChosenMapping()));
}

// Rebuilds the names page from m_import->Missing(), with the same teardown as BuildColumns. Each
// missing name gets a check box preset from its Create flag and, when it needs a calibre, an edit
// enabled only while the box is checked. CheckCreer and EditCalibre stay parallel to Missing(),
// with a null edit where no calibre is needed, which ReadNames relies on.
void TFormImportSessions::BuildNames()
{
    qDeleteAll(m_namesBox->children());
    CheckCreer.clear();
    EditCalibre.clear();
    auto *grid = new QGridLayout(m_namesBox);
    std::vector<TImportMissing> &missing = m_import->Missing();
    LabelNoms->setText(
        missing.empty()
            ? QStringLiteral(
                  "Toutes les armes, munitions, optiques, épreuves et stands du fichier sont dans le carnet.")
            : QStringLiteral("Ces noms ne sont pas dans le carnet (la casse, les accents et les espaces ne comptent "
                             "pas). Cochez ceux à créer ; une arme ou une munition demande son calibre. Les lignes "
                             "qui en utilisent un autre ne seront pas importées."));
    QWidget *previous = nullptr;
    for (size_t i = 0; i < missing.size(); ++i) {
        const TImportMissing &m = missing[i];
        auto *check =
            new QCheckBox(QStringLiteral("Créer %1 « %2 » (%3)").arg(CatalogArticle(m.Catalog), m.Name, Lines(m.Rows)));
        check->setObjectName(QStringLiteral("CheckCreer%1").arg(i + 1));
        check->setChecked(m.Create);
        grid->addWidget(check, int(i), 0);
        if (previous)
            setTabOrder(previous, check);
        previous = check;
        QLineEdit *calibre = nullptr;
        if (m.NeedsCalibre()) {
            calibre = new QLineEdit(m.Calibre);
            calibre->setObjectName(QStringLiteral("EditCalibre%1").arg(i + 1));
            calibre->setPlaceholderText(QStringLiteral("Calibre"));
            calibre->setMaxLength(40);
            calibre->setEnabled(m.Create);
            // With the edit as context object the connection ends when the edit is deleted;
            // checking the box also moves focus into the calibre.
            connect(check, &QCheckBox::toggled, calibre, [calibre](bool on) {
                calibre->setEnabled(on);
                if (on)
                    calibre->setFocus();
            });
            grid->addWidget(calibre, int(i), 1);
            // The calibre edit sits in Tab order right after its own check box.
            setTabOrder(previous, calibre);
            previous = calibre;
        }
        CheckCreer.push_back(check);
        EditCalibre.push_back(calibre);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(int(missing.size()), 1);
    if (previous) {
        setTabOrder(previous, ButtonPrecedent);
        setTabOrder(ButtonPrecedent, ButtonSuivant);
    }
}

// Copies the names page back into the import's missing list by index; the loop stops at the
// shorter of the two lists. Calibre text is simplified, so "  9   mm " is stored as "9 mm".
void TFormImportSessions::ReadNames()
{
    std::vector<TImportMissing> &missing = m_import->Missing();
    for (size_t i = 0; i < missing.size() && i < CheckCreer.size(); ++i) {
        missing[i].Create = CheckCreer[i]->isChecked();
        if (EditCalibre[i])
            missing[i].Calibre = EditCalibre[i]->text().simplified();
    }
}

// Runs the import's check, then fills one grid row per import row, reading checks[r] beside
// rows[r], so the check must leave one result for each row. Invalid dates and scores of 0 or less
// are left blank.
void TFormImportSessions::FillPreview()
{
    TBusyScope busy;
    m_import->Check();
    const std::vector<TImportRow> &rows = m_import->Rows();
    const std::vector<TImportCheck> &checks = m_import->Checks();
    GridApercu->BeginFill(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const TImportRow &row = rows[r];
        const TImportCheck &c = checks[r];
        const QString state = c.Status == TImportStatus::Ready       ? QStringLiteral("À importer")
                              : c.Status == TImportStatus::Duplicate ? QStringLiteral("Déjà enregistrée")
                                                                     : QStringLiteral("Problème");
        GridApercu->AppendRow({QString::number(row.Line),
                               row.Date.isValid() ? row.Date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                               row.Arme, QString::number(row.Tirs),
                               row.Score > 0 ? FormatFloat(QStringLiteral("0.##"), row.Score) : QString(), state,
                               c.Text});
    }
    GridApercu->EndFill();
    const int ready = m_import->Count(TImportStatus::Ready);
    const int duplicates = m_import->Count(TImportStatus::Duplicate);
    const int problems = m_import->Count(TImportStatus::Problem);
    QString text = QStringLiteral("%1 à importer, %2 déjà enregistrée(s) (ignorée(s)), %3 avec un problème.")
                       .arg(ready)
                       .arg(duplicates)
                       .arg(problems);
    // Adds a second sentence only in two cases: a warning when some rows are ready and some have
    // problems, or "Rien à importer." when none is ready; 5 ready, 1 duplicate and 0 problems adds
    // nothing.
    if (problems > 0 && ready > 0)
        text += QStringLiteral(" Les lignes avec un problème ne seront pas importées : corrigez le fichier ou "
                               "revenez aux étapes précédentes pour les reprendre.");
    else if (ready == 0)
        text += QStringLiteral(" Rien à importer.");
    LabelResume->setText(text);
    // Importer is enabled only when at least one row is ready, and ButtonImporterClick checks this
    // too.
    ButtonImporter->setEnabled(ready > 0);
}

// Advances one step, doing the work of the page being left. On the column page a mapping problem
// keeps the user there; otherwise the import object is made on first use and reused after, its
// rows are replaced by those read with the current mapping, and the names page is rebuilt. The
// preview page has no next step, so the default case does nothing.
void TFormImportSessions::ButtonSuivantClick()
{
    switch (Page()) {
    case PageFichier:
        if (!ReadFile())
            return;
        BuildColumns();
        ShowPage(PageColonnes);
        break;
    case PageColonnes: {
        const TImportMapping mapping = ChosenMapping();
        const QString problem = MappingProblem(mapping);
        if (!problem.isEmpty()) {
            LabelProblemeColonnes->setText(problem);
            if (!ComboColonnes.empty())
                ComboColonnes.front()->setFocus();
            return;
        }
        TBusyScope busy;
        if (!m_import)
            m_import = std::make_unique<TSessionImport>(m_dm);
        m_import->SetRows(ReadImportRows(m_table, mapping));
        BuildNames();
        ShowPage(PageNoms);
        break;
    }
    case PageNoms:
        // The name choices are read before the check so that the Create flags and calibres count
        // in the preview.
        ReadNames();
        FillPreview();
        ShowPage(PageApercu);
        break;
    default:
        break;
    }
}

// Going back never rebuilds a page: the previous page shows its widgets as they were left. Only
// leaving the preview copies the names page back into the import first.
void TFormImportSessions::ButtonPrecedentClick()
{
    if (Page() == PageApercu)
        ReadNames();
    if (Page() > PageFichier)
        ShowPage(Page() - 1);
}

// Returns at once unless the preview page is showing, an import exists and Importer is enabled,
// since the method can also be called directly. When some rows have problems the user must
// confirm, for instance "2 ligne(s) avec un problème" against "les 10 autre(s) session(s)".
void TFormImportSessions::ButtonImporterClick()
{
    if (Page() != PageApercu || !m_import || !ButtonImporter->isEnabled())
        return;
    const int ready = m_import->Count(TImportStatus::Ready);
    const int problems = m_import->Count(TImportStatus::Problem);
    if (problems > 0 &&
        !Prompts().ConfirmOkCancel(QStringLiteral("%1 ligne(s) avec un problème ne seront pas importées.\r\nImporter "
                                                  "les %2 autre(s) session(s) ?")
                                       .arg(problems)
                                       .arg(ready)))
        return;
    try {
        TBusyScope busy;
        // On a TDbError the message is shown and the dialog stays open with m_written and
        // m_remembered unchanged.
        m_written = m_import->Write();
    } catch (const TDbError &e) {
        Prompts().Error(QStringLiteral("L'import a échoué, le carnet est resté tel qu'il était : ") +
                        SqliteFailureText(e.Code(), e.Message()));
        return;
    }
    // Reached only after a successful write: the mapping of this file's headers is merged into the
    // remembered choices, and the caller reads Written() and Remembered() once the dialog is
    // accepted.
    m_remembered = RememberMapping(m_table.Header, ChosenMapping(), m_remembered);
    accept();
}
