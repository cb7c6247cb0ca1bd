/*
 * Decides per wheel event whether a scroll area keeps it or hands it to its parent. wheelEvent
 * picks one axis from the control flags, the canScroll methods compare the clip bounds with the
 * document's size, and reachedEdge tells the delegate when an end is hit. The scroller setters set
 * both axis flags as a pair.
 */
#include <TmwCore/QxViews/QxScrollView.h>

#include <QScrollBar>
#include <QWheelEvent>

QxScrollView::QxScrollView(QWidget *parent)
    : QScrollArea(parent)
{ }

QxScrollView::~QxScrollView() = default;

bool QxScrollView::hasVerticalScroller() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void QxScrollView::setHasVerticalScroller(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_verticalScrollControl = on;
    // Only one axis is tested, so the flags are kept opposite here; the plain setters can leave
    // both true, and then vertical wins.
    m_horizontalScrollControl = !on;
}

bool QxScrollView::hasHorizontalScroller() const
{
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void QxScrollView::setHasHorizontalScroller(bool on)
{
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_horizontalScrollControl = on;
    m_verticalScrollControl = !on;
}

QRectF QxScrollView::clipBounds() const
{
    return qxClipBounds(this);
}

bool QxScrollView::reachedEdge(QxScrollEdge edge)
{
    if (const auto delegate = m_delegate.lock(); delegate && isEdgeSupported(edge))
        delegate->scrollViewReachedEdge(this, edge);
    // Always false, so at an end the caller answers false and the event goes to the parent.
    return false;
}

bool QxScrollView::canVerticalScroll(qreal delta)
{
    if (delta == 0 || !widget())
        return true;
    const QRectF clip = clipBounds();
    if (delta < 0)
        return clip.bottom() < widget()->height() || reachedEdge(QxScrollEdge::Bottom);
    return clip.top() > 0 || reachedEdge(QxScrollEdge::Top);
}

bool QxScrollView::canHorizontalScroll(qreal delta)
{
    if (delta == 0 || !widget())
        return true;
    const QRectF clip = clipBounds();
    if (delta < 0)
        return clip.right() < widget()->width() || reachedEdge(QxScrollEdge::Right);
    return clip.left() > 0 || reachedEdge(QxScrollEdge::Left);
}

void QxScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollControl || !widget()) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const QPointF delta = qxWheelDelta(event);
    const bool scrollable
        = m_verticalScrollControl ? canVerticalScroll(delta.y()) : canHorizontalScroll(delta.x());
    if (scrollable)
        QScrollArea::wheelEvent(event);
    else
        event->ignore(); // Qt hands an ignored wheel event on to the parent
}
