#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

PagorinChapterViewAnimationTransition::PagorinChapterViewAnimationTransition(
    ViewController &viewController)
    : m_baseView(viewController.view())
{ }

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
    const QSizeF size = Geometry::frame(m_baseView).size();
    const QRectF home(QPointF(0, 0), size);
    const QRectF newStart = newStartFrame(direction, size);
    Geometry::setFrame(newView, newStart);

    auto *animation = new QParallelAnimationGroup(this);
    const auto slide = [&](QWidget *view, const QRectF &from, const QRectF &to) {
        auto *move = new QPropertyAnimation(view, "geometry", animation);
        move->setDuration(kDurationMs);
        move->setStartValue(Geometry::rounded(from));
        move->setEndValue(Geometry::rounded(to));
    };
    slide(oldView, home, oldEndFrame(direction, size));
    slide(newView, newStart, home);
    connect(animation, &QAbstractAnimation::finished, this,
            &PagorinChapterViewAnimationTransition::animationDidEnd);
    m_animation = animation;

    // Above the old view, then start.
    newView->setParent(m_baseView);
    newView->show();
    newView->raise();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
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
    if (callback)
        callback();
}
