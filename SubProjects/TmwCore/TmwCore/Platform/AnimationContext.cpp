/*
 * Runs groups of Qt value animations that share a duration and queue one completion once all of
 * them have ended. runAnimationGroup() pushes a context that lives on its own stack onto a global
 * stack of open contexts, runs the caller's changes, then pops it and closes its Group. The
 * animated setters find the innermost open context through current(). Each added animation counts
 * as pending in its group and in every enclosing group, and its end decrements them all, so a
 * Group settles once it is closed with nothing pending. Groups are held by shared_ptr, so they
 * outlive their context while animations still refer to them.
 */
#include <TmwCore/Platform/AnimationContext.h>

#include <TmwCore/Platform/Geometry.h>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>
#include <vector>

// Shared state of one group, held by its context, by its inner groups through parent, and by the
// end callbacks of its animations; it lives until the last of these goes.
struct AnimationContext::Group
{
    std::shared_ptr<Group> parent;
    double duration = DefaultDuration;
    std::function<void()> completion;
    // Animations started in this group or in any inner group that have not ended yet.
    int pending = 0;
    // Set once changes() has returned, so an animation that ends while the changes still run
    // cannot settle the group early.
    bool closed = false;
    bool completed = false;

    void settle()
    {
        // Settles at most once: after the completion is queued, a later end or a second settle
        // does nothing.
        if (!closed || pending > 0 || completed)
            return;
        completed = true;
        if (!completion)
            return;
        // Queued rather than called, so the completion runs on a later turn even when the group
        // settles inside runAnimationGroup() or inside an animation's stop signal.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(completion),
                                  Qt::QueuedConnection);
    }
};

namespace {

std::vector<AnimationContext *> &openContexts()
{
    // Open contexts, innermost last; each entry points at a context that is valid only while its
    // runAnimationGroup() call runs.
    static std::vector<AnimationContext *> contexts;
    return contexts;
}

constexpr const char *FrameAnimationName = "tmwFrameAnimation";
constexpr const char *OpacityAnimationName = "tmwOpacityAnimation";

QVariantAnimation *runningAnimation(QWidget *widget, const char *name)
{
    // A running animation is found by its object name among the widget's direct children; a
    // replaced one loses its name before it stops, so it is no longer found.
    return widget->findChild<QVariantAnimation *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Replaces the widget's running animation of this kind by one towards `target`, or sets
// the value at once outside a group. Answers nothing; `apply` sets a value.
void animateValue(QWidget *widget, const char *name, const QVariant &current,
                  const QVariant &target, const std::function<void(const QVariant &)> &apply)
{
    QVariantAnimation *running = runningAnimation(widget, name);
    // The target is compared with where a running animation is heading, not with the current
    // value, so asking again for the same target leaves the animation running.
    const QVariant heading = running ? running->endValue() : current;
    AnimationContext *context = AnimationContext::current();
    if (!context || context->duration() <= 0) {
        if (running) {
            running->setObjectName(QString());
            running->stop();
        }
        apply(target);
        return;
    }
    // For example, opacity animating towards 0.0 and asked for 0.0 again restarts nothing; the
    // running animation keeps counting only in the group it was started in.
    if (heading == target)
        return;
    if (running) {
        running->setObjectName(QString());
        running->stop();
    }
    auto *animation = new QVariantAnimation(widget); // deleted when it stops
    animation->setObjectName(QLatin1String(name));
    // Starts from the current value, so a replacement continues from wherever the stopped
    // animation left the widget.
    animation->setStartValue(current);
    animation->setEndValue(target);
    // Seconds to milliseconds: the default 0.25 gives 250.
    animation->setDuration(int(context->duration() * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, apply);
    context->addAnimation(animation);
}

} // namespace

AnimationContext::AnimationContext(std::shared_ptr<Group> group)
    : m_group(std::move(group))
{ }

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                         std::function<void()> completion)
{
    auto group = std::make_shared<Group>();
    // A nested group takes the outer group's current duration and links to it as parent, so the
    // nested group's animations also hold the outer group open.
    if (AnimationContext *outer = current()) {
        group->parent = outer->m_group;
        group->duration = outer->duration();
    }
    group->completion = std::move(completion);
    AnimationContext context(group);
    openContexts().push_back(&context);
    changes(context);
    openContexts().pop_back();
    group->closed = true;
    // When no animation was started, this settles the group at once and queues the completion.
    group->settle();
}

AnimationContext *AnimationContext::current()
{
    return openContexts().empty() ? nullptr : openContexts().back();
}

double AnimationContext::duration() const
{
    return m_group->duration;
}

void AnimationContext::setDuration(double seconds)
{
    m_group->duration = seconds;
}

void AnimationContext::addAnimation(QAbstractAnimation *animation)
{
    std::vector<std::shared_ptr<Group>> chain;
    // Counts the animation once in this group and once in each enclosing group, keeping the chain
    // so that each of them can be decremented at the end.
    for (auto group = m_group; group; group = group->parent) {
        ++group->pending;
        chain.push_back(group);
    }
    // Finished, stopped (replaced) or deleted with its widget: whichever comes first counts
    // as its end. Not waiting for the deferred delete of a stopped one keeps a group from
    // hanging where no event loop runs deferred deletes.
    auto end = [chain, ended = std::make_shared<bool>(false)] {
        // Both the stop and the destroyed signal can arrive; exchange lets only the first one
        // decrement.
        if (std::exchange(*ended, true))
            return;
        for (const auto &group : chain) {
            --group->pending;
            group->settle();
        }
    };
    QObject::connect(animation, &QAbstractAnimation::stateChanged,
                     [end](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Stopped)
                             end();
                     });
    QObject::connect(animation, &QObject::destroyed, end);
    // Started only after both connections exist, so a stop at any point is seen.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimationContext::animatedSetFrame(QWidget *widget, const QRectF &frame)
{
    const QPointer<QWidget> guard(widget);
    animateValue(widget, FrameAnimationName, Geometry::frame(widget), frame,
                 [guard](const QVariant &value) {
                     if (guard)
                         Geometry::setFrame(guard, value.toRectF());
                 });
}

void AnimationContext::animatedSetOpacity(QWidget *widget, qreal opacity)
{
    // A widget without an opacity effect gets a new one at full opacity; setGraphicsEffect
    // replaces any other effect the widget had.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget); // the widget takes it
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    const QPointer<QGraphicsOpacityEffect> guard(effect);
    animateValue(widget, OpacityAnimationName, effect->opacity(), opacity,
                 [guard](const QVariant &value) {
                     if (guard)
                         guard->setOpacity(value.toReal());
                 });
}

qreal AnimationContext::opacity(const QWidget *widget)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    // A widget without an opacity effect counts as fully opaque.
    return effect ? effect->opacity() : 1.0;
}
