/*
 * Turns scrolling past the document's ends into load requests, whether it comes from scroll-bar
 * changes or from wheel input at an end. boundsChanged decides whether an end counts, requestLoad
 * enters the loading state and posts a delegate call, and setLoading shows or stops the owned
 * spinner. m_loading is the gate: while it is set, no request is made.
 */
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxRefreshScrollView.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Logger.h>

#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constinit DeinitCounter deinits("QxRefreshScrollView", DeinitCounter::Separator::Equals);

} // namespace

QxRefreshScrollView::QxRefreshScrollView(QWidget *parent)
    : QxFloatingScrollView(parent)
{
    setProgressIndicator(new Spinner(this));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QxRefreshScrollView::boundsDidChange);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &QxRefreshScrollView::boundsDidChange);
}

QxRefreshScrollView::~QxRefreshScrollView()
{
    TMW_LOG_DEINIT(deinits);
}

void QxRefreshScrollView::setProgressIndicator(Spinner *spinner)
{
    // Same pointer: returning here keeps the next line from deleting the spinner that stays in
    // use.
    if (m_spinner == spinner)
        return;
    delete m_spinner;
    m_spinner = spinner;
    if (m_spinner) {
        m_spinner->setParent(this);
        m_spinner->resize(40, 40);
        m_spinner->stopAnimation();
    }
}

QPointF QxRefreshScrollView::spinnerOrigin(const QSizeF &size, const QSizeF &spinnerSize)
{
    // Example: a 300×200 view with a 40×40 spinner gives (258, 158).
    return {size.width() - spinnerSize.width() - 2, size.height() - spinnerSize.height() - 2};
}

void QxRefreshScrollView::setLoading(bool loading)
{
    m_loading = loading;
    if (!m_spinner) // nothing to show: the state alone changes
        return;
    if (loading && !m_spinner->isAnimating()) {
        // Placed from the view's size only when loading starts, so a resize during a load leaves
        // it where it was.
        m_spinner->move(spinnerOrigin(size(), m_spinner->size()).toPoint());
        m_spinner->raise();
        m_spinner->startAnimation();
    } else if (!loading && m_spinner->isAnimating()) {
        m_spinner->stopAnimation();
    }
}

QRectF QxRefreshScrollView::clipBounds() const
{
    return qxClipBounds(this);
}

void QxRefreshScrollView::boundsDidChange()
{
    boundsChanged(clipBounds());
}

void QxRefreshScrollView::boundsChanged(const QRectF &bounds)
{
    if (!widget() || m_loading)
        return;
    // Top is checked first; when it fires, bottom is not checked in the same pass.
    if (isTopScrollSupported() && bounds.top() < 0) {
        requestLoad(QxScrollEdge::Top);
        return;
    }
    // Example: a 1000-pixel document in a 300-pixel viewport scrolled to 690 gives bottom 990;
    // 1000 < 990 + 20, so a bottom load starts.
    if (isBottomScrollSupported() && widget()->height() < bounds.bottom() + m_loadingOffset)
        requestLoad(QxScrollEdge::Bottom);
}

void QxRefreshScrollView::requestLoad(QxScrollEdge edge)
{
    // Set before the delegate check, so without a delegate the view stays loading until
    // setLoading(false).
    setLoading(true);
    if (!m_delegate)
        return;
    // Asked on a later turn; skipped when the view or the delegate has gone by then.
    Async::main([view = QPointer<QxRefreshScrollView>(this), edge] {
        if (!view)
            return;
        if (const auto delegate = view->m_delegate.lock())
            delegate->refreshScrollViewLoadAtEdge(view, edge);
    });
}

void QxRefreshScrollView::wheelEvent(QWheelEvent *event)
{
    const qreal dy = qxWheelDelta(event).y();
    const QScrollBar *bar = verticalScrollBar();
    // Example: value 0 at the minimum and dy 120 give bounds translated to top -120, which
    // boundsChanged takes as a top pull.
    const bool pastTop = dy > 0 && bar->value() <= bar->minimum();
    const bool pastBottom = dy < 0 && bar->value() >= bar->maximum();
    if (pastTop || pastBottom)
        boundsChanged(clipBounds().translated(0, -dy));
    QxFloatingScrollView::wheelEvent(event);
}
