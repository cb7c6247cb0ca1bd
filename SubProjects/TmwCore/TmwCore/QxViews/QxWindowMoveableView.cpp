/*
 * Feeds this view's presses, moves and releases into a QxWindowDrag, and its presses into a click
 * counter, so subclasses can read the click count and whether a release ended a drag.
 */
#include <TmwCore/QxViews/QxWindowMoveableView.h>

#include <QMouseEvent>

QxWindowMoveableView::QxWindowMoveableView(QWidget *parent)
    : QxInitView(parent)
{ }

QxWindowMoveableView::~QxWindowMoveableView() = default;

void QxWindowMoveableView::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(event);
    m_drag.press(this, event);
}

void QxWindowMoveableView::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void QxWindowMoveableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}
