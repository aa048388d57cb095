#pragma once

#include <QLabel>

// A one-line label that never asks for the width of its text: a long text is shown cut with an
// ellipsis (and in full as the hint), so it cannot push the layout it sits in. text() stays the
// whole text.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The text as painted at the label's current width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
