/*
 * Hosts one control and fits it on every layout pass. controlFrame() runs each axis separately
 * through fitAxis() and joins the two results into one frame. A replaced control goes out through
 * qxReplaceSubview().
 */
#include <TmwCore/QxViews/QxControlSizeView.h>
#include <TmwCore/QxViews/QxSubview.h>

#include <utility>

namespace {

// Position and length along one axis for a host extent.
std::pair<qreal, qreal> fitAxis(qreal extent, qreal min, qreal max)
{
    // Example: extent 1000 with max 800 gives position 100 and length 800; extent 500 with min 600
    // gives 0 and 600.
    if (extent > max)
        return {(extent - max) * 0.5, max};
    if (extent < min)
        return {0, min};
    return {0, extent};
}

} // namespace

QxControlSizeView::QxControlSizeView(QWidget *parent)
    : QxLayoutView(parent)
{ }

QxControlSizeView::~QxControlSizeView() = default;

QRectF QxControlSizeView::controlFrame(const QxControlSize &controlSize, const QSizeF &size)
{
    const auto [x, width]
        = fitAxis(size.width(), controlSize.minSize().width(), controlSize.maxSize().width());
    const auto [y, height]
        = fitAxis(size.height(), controlSize.minSize().height(), controlSize.maxSize().height());
    return {x, y, width, height};
}

void QxControlSizeView::layoutSubviews(const QSizeF &size)
{
    if (m_controlView)
        m_controlView->setGeometry(controlFrame(m_controlSize, size).toAlignedRect());
}

void QxControlSizeView::setControlView(QWidget *control)
{
    QWidget *old = m_controlView;
    m_controlView = control;
    qxReplaceSubview(this, old, control);
    if (!control)
        return;
    relayoutSubviews();
    // Applied after relayoutSubviews(), so this minimum size overrides the fitted frame until the
    // next layout.
    control->resize(m_controlSize.minSize().toSize());
}
