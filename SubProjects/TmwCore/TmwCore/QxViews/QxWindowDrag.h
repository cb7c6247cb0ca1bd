#pragma once

#include <QPointF>

class QMouseEvent;
class QWidget;

// Moves the window of a view while the left button is held on it. The window manager
// moves it where it can (QWindow::startSystemMove(), the only way on Wayland); otherwise
// the window is moved here, once the pointer is more than minDraggedDistance() off the
// grab point on an axis, so the grab point stays under the pointer. No drag as its own
// window, in full screen, or in a window movable by its background (the
// "movableByWindowBackground" property): the events are ignored and go on to the parent.
class QxWindowDrag final
{
public:
    qreal minDraggedDistance() const { return m_minDraggedDistance; }
    void setMinDraggedDistance(qreal distance) { m_minDraggedDistance = distance; }

    // Each answers whether it took the event (and accepts or ignores it accordingly).
    bool press(QWidget *view, QMouseEvent *event);
    bool move(QWidget *view, QMouseEvent *event);
    bool release(QMouseEvent *event);

    // Whether the press being handled has moved the window.
    bool isDragging() const { return m_dragging; }

    static bool isMovableByWindowBackground(const QWidget *window);

private:
    qreal m_minDraggedDistance = 1.0;
    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_grab; // the press, relative to the window's origin
};
