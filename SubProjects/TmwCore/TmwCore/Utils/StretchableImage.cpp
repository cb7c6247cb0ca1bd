/*
 * Builds resized images that stretch only the middle of a source and keep its caps or corners at
 * their own size. stretchableAreas cuts a rectangle into a 3×3 grid from edge insets; each public
 * builder computes matching source and target areas, checks that every area is finite and
 * non-negative, then drawAreas copies each source area onto the target area of the same index,
 * scaling it. Sizes are in device-independent units, and only the source read converts to pixels.
 * When a check fails, the result stays a transparent image of the requested size.
 */
#include <TmwCore/Utils/StretchableImage.h>

#include <QPainter>

#include <cmath>

namespace {

QImage blankImage(const QSizeF &size)
{
    // Rounds the size to whole pixels: 10.4 by 20.6 gives 10 by 21.
    const QSize pixels(static_cast<int>(std::round(size.width())),
                       static_cast<int>(std::round(size.height())));
    // A non-finite, zero or negative size gives a null image, which drawAreas then skips.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A null image here means allocation failed, so filling is skipped.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

bool fits(const QList<QRectF> &areas)
{
    for (const QRectF &area : areas) {
        if (!std::isfinite(area.x()) || !std::isfinite(area.y()) || !std::isfinite(area.width())
            || !std::isfinite(area.height()) || area.width() < 0 || area.height() < 0)
            return false;
    }
    return true;
}

// Copies each source area (device-independent units) into the destination area of
// the same index, replacing what is there.
void drawAreas(QImage &target, const QImage &source, const QList<QRectF> &from,
               const QList<QRectF> &to)
{
    if (target.isNull() || source.isNull())
        return;
    const double ratio = source.devicePixelRatio();
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype i = 0; i < from.size(); ++i) {
        const QRectF &area = from.at(i);
        // Areas with no width or height, such as those from zero insets, are skipped.
        if (area.isEmpty() || to.at(i).isEmpty())
            continue;
        // Source areas are device-independent, so they are scaled to pixels: at ratio 2, a cap 4
        // wide reads 8 pixels.
        const QRectF pixels(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                            area.height() * ratio);
        painter.drawImage(to.at(i), source, pixels);
    }
}

} // namespace

QImage StretchableImage::stretchableImageWithSize(const QImage &source, const QSizeF &size,
                                                  const QMarginsF &edgeInsets)
{
    QImage result = blankImage(size);
    const QList<QRectF> from
        = stretchableAreas(QRectF(QPointF(0, 0), source.deviceIndependentSize()), edgeInsets);
    const QList<QRectF> to = stretchableAreas(QRectF(QPointF(0, 0), size), edgeInsets);
    // Insets larger than the size give a negative middle, which fits() rejects, so nothing is
    // drawn.
    if (fits(from) && fits(to))
        drawAreas(result, source, from, to);
    return result;
}

QImage StretchableImage::stretchableImageWithLeftCapWidth(const QImage &source, double leftCapWidth,
                                                          double middleWidth, double rightCapWidth)
{
    const QSizeF sourceSize = source.deviceIndependentSize();
    const double width = sourceSize.width();
    const double height = sourceSize.height();
    // The result is as wide as the three given widths together and as tall as the source.
    QImage result = blankImage(QSizeF((leftCapWidth + middleWidth) + rightCapWidth, height));
    // The middle source strip is whatever lies between the caps: a source 30 wide with caps of 10
    // and 10 gives a strip 10 wide, stretched to middleWidth.
    const QList<QRectF> from = {
        QRectF(0, 0, leftCapWidth, height),
        QRectF(leftCapWidth, 0, (width - rightCapWidth) - leftCapWidth, height),
        QRectF(width - rightCapWidth, 0, rightCapWidth, height),
    };
    const QList<QRectF> to = {
        QRectF(0, 0, leftCapWidth, height),
        QRectF(leftCapWidth, 0, middleWidth, height),
        QRectF(leftCapWidth + middleWidth, 0, rightCapWidth, height),
    };
    if (fits(from) && fits(to))
        drawAreas(result, source, from, to);
    return result;
}

QList<QRectF> StretchableImage::stretchableAreas(const QRectF &rect, const QMarginsF &insets)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double top = insets.top();
    const double left = insets.left();
    const double bottom = insets.bottom();
    const double right = insets.right();
    // The middle sizes go negative when the insets exceed the rectangle; the builders check for
    // this through fits().
    const double middleWidth = (w - left) - right;
    const double middleHeight = (h - top) - bottom;
    const double rightX = (x + w) - right;
    const double bottomY = (y + h) - bottom;
    // Areas run row by row from top-left to bottom-right; callers pair source and target areas by
    // this index.
    return {
        QRectF(x, y, left, top),
        QRectF(x + left, y, middleWidth, top),
        QRectF(rightX, y, right, top),
        QRectF(x, y + top, left, middleHeight),
        QRectF(x + left, y + top, middleWidth, middleHeight),
        QRectF(rightX, y + top, right, middleHeight),
        QRectF(x, bottomY, left, bottom),
        QRectF(x + left, bottomY, middleWidth, bottom),
        QRectF(rightX, bottomY, right, bottom),
    };
}
