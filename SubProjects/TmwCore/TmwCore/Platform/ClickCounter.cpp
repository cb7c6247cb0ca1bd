/*
 * Counts multiple clicks by comparing each press with the one before it.
 */
#include <TmwCore/Platform/ClickCounter.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

int ClickCounter::press(const QMouseEvent *event)
{
    const quint64 timestamp = event->timestamp();
    const QPointF position = event->globalPosition();
    // A double-click event with the last press's timestamp and button is that same press again, so
    // the count comes back unchanged.
    if (event->type() == QEvent::MouseButtonDblClick && m_count > 0 && timestamp == m_lastTimestamp
        && event->button() == m_lastButton)
        return m_count; // Qt's double-click event for the press already counted

    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF moved = position - m_lastPosition;
    const bool continues = m_count > 0 && event->button() == m_lastButton
        && timestamp >= m_lastTimestamp
        && timestamp - m_lastTimestamp <= quint64(hints->mouseDoubleClickInterval())
        && qMax(qAbs(moved.x()), qAbs(moved.y())) <= hints->mouseDoubleClickDistance();
    m_count = continues ? m_count + 1 : 1;
    m_lastTimestamp = timestamp;
    m_lastPosition = position;
    m_lastButton = event->button();
    return m_count;
}
