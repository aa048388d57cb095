#pragma once

#include <QLayout>
#include <QList>

// Items side by side, in as many rows as the width needs: a tool bar that stays whole in a narrow
// window. Each row is as high as its tallest item, items centred in it; the last item may keep to
// the right edge of its row (a window's close button).
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr, int hSpacing = 6, int vSpacing = 4);
    ~TFlowLayout() override;

    void SetLastItemRight(bool on) { m_lastRight = on; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (only measures when `apply` is false); the height used.
    int Arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    bool m_lastRight = false;
};
