#pragma once

#include <QRect>
#include <QRectF>
#include <QtGlobal>

class QWidget;

// Frames are modelled as QRectF in the parent's top-left coordinates and applied to
// widgets rounded once, at the end. A widget's exact frame is kept beside it, so a
// fractional frame survives being read back and moved by autoresizing.
namespace Geometry {

// Rounds the edges (not the sizes), so adjacent frames stay adjacent; sizes never go
// below 0.
QRect rounded(const QRectF &frame);

// The widget's exact frame as last set through setFrame(), or its geometry when something
// else has moved or resized it since.
QRectF frame(const QWidget *widget);

// Sets the widget's frame; a FramedView lays itself out as its own setter does.
void setFrame(QWidget *widget, const QRectF &frame);

// How many cells of `cellWidth` fit side by side in `width`: at least 1, and 0 when the cell
// width is not a positive finite number (a grid cannot be laid out with it).
qint64 columnsFitting(qreal width, qreal cellWidth);

// Centres a size in a rectangle.
QRectF centered(const QSizeF &size, const QRectF &in);

} // namespace Geometry
