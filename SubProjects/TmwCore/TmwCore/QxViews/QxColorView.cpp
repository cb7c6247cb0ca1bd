/*
 * Paints only the area being redrawn, in the stored colour: a plain fill when fill() is true,
 * otherwise a 2-pixel mitred rectangle along that area's edges.
 */
#include <TmwCore/QxViews/QxColorView.h>

#include <QPaintEvent>
#include <QPainter>

QxColorView::QxColorView(QWidget *parent)
    : QWidget(parent)
{ }

QxColorView::QxColorView(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{ }

QxColorView::~QxColorView() = default;

void QxColorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The event's rectangle, not the whole widget, so a partial repaint outlines just that part.
    const QRectF area(event->rect());
    if (fill()) {
        painter.fillRect(area, color());
        return;
    }
    // The line is centred on the area's edges, as a stroked path is.
    QPen pen(color());
    pen.setWidthF(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}
