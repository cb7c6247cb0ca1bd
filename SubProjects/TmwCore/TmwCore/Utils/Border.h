#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// The frame band of a picture whose pixels decide its background colour: up to
// four sides of `width` along the edges of `rect`, each switched on by its flag.
struct Border
{
    QRectF rect;
    double width = 0;
    bool top = true;
    bool right = true;
    bool bottom = true;
    bool left = true;

    // Top and left compare with `width` alone (rect's origin is not read), so for
    // an integer-sized rect they take one row or column more than bottom and right.
    bool isPointInBorder(const QPointF &point) const;
    // Whole-number points of the four sides (top, bottom, right, left), each an outer
    // loop over x and inner over y, bounds inclusive and cut towards zero; overlaps
    // appear once per side. Empty for a negative or non-finite rect or width.
    QList<QPointF> createBorderSet() const;
};
