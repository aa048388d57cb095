/*
 * Lays items out left to right and starts a new row when the next item's size hint would pass the
 * available width. Arrange both measures and places: heightForWidth calls it without applying, and
 * setGeometry calls it with applying, so the rows a height was measured for are the rows later
 * placed. Items whose isEmpty() is true take no place. The layout owns its items and deletes them
 * in the destructor.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
}

TFlowLayout::~TFlowLayout()
{
    // takeAt removes from m_items, so taking index 0 repeatedly empties the list and each item is
    // deleted once.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items << item;
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // Measure only: a zero-height rect of the given width returns the height the rows need.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item: the rest goes to further rows.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All on one row.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (shown++ > 0 ? m_hSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct TRow {
        QList<QLayoutItem *> Items;
        int Width = 0;
        int Height = 0;
    };
    // Starts with one empty row so rows.last() is valid; it stays empty only when no item is
    // shown, and the placing loop skips it.
    QList<TRow> rows(1);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        TRow &row = rows.last();
        // The first item of a row never wraps, even when it is wider than the area, so every row
        // holds at least one item. Example: with area width 100 and items of 60 and 50, the second
        // needs 60 + 6 + 50 = 116 > 100, so it starts a new row.
        const int needed = row.Items.isEmpty() ? hint.width() : row.Width + m_hSpacing + hint.width();
        if (!row.Items.isEmpty() && needed > area.width()) {
            rows.append(TRow{{item}, hint.width(), hint.height()});
            continue;
        }
        row.Items << item;
        row.Width = needed;
        row.Height = std::max(row.Height, hint.height());
    }
    int y = area.top();
    for (int r = 0; r < rows.size(); ++r) {
        const TRow &row = rows.at(r);
        if (row.Items.isEmpty())
            continue;
        if (r > 0)
            y += m_vSpacing;
        if (apply) {
            int x = area.left();
            for (int i = 0; i < row.Items.size(); ++i) {
                QLayoutItem *item = row.Items.at(i);
                const QSize hint = item->sizeHint();
                const bool last = r == rows.size() - 1 && i == row.Items.size() - 1;
                // Only the very last item is pushed right, to area.right() + 1 - width, and never
                // left of where it would sit: x 120, right edge 299 and width 80 give max(120,
                // 220) = 220.
                const int left = last && m_lastRight ? std::max(x, area.right() + 1 - hint.width()) : x;
                item->setGeometry(QRect(QPoint(left, y + (row.Height - hint.height()) / 2), hint));
                x += hint.width() + m_hSpacing;
            }
        }
        y += row.Height;
    }
    // The rows' heights plus the spacing between them, plus the top and bottom margins; with no
    // shown item it is the margins alone.
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
