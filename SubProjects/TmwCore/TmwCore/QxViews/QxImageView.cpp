#include <TmwCore/QxViews/QxImageView.h>

#include <TmwCore/Platform/Geometry.h>

#include <QPainter>

#include <algorithm>

QxImageView::QxImageView(QWidget *parent)
    : QWidget(parent)
{ }

QxImageView::~QxImageView() = default;

void QxImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void QxImageView::setScaling(Scaling scaling)
{
    m_scaling = scaling;
    update();
}

QRectF QxImageView::imageRect(const QSizeF &imageSize, const QRectF &bounds, Scaling scaling)
{
    if (imageSize.isEmpty())
        return {};
    switch (scaling) {
    case Scaling::AxesIndependently:
        return bounds;
    case Scaling::None:
        return Geometry::centered(imageSize, bounds);
    case Scaling::ProportionallyDown:
    case Scaling::ProportionallyUpOrDown: {
        qreal factor
            = std::min(bounds.width() / imageSize.width(), bounds.height() / imageSize.height());
        if (scaling == Scaling::ProportionallyDown)
            factor = std::min<qreal>(factor, 1);
        return Geometry::centered(imageSize * factor, bounds);
    }
    }
    return bounds;
}

void QxImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(m_image.deviceIndependentSize(), QRectF(rect()), m_scaling),
                      m_image);
}
