#pragma once

#include <QPointF>

#include <Qt>

class QMouseEvent;

// Counts clicks beyond the double click Qt reports: a press continues the count when it
// comes with the same button within the style's double-click interval and distance of the
// previous press, by the events' own timestamps; otherwise the count starts again at 1.
// Feed it every press (a MouseButtonDblClick that repeats the last press is not counted
// twice) and read clickCount() on release, as a click count of the platform's mouse-up.
class ClickCounter final
{
public:
    // Counts the press and answers the click count it starts or continues.
    int press(const QMouseEvent *event);

    int clickCount() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastPosition;
    Qt::MouseButton m_lastButton = Qt::NoButton;
};
