/*
 * Places a header across the top, at its own current height, with the floating scroll view below
 * it, shifted right by leftMargin(). frames() does the arithmetic and layoutSubviews() applies it
 * to whichever views are set.
 */
#include <TmwCore/QxViews/QxFloatingScrollView.h>
#include <TmwCore/QxViews/QxFloatingView.h>
#include <TmwCore/QxViews/QxSubview.h>

QxFloatingView::QxFloatingView(QWidget *parent)
    : QxLayoutView(parent)
{ }

QxFloatingView::~QxFloatingView() = default;

QxFloatingView::Frames QxFloatingView::frames(const QSizeF &size, qreal headerHeight,
                                              qreal leftMargin, bool topMatchLeftMargin)
{
    // Example: width 400, header 30, margin 50. With topMatchLeftMargin the header is
    // (50,0,350,30), otherwise (0,0,400,30); the scroll view is (50,30,350,h-30).
    const qreal headerX = topMatchLeftMargin ? leftMargin : 0;
    return {
        .header = QRectF(headerX, 0, size.width() - headerX, headerHeight),
        .scrollView
        = QRectF(leftMargin, headerHeight, size.width() - leftMargin, size.height() - headerHeight),
    };
}

void QxFloatingView::setHeaderView(QWidget *header)
{
    QWidget *old = m_headerView;
    m_headerView = header;
    qxReplaceSubview(this, old, header);
    relayoutSubviews();
}

void QxFloatingView::setScrollView(QxFloatingScrollView *scrollView)
{
    QWidget *old = m_scrollView;
    m_scrollView = scrollView;
    qxReplaceSubview(this, old, scrollView);
    relayoutSubviews();
}

void QxFloatingView::layoutSubviews(const QSizeF &size)
{
    // A size of zero on both sides is skipped, so the children keep their current frames.
    if (size.width() == 0 && size.height() == 0)
        return;
    const qreal headerHeight = m_headerView ? m_headerView->height() : 0;
    const Frames laidOut = frames(size, headerHeight, leftMargin(), topMatchLeftMargin());
    if (m_headerView)
        m_headerView->setGeometry(laidOut.header.toAlignedRect());
    if (m_scrollView)
        m_scrollView->setGeometry(laidOut.scrollView.toAlignedRect());
}
