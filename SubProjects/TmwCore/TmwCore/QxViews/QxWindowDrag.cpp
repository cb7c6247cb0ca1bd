/*
 * Tracks one left-button press on a view and moves its window. press() decides whether to track
 * and records where in the window the press fell. move() waits for the threshold, then hands the
 * move to the window system or moves the window itself. release() ends tracking.
 */
#include <TmwCore/QxViews/QxWindowDrag.h>

#include <TmwCore/QxViews/QxTrafficButtonsView.h>

#include <QMouseEvent>
#include <QVariant>
#include <QWindow>

#include <cmath>

bool QxWindowDrag::isMovableByWindowBackground(const QWidget *window)
{
    return window && window->property("movableByWindowBackground").toBool();
}

bool QxWindowDrag::press(QWidget *view, QMouseEvent *event)
{
    const QWidget *window = QxTrafficButtonsView::hostWindow(view);
    m_dragging = false;
    m_tracking = event->button() == Qt::LeftButton && window && !window->isFullScreen()
        && !isMovableByWindowBackground(window);
    event->setAccepted(m_tracking);
    if (m_tracking)
        m_grab = event->globalPosition() - QPointF(window->pos());
    return m_tracking;
}

bool QxWindowDrag::move(QWidget *view, QMouseEvent *event)
{
    if (!m_tracking || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return false;
    }
    event->accept();
    QWidget *window = view->window();
    const QPointF mouse = event->globalPosition();
    const QPointF origin(window->pos());
    // Distance is measured per axis from where the grab point is now; with the default 1, a
    // pointer 2 points right of it starts the drag.
    const bool beyond = std::abs(mouse.x() - (origin.x() + m_grab.x())) > m_minDraggedDistance
        || std::abs(mouse.y() - (origin.y() + m_grab.y())) > m_minDraggedDistance;
    if (!beyond)
        return true;
    m_dragging = true;
    // The window manager takes the rest of the drag when it can.
    if (QWindow *handle = window->windowHandle(); handle && handle->startSystemMove()) {
        // Tracking stops because the window system now owns the move, but m_dragging stays set, so
        // the release is still consumed.
        m_tracking = false;
        return true;
    }
    window->move((mouse - m_grab).toPoint());
    return true;
}

bool QxWindowDrag::release(QMouseEvent *event)
{
    m_tracking = false;
    event->setAccepted(m_dragging); // the release that ends a drag is the drag's
    return m_dragging;
}
