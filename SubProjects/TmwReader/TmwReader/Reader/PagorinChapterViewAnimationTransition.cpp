#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

PagorinChapterViewAnimationTransition::PagorinChapterViewAnimationTransition(
    ViewController &viewController)
    : m_baseView(viewController.view())
{
    if (m_baseView)
        m_baseView->installEventFilter(this);
}

PagorinChapterViewAnimationTransition::~PagorinChapterViewAnimationTransition()
{
    if (m_animation)
        m_animation->stop();
}

QRectF
PagorinChapterViewAnimationTransition::oldEndFrame(PagorinChapterViewTransitionDirection direction,
                                                   const QSizeF &size)
{
    // The old chapter leaves the way the reader moves: to the left for the next chapter,
    // to the right for the previous one, and down past the bottom edge for a picked one
    // (which comes in from above, see newStartFrame).
    switch (direction) {
    case PagorinChapterViewTransitionDirection::RIGHT:
        return {QPointF(-size.width(), 0), size};
    case PagorinChapterViewTransitionDirection::LEFT:
        return {QPointF(size.width(), 0), size};
    case PagorinChapterViewTransitionDirection::NONE:
        break;
    }
    return {QPointF(0, size.height()), size};
}

QRectF PagorinChapterViewAnimationTransition::newStartFrame(
    PagorinChapterViewTransitionDirection direction, const QSizeF &size)
{
    switch (direction) {
    case PagorinChapterViewTransitionDirection::RIGHT:
        return {QPointF(size.width(), 0), size};
    case PagorinChapterViewTransitionDirection::LEFT:
        return {QPointF(-size.width(), 0), size};
    case PagorinChapterViewTransitionDirection::NONE:
        break;
    }
    // In from above.
    return {QPointF(0, -size.height()), size};
}

void PagorinChapterViewAnimationTransition::transition(
    const std::shared_ptr<ViewController> &oldViewController,
    const std::shared_ptr<ViewController> &newViewController,
    PagorinChapterViewTransitionDirection direction, std::function<void()> completedCallback)
{
    m_isTransitioning = true;
    QWidget *newView = newViewController ? newViewController->view() : nullptr;
    if (!m_baseView || !newView) {
        m_isTransitioning = false;
        if (completedCallback)
            completedCallback();
        return;
    }
    if (oldViewController) {
        m_callback = std::move(completedCallback);
        innerAnimationTransition(oldViewController->view(), newView, direction);
        return;
    }
    Geometry::setFrame(newView, QRectF(QPointF(0, 0), Geometry::frame(m_baseView).size()));
    newView->setParent(m_baseView);
    newView->show();
    m_isTransitioning = false;
    if (completedCallback)
        completedCallback();
}

void PagorinChapterViewAnimationTransition::innerAnimationTransition(
    QWidget *oldView, QWidget *newView, PagorinChapterViewTransitionDirection direction)
{
    m_direction = direction;
    m_oldView = oldView;
    m_newView = newView;
    // While they slide, the slide alone sizes both views: autoresizing would add a size
    // change of the base view on top of frames already made for the new size.
    m_oldMask = Autoresizing::mask(oldView);
    m_newMask = Autoresizing::mask(newView);
    Autoresizing::setMask(oldView, Autoresizing::NotSizable);
    Autoresizing::setMask(newView, Autoresizing::NotSizable);
    const QSizeF size = Geometry::frame(m_baseView).size();
    Geometry::setFrame(newView, newStartFrame(direction, size));

    auto *animation = new QParallelAnimationGroup(this);
    const auto slide = [&](QWidget *view) {
        auto *move = new QPropertyAnimation(view, "geometry", animation);
        move->setDuration(kDurationMs);
        return move;
    };
    m_oldSlide = slide(oldView);
    m_newSlide = slide(newView);
    setSlideFrames(size);
    connect(animation, &QAbstractAnimation::finished, this,
            &PagorinChapterViewAnimationTransition::animationDidEnd);
    m_animation = animation;

    // Above the old view, then start.
    newView->setParent(m_baseView);
    newView->show();
    newView->raise();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // The first step shows on the next turn of the event loop, right after the call
    // that asked for the chapter, instead of a frame later at the first timer tick
    // (with the new view still outside until then): applied and painted at once.
    QMetaObject::invokeMethod(
        animation, [this, animation] { showFirstStep(animation); }, Qt::QueuedConnection);
}

void PagorinChapterViewAnimationTransition::showFirstStep(QParallelAnimationGroup *animation)
{
    if (m_animation != animation || animation->currentTime() >= kFirstStepMs)
        return;
    animation->setCurrentTime(kFirstStepMs);
    if (m_baseView)
        m_baseView->repaint();
}

void PagorinChapterViewAnimationTransition::setSlideFrames(const QSizeF &size)
{
    const QRectF home(QPointF(0, 0), size);
    // Both ends in one call: the running slide moves its view once, at its progress.
    const auto setEnds = [](QPropertyAnimation *move, const QRectF &from, const QRectF &to) {
        if (move)
            move->setKeyValues({{0.0, Geometry::rounded(from)}, {1.0, Geometry::rounded(to)}});
    };
    setEnds(m_oldSlide, home, oldEndFrame(m_direction, size));
    setEnds(m_newSlide, newStartFrame(m_direction, size), home);
}

bool PagorinChapterViewAnimationTransition::eventFilter(QObject *watched, QEvent *event)
{
    // A resize during the slide: it goes on, at its progress, between the frames of
    // the new size.
    if (watched == m_baseView && event->type() == QEvent::Resize && m_animation)
        setSlideFrames(Geometry::frame(m_baseView).size());
    return QObject::eventFilter(watched, event);
}

void PagorinChapterViewAnimationTransition::endTransition()
{
    // At its end time a running group stops and reports finished.
    if (m_animation && m_animation->state() == QAbstractAnimation::Running)
        m_animation->setCurrentTime(m_animation->totalDuration());
}

void PagorinChapterViewAnimationTransition::animationDidEnd()
{
    m_isTransitioning = false;
    // Taken before the call: the completion may start the next transition, whose
    // completion must not be dropped.
    std::function<void()> callback = std::move(m_callback);
    m_callback = nullptr;
    if (m_animation)
        disconnect(m_animation, nullptr, this, nullptr);
    m_animation = nullptr;
    // The end frames for the base view's size now (a resize may have come after the
    // last step), and the views follow the base view again on their own.
    const QSizeF size = m_baseView ? Geometry::frame(m_baseView).size() : QSizeF();
    const auto settle = [](QWidget *view, const QRectF &frame, Autoresizing::Mask mask) {
        if (!view)
            return;
        if (Geometry::frame(view) != frame)
            Geometry::setFrame(view, frame);
        Autoresizing::setMask(view, mask);
    };
    if (m_baseView) {
        settle(m_oldView, oldEndFrame(m_direction, size), m_oldMask);
        settle(m_newView, QRectF(QPointF(0, 0), size), m_newMask);
    }
    m_oldView = nullptr;
    m_newView = nullptr;
    m_oldSlide = nullptr;
    m_newSlide = nullptr;
    if (callback)
        callback();
}
