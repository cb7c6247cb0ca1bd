#pragma once

#include <QRectF>

// A widget that keeps its exact (fractional) frame itself and lays out its subviews when
// the frame changes. Geometry::frame() and Geometry::setFrame() defer to it, so the
// platform layer can move such views without knowing the view classes above it.
class FramedView
{
public:
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;

protected:
    FramedView() = default;
    FramedView(const FramedView &) = default;
    FramedView &operator=(const FramedView &) = default;
    ~FramedView() = default;
};
