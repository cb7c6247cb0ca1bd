/*
 * Turns a Border's rect and width into whole-number pixel positions along its sides, or tests one
 * point against them; both read the far edges as the rect's origin plus its size.
 */
#include <TmwCore/Utils/Border.h>

#include <cmath>

namespace {

void appendArea(QList<QPointF> &points, qint64 x0, qint64 x1, qint64 y0, qint64 y1)
{
    for (qint64 x = x0; x <= x1; ++x) {
        for (qint64 y = y0; y <= y1; ++y)
            points.append(QPointF(static_cast<double>(x), static_cast<double>(y)));
    }
}

bool usable(double value)
{
    return std::isfinite(value) && value >= 0;
}

} // namespace

bool Border::isPointInBorder(const QPointF &point) const
{
    const double maxX = rect.x() + rect.width();
    const double maxY = rect.y() + rect.height();
    return (top && point.y() <= width) || (right && point.x() >= maxX - width)
        || (bottom && point.y() >= maxY - width) || (left && point.x() <= width);
}

QList<QPointF> Border::createBorderSet() const
{
    const double maxX = rect.x() + rect.width();
    const double maxY = rect.y() + rect.height();
    QList<QPointF> points;
    // Returns before any cast to qint64, so no non-finite or negative value ever reaches the
    // truncation.
    if (!usable(maxX) || !usable(maxY) || !usable(width) || !usable(rect.x()) || !usable(rect.y()))
        return points;
    const auto cut = [](double value) { return static_cast<qint64>(std::trunc(value)); };
    const qint64 w = cut(width);
    const qint64 right = cut(maxX);
    const qint64 bottom = cut(maxY);
    // Every loop starts at 0 whatever rect.x() and rect.y() are: for rect (0,0,10,5) and width 2,
    // top gives 11×3 = 33 points, bottom (y 3..5) 33, right (x 8..10) 18, left 18, 102 in all.
    appendArea(points, 0, right, 0, w);
    appendArea(points, 0, right, cut(maxY - width), bottom);
    appendArea(points, cut(maxX - width), right, 0, bottom);
    appendArea(points, 0, w, 0, bottom);
    return points;
}
