#pragma once

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// Makes an image of a requested size from a source cut into parts: corner caps
// keep their size, the parts between them stretch. Sizes and insets are in the
// source's device-independent units; the source's pixels (alpha included)
// replace what is under them, nothing is blended. Insets or caps that do not fit
// the sizes they cut give a blank (transparent) image of the asked size.
class StretchableImage final
{
public:
    StretchableImage() = delete;

    // Nine parts cut by the insets: corners copied unscaled, edges stretched along
    // their edge, the centre in both directions.
    static QImage stretchableImageWithSize(const QImage &source, const QSizeF &size,
                                           const QMarginsF &edgeInsets);
    // Three parts side by side: the left and right caps unscaled, the source's
    // middle stretched or squeezed to `middleWidth`; the source's height.
    static QImage stretchableImageWithLeftCapWidth(const QImage &source, double leftCapWidth,
                                                   double middleWidth, double rightCapWidth);

private:
    // The nine areas of the rect in top-left coordinates: top-left corner, top edge,
    // top-right corner, left edge, centre, right edge, bottom-left corner, bottom
    // edge, bottom-right corner.
    static QList<QRectF> stretchableAreas(const QRectF &rect, const QMarginsF &insets);
};
