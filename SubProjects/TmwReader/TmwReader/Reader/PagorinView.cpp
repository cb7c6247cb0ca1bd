/*
 * Lays out the reader's root view: a title area, a content area, a footer area, and a spinner
 * centred in the view. Every area setter goes through replaceArea, which updates the stored
 * pointer, swaps the subview and raises the spinner again if it is running. layoutSubviews
 * computes each frame from the size, the two heights and the insets, and moves only areas whose
 * frame changed.
 */
#include <TmwReader/Reader/PagorinView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxSubview.h>

#include <algorithm>

namespace {

QRectF clamped(qreal x, qreal y, qreal width, qreal height)
{
    // Negative widths and heights become 0, so a small view yields empty frames rather than
    // inverted ones.
    return {x, y, std::max<qreal>(0, width), std::max<qreal>(0, height)};
}

void setFrameIfChanged(QWidget *view, const QRectF &frame)
{
    // An unchanged frame is skipped, so a layout pass does not trigger needless move and resize
    // events.
    if (view && Geometry::frame(view) != frame)
        Geometry::setFrame(view, frame);
}

} // namespace

PagorinView::PagorinView(QWidget *parent)
    : QxDelayLayoutView(parent)
{ }

PagorinView::~PagorinView() = default;

void PagorinView::initView()
{
    QxDelayLayoutView::initView();
    m_progressIndicator = new Spinner(this); // hidden while stopped
}

void PagorinView::replaceArea(QPointer<QWidget> &area, QWidget *view)
{
    // The old area is read before the pointer is overwritten, so qxReplaceSubview still gets it.
    QWidget *old = area;
    area = view;
    qxReplaceSubview(this, old, view);
    // A running spinner stays above the new area.
    if (m_progressIndicator && m_progressIndicator->isAnimating())
        m_progressIndicator->raise();
}

void PagorinView::setTitleView(QWidget *view)
{
    replaceArea(m_titleView, view);
}

void PagorinView::setContentView(QWidget *view)
{
    replaceArea(m_contentView, view);
}

void PagorinView::setFooterView(QWidget *view)
{
    replaceArea(m_footerView, view);
}

QRectF PagorinView::calcTitleViewFrame(const QSizeF &size) const
{
    return clamped(0, 0, size.width(), m_titleViewHeight);
}

QRectF PagorinView::calcFooterViewFrame(const QSizeF &size) const
{
    // Example: an 800x600 view with insets 50, 20, 50, 20 (left, top, right, bottom) gives a
    // footer at (50, 570, 700, 30).
    return clamped(m_edgeInsets.left(), size.height() - m_footerViewHeight,
                   size.width() - m_edgeInsets.left() - m_edgeInsets.right(), m_footerViewHeight);
}

QRectF PagorinView::calcContentViewFrame(const QSizeF &size) const
{
    // For the same 800x600 view, content starts at y = 40 + 20 = 60 and is 700 wide and 600 - 40 -
    // 30 - 20 - 20 = 490 tall.
    return clamped(m_edgeInsets.left(), m_titleViewHeight + m_edgeInsets.top(),
                   size.width() - m_edgeInsets.left() - m_edgeInsets.right(),
                   size.height() - m_titleViewHeight - m_footerViewHeight - m_edgeInsets.top()
                       - m_edgeInsets.bottom());
}

QRectF PagorinView::calcSpinnerFrame(const QSizeF &size)
{
    // For an 800x600 view, the 40x40 spinner sits at (380, 280).
    return {(size.width() - 40) * 0.5, (size.height() - 40) * 0.5, 40, 40};
}

void PagorinView::startLoading()
{
    // A running spinner is left alone, so repeated calls do not raise or restart it.
    if (!m_progressIndicator || m_progressIndicator->isAnimating())
        return;
    m_progressIndicator->raise();
    m_progressIndicator->startAnimation();
}

void PagorinView::stopLoading()
{
    if (m_progressIndicator)
        m_progressIndicator->stopAnimation();
}

void PagorinView::layoutSubviews(const QSizeF &size)
{
    // The base's immediate delayed hook is not wanted: everything is laid out here.
    if (m_progressIndicator)
        Geometry::setFrame(m_progressIndicator, calcSpinnerFrame(size));
    // The spinner is positioned on every pass; the three areas only when their frames change.
    setFrameIfChanged(m_titleView, calcTitleViewFrame(size));
    setFrameIfChanged(m_footerView, calcFooterViewFrame(size));
    setFrameIfChanged(m_contentView, calcContentViewFrame(size));
}
