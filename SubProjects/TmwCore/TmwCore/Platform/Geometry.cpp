/*
 * Applies fractional frames to widgets rounded, keeps the exact frame in a dynamic property or
 * defers to a FramedView's own frame, and adds helpers for grids and centring.
 */
#include <TmwCore/Platform/Geometry.h>

#include <TmwCore/Platform/FramedView.h>

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr const char *FrameProperty = "tmwFrame";
}

namespace Geometry {

QRect rounded(const QRectF &frame)
{
    const int left = qRound(frame.x());
    const int top = qRound(frame.y());
    // Example: x 0.4 and width 10.2 give left 0, right round(10.6) = 11 and width 11; a neighbour
    // starting at 10.6 also starts at 11.
    const int width = std::max(0, qRound(frame.x() + frame.width()) - left);
    const int height = std::max(0, qRound(frame.y() + frame.height()) - top);
    return {left, top, width, height};
}

QRectF frame(const QWidget *widget)
{
    if (const auto *view = dynamic_cast<const FramedView *>(widget))
        return view->frame();
    const QVariant stored = widget->property(FrameProperty);
    if (stored.isValid() && rounded(stored.toRectF()) == widget->geometry())
        return stored.toRectF();
    return QRectF(widget->geometry());
}

void setFrame(QWidget *widget, const QRectF &frame)
{
    if (auto *view = dynamic_cast<FramedView *>(widget)) {
        view->setFrame(frame);
        return;
    }
    widget->setProperty(FrameProperty, frame);
    widget->setGeometry(rounded(frame));
}

qint64 columnsFitting(qreal width, qreal cellWidth)
{
    // The negated comparison also rejects a NaN cell width.
    if (!(cellWidth > 0) || !std::isfinite(cellWidth) || std::isnan(width))
        return 0;
    const qreal columns = std::floor(width / cellWidth);
    // A width smaller than one cell, or zero or negative, still gives one column; width 50 with
    // cell 20 gives 2, and an infinite width is capped at INT_MAX.
    if (!(columns >= 1))
        return 1;
    constexpr qint64 Most = std::numeric_limits<int>::max();
    return columns >= qreal(Most) ? Most : qint64(columns);
}

QRectF centered(const QSizeF &size, const QRectF &in)
{
    return {in.x() + (in.width() - size.width()) / 2, in.y() + (in.height() - size.height()) / 2,
            size.width(), size.height()};
}

} // namespace Geometry
