// The session grid sorted by a click on a column title.
#include "app/mainform.h"
#include "core/numformat.h"
#include "data/rowids.h"
#include "widgets/stringgrid.h"

#include <QCollator>
#include <QHeaderView>

#include <vector>

namespace {
constexpr int kSortableColumns = 6; // date, range, event, ammunition, shots, score
constexpr int kGroupColumn = 11;    // the best group in MOA, empty without a group

bool Sortable(int col)
{
    return (col >= 0 && col < kSortableColumns) || col == kGroupColumn;
}

// The range cell carries " *" when the session has a photo: not part of the name.
QString NameOf(const QString &cell)
{
    return cell.endsWith(QLatin1String(" *")) ? cell.chopped(2) : cell;
}

// An empty or unreadable figure sorts as 0, as the score sort of the query does.
double FigureOf(const QString &cell)
{
    double v = 0;
    return !cell.isEmpty() && TryStrToFloat(cell, v) ? v : 0;
}
} // namespace

void TMainForm::HeaderSessionsClick(int col)
{
    if (!DatabaseOpen || !Sortable(col))
        return;
    if (col == m_sortColumn) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortColumn = col;
        m_sortDescending = false;
    }
    const TIdSESSION *current = SelectedSession();
    const qint32 key = current ? current->Idx : -1;
    SortSessionGrid();
    if (key > 0)
        SelectSession(key);
    else
        GridSessionsClick();
}

void TMainForm::SortSessionGrid()
{
    QHeaderView *header = GridSessions->horizontalHeader();
    if (m_sortColumn < 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(m_sortColumn, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int col = m_sortColumn;
    // One key per row, read once: the sort then compares keys, not cell texts.
    const int rows = GridSessions->RowCount();
    std::vector<double> figures(static_cast<size_t>(rows), 0);
    std::vector<QCollatorSortKey> names;
    std::vector<int> queryOrder(static_cast<size_t>(rows), 0);
    // A session without a group has no size to compare: it goes after the others either way.
    std::vector<char> missing(static_cast<size_t>(rows), 0);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    if (col >= 1 && col <= 3)
        names.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const auto *s = GridSessions->ObjectAs<TIdSESSION>(row);
        queryOrder[row] = s ? s->QueryOrder : 0;
        if (col == 0)
            figures[row] = s && s->Date.isValid() ? double(s->Date.toJulianDay()) : 0;
        else if (col >= 4) {
            const QString cell = GridSessions->Cells(col, row);
            figures[row] = FigureOf(cell);
            missing[row] = col == kGroupColumn && cell.isEmpty();
        } else
            names.push_back(collator.sortKey(NameOf(GridSessions->Cells(col, row))));
    }
    // -1, 0, 1 for rows a and b in ascending order.
    const auto compare = [&](int a, int b) -> int {
        if (!names.empty())
            return names[a].compare(names[b]);
        return figures[a] < figures[b] ? -1 : figures[b] < figures[a] ? 1 : 0;
    };
    // Equal rows keep the query's order in both directions, whatever the order shown before.
    const bool descending = m_sortDescending;
    GridSessions->SortRows([&](int a, int b) {
        if (missing[a] != missing[b])
            return missing[b] != 0;
        const int c = compare(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return queryOrder[a] < queryOrder[b];
    });
}

void TMainForm::ResetSessionSort()
{
    m_sortColumn = -1;
    m_sortDescending = false;
}
