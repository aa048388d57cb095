#pragma once

#include "data/rowids.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class TStringGridModel;

// The one grid of the program: a text table whose row 0 is the title row (when FixedRows is 1),
// whose rows may carry a row identity object in column 0, numbered as the window code expects
// (RowCount includes the title row). Cells live in one flat vector: filling costs an append per
// cell, so tens of thousands of rows show at once.
class TStringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    int FixedRows() const;
    void SetFixedRows(int rows); // 0 or 1

    int ColCount() const;
    void SetColCount(int cols);
    int RowCount() const; // title row included
    void SetRowCount(int rows);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);

    TRowObject *Objects(int row) const;
    void SetObjects(int row, std::unique_ptr<TRowObject> object);
    template <class T> T *ObjectAs(int row) const { return dynamic_cast<T *>(Objects(row)); }

    // Frees every row object and leaves only the title row.
    void Clear();

    // Bulk fill: starts with no data row; AppendRow adds one whole row (cells in column order).
    void BeginFill(int expectedRows);
    void AppendRow(std::vector<QString> &&cells, std::unique_ptr<TRowObject> object = nullptr);
    void EndFill();
    // Reorders the data rows (cells and row objects together) by `less` on grid row numbers;
    // rows that compare equal keep their order. The first data row becomes current, as after a fill.
    void SortRows(const std::function<bool(int, int)> &less);

    // Current row (the title row counts as 0); 0 or -1 when there is none.
    int Row() const;
    void SetRow(int row);
    int TopRow() const;
    void SetTopRow(int row);

    // Selected rows, top and bottom; the current row when nothing else is selected.
    struct TSelection {
        int Top;
        int Bottom;
    };
    TSelection Selection() const;
    void SelectRange(int top, int bottom);
    void SetRangeSelect(bool on);

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    void SetDefaultRowHeight(int height);

    struct TColumnStyle {
        QColor Background;
        QColor Foreground;
        Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool Bold = false;
    };
    void SetColumnStyle(int col, const TColumnStyle &style);
    // What a row whose object is Marked shows in its first cell: a picture and a tip.
    void SetRowMark(const QIcon &icon, const QString &toolTip);
    // Shows the rows' marks again after their objects changed.
    void RefreshMarks();

signals:
    // A click, a keyboard move of the current row or selection, or a right-click on a row: the
    // row under the pointer becomes current and Click goes out before the context menu opens,
    // so the menu's commands act on the row the window shows.
    void Click();
    void DblClick(); // a double click on a data row

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int ModelRow(int row) const { return row - FixedRows(); }
    TStringGridModel *m_model;
};
