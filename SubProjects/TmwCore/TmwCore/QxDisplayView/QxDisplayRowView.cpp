#include <TmwCore/QxDisplayView/QxDisplayRowView.h>

#include <TmwCore/QxDisplayView/QxDisplayRowController.h>

#include <QMouseEvent>

QxDisplayRowView::QxDisplayRowView(QxDisplayRowController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{ }

QxDisplayRowView::~QxDisplayRowView() = default;

void QxDisplayRowView::mousePressEvent(QMouseEvent *event)
{
    const int clickCount = m_clicks.press(event);
    m_lastPressTimestamp = event->timestamp();
    m_pressed = true;
    if (!m_controller) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_controller->mouseDown(event, clickCount);
}

void QxDisplayRowView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt follows the second press of a double click with this event: that press was
    // handled already, with its click count.
    if (m_pressed && event->timestamp() == m_lastPressTimestamp) {
        event->setAccepted(m_controller != nullptr);
        return;
    }
    mousePressEvent(event);
}
