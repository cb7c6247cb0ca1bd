#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <optional>

class QAbstractScrollArea;
class QWheelEvent;

// The four ends of a scrolled document. Raw values are single bits; an edge mask is a plain
// qint64 or-ing them (Top | Bottom == 3), not a value of this type.
enum class QxScrollEdge : qint64 {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 4,
    Right = 8,
};

// Exactly the five raw values; any other integer (a combination such as 3 too) is absent.
std::optional<QxScrollEdge> qxScrollEdgeFromRaw(qint64 raw);

// Whether `edge`'s bit is set in `mask`; None is always supported.
bool qxIsEdgeInMask(QxScrollEdge edge, qint64 mask);

// A wheel event's scrolling delta: the pixel delta when the device gives one (touchpads),
// otherwise the angle delta. Positive y moves toward the document's top, as Qt reports it.
QPointF qxWheelDelta(const QWheelEvent *event);

// The visible part of a scroll area's document, in document coordinates: the viewport's
// rectangle at the scroll bars' values.
QRectF qxClipBounds(const QAbstractScrollArea *area);
