/*
 * Slides one document widget along one axis from precise wheel events. wheelEvent() decides
 * whether a gesture is taken, using the phase adaptor, the bounds test and canPerformance(), then
 * moveDocumentView() clamps each step so the document's edges stop at the view's edges.
 * m_scrolling holds the gesture from one event to the next and is cleared when the gesture ends,
 * when a step cannot move the document, or when the document is replaced.
 */
#include <TmwCore/QxViews/QxInnerScrollView.h>
#include <TmwCore/QxViews/QxScrollEdge.h>
#include <TmwCore/QxViews/QxSubview.h>

#include <QWheelEvent>

QxInnerScrollView::QxInnerScrollView(QWidget *parent)
    : QWidget(parent)
{ }

QxInnerScrollView::~QxInnerScrollView() = default;

void QxInnerScrollView::setDocumentView(QWidget *document)
{
    m_scrolling = false;
    QWidget *old = m_documentView;
    m_documentView = document;
    qxReplaceSubview(this, old, document);
}

QxInnerScrollView *QxInnerScrollView::vertical()
{
    setVerticalScroller(true);
    return this;
}

QxInnerScrollView *QxInnerScrollView::horizontal()
{
    setVerticalScroller(false);
    return this;
}

QxInnerScrollView *QxInnerScrollView::documentView(QWidget *document)
{
    setDocumentView(document);
    return this;
}

void QxInnerScrollView::scrollToBegining()
{
    if (m_documentView)
        m_documentView->move(0, 0);
}

bool QxInnerScrollView::isDocumentInContentBounds() const
{
    if (!m_documentView)
        return false;
    return m_verticalScroller ? m_documentView->height() <= height()
                              : m_documentView->width() <= width();
}

qreal QxInnerScrollView::axisDelta(const QWheelEvent *event) const
{
    const QPointF delta = qxWheelDelta(event);
    return m_verticalScroller ? delta.y() : delta.x();
}

bool QxInnerScrollView::canPerformance(const QWheelEvent *event) const
{
    return axisDelta(event) != 0;
}

bool QxInnerScrollView::moveDocumentView(const QWheelEvent *event)
{
    if (!m_documentView || event->pixelDelta().isNull())
        return false;
    const QRect frame = m_documentView->geometry();
    const qreal position = m_verticalScroller ? frame.y() : frame.x();
    const qreal end = position + (m_verticalScroller ? frame.height() : frame.width());
    const qreal extent = m_verticalScroller ? height() : width();
    qreal delta = axisDelta(event);
    // Forward steps only while the leading edge is above or left of 0: position -30 with delta 50
    // would reach 20 > 0, so delta becomes 30 and the edge lands exactly on 0.
    if (delta > 0 && position < 0) {
        if (position + delta > 0)
            delta = -position; // the leading edge stops at 0
    } else if (delta < 0 && extent < end) {
        if (extent > end + delta)
            delta = extent - end; // the trailing edge stops at the view's extent
    } else {
        return false;
    }
    // Widget positions are integers, so a clamped step under half a pixel counts as no move, which
    // also drops the gesture in wheelEvent().
    const int step = qRound(delta);
    if (step == 0)
        return false;
    m_documentView->move(frame.topLeft()
                         + (m_verticalScroller ? QPoint(0, step) : QPoint(step, 0)));
    return true;
}

void QxInnerScrollView::wheelEvent(QWheelEvent *event)
{
    const QxWheelPhaseAdaptor::Phase phase = m_phases.phaseOf(event);
    // Ignored first so that every early return passes the event to the parent; only an event that
    // moved the document is accepted.
    event->ignore();
    if (!m_documentView)
        return;
    // A document that fits is never taken up, though a gesture already held keeps running.
    if (!m_scrolling && isDocumentInContentBounds())
        return;
    if (!m_scrolling && phase == QxWheelPhaseAdaptor::Phase::Began && canPerformance(event))
        m_scrolling = true;
    if (!m_scrolling)
        return;
    if (phase == QxWheelPhaseAdaptor::Phase::Ended)
        m_scrolling = false; // the event still moves the document
    if (!moveDocumentView(event)) {
        m_scrolling = false;
        return;
    }
    event->accept();
}
