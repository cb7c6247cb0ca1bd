/*
 * Helpers shared by the scroll views: edge conversion and mask tests, a wheel delta that prefers
 * pixels, and the visible document rectangle.
 */
#include <TmwCore/QxViews/QxScrollEdge.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

std::optional<QxScrollEdge> qxScrollEdgeFromRaw(qint64 raw)
{
    switch (raw) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
        return static_cast<QxScrollEdge>(raw);
    default:
        return std::nullopt;
    }
}

bool qxIsEdgeInMask(QxScrollEdge edge, qint64 mask)
{
    // None passes any mask, even 0; Bottom in mask 3 gives 3 & 2 = 2, so true.
    return edge == QxScrollEdge::None || (mask & static_cast<qint64>(edge)) != 0;
}

QPointF qxWheelDelta(const QWheelEvent *event)
{
    if (!event->pixelDelta().isNull())
        return event->pixelDelta();
    return event->angleDelta();
}

QRectF qxClipBounds(const QAbstractScrollArea *area)
{
    return QRectF(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value(),
                  area->viewport()->width(), area->viewport()->height());
}
