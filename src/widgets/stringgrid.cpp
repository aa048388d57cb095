/*
 * A read-only table view with a string-grid interface. Row numbers given to and returned by the
 * grid count the fixed header row when there is one, so grid row fixedRows is model row 0. The
 * private model keeps cells in one row-major vector and one owned object per data row, plus
 * per-column styles and an optional mark icon in column 0 for marked rows. Bulk filling runs
 * between BeginFill and EndFill under a single model reset. Mouse, key and context-menu changes of
 * the current row or selection emit Click.
 */
#include "widgets/stringgrid.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

class TStringGridModel : public QAbstractTableModel
{
public:
    // Only 0 or 1, as SetFixedRows sets it; 1 means grid row 0 is the column titles, shown in the
    // horizontal header.
    int fixedRows = 1;
    int cols = 1;
    int rows = 0; // data rows
    QStringList titles;
    // Cell (r, c) lives at r * cols + c, and objects holds one entry per data row.
    std::vector<QString> cells; // rows * cols, row-major
    std::vector<std::unique_ptr<TRowObject>> objects;
    std::vector<TStringGrid::TColumnStyle> styles;
    QIcon markIcon;
    QString markTip;
    // While true, SetCells sends no dataChanged; the reset that ends the fill refreshes the view
    // instead.
    bool filling = false;

    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return cells[static_cast<size_t>(index.row()) * cols + c];
        case Qt::BackgroundRole:
            // Styles may cover fewer columns than the grid has; a missing or invalid colour leaves
            // the view's default.
            if (c < int(styles.size()) && styles[c].Background.isValid())
                return styles[c].Background;
            return {};
        case Qt::ForegroundRole:
            if (c < int(styles.size()) && styles[c].Foreground.isValid())
                return styles[c].Foreground;
            return {};
        case Qt::TextAlignmentRole:
            if (c < int(styles.size()))
                return int(styles[c].Alignment);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (c < int(styles.size()) && styles[c].Bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::DecorationRole:
        case Qt::ToolTipRole:
            // The icon and tooltip appear only in column 0, only once a mark icon is set, and only
            // for rows whose object exists and is Marked.
            if (c == 0 && !markIcon.isNull()) {
                const auto &object = objects[static_cast<size_t>(index.row())];
                if (object && object->Marked)
                    return role == Qt::DecorationRole ? QVariant(markIcon) : QVariant(markTip);
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Titles beyond the list fall back to the base header, which numbers the sections.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titles.size())
            return titles[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Resizes storage only; callers set rows and send the insert or remove signals around this
    // call.
    void resizeData(int newRows)
    {
        cells.resize(static_cast<size_t>(newRows) * cols);
        objects.resize(static_cast<size_t>(newRows));
    }
};

TStringGrid::TStringGrid(QWidget *parent) : QTableView(parent), m_model(new TStringGridModel)
{
    // Parented to the grid, so the model is deleted with it.
    m_model->setParent(this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
}

TStringGrid::~TStringGrid() = default;

int TStringGrid::FixedRows() const
{
    return m_model->fixedRows;
}

void TStringGrid::SetFixedRows(int rows)
{
    // Any positive count becomes 1; the header is hidden when there is no title row.
    m_model->fixedRows = rows > 0 ? 1 : 0;
    horizontalHeader()->setVisible(m_model->fixedRows == 1);
}

int TStringGrid::ColCount() const
{
    return m_model->cols;
}

void TStringGrid::SetColCount(int cols)
{
    // At least one column. Cells move into a new row-major vector of the new width: columns past
    // the new width are dropped and new ones start empty. For example, 2 rows of 3 cut to 2
    // columns keep old cells 0, 1 and 3, 4.
    cols = std::max(1, cols);
    if (cols == m_model->cols)
        return;
    m_model->beginResetModel();
    std::vector<QString> cells(static_cast<size_t>(m_model->rows) * cols);
    for (int r = 0; r < m_model->rows; ++r)
        for (int c = 0; c < std::min(cols, m_model->cols); ++c)
            cells[static_cast<size_t>(r) * cols + c] =
                std::move(m_model->cells[static_cast<size_t>(r) * m_model->cols + c]);
    m_model->cells = std::move(cells);
    m_model->cols = cols;
    // Titles only grow, so narrowing the grid keeps the titles of dropped columns.
    while (m_model->titles.size() < cols)
        m_model->titles << QString();
    m_model->endResetModel();
}

int TStringGrid::RowCount() const
{
    return m_model->rows + m_model->fixedRows;
}

void TStringGrid::SetRowCount(int rows)
{
    // `rows` includes the header row: with one fixed row, SetRowCount(5) makes 4 data rows.
    const int dataRows = std::max(0, rows - m_model->fixedRows);
    if (dataRows == m_model->rows)
        return;
    // Read before the change, so a grid that had no current data row gets the first one once rows
    // exist.
    const int currentBefore = Row();
    if (dataRows > m_model->rows) {
        // Growing adds model rows from the old count up to dataRows - 1; cells and objects are
        // resized inside the begin/end pair.
        m_model->beginInsertRows({}, m_model->rows, dataRows - 1);
        m_model->rows = dataRows;
        m_model->resizeData(dataRows);
        m_model->endInsertRows();
    } else {
        // Shrinking drops the last rows together with their objects.
        m_model->beginRemoveRows({}, dataRows, m_model->rows - 1);
        m_model->rows = dataRows;
        m_model->resizeData(dataRows);
        m_model->endRemoveRows();
    }
    if (currentBefore < FixedRows() && dataRows > 0 && FixedRows() > 0)
        SetRow(FixedRows());
}

QString TStringGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= m_model->cols)
        return QString();
    // Header rows read the titles; rows past the data read as empty.
    if (row < m_model->fixedRows)
        return col < m_model->titles.size() ? m_model->titles[col] : QString();
    const int r = ModelRow(row);
    if (r >= m_model->rows)
        return QString();
    return m_model->cells[static_cast<size_t>(r) * m_model->cols + col];
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_model->cols || row < 0)
        return;
    if (row < m_model->fixedRows) {
        // Titles may be shorter than the column count, so they are padded before writing, and the
        // header then repaints that one section.
        while (m_model->titles.size() < m_model->cols)
            m_model->titles << QString();
        m_model->titles[col] = text;
        emit m_model->headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const int r = ModelRow(row);
    if (r >= m_model->rows)
        return;
    m_model->cells[static_cast<size_t>(r) * m_model->cols + col] = text;
    // During a fill no signal is sent; EndFill's reset covers every row.
    if (!m_model->filling) {
        const QModelIndex i = m_model->index(r, col);
        emit m_model->dataChanged(i, i);
    }
}

TRowObject *TStringGrid::Objects(int row) const
{
    const int r = ModelRow(row);
    // The fixed row and rows past the data have no object and give nullptr.
    if (row < m_model->fixedRows || r >= m_model->rows)
        return nullptr;
    return m_model->objects[static_cast<size_t>(r)].get();
}

void TStringGrid::SetObjects(int row, std::unique_ptr<TRowObject> object)
{
    const int r = ModelRow(row);
    if (row < m_model->fixedRows || r >= m_model->rows)
        return;
    // The grid owns the object, and any previous object in that row is freed here.
    m_model->objects[static_cast<size_t>(r)] = std::move(object);
}

void TStringGrid::Clear()
{
    if (m_model->rows == 0)
        return;
    m_model->beginResetModel();
    m_model->rows = 0;
    m_model->cells.clear();
    m_model->objects.clear(); // frees each row object once
    m_model->endResetModel();
}

void TStringGrid::SortRows(const std::function<bool(int, int)> &less)
{
    const int n = m_model->rows;
    const int cols = m_model->cols;
    const int fixed = m_model->fixedRows;
    // Sorts a permutation of model rows with a stable sort, calling `less` with grid row numbers
    // (model row + fixed) from before the sort. Cells and objects are then moved into new vectors
    // in that order. Example: first cells B, A, C compared by column 0 give the order 1, 0, 2.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(a + fixed, b + fixed); });
    std::vector<QString> cells(static_cast<size_t>(n) * cols);
    std::vector<std::unique_ptr<TRowObject>> objects(static_cast<size_t>(n));
    // The reset surrounds the move so the view never reads half-moved cells; afterwards the first
    // data row becomes current.
    m_model->beginResetModel();
    for (int i = 0; i < n; ++i) {
        const size_t from = static_cast<size_t>(order[i]);
        for (int c = 0; c < cols; ++c)
            cells[static_cast<size_t>(i) * cols + c] = std::move(m_model->cells[from * cols + c]);
        objects[i] = std::move(m_model->objects[from]);
    }
    m_model->cells = std::move(cells);
    m_model->objects = std::move(objects);
    m_model->endResetModel();
    if (n > 0 && fixed > 0)
        SetRow(fixed);
}

// Opens a model reset that only EndFill closes, so every AppendRow must come between the two, and
// the view is not updated until EndFill.
void TStringGrid::BeginFill(int expectedRows)
{
    Clear();
    m_model->beginResetModel();
    m_model->filling = true;
    m_model->cells.reserve(static_cast<size_t>(std::max(0, expectedRows)) * m_model->cols);
    m_model->objects.reserve(static_cast<size_t>(std::max(0, expectedRows)));
}

void TStringGrid::AppendRow(std::vector<QString> &&cells, std::unique_ptr<TRowObject> object)
{
    // Short rows are padded with empty cells and long ones cut to the column count, keeping the
    // row-major layout aligned.
    cells.resize(static_cast<size_t>(m_model->cols));
    for (auto &c : cells)
        m_model->cells.push_back(std::move(c));
    m_model->objects.push_back(std::move(object));
    // No insert signals are sent: the reset opened by BeginFill covers the new row.
    ++m_model->rows;
}

void TStringGrid::EndFill()
{
    m_model->filling = false;
    m_model->endResetModel();
    if (m_model->rows > 0 && FixedRows() > 0)
        SetRow(FixedRows());
}

int TStringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // With no current cell this returns 0 (the header row) when there is a header, and -1 without
    // one.
    if (!current.isValid())
        return m_model->fixedRows == 1 ? 0 : -1;
    return current.row() + m_model->fixedRows;
}

void TStringGrid::SetRow(int row)
{
    const int r = ModelRow(row);
    if (row < m_model->fixedRows || r >= m_model->rows)
        return;
    // Keeps the current column when moving to another row, or column 0 when there is none.
    const int col = std::max(0, currentIndex().column());
    selectionModel()->setCurrentIndex(m_model->index(r, col),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TStringGrid::TopRow() const
{
    // rowAt(0) is -1 when no row is at the viewport's top, and that case reads as the first data
    // row.
    const int r = rowAt(0);
    return (r < 0 ? 0 : r) + m_model->fixedRows;
}

void TStringGrid::SetTopRow(int row)
{
    const int r = ModelRow(row);
    if (row < m_model->fixedRows || r >= m_model->rows)
        return;
    scrollTo(m_model->index(r, 0), QAbstractItemView::PositionAtTop);
}

TStringGrid::TSelection TStringGrid::Selection() const
{
    // With no selected rows, the selection is the current row alone, {Row(), Row()}, which is the
    // header row 0 or -1 when nothing is current.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) {
        const int r = Row();
        return {r, r};
    }
    // A selection with gaps reads as its whole span, from the lowest to the highest selected row.
    int top = rows.first().row(), bottom = top;
    for (const QModelIndex &i : rows) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    return {top + m_model->fixedRows, bottom + m_model->fixedRows};
}

void TStringGrid::SelectRange(int top, int bottom)
{
    // The arguments may come in either order; nothing happens when either end lies outside the
    // data rows.
    const int t = ModelRow(std::min(top, bottom));
    const int b = ModelRow(std::max(top, bottom));
    if (t < 0 || b >= m_model->rows)
        return;
    // The current index moves to the top without touching the selection, and then the whole range
    // is selected as full rows.
    selectionModel()->setCurrentIndex(m_model->index(t, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(m_model->index(t, 0), m_model->index(b, m_model->cols - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TStringGrid::SetRangeSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

int TStringGrid::ColWidths(int col) const
{
    return columnWidth(col);
}

void TStringGrid::SetColWidths(int col, int width)
{
    setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    // The minimum section size is only ever lowered, so a height below the current minimum can
    // take effect.
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
}

void TStringGrid::SetColumnStyle(int col, const TColumnStyle &style)
{
    if (col < 0)
        return;
    // Styles grow to reach `col`, and columns in between get a default style.
    if (int(m_model->styles.size()) <= col)
        m_model->styles.resize(static_cast<size_t>(col) + 1);
    m_model->styles[static_cast<size_t>(col)] = style;
}

void TStringGrid::SetRowMark(const QIcon &icon, const QString &toolTip)
{
    m_model->markIcon = icon;
    m_model->markTip = toolTip;
    RefreshMarks();
}

void TStringGrid::RefreshMarks()
{
    // Only column 0 and only the decoration and tooltip roles, across every data row; nothing is
    // sent on an empty grid.
    if (m_model->rows > 0)
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rows - 1, 0),
                                  {Qt::DecorationRole, Qt::ToolTipRole});
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // Emitted after the base handling, so the current row is already updated, and only for a left
    // release over a cell.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit Click();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit DblClick();
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    // Click is sent only when the key moved the current row or changed the selected range, not for
    // every key.
    const int rowBefore = Row();
    const TSelection selBefore = Selection();
    QTableView::keyPressEvent(event);
    const TSelection selAfter = Selection();
    if (Row() != rowBefore || selAfter.Top != selBefore.Top || selAfter.Bottom != selBefore.Bottom)
        emit Click();
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    // Before the menu request goes out as customContextMenuRequested.
    if (event->type() == QEvent::ContextMenu && selectionMode() != QAbstractItemView::NoSelection) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // Acts only when the grid allows selection, and only on mouse requests over a cell;
        // keyboard requests and clicks on empty space go straight to the base class.
        const QModelIndex index = indexAt(request->pos());
        if (request->reason() == QContextMenuEvent::Mouse && index.isValid()) {
            const int row = index.row() + FixedRows();
            const TSelection sel = Selection();
            // A right-click inside a range keeps the range (for the commands on several rows).
            if (sel.Top < sel.Bottom && row >= sel.Top && row <= sel.Bottom)
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            else
                SetRow(row);
            // Emitted after the row change, so a handler reads the row the menu belongs to.
            emit Click();
        }
    }
    // The event is always passed on, so customContextMenuRequested still follows.
    return QTableView::viewportEvent(event);
}
