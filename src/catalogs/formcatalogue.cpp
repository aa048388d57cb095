/*
 * The catalogue window's shared machinery: it builds the actions, tool bar, list grid, details
 * pane, splitter, bottom band and pop-up menu, then fills the list from the catalogue's statements
 * and shows the chosen record. FillList, ReadRecord and the commands all use the single query
 * DataModule1->SQLQuery1, so each closes it on its normal and its exception path before another
 * can reuse it. A click reads the record by its key in the row's identity object and passes it to
 * ShowDetails. Add, edit and delete run the edit dialog or a confirmation, write, refill the list
 * and select the affected key. Every user-triggered handler runs inside Guard.
 */
#include "catalogs/formcatalogue.h"

#include "widgets/fonts.h"

#include "catalogs/catalogrecords.h"
#include "catalogs/formaddcatalogue.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "data/rowids.h"
#include "reports/exportflow.h"
#include "tools/formphoto.h"
#include "widgets/elidedlabel.h"
#include "widgets/formhelpers.h"
#include "widgets/pictures.h"
#include "widgets/screenplace.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixel heights of the data rows and of the column-title header, applied in BuildGrid.
constexpr int kDataRowHeight = 26;
constexpr int kHeaderHeight = 30;
// Background of the title band; BuildDetailPane pairs it with white text.
const QColor kTitleBackground(0x5C, 0x5C, 0x5C);

// Dotted line under each row, and a line between columns where the catalogue wants one.
class TRowLinesDelegate : public QStyledItemDelegate
{
public:
    // Whether to draw column separators comes once from TCatalogueTexts::VerticalLines.
    TRowLinesDelegate(bool verticalLines, QObject *parent) : QStyledItemDelegate(parent), m_vertical(verticalLines) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base paint comes first so the lines lie over the cell's background and selection;
        // save and restore keep the changed pen from reaching the next item painted.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
        const QRect r = option.rect;
        // Since BuildGrid turns the grid's own lines off, this bottom edge of each cell is the
        // only line between rows.
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (m_vertical) {
            painter->setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::SolidLine));
            // The right edge of every cell, the last column's included, so each column ends with a
            // solid line.
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }

private:
    bool m_vertical;
};

} // namespace

// BuildActions must run before BuildToolBar, which sets the icons on the actions, and BuildPopup
// must come after both, since it copies each action's text, shortcut and icon.
TFormCatalogue::TFormCatalogue(TCatalogueTexts texts, QWidget *parent) : QDialog(parent), m_texts(std::move(texts))
{
    setObjectName(QString::fromLatin1(m_texts.FormName));
    setWindowTitle(m_texts.Caption);

    BuildActions();
    BuildToolBar();

    const int gridWidth = BuildGrid();
    QWidget *details = BuildDetailPane();
    BuildSplitter(details, gridWidth);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    QHBoxLayout *bottom = BuildBottomRow();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PanelToolBar);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(line);
    layout->addLayout(bottom);
    // The window's size is fixed; only the splitter changes how its width is shared between list
    // and details.
    setFixedSize(m_texts.ClientSize);
    CentreOnScreen(this);

    BuildPopup();

    // Through Guard, an exception thrown while reading or showing the record reaches the error box
    // instead of leaving the slot.
    connect(Grid, &TStringGrid::Click, this, [this] { Guard([this] { GridClick(); }); });
    // A double click triggers the edit action, whose own connection already wraps the handler in
    // Guard.
    connect(Grid, &TStringGrid::DblClick, ActionEdit, &QAction::trigger);
    for (QAbstractScrollArea *w :
         {static_cast<QAbstractScrollArea *>(Grid), static_cast<QAbstractScrollArea *>(Memo)}) {
        // The grid has already made the right-clicked row current and shown it (its Click).
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            // Enables the menu's items for the current row before the menu opens.
            PopupMenuPopup();
            PopupMenu->exec(w->viewport()->mapToGlobal(pos)); // pos is in the viewport
        });
    }
}

// The list; returns the width its columns ask for.
int TFormCatalogue::BuildGrid()
{
    // Example: a fixed column of 150 and a shared one of 300 with MinWidth 100 give gridWidth
    // 4+150+300 = 454, and with a 16-pixel scroll bar a minimum of 4+16+150+100 = 270.
    Grid = new TStringGrid(this);
    Grid->setObjectName(QString::fromLatin1(m_texts.GridName));
    Grid->SetColCount(int(m_texts.Columns.size()));
    int gridWidth = 4;
    int gridMinimum = 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < int(m_texts.Columns.size()); ++c) {
        const auto &column = m_texts.Columns[size_t(c)];
        Grid->SetCells(c, 0, column.Title);
        Grid->SetColWidths(c, column.Width);
        gridWidth += column.Width;
        gridMinimum += column.Fixed ? column.Width : column.MinWidth;
    }
    Grid->SetDefaultRowHeight(kDataRowHeight);
    Grid->horizontalHeader()->setFixedHeight(kHeaderHeight);
    // Fixed sections: the user cannot drag column widths; they come only from here and FitColumns.
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setShowGrid(false);
    Grid->setAlternatingRowColors(true);
    Grid->setTextElideMode(Qt::ElideRight);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Parented to the grid, the delegate lives and dies with it.
    Grid->setItemDelegate(new TRowLinesDelegate(m_texts.VerticalLines, Grid));
    // At least 201 pixels, matching Splitter1CanResize, which refuses a list of 200 or less.
    Grid->setMinimumWidth(std::max(201, gridMinimum));
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport's resize events reach eventFilter, which re-shares the column widths each time.
    Grid->viewport()->installEventFilter(this);
    return gridWidth;
}

// The selected record's name over its text.
QWidget *TFormCatalogue::BuildDetailPane()
{
    // A long record name is cut, not allowed to widen the pane and push the list.
    PanelTitle = new TElidedLabel(m_texts.TitleEmpty, this);
    PanelTitle->setObjectName(QString::fromLatin1(m_texts.TitleName));
    PanelTitle->setAlignment(Qt::AlignCenter);
    PanelTitle->setMinimumHeight(34);
    // Without auto-filled background the palette's Window colour would not be painted behind the
    // text.
    PanelTitle->setAutoFillBackground(true);
    {
        QPalette pal = PanelTitle->palette();
        pal.setColor(QPalette::Window, kTitleBackground);
        pal.setColor(QPalette::WindowText, Qt::white);
        PanelTitle->setPalette(pal);
    }
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QString::fromLatin1(m_texts.MemoName));
    Memo->setReadOnly(true);
    // No wrapping: long detail lines scroll horizontally instead of breaking.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A custom menu policy suppresses the text edit's own menu; the constructor shows the
    // catalogue's pop-up instead.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(PanelTitle);
    rightLayout->addWidget(Memo, 1);
    return right;
}

void TFormCatalogue::BuildSplitter(QWidget *details, int gridWidth)
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged to zero width.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(Grid);
    Splitter1->addWidget(details);
    // Stretch goes to the details side, so the list keeps its width when space changes.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({gridWidth, m_texts.ClientSize.width() - gridWidth});
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        // A drag leaving the list at 200 pixels or less puts back the last accepted sizes; any
        // other drag becomes the new accepted sizes. The very first move is accepted whatever it
        // is, since nothing is saved yet.
        if (!Splitter1CanResize(sizes.value(0)) && !m_splitterSizes.isEmpty())
            Splitter1->setSizes(m_splitterSizes);
        else
            m_splitterSizes = sizes;
    });
}

// The record count and the closing button.
QHBoxLayout *TFormCatalogue::BuildBottomRow()
{
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    ButtonClose = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    // Not auto-default, so Return pressed in the window does not press Fermer and close it.
    ButtonClose->setAutoDefault(false);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    // Kept for BottomBand(), through which derived windows add their own widgets to this band.
    m_bottom = bottom;
    bottom->addWidget(LabelCount);
    bottom->addStretch();
    bottom->addWidget(ButtonClose);
    return bottom;
}

TFormCatalogue::~TFormCatalogue()
{
    // FormDestroy checks Grid itself, so this runs even when the grid was never built.
    FormDestroy();
}

void TFormCatalogue::BuildActions()
{
    // These three arrays and m_texts.Actions are parallel by index: add, edit, delete, text, PDF,
    // photo. BuildPopup's separators and ButtonHints follow the same order, so reordering one
    // means reordering all.
    const std::array<void (TFormCatalogue::*)(), 6> handlers = {
        &TFormCatalogue::ActionAddExecute,     &TFormCatalogue::ActionEditExecute,
        &TFormCatalogue::ActionDellExecute,    &TFormCatalogue::ActionSaveTextExecute,
        &TFormCatalogue::ActionSavePDFExecute, &TFormCatalogue::ActionShowPhotoExecute,
    };
    const std::array<QKeySequence, 6> keys = {
        QKeySequence(Qt::Key_F2),
        QKeySequence(Qt::Key_F3),
        QKeySequence(Qt::Key_F4),
        QKeySequence(QStringLiteral("Ctrl+S")),
        QKeySequence(QStringLiteral("Ctrl+P")),
        QKeySequence(Qt::Key_F10),
    };
    std::array<QAction **, 6> targets = {&ActionAdd,      &ActionEdit,    &ActionDell,
                                         &ActionSaveText, &ActionSavePDF, &ActionShowPhoto};
    for (size_t i = 0; i < targets.size(); ++i) {
        const TCatalogueTexts::TAction &t = m_texts.Actions[i];
        auto *action = new QAction(t.Caption, this);
        action->setObjectName(QString::fromLatin1(t.Name));
        action->setToolTip(t.Hint);
        action->setStatusTip(t.Hint);
        action->setShortcut(keys[i]);
        // Window context: F2, F3 and the others work wherever the focus is inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty("Category", m_texts.Category);
        const auto handler = handlers[i];
        // Calling through the member pointer still dispatches virtually, so a derived window's
        // ActionSaveTextExecute or ActionSavePDFExecute override runs.
        connect(action, &QAction::triggered, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
        // An action's shortcut is only live once the action is added to a widget; the dialog
        // carries all six.
        addAction(action);
        *targets[i] = action;
    }
}

void TFormCatalogue::BuildToolBar()
{
    PanelToolBar = new QFrame(this);
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    PanelToolBar->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout(PanelToolBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);

    const auto button = [this, bar](const char *name, const QString &hint, QAction *action, const QIcon &icon) {
        auto *b = new QToolButton(PanelToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFixedSize(32, 32);
        b->setIconSize(QSize(24, 24));
        action->setIcon(icon); // the pop-up menu shows it too
        b->setIcon(icon);
        b->setToolTip(hint);
        // The buttons run the commands directly.
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        bar->addWidget(b);
        return b;
    };
    // ButtonHints covers indices 0 to 4; the photo button's hint is the fixed text below.
    const auto &hints = m_texts.ButtonHints;
    SpeedButtonAdd = button("SpeedButtonAdd", hints[0], ActionAdd, Picture("ajouter"));
    SpeedButtonEdit = button("SpeedButtonEdit", hints[1], ActionEdit, Picture("modifier"));
    SpeedButtonDell = button("SpeedButtonDell", hints[2], ActionDell, Picture("supprimer"));
    auto *separator = new QFrame(PanelToolBar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    bar->addSpacing(4);
    bar->addWidget(separator);
    bar->addSpacing(4);
    SpeedBSave = button("SpeedBSave", hints[3], ActionSaveText, Picture("export-texte"));
    SpeedBSavePDF = button("SpeedBSavePDF", hints[4], ActionSavePDF, Picture("export-pdf"));
    SpeedBShowPhoto =
        button("SpeedBShowPhoto", QStringLiteral("Afficher la photo liée"), ActionShowPhoto, Picture("photo"));

    LabelToolBar = new QLabel(m_texts.ToolBarCaption, PanelToolBar);
    LabelToolBar->setObjectName(QStringLiteral("LabelToolBar"));
    QFont bold = LabelToolBar->font();
    bold.setBold(true);
    LabelToolBar->setFont(bold);
    // Equal stretches on both sides centre the caption between the buttons and the filter area.
    bar->addStretch(1);
    bar->addWidget(LabelToolBar);
    bar->addStretch(1);

    // Left empty here; AddFilter later places a label and combo box in it, left of the search
    // field.
    m_filterArea = new QHBoxLayout;
    m_filterArea->setSpacing(4);
    bar->addLayout(m_filterArea);
    if (m_texts.Search) {
        LabelSearch = new QLabel(QStringLiteral("Rechercher"), PanelToolBar);
        LabelSearch->setObjectName(QStringLiteral("LabelSearch"));
        EditSearch = new QLineEdit(PanelToolBar);
        EditSearch->setObjectName(QStringLiteral("EditSearch"));
        EditSearch->setMaxLength(30);
        EditSearch->setFixedWidth(170);
        bar->addSpacing(8);
        bar->addWidget(LabelSearch);
        bar->addWidget(EditSearch);
        // Each keystroke searches again, inside Guard.
        connect(EditSearch, &QLineEdit::textChanged, this, [this] { Guard([this] { EditSearchChange(); }); });
    }
}

QComboBox *TFormCatalogue::AddFilter(const char *labelName, const QString &caption, const char *comboName)
{
    LabelFilter = new QLabel(caption, PanelToolBar);
    LabelFilter->setObjectName(QString::fromLatin1(labelName));
    ComboBoxFilter = new QComboBox(PanelToolBar);
    ComboBoxFilter->setObjectName(QString::fromLatin1(comboName));
    ComboBoxFilter->setEditable(false);
    ComboBoxFilter->setMaxVisibleItems(35);
    ComboBoxFilter->setFixedWidth(190);
    m_filterArea->addWidget(LabelFilter);
    m_filterArea->addWidget(ComboBoxFilter);
    // The choice refills the list through FilterChange, inside Guard.
    connect(ComboBoxFilter, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { FilterChange(); }); });
    return ComboBoxFilter;
}

void TFormCatalogue::FilterChange()
{
    // FillList empties the title and details, so GridClick then shows whichever row the fill left
    // current.
    FillList();
    GridClick();
    if (!m_texts.FilterHint)
        return;
    const QString text = ComboBoxFilter->currentText();
    // 20 pixels are reserved for the drop-down arrow: in the 190-pixel box a choice wider than 170
    // pixels gets the hint, a shorter one clears it.
    const bool tooWide = ComboBoxFilter->fontMetrics().horizontalAdvance(text) > ComboBoxFilter->width() - 20;
    ComboBoxFilter->setToolTip(tooWide ? text : QString());
}

void TFormCatalogue::BuildPopup()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QString::fromLatin1(m_texts.PopupName));
    const std::array<QAction *, 6> actions = {ActionAdd,      ActionEdit,    ActionDell,
                                              ActionSaveText, ActionSavePDF, ActionShowPhoto};
    for (size_t i = 0; i < actions.size(); ++i) {
        // add, edit | delete | | text, PDF | photo
        if (i == 2 || i == 5)
            PopupMenu->addSeparator();
        if (i == 3)
            PopupMenu->addSeparator(), PopupMenu->addSeparator();
        // A separate item per action, triggering it, rather than the action itself.
        QAction *item = PopupMenu->addAction(actions[i]->text());
        item->setObjectName(QString::fromLatin1(m_texts.Actions[i].PopupItem));
        item->setShortcut(actions[i]->shortcut());
        item->setShortcutVisibleInContextMenu(true);
        item->setIcon(actions[i]->icon());
        // The item forwards to the action, so the guarded handler runs exactly as from its button.
        connect(item, &QAction::triggered, actions[i], &QAction::trigger);
        PopupItems << item;
    }
}

void TFormCatalogue::Guard(const std::function<void()> &handler)
{
    // GuardHandler runs the handler and deals with any error that escapes it.
    GuardHandler(handler);
}

void TFormCatalogue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring the window; only
    // shows asked for by the program refill the list.
    if (!event->spontaneous())
        Guard([this] { FormShow(); });
}

bool TFormCatalogue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // The event is always passed on; this filter only observes.
    return QDialog::eventFilter(watched, event);
}

void TFormCatalogue::FitColumns()
{
    // Fixed columns keep their width; the others share the rest of the grid's width in the
    // proportions of their design widths, the last of them taking what rounding leaves.
    int total = 0;
    int available = Grid->viewport()->width();
    int last = -1;
    for (int c = 0; c < int(m_texts.Columns.size()); ++c) {
        const auto &column = m_texts.Columns[size_t(c)];
        if (column.Fixed) {
            available -= column.Width;
        } else {
            total += column.Width;
            last = c;
        }
    }
    // Nothing to share out, or the fixed columns already fill the viewport: the widths stay as
    // they were.
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int c = 0; c < int(m_texts.Columns.size()); ++c) {
        const auto &column = m_texts.Columns[size_t(c)];
        if (column.Fixed)
            continue;
        // Example: viewport 500, a fixed 60 and shared 200 and 100: available 440, total 300; the
        // first gets 200*440/300 = 293, the last 440-293 = 147, so 440 is used exactly.
        const int w = std::max(column.MinWidth, c == last ? available - used : column.Width * available / total);
        Grid->SetColWidths(c, w);
        used += w;
    }
}

// Fonts take m_sizeNotes, so SetSizeNotes must be called before the window is shown.
void TFormCatalogue::FormShow()
{
    if (m_texts.MonospacedMemo) {
        Memo->setFont(MonospaceFont(m_sizeNotes));
    } else {
        QFont memoFont = Memo->font();
        memoFont.setPointSize(m_sizeNotes);
        Memo->setFont(memoFont);
    }
    QFont titleFont = PanelTitle->font();
    titleFont.setPointSize(m_sizeNotes);
    titleFont.setBold(true);
    PanelTitle->setFont(titleFont);
    LabelCount->clear();
    FillList();
    // The hook runs after the list exists and before the first row's details are read.
    AfterFirstFill();
    GridClick();
}

void TFormCatalogue::FormDestroy()
{
    if (Grid)
        Grid->Clear();
}

void TFormCatalogue::ClearList()
{
    Grid->Clear();
    PanelTitle->setText(m_texts.TitleEmpty);
    Memo->clear();
}

void TFormCatalogue::PrepareListQuery(TSqlQuery &q) const
{
    // A catalogue without a filter has no combo box and always lists everything.
    const QString filter = ComboBoxFilter ? ComboBoxFilter->currentText().trimmed() : QString();
    // An empty or "TOUTES" choice uses ListSQL; otherwise the trimmed text, for example "A" from "
    // A ", is bound into FilteredListSQL.
    if (filter.isEmpty() || filter == kAllEntries) {
        q.SetSQL(m_texts.ListSQL);
        return;
    }
    q.SetSQL(m_texts.FilteredListSQL);
    q.BindText(m_texts.FilterParam, filter);
}

void TFormCatalogue::FillList()
{
    ClearList();
    TSqlQuery &q = DataModule1->SQLQuery1;
    // The fill is ended on both paths, so the grid never stays in fill mode after an exception.
    Grid->BeginFill(0);
    int count = 0;
    try {
        PrepareListQuery(q);
        q.Open();
        while (!q.Eof()) {
            // F_idx is the record's key kept in the row object; F_image is the stored photo name.
            const qint32 key = static_cast<qint32>(q.AsInt("F_idx"));
            const QString image = q.AsText("F_image");
            QStringList parts;
            for (const QString &column : m_texts.LabelColumns)
                parts << q.AsText(column);
            // Example: label columns giving "A" and "B" make the name "A - B".
            const QString label = parts.join(QStringLiteral(" - "));
            Grid->AppendRow(RowCells(q, label, image), NewRowObject(key, label, image));
            ++count;
            q.Next();
        }
        q.Close();
    } catch (...) {
        q.Close();
        Grid->EndFill();
        throw;
    }
    Grid->EndFill();
    // The count is only set after a complete fill.
    LabelCount->setText(QStringLiteral("Nombre d'éléments : ") + QString::number(count));
}

std::vector<QString> TFormCatalogue::RowCells(const TSqlQuery &q, const QString &label, const QString &image) const
{
    // " *" marks the records that have a photo.
    std::vector<QString> cells = {label + (TrimText(image).isEmpty() ? QString() : QStringLiteral(" *"))};
    // Example: label "A" with image "x.jpg" gives the cell "A *"; the second cell is added only
    // when SecondColumn names a column.
    if (!m_texts.SecondColumn.isEmpty())
        cells.push_back(q.AsText(m_texts.SecondColumn));
    return cells;
}

TIdCatalogue *TFormCatalogue::SelectedObject() const
{
    auto *object = Grid->ObjectAs<TIdCatalogue>(Grid->Row());
    // Rows with no object, or a key of 0 or less, count as no selection.
    return object && object->Idx > 0 ? object : nullptr;
}

TIdCatalogue *TFormCatalogue::SelectedOrSay() const
{
    TIdCatalogue *object = SelectedObject();
    if (!object)
        Prompts().Information(m_texts.NothingSelected);
    return object;
}

bool TFormCatalogue::SelectKey(qint32 key)
{
    // Row 0 holds the column titles, so the search starts at 1.
    for (int row = 1; row < Grid->RowCount(); ++row) {
        const auto *object = Grid->ObjectAs<TIdCatalogue>(row);
        if (object && object->Idx == key) {
            Grid->SetRow(row);
            GridClick();
            return true;
        }
    }
    // On a miss the current row and selection are cleared, so no earlier row stays selected.
    Grid->setCurrentIndex(QModelIndex());
    Grid->clearSelection();
    return false;
}

std::unique_ptr<ICatalogueRecord> TFormCatalogue::ReadRecord(qint32 key) const
{
    TSqlQuery &q = DataModule1->SQLQuery1;
    std::unique_ptr<ICatalogueRecord> record;
    try {
        // The table name comes from the catalogue's texts; only the key is bound. Only the first
        // row, if any, is read.
        q.SetSQL(QStringLiteral("SELECT * FROM ") + m_texts.Table + QStringLiteral(" WHERE F_idx = :idx"));
        q.BindInt(":idx", key);
        q.Open();
        if (!q.Eof())
            record = RecordFromQuery(&q);
        q.Close();
    } catch (...) {
        q.Close();
        throw;
    }
    return record;
}

QString TFormCatalogue::TitleFor(const QString &cellText) const
{
    // Without a prefix every '*' is removed and the text trimmed: "A *" becomes "A". With a prefix
    // "P: " only " *" goes: "P: A".
    if (m_texts.TitlePrefix.isEmpty())
        return QString(cellText).remove(QLatin1Char('*')).trimmed();
    return m_texts.TitlePrefix + QString(cellText).remove(QStringLiteral(" *"));
}

void TFormCatalogue::ShowDetails(const ICatalogueRecord &record)
{
    // Repaints are held off while the text is replaced, and the cursor goes to the start so the
    // pane shows the record's top.
    Memo->setUpdatesEnabled(false);
    Memo->setPlainText(record.DetailLines().join(QLatin1Char('\n')));
    Memo->moveCursor(QTextCursor::Start);
    Memo->setUpdatesEnabled(true);
}

void TFormCatalogue::GridClick()
{
    const TIdCatalogue *object = SelectedObject();
    // With no record on the current row the title and details stay as they are.
    if (!object)
        return;
    PanelTitle->setText(TitleFor(Grid->Cells(0, Grid->Row())));
    // A record deleted meanwhile leaves the pane as it was.
    if (const auto record = ReadRecord(object->Idx))
        ShowDetails(*record);
}

void TFormCatalogue::EditSearchChange()
{
    // Without the search field there is nothing to read.
    if (!EditSearch)
        return;
    // Selects without showing: the details follow the next click.
    if (!EditSearch->text().trimmed().isEmpty())
        GridSearchText(Grid, EditSearch->text());
    else if (Grid->RowCount() > 1)
        Grid->SetRow(1);
}

void TFormCatalogue::PopupMenuPopup()
{
    // Item 0, add, is always enabled; the others need a data row, judged by row number alone.
    const bool onRecord = Grid->Row() > 0;
    for (int i = 1; i < PopupItems.size(); ++i)
        PopupItems[i]->setEnabled(onRecord);
}

std::unique_ptr<ICatalogueRecord> TFormCatalogue::RunDialog(const QString &caption, const ICatalogueRecord *stored)
{
    // The dialog is owned here and destroyed when RunDialog returns.
    const std::unique_ptr<TFormAddCatalogue> dialog = NewDialog();
    dialog->setWindowTitle(caption);
    if (stored)
        dialog->LoadRecord(*stored);
    else
        dialog->SetNewDefaults();
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    // The typed values are lost: the dialog is not shown again.
    if (!dialog->RecordHasRequiredFields()) {
        Prompts().Information(m_texts.Dialog.Required);
        return nullptr;
    }
    return dialog->ReadRecord();
}

void TFormCatalogue::ActionAddExecute()
{
    const std::unique_ptr<ICatalogueRecord> values = RunDialog(m_texts.Dialog.AddCaption, nullptr);
    if (!values)
        return;
    // The list is refilled whether or not the write succeeded.
    const bool saved = WriteRecord(TWriteKind::Insert, *values, -1, m_texts.InsertError);
    FillList();
    if (!saved) {
        // The connection's last inserted key belongs to an earlier insert: select nothing new.
        GridClick();
        return;
    }
    qint32 key = -1;
    // The new key is read from the connection; only a positive one is selected.
    DataModule1->LastInsertId(m_texts.Table, key);
    if (key > 0)
        SelectKey(key);
}

void TFormCatalogue::ActionEditExecute()
{
    // The key is taken before anything else, since FillList replaces the row objects it points
    // into.
    const TIdCatalogue *object = SelectedOrSay();
    if (!object)
        return;
    const qint32 key = object->Idx;
    // The dialog is filled from the stored record, not from the grid's cells.
    const std::unique_ptr<ICatalogueRecord> stored = ReadRecord(key);
    if (!stored) {
        // Deleted since the list was filled: show the list as it is now.
        Prompts().Information(m_texts.NothingSelected);
        FillList();
        GridClick();
        return;
    }
    const std::unique_ptr<ICatalogueRecord> values = RunDialog(m_texts.Dialog.EditCaption, stored.get());
    if (!values)
        return;
    WriteRecord(TWriteKind::Update, *values, key, m_texts.UpdateError);
    FillList();
    // Reselects the edited key whatever the write returned.
    SelectKey(key);
}

void TFormCatalogue::ActionDellExecute()
{
    const TIdCatalogue *object = SelectedOrSay();
    if (!object)
        return;
    const qint32 key = object->Idx;
    // The question carries the first cell with its " *" photo mark, as the grid shows it.
    if (!Prompts().ConfirmYesCancel(m_texts.DeleteQuestion + Grid->Cells(0, Grid->Row()) + QStringLiteral(" ?")))
        return;
    // Only the catalogue row goes; sessions keep their reference.
    DataModule1->Write(
        TWriteKind::Delete, QStringLiteral("DELETE FROM ") + m_texts.Table + QStringLiteral(" WHERE F_idx = :idx"),
        [key](TSqlQuery &q) { q.BindInt(":idx", key); }, m_texts.DeleteError);
    FillList();
    // After the refill the details follow whichever row the fill left current.
    GridClick();
}

void TFormCatalogue::ActionSaveTextExecute()
{
    const TIdCatalogue *object = SelectedObject();
    if (!object)
        return;
    std::unique_ptr<ICatalogueRecord> record = ReadRecord(object->Idx);
    if (!record) {
        if (!m_texts.NotFound.isEmpty()) {
            Prompts().Information(m_texts.NotFound);
            return;
        }
        // With NotFound empty, a default-constructed record (RecordFromQuery with null) is
        // exported in place of the vanished one.
        record = RecordFromQuery(nullptr);
    }
    const QStringList lines = record->TextLines();
    TExportDialog dialog = TextExportDialog(m_texts.TextDialogTitle, m_reportFolder, record->ExportName());
    dialog.OpenFailureText = m_texts.TextOpenFailure;
    // The lines are captured by reference; they live until this method returns.
    RunExport(dialog, [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Warning); });
}

void TFormCatalogue::ActionSavePDFExecute()
{
    if (const TIdCatalogue *object = SelectedObject())
        m_texts.PdfExport(object->Idx, object->Label, m_reportFolder);
}

void TFormCatalogue::ActionShowPhotoExecute()
{
    const TIdCatalogue *object = SelectedObject();
    if (!object)
        return;
    TRecordPhoto photo;
    photo.Folder = m_photoFolder;
    photo.StoredName = object->Image;
    photo.NoPhotoMessage = m_texts.NoPhoto;
    photo.Title = m_texts.PhotoTitle;
    // Either the first cell, mark included, or the row object's label without the mark.
    photo.SubTitle = m_texts.PhotoSubTitleIsCell ? Grid->Cells(0, Grid->Row()) : object->Label;
    // The viewer is modal: copy what it needs before the grid could change.
    ShowRecordPhoto(photo, this);
}

void FillFilterList(QComboBox *combo, QStringList names)
{
    // "TOUTES" leads the list when the logbook has it; without it nothing is selected.
    const bool hasAll = PutAllEntriesFirst(names);
    // Names are taken by value because PutAllEntriesFirst reorders them.
    combo->addItems(names);
    // Index -1 leaves the box blank, which PrepareListQuery treats as the full list.
    combo->setCurrentIndex(hasAll ? 0 : -1);
}
