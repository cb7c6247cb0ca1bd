#pragma once

#include <TmwCore/Platform/ClickCounter.h>
#include <TmwCore/QxViews/QxInitView.h>

#include <QPointF>

// A view that moves its window while the left button is held on it. The window manager
// moves it where it can (QWindow::startSystemMove(), the only way on Wayland); otherwise
// the view moves the window itself, once the pointer is more than minDraggedDistance()
// off the grab point on an axis. In full screen, in a window movable by its background,
// or as its own window, the events go on to the parent.
class QxWindowMoveableView : public QxInitView
{
    Q_OBJECT

public:
    explicit QxWindowMoveableView(QWidget *parent = nullptr);
    ~QxWindowMoveableView() override;

    qreal minDraggedDistance() const { return m_minDraggedDistance; }
    void setMinDraggedDistance(qreal distance) { m_minDraggedDistance = distance; }

    // Whether the window is movable by a press anywhere on its background (read from the
    // window's "movableByWindowBackground" property; false when unset).
    static bool isMovableByWindowBackground(const QWidget *window);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // The click count of the current press (beyond Qt's double click).
    int clickCount() const { return m_clicks.clickCount(); }
    // Whether the press being released moved the window (the release is then consumed).
    bool isDragging() const { return m_dragging; }

private:
    bool canMoveWindow() const;

    qreal m_minDraggedDistance = 1.0;
    ClickCounter m_clicks;
    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_grab; // the press, relative to the window's origin
};
