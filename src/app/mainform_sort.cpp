// The session grid sorted by a click on a column title.
#include "app/mainform.h"
#include "core/numformat.h"
#include "data/rowids.h"
#include "widgets/stringgrid.h"

#include <QCollator>
#include <QHeaderView>

namespace {
constexpr int kSortableColumns = 6; // date, range, event, ammunition, shots, score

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
    if (!DatabaseOpen || col < 0 || col >= kSortableColumns)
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
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // -1, 0, 1 for rows a and b in ascending order.
    const auto compare = [&](int a, int b) -> int {
        if (col == 0) {
            const auto *sa = GridSessions->ObjectAs<TIdSESSION>(a);
            const auto *sb = GridSessions->ObjectAs<TIdSESSION>(b);
            const QDate da = sa ? sa->Date : QDate(), db = sb ? sb->Date : QDate();
            return da < db ? -1 : db < da ? 1 : 0;
        }
        if (col >= 4) {
            const double fa = FigureOf(GridSessions->Cells(col, a)), fb = FigureOf(GridSessions->Cells(col, b));
            return fa < fb ? -1 : fb < fa ? 1 : 0;
        }
        return collator.compare(NameOf(GridSessions->Cells(col, a)), NameOf(GridSessions->Cells(col, b)));
    };
    // Equal rows keep the query's order in both directions, whatever the order shown before.
    const auto queryOrder = [this](int row) {
        const auto *s = GridSessions->ObjectAs<TIdSESSION>(row);
        return s ? s->QueryOrder : 0;
    };
    const bool descending = m_sortDescending;
    GridSessions->SortRows([&](int a, int b) {
        const int c = compare(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return queryOrder(a) < queryOrder(b);
    });
}

void TMainForm::ResetSessionSort()
{
    m_sortColumn = -1;
    m_sortDescending = false;
}
