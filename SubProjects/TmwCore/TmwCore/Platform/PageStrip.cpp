/*
 * Shows the view of one selected arranged object full size inside an inner area widget, and slides
 * between two views with a parallel geometry animation. Views come from the delegate through
 * viewForIndex(), which reparents them into the area. The area is created on first use by
 * stripArea(), which also installs the event filter on the host view. Each selection change first
 * calls completeTransition(), so at most one slide runs at a time. Resizes and shows of the host
 * queue a single layoutStrip(), which sizes the area and the selected view.
 */
#include <TmwCore/Platform/PageStrip.h>

#include <TmwCore/Platform/Geometry.h>

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

PageStrip::PageStrip() = default;

PageStrip::~PageStrip()
{
    // Stops a running slide before the strip's child objects, the slide among them, are deleted.
    if (m_slide)
        m_slide->stop();
}

void PageStrip::setDelegate(const WeakDelegate<PageStripDelegate> &delegate)
{
    m_delegate = delegate;
}

void PageStrip::setArrangedObjects(const QVariantList &objects)
{
    completeTransition();
    m_arrangedObjects = objects;
    // Keeps the selected index; showSelected() hides the previous view when the index now maps to
    // another view or to none.
    showSelected();
}

void PageStrip::setSelectedIndex(qint64 index)
{
    completeTransition();
    m_selectedIndex = index;
    showSelected();
    // Reported even when the index is unchanged.
    reportTransition();
}

void PageStrip::takeSelectedIndexFrom(qint64 index)
{
    completeTransition();
    if (index < 0 || index >= m_arrangedObjects.size() || index == m_selectedIndex)
        return;
    // Direction is judged against the old index: a higher index slides in from the right.
    const bool forward = index > m_selectedIndex;
    QWidget *leaving = m_selectedView;
    m_selectedIndex = index;
    QWidget *entering = viewForIndex(index);
    // With no view on either side, or one view for both objects, the change shows at once without
    // a slide.
    if (!leaving || !entering || leaving == entering) {
        showSelected();
        reportTransition();
        return;
    }
    const QRectF bounds = QRectF(stripArea()->rect());
    // Example: in a 400-wide area moving forward, the entering view starts at x 400 and goes to 0,
    // while the leaving view goes from 0 to -400.
    const qreal shift = forward ? bounds.width() : -bounds.width();
    Geometry::setFrame(entering, bounds.translated(shift, 0));
    entering->show();
    entering->raise();
    m_selectedView = entering;
    m_leavingView = leaving;

    auto *slide = new QParallelAnimationGroup(this);
    const auto move = [&](QWidget *view, const QRectF &from, const QRectF &to) {
        // Animations are children of the group, so they go with it; they drive the widgets'
        // integer geometry, and completeTransition() sets the exact frame afterwards.
        auto *animation = new QPropertyAnimation(view, "geometry", slide);
        animation->setDuration(int(kSlideDuration * 1000));
        animation->setStartValue(Geometry::rounded(from));
        animation->setEndValue(Geometry::rounded(to));
        animation->setEasingCurve(QEasingCurve::OutCubic);
    };
    move(leaving, bounds, bounds.translated(-shift, 0));
    move(entering, bounds.translated(shift, 0), bounds);
    connect(slide, &QAbstractAnimation::finished, this, &PageStrip::slideEnded);
    m_slide = slide;
    slide->start();
    // The first step shows on the next turn of the event loop, right after the call
    // that asked for the slide, instead of a frame later at the first timer tick (with
    // the incoming view still outside until then): applied and painted at once.
    QMetaObject::invokeMethod(
        slide,
        [this, slide] {
            // Skips a slide that has since been completed or replaced, or that has already moved
            // past the first step.
            if (m_slide != slide || slide->currentTime() >= kFirstStepMs)
                return;
            slide->setCurrentTime(kFirstStepMs);
            // repaint() paints right away, unlike update().
            stripArea()->repaint();
        },
        Qt::QueuedConnection);
}

void PageStrip::slideEnded()
{
    if (const auto delegate = m_delegate.lock())
        delegate->pageControllerDidEndLiveTransition(*this);
    // When the delegate has already completed the transition, m_slide is null and this returns at
    // once.
    completeTransition();
}

void PageStrip::completeTransition()
{
    if (!m_slide)
        return;
    QParallelAnimationGroup *slide = m_slide;
    m_slide = nullptr;
    disconnect(slide, nullptr, this, nullptr);
    slide->stop();
    // Deleted later, since this can run from inside the group's own finished signal.
    slide->deleteLater();
    // The leaving view is hidden unless it is the selected view again.
    if (m_leavingView && m_leavingView != m_selectedView)
        m_leavingView->hide();
    m_leavingView = nullptr;
    // Puts the entering view at the full area, ending the slide as if it had run to its end.
    if (m_selectedView)
        Geometry::setFrame(m_selectedView, QRectF(stripArea()->rect()));
    reportTransition();
}

void PageStrip::reportTransition()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_arrangedObjects.size())
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->didTransitionToObject(*this, m_arrangedObjects.at(m_selectedIndex));
}

QWidget *PageStrip::stripArea()
{
    if (!m_area) {
        QWidget *host = view();
        // A plain widget: the views inside are sized by the strip only, never by
        // autoresizing ahead of the owner's own reaction to the size change.
        m_area = new QWidget(host);
        // The area starts at the host's size; later host sizes reach it only through
        // layoutStrip().
        m_area->setGeometry(host->rect());
        m_area->show();
        host->installEventFilter(this);
    }
    return m_area;
}

QWidget *PageStrip::viewForIndex(qint64 index)
{
    const auto delegate = m_delegate.lock();
    if (!delegate || index < 0 || index >= m_arrangedObjects.size())
        return nullptr;
    const QString identifier = delegate->identifierForObject(*this, m_arrangedObjects.at(index));
    const std::shared_ptr<ViewController> controller
        = delegate->viewControllerForIdentifier(*this, identifier);
    QWidget *view = controller ? controller->view() : nullptr;
    if (!view)
        return nullptr;
    QWidget *area = stripArea();
    // Only a view that is not yet in the area is reparented and sized here; a view already there
    // keeps its frame until a caller sets it.
    if (view->parentWidget() != area) {
        view->setParent(area);
        Geometry::setFrame(view, QRectF(area->rect()));
    }
    return view;
}

void PageStrip::showSelected()
{
    QWidget *view = viewForIndex(m_selectedIndex);
    // The previous view is hidden only when it differs, so reselecting the same view keeps it
    // shown.
    if (m_selectedView && m_selectedView != view)
        m_selectedView->hide();
    m_selectedView = view;
    if (!view)
        return;
    Geometry::setFrame(view, QRectF(stripArea()->rect()));
    view->show();
}

bool PageStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleLayout();
    return ViewController::eventFilter(watched, event);
}

void PageStrip::scheduleLayout()
{
    // Any number of resize or show events before the queued call lead to a single layout.
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(this, &PageStrip::layoutStrip, Qt::QueuedConnection);
}

void PageStrip::layoutStrip()
{
    m_layoutScheduled = false;
    // A resize first ends a running slide, since its animations target the old area size.
    completeTransition();
    QWidget *area = stripArea();
    area->setGeometry(view()->rect());
    if (m_selectedView)
        Geometry::setFrame(m_selectedView, QRectF(area->rect()));
}
