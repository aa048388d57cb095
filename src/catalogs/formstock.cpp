/*
 * Shows the stock of each followed ammunition in an upper grid and, below it, the movements of the
 * selected one. FillStock reloads m_stock from the data layer for today, rebuilds the upper grid
 * with a TIdStock id on each row, and selects the same ammunition again; each selection change
 * goes through GridStockClick, which fills the start label and calls FillMouvements. Adding,
 * editing or deleting a movement and setting a threshold each save through a data function and, on
 * success, call FillStock again. The text, CSV and PDF exports are built from m_stock, and every
 * button, double-click and shortcut handler runs inside GuardHandler.
 */
#include "catalogs/formstock.h"

#include "catalogs/formaddmouvement.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/exportflow.h"
#include "reports/pdfsheets.h"
#include "widgets/screenplace.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Attached to each data row of the stock grid, so that the current row leads back to its
// ammunition id.
class TIdStock : public TRowObject
{
public:
    explicit TIdStock(qint64 id) : IdMunition(id) {}
    qint64 IdMunition;
};

// Holds a whole copy of the movement shown on its row, so editing and deleting start from these
// values without reading the database again.
class TIdMouvement : public TRowObject
{
public:
    explicit TIdMouvement(TStockMouvement m) : Mouvement(std::move(m)) {}
    TStockMouvement Mouvement;
};

// Prices and costs, shown with two decimals.
QString Money(double value)
{
    return Format2f(value);
}

// The cells of one stock row, as the grid and the exports show them.
QStringList StockCells(const TStockMunition &s)
{
    // Eight cells in the order of kStockTitles. The threshold cell is empty when the ammunition
    // has none, the average price is empty unless it is above zero and otherwise has three
    // decimals, and the last cell marks a stock at or under its threshold.
    return {s.Nom,
            s.Calibre,
            QString::number(s.Stock),
            s.Seuil ? QString::number(*s.Seuil) : QString(),
            s.PrixMoyen > 0 ? FormatFloat(QStringLiteral("0.000"), s.PrixMoyen) : QString(),
            QString::number(s.Utilisees12Mois),
            Money(s.Cout12Mois),
            s.SousSeuil() ? QStringLiteral("À racheter") : QString()};
}

// Titles of the stock columns; indices 2 to 6 are the figures, which are right-aligned in the grid
// and listed one per line in the text export.
const QStringList kStockTitles = {QStringLiteral("Munition"),     QStringLiteral("Calibre"),
                                  QStringLiteral("Stock"),        QStringLiteral("Seuil"),
                                  QStringLiteral("Prix moyen"),   QStringLiteral("Tirs 12 mois"),
                                  QStringLiteral("Coût 12 mois"), QStringLiteral("État")};

// Semicolons become spaces because they separate the fields, and the text is trimmed. A field
// holding a double quote is then quoted with its quotes doubled: a"b becomes "a""b".
QString CsvField(QString text)
{
    text.replace(QLatin1Char(';'), QLatin1Char(' '));
    text = text.trimmed();
    if (text.contains(QLatin1Char('"')))
        text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}

// With autoDefault off, no button becomes the dialog's default when it takes the focus.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds, from top to bottom, the button bar, a splitter with the stock grid above the start label
// and movement grid, and a bottom row with the count and the close button. It then connects the
// handlers and shortcuts; the grids stay empty until the first showEvent.
TFormStock::TFormStock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormStock"));
    setWindowTitle(QStringLiteral("Stock de munitions"));

    ButtonAchat = Button(this, "ButtonAchat", QStringLiteral("&Achat..."), QStringLiteral("Enregistrer un achat (F2)"));
    ButtonInventaire = Button(this, "ButtonInventaire", QStringLiteral("&Inventaire..."),
                              QStringLiteral("Enregistrer le compte des cartouches à la fin d'un jour"));
    ButtonCorrection = Button(this, "ButtonCorrection", QStringLiteral("&Correction..."),
                              QStringLiteral("Ajouter ou retirer des cartouches (don, perte, rechargement...)"));
    ButtonEditMouvement = Button(this, "ButtonEditMouvement", QStringLiteral("&Modifier..."),
                                 QStringLiteral("Modifier le mouvement sélectionné (F3)"));
    ButtonDellMouvement = Button(this, "ButtonDellMouvement", QStringLiteral("Su&pprimer"),
                                 QStringLiteral("Supprimer le mouvement sélectionné (F4)"));
    ButtonSeuil = Button(this, "ButtonSeuil", QStringLiteral("&Seuil d'alerte..."),
                         QStringLiteral("Le stock à partir duquel la munition est à racheter"));
    ButtonSaveText = Button(this, "ButtonSaveText", QStringLiteral("&Texte..."),
                            QStringLiteral("Enregistrer le stock dans un fichier TEXTE (Ctrl+S)"));
    ButtonSaveCSV = Button(this, "ButtonSaveCSV", QStringLiteral("CS&V..."),
                           QStringLiteral("Enregistrer le stock dans un fichier CSV"));
    ButtonSavePDF = Button(this, "ButtonSavePDF", QStringLiteral("P&DF..."),
                           QStringLiteral("Enregistrer le stock dans un fichier PDF (Ctrl+P)"));
    ButtonClose = Button(this, "ButtonClose", QStringLiteral("&Fermer"), QString());

    auto *bar = new QHBoxLayout;
    // Adding buttons, a gap, then the editing buttons; the stretch pushes the three export buttons
    // to the right end.
    for (QPushButton *b : {ButtonAchat, ButtonInventaire, ButtonCorrection})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QPushButton *b : {ButtonEditMouvement, ButtonDellMouvement, ButtonSeuil})
        bar->addWidget(b);
    bar->addStretch();
    for (QPushButton *b : {ButtonSaveText, ButtonSaveCSV, ButtonSavePDF})
        bar->addWidget(b);

    GridStock = new TStringGrid(this);
    GridStock->setObjectName(QStringLiteral("GridStock"));
    GridStock->SetColCount(int(kStockTitles.size()));
    // One width per column of kStockTitles, in the same order; the array must have as many entries
    // as the grid has columns.
    const std::array<int, 8> widths = {240, 110, 65, 55, 80, 85, 90, 85};
    for (int c = 0; c < GridStock->ColCount(); ++c) {
        // Row 0 holds the titles, so data rows start at 1; SelectMunition and FillStock rely on
        // this.
        GridStock->SetCells(c, 0, kStockTitles[c]);
        GridStock->SetColWidths(c, widths[size_t(c)]);
    }
    TStringGrid::TColumnStyle right;
    right.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Columns 2 to 6, Stock through Coût 12 mois, are right-aligned; the name, calibre and state
    // stay left-aligned.
    for (int c = 2; c < 7; ++c)
        GridStock->SetColumnStyle(c, right);
    GridStock->setAlternatingRowColors(true);
    // The name takes what the figures leave.
    GridStock->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    LabelDepart = new QLabel(this);
    LabelDepart->setObjectName(QStringLiteral("LabelDepart"));
    LabelDepart->setWordWrap(true);

    GridMouvements = new TStringGrid(this);
    GridMouvements->setObjectName(QStringLiteral("GridMouvements"));
    GridMouvements->SetColCount(5);
    const QStringList titles = {QStringLiteral("Date"), QStringLiteral("Mouvement"), QStringLiteral("Quantité"),
                                QStringLiteral("Prix total"), QStringLiteral("Notes")};
    const std::array<int, 5> mwidths = {95, 100, 80, 90, 400};
    for (int c = 0; c < 5; ++c) {
        GridMouvements->SetCells(c, 0, titles[c]);
        GridMouvements->SetColWidths(c, mwidths[size_t(c)]);
    }
    // The quantity and the total price are right-aligned.
    GridMouvements->SetColumnStyle(2, right);
    GridMouvements->SetColumnStyle(3, right);
    GridMouvements->setAlternatingRowColors(true);
    // The last column, Notes, takes the width left over.
    GridMouvements->horizontalHeader()->setStretchLastSection(true);

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(LabelDepart);
    lowerLayout->addWidget(GridMouvements, 1);
    // Neither pane can be dragged down to nothing, since children are not collapsible.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(GridStock);
    splitter->addWidget(lower);

    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabelCount);
    bottom->addStretch();
    bottom->addWidget(ButtonClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(900, 620);
    // Centred after the resize, so the final size is placed.
    CentreOnScreen(this);

    // Turns a pointer to a member function without arguments into a slot that calls it inside
    // GuardHandler; the three adding buttons pass a movement type and so use their own lambdas.
    const auto guarded = [this](auto handler) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(ButtonAchat, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { AddMouvement(TStockType::Achat); }); });
    connect(ButtonInventaire, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { AddMouvement(TStockType::Inventaire); }); });
    connect(ButtonCorrection, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { AddMouvement(TStockType::Correction); }); });
    connect(ButtonEditMouvement, &QPushButton::clicked, this, guarded(&TFormStock::ActionEditMouvementExecute));
    connect(ButtonDellMouvement, &QPushButton::clicked, this, guarded(&TFormStock::ActionDellMouvementExecute));
    connect(ButtonSeuil, &QPushButton::clicked, this, guarded(&TFormStock::ActionSeuilExecute));
    connect(ButtonSaveText, &QPushButton::clicked, this, guarded(&TFormStock::ActionSaveTextExecute));
    connect(ButtonSaveCSV, &QPushButton::clicked, this, guarded(&TFormStock::ActionSaveCSVExecute));
    connect(ButtonSavePDF, &QPushButton::clicked, this, guarded(&TFormStock::ActionSavePDFExecute));
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(GridStock, &TStringGrid::Click, this, guarded(&TFormStock::GridStockClick));
    // Double-clicking a movement opens it for editing, like the Modifier button and F3.
    connect(GridMouvements, &TStringGrid::DblClick, this, guarded(&TFormStock::ActionEditMouvementExecute));

    // Each shortcut is an action of the dialog with window context, so its keys work while this
    // window is active, and its function runs inside GuardHandler.
    const auto shortcut = [this](const QKeySequence &keys, const std::function<void()> &run) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [run] { GuardHandler(run); });
        addAction(action);
    };
    // These keys are the ones the button hints announce: F2 purchase, F3 edit, F4 delete, Ctrl+S
    // text, Ctrl+P PDF.
    shortcut(QKeySequence(Qt::Key_F2), [this] { AddMouvement(TStockType::Achat); });
    shortcut(QKeySequence(Qt::Key_F3), [this] { ActionEditMouvementExecute(); });
    shortcut(QKeySequence(Qt::Key_F4), [this] { ActionDellMouvementExecute(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+S")), [this] { ActionSaveTextExecute(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+P")), [this] { ActionSavePDFExecute(); });
}

// A spontaneous show, one sent by the window system such as a restore after minimising, returns at
// once; only shows the program asks for reload the stock and give the focus to the grid.
void TFormStock::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    GuardHandler([this] { FillStock(); });
    // The count's label was empty when the window was laid out.
    layout()->activate();
    GridStock->setFocus();
}

// Returns -1 when the current row carries no TIdStock, as for the title row or an empty grid.
qint64 TFormStock::SelectedMunition() const
{
    const auto *object = GridStock->ObjectAs<TIdStock>(GridStock->Row());
    return object ? object->IdMunition : -1;
}

// Linear search in m_stock; the pointer returned is valid only until FillStock replaces m_stock.
const TStockMunition *TFormStock::SelectedStock() const
{
    const qint64 id = SelectedMunition();
    for (const TStockMunition &s : m_stock)
        if (s.IdMunition == id)
            return &s;
    return nullptr;
}

// Keeps the id selected before the reload, replaces m_stock with the stock counted at today's date
// and rebuilds every row with its cells and id.
void TFormStock::FillStock()
{
    const qint64 keep = SelectedMunition();
    m_stock = StockDesMunitions(*DataModule1, Clock::Today());
    GridStock->Clear();
    GridStock->BeginFill(int(m_stock.size()));
    for (const TStockMunition &s : m_stock) {
        const QStringList cells = StockCells(s);
        GridStock->AppendRow(std::vector<QString>(cells.begin(), cells.end()),
                             std::make_unique<TIdStock>(s.IdMunition));
    }
    GridStock->EndFill();
    LabelCount->setText(QStringLiteral("Munitions suivies : ") + QString::number(m_stock.size()));
    // If the same ammunition is listed again, SelectMunition has already refreshed the lower pane.
    // Otherwise the first data row is selected when there is one; with no data row, GridStockClick
    // is still called so the label and movements are cleared.
    if (!SelectMunition(keep) && GridStock->RowCount() > 1) {
        GridStock->SetRow(1);
        GridStockClick();
    } else if (GridStock->RowCount() <= 1) {
        GridStockClick();
    }
}

// Scans the data rows from 1; on a match it selects the row and refreshes the lower pane,
// otherwise it leaves the selection as it was and returns false.
bool TFormStock::SelectMunition(qint64 id)
{
    for (int row = 1; row < GridStock->RowCount(); ++row) {
        const auto *object = GridStock->ObjectAs<TIdStock>(row);
        if (object && object->IdMunition == id) {
            GridStock->SetRow(row);
            GridStockClick();
            return true;
        }
    }
    return false;
}

// With nothing selected, the movements are cleared and the label shows the starting hint only when
// no ammunition is followed at all; otherwise it is blank.
void TFormStock::GridStockClick()
{
    const TStockMunition *s = SelectedStock();
    if (!s) {
        LabelDepart->setText(m_stock.empty() ? QStringLiteral("Aucune munition suivie : enregistrez un achat ou un "
                                                              "inventaire pour commencer le stock d'une munition.")
                                             : QString());
        GridMouvements->Clear();
        return;
    }
    // An inventory counts at the end of its day; without one, the count starts at the first
    // movement, at the beginning of its day.
    QString text = s->DepartInventaire ? QStringLiteral("Stock compté à partir de l'inventaire du ") +
                                             DateToStr(s->Depart) + QStringLiteral(" (fin de journée)")
                                       : QStringLiteral("Stock compté à partir du ") + DateToStr(s->Depart) +
                                             QStringLiteral(" (premier mouvement, début de journée)");
    text += QStringLiteral(" ; les tirs des séances suivantes sont déduits.");
    if (s->SousSeuil())
        text += QStringLiteral(" Stock au seuil d'alerte ou en dessous : à racheter.");
    LabelDepart->setText(text);
    FillMouvements();
}

// Ids of 0 or less mean no selection (SelectedMunition gives -1), so the grid stays empty.
void TFormStock::FillMouvements()
{
    GridMouvements->Clear();
    const qint64 id = SelectedMunition();
    if (id <= 0)
        return;
    const std::vector<TStockMouvement> list = MouvementsDeMunition(*DataModule1, id);
    GridMouvements->BeginFill(int(list.size()));
    for (const TStockMouvement &m : list) {
        QString quantity = QString::number(m.Quantite);
        // Corrections can add or remove rounds, so a positive one is shown with its sign: 50
        // becomes "+50", while -20 already has its own.
        if (m.Type == int(TStockType::Correction) && m.Quantite > 0)
            quantity.prepend(QLatin1Char('+'));
        // Line breaks in the notes become " / " so each note fits on one row.
        GridMouvements->AppendRow({DateToStr(m.Date), StockTypeName(m.Type), quantity,
                                   m.PrixTotal ? Money(*m.PrixTotal) : QString(),
                                   QString(m.Notes).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))},
                                  std::make_unique<TIdMouvement>(m));
    }
    GridMouvements->EndFill();
}

// The dialog's list holds the followed ammunition first, named "Nom - Calibre" or the name alone
// when there is no calibre, then the ammunition not yet followed, so a movement can also start a
// new stock.
void TFormStock::AddMouvement(TStockType type)
{
    // Every ammunition may start or continue its stock.
    std::vector<std::pair<qint64, QString>> ammunition;
    for (const TStockMunition &s : m_stock)
        ammunition.emplace_back(s.IdMunition,
                                s.Nom + (s.Calibre.isEmpty() ? QString() : QStringLiteral(" - ") + s.Calibre));
    for (const auto &other : MunitionsNonSuivies(*DataModule1))
        ammunition.push_back(other);
    // With no ammunition at all in the logbook there is nothing to choose.
    if (ammunition.empty()) {
        Prompts().Information(
            QStringLiteral("Aucune munition dans le carnet : ajoutez d'abord la munition dans la liste "
                           "des munitions."));
        return;
    }
    TFormAddMouvement dialog(ammunition, this);
    dialog.setWindowTitle(QStringLiteral("Ajouter un mouvement de stock"));
    TStockMouvement m;
    // The new movement starts on the selected ammunition, or on the first of the list when none is
    // selected, with the type of the button pressed and today's date.
    m.IdMunition = SelectedMunition() > 0 ? SelectedMunition() : ammunition.front().first;
    m.Type = int(type);
    m.Date = Clock::Today();
    dialog.LoadValues(m);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TStockMouvement values = dialog.ReadValues();
    if (!SaveMouvement(*DataModule1, values, QStringLiteral("Erreur d'enregistrement du mouvement : ")))
        return;
    // The order matters: the reload and the selection of the saved ammunition, which may differ
    // from the one selected before, must come first, since OfferUnitPrice reads the selected stock
    // row.
    FillStock();
    SelectMunition(values.IdMunition);
    OfferUnitPrice(values);
}

// Only a purchase with a total price and a positive quantity is considered, which also keeps the
// division from being by zero: 45.00 for 100 rounds gives 0.45 per round. The question is skipped
// only when both the Format2f and the FormatGeneral texts of the two prices match, so a difference
// beyond the second decimal is still offered.
void TFormStock::OfferUnitPrice(const TStockMouvement &purchase)
{
    if (purchase.Type != int(TStockType::Achat) || !purchase.PrixTotal || purchase.Quantite <= 0)
        return;
    // The selected row must be the purchased ammunition; when the save left it out of the stock
    // list, nothing is asked.
    const TStockMunition *s = SelectedStock();
    if (!s || s->IdMunition != purchase.IdMunition)
        return;
    const double unit = *purchase.PrixTotal / double(purchase.Quantite);
    if (Format2f(unit) == Format2f(s->PrixUnitaire) && FormatGeneral(unit) == FormatGeneral(s->PrixUnitaire))
        return;
    const QString question =
        QStringLiteral("Cet achat revient à ") + FormatFloat(QStringLiteral("0.000"), unit) +
        QStringLiteral(" € la cartouche ; le prix unitaire de la munition « ") + s->Nom + QStringLiteral(" » est de ") +
        FormatFloat(QStringLiteral("0.000"), s->PrixUnitaire) +
        QStringLiteral(" €.\r\n\r\nRemplacer le prix unitaire de la munition par celui de cet achat ?\r\n\r\n"
                       "Attention : le coût des séances passées est calculé avec le prix unitaire actuel de la "
                       "munition ; il changera lui aussi.");
    if (!Prompts().ConfirmYesCancel(question))
        return;
    // On success the stock is reloaded so its figures come from the new unit price.
    if (SavePrixUnitaire(*DataModule1, purchase.IdMunition, unit,
                         QStringLiteral("Erreur de modification du prix unitaire : ")))
        FillStock();
}

// Unlike adding, the dialog opens on the values stored in the selected row, with the same
// ammunition list as AddMouvement.
void TFormStock::ActionEditMouvementExecute()
{
    const auto *object = GridMouvements->ObjectAs<TIdMouvement>(GridMouvements->Row());
    if (!object) {
        Prompts().Information(QStringLiteral("Aucun mouvement sélectionné"));
        return;
    }
    // Copied before the dialog, because FillStock rebuilds the rows and the row object no longer
    // exists after it, while the old values are still needed below.
    const TStockMouvement stored = object->Mouvement;
    std::vector<std::pair<qint64, QString>> ammunition;
    for (const TStockMunition &s : m_stock)
        ammunition.emplace_back(s.IdMunition,
                                s.Nom + (s.Calibre.isEmpty() ? QString() : QStringLiteral(" - ") + s.Calibre));
    for (const auto &other : MunitionsNonSuivies(*DataModule1))
        ammunition.push_back(other);
    TFormAddMouvement dialog(ammunition, this);
    dialog.setWindowTitle(QStringLiteral("Modifier un mouvement de stock"));
    dialog.LoadValues(stored);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TStockMouvement values = dialog.ReadValues();
    if (!SaveMouvement(*DataModule1, values, QStringLiteral("Erreur de modification du mouvement : ")))
        return;
    FillStock();
    SelectMunition(values.IdMunition);
    // The unit price is offered again only for a purchase whose total price or quantity changed;
    // two missing prices compare as equal.
    if (values.Type == int(TStockType::Achat) &&
        (values.PrixTotal != stored.PrixTotal || values.Quantite != stored.Quantite))
        OfferUnitPrice(values);
}

void TFormStock::ActionDellMouvementExecute()
{
    // Works on the selected movement row; nothing is deleted without the user's confirmation,
    // which names the type, date and quantity.
    const auto *object = GridMouvements->ObjectAs<TIdMouvement>(GridMouvements->Row());
    if (!object) {
        Prompts().Information(QStringLiteral("Aucun mouvement sélectionné"));
        return;
    }
    const TStockMouvement m = object->Mouvement;
    const QString text = QStringLiteral("Supprimer ce mouvement : ") + StockTypeName(m.Type) + QStringLiteral(" du ") +
                         DateToStr(m.Date) + QStringLiteral(", ") + QString::number(m.Quantite) +
                         QStringLiteral(" cartouches ?");
    if (!Prompts().ConfirmYesCancel(text))
        return;
    if (DeleteMouvement(*DataModule1, m.Idx, QStringLiteral("Erreur de suppression du mouvement : ")))
        FillStock();
}

// A cancelled prompt keeps the threshold, an empty or blank answer removes it, and any other
// answer must be a whole number of 0 or more: "0" and "12" are accepted, "-5" and "abc" refused
// with a message and nothing saved.
void TFormStock::ActionSeuilExecute()
{
    const TStockMunition *s = SelectedStock();
    if (!s) {
        Prompts().Information(QStringLiteral("Aucune munition sélectionnée"));
        return;
    }
    // The id is copied before the prompt, so the save uses the ammunition selected when the
    // question was asked.
    const qint64 id = s->IdMunition;
    const std::optional<QString> answer =
        Prompts().InputText(QStringLiteral("Seuil d'alerte"),
                            QStringLiteral("Stock à partir duquel « ") + s->Nom +
                                QStringLiteral(" » est à racheter (vide : aucun seuil) :"),
                            s->Seuil ? QString::number(*s->Seuil) : QString());
    if (!answer)
        return;
    std::optional<qint64> seuil;
    if (!answer->trimmed().isEmpty()) {
        qint32 value = 0;
        if (!TryStrToInt(answer->trimmed(), value) || value < 0) {
            Prompts().Information(QStringLiteral("Le seuil d'alerte est un nombre entier de cartouches, 0 ou plus."));
            return;
        }
        seuil = value;
    }
    if (SaveSeuil(*DataModule1, id, seuil, QStringLiteral("Erreur d'enregistrement du seuil : ")))
        FillStock();
}

// A heading with today's date and a blank line, then for each ammunition a rule of 60 dashes, its
// name with the calibre in brackets, the five figures of columns 2 to 6 and the counting start,
// each labelled at width 16, plus a warning line when the stock is at or under its threshold.
QStringList TFormStock::TextLines() const
{
    QStringList lines;
    lines << QStringLiteral("Stock de munitions au ") + DateToStr(Clock::Today()) << QString();
    for (const TStockMunition &s : m_stock) {
        const QStringList cells = StockCells(s);
        lines << QString(60, QLatin1Char('-'));
        lines << s.Nom + (s.Calibre.isEmpty() ? QString() : QStringLiteral(" (") + s.Calibre + QStringLiteral(")"));
        for (int c = 2; c < 7; ++c)
            AddTextLine(lines, kStockTitles[c], cells[c], 16);
        AddTextLine(lines, QStringLiteral("Compté depuis"),
                    (s.DepartInventaire ? QStringLiteral("l'inventaire du ") : QStringLiteral("le ")) +
                        DateToStr(s.Depart),
                    16);
        if (s.SousSeuil())
            lines << QStringLiteral("À racheter : stock au seuil d'alerte ou en dessous");
    }
    return lines;
}

// A title line, then one line per ammunition with the same eight cells as the grid, joined with
// semicolons.
QStringList TFormStock::CsvLines() const
{
    QStringList lines;
    QStringList titles;
    for (const QString &t : kStockTitles)
        titles << CsvField(t);
    lines << titles.join(QLatin1Char(';'));
    for (const TStockMunition &s : m_stock) {
        QStringList fields;
        for (const QString &cell : StockCells(s))
            fields << CsvField(cell);
        lines << fields.join(QLatin1Char(';'));
    }
    return lines;
}

void TFormStock::ActionSaveTextExecute()
{
    const QStringList lines = TextLines();
    // The lines are built before the dialog opens and written at the chosen path.
    RunExport(TextExportDialog(QStringLiteral("Enregistrer le stock de munitions sous..."), m_reportFolder,
                               QStringLiteral("Stock de munitions")),
              [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Warning); });
}

void TFormStock::ActionSaveCSVExecute()
{
    TExportDialog dialog = TextExportDialog(QStringLiteral("Enregistrer le stock de munitions au format CSV"),
                                            m_reportFolder, QStringLiteral("Stock de munitions"));
    // Same dialog as the text export, with a CSV filter and extension.
    dialog.Filter = QStringLiteral("Fichiers csv(*.csv),|*.csv");
    dialog.DefaultExt = QStringLiteral("csv");
    const QStringList lines = CsvLines();
    RunCsvExport(dialog, lines);
}

void TFormStock::ActionSavePDFExecute()
{
    const QString title = QStringLiteral("Stock de munitions");
    // The first two lines, the heading and the blank line, are dropped because PdfTexte is given
    // its own title with the date.
    const QString text = TextLines().mid(2).join(QLatin1Char('\n'));
    // The proposed file name ends with today's date, its slashes replaced by dashes since a slash
    // cannot appear in a file name.
    RunExport(PdfExportDialog(QStringLiteral("Enregistrer le stock de munitions au format PDF"), m_reportFolder,
                              title + QStringLiteral(" ") + QString(DateToStr(Clock::Today())).replace('/', '-')),
              [&](const QString &path) {
                  return PdfTexte(title + QStringLiteral(" au ") + DateToStr(Clock::Today()), text, path);
              });
}
