/*
 * Paints the text cut with an ellipsis at the label's current width, and offers the whole text as
 * a tooltip when it was cut. ShownText computes the cut for both, so the painted text and the
 * tooltip check always agree.
 */
#include "widgets/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TElidedLabel::TElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // The Ignored width lets the layout shrink the label below any size hint it reports.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize TElidedLabel::sizeHint() const
{
    return QSize(0, QLabel::sizeHint().height());
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool TElidedLabel::event(QEvent *event)
{
    // A cut text shows whole as the hint.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && ShownText() != text()) {
        // Only when no tooltip of its own was set and the painted text differs from text();
        // otherwise QLabel handles the event as usual.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}
