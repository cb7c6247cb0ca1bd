#include <TmwCore/QxViews/QxWindowMoveableView.h>

#include <TmwCore/QxViews/QxTrafficButtonsView.h>

#include <QMouseEvent>
#include <QVariant>
#include <QWindow>

#include <cmath>

QxWindowMoveableView::QxWindowMoveableView(QWidget *parent)
    : QxInitView(parent)
{ }

QxWindowMoveableView::~QxWindowMoveableView() = default;

bool QxWindowMoveableView::isMovableByWindowBackground(const QWidget *window)
{
    return window && window->property("movableByWindowBackground").toBool();
}

bool QxWindowMoveableView::canMoveWindow() const
{
    const QWidget *window = QxTrafficButtonsView::hostWindow(this);
    return window && !window->isFullScreen() && !isMovableByWindowBackground(window);
}

void QxWindowMoveableView::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(event);
    m_dragging = false;
    m_tracking = event->button() == Qt::LeftButton && canMoveWindow();
    if (!m_tracking) {
        event->ignore();
        return;
    }
    m_grab = event->globalPosition() - QPointF(window()->pos());
    event->accept();
}

void QxWindowMoveableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    QWidget *moved = window();
    const QPointF mouse = event->globalPosition();
    const QPointF origin(moved->pos());
    const bool beyond = std::abs(mouse.x() - (origin.x() + m_grab.x())) > m_minDraggedDistance
        || std::abs(mouse.y() - (origin.y() + m_grab.y())) > m_minDraggedDistance;
    if (!beyond)
        return;
    m_dragging = true;
    // The window manager takes the rest of the drag when it can.
    if (QWindow *handle = moved->windowHandle(); handle && handle->startSystemMove()) {
        m_tracking = false;
        return;
    }
    moved->move((mouse - m_grab).toPoint());
}

void QxWindowMoveableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_tracking = false;
    if (m_dragging)
        event->accept(); // the release that ends a drag is the drag's
    else
        event->ignore();
}
