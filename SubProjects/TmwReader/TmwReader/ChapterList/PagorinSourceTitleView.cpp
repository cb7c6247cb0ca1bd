/*
 * Centres the inherited title label in the band at the label's own size and recomputes that frame
 * on every layout pass.
 */
#include <TmwReader/ChapterList/PagorinSourceTitleView.h>

#include <TmwCore/Platform/Geometry.h>

#include <QLabel>

PagorinSourceTitleView::PagorinSourceTitleView(QWidget *parent)
    : PagorinTitleLabelView(parent)
{ }

PagorinSourceTitleView::~PagorinSourceTitleView() = default;

QRectF PagorinSourceTitleView::calcTitleFrame(const QSizeF &size, const QSizeF &label)
{
    if (size.isEmpty()) {
        return {};
    }
    // For example, a 300×44 view and a 120×25 label give an origin of (90, 9.5).
    return QRectF(
        QPointF((size.width() - label.width()) * 0.5, (size.height() - label.height()) * 0.5),
        label);
}

void PagorinSourceTitleView::layoutSubviews(const QSizeF &size)
{
    QLabel *field = bookTitleField();
    // Layout waits until there is a size and the label exists.
    if (size.isEmpty() || !field) {
        return;
    }
    Geometry::setFrame(field, calcTitleFrame(size, Geometry::frame(field).size()));
}
