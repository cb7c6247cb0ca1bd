#pragma once

#include <QRectF>

#include <functional>
#include <memory>

class QAbstractAnimation;
class QWidget;

// Groups of animations with a shared duration and a completion handler, as a view sets
// several animated properties at once and wants to hear when all of them have ended:
//
//     AnimationContext::runAnimationGroup([&](AnimationContext &context) {
//         context.setDuration(1.0);
//         AnimationContext::animatedSetFrame(footer, target);
//     }, [guard = QPointer(this)] { if (guard) ... });
//
// Groups nest: an animation started in an inner group also holds its enclosing groups
// open. The completion runs once, on a later turn of the event loop, after every
// animation of the group has ended or been replaced (at once, on that later turn, when
// none started). Outside a group, or in a group of zero duration, the animated setters set
// their value at once and end a running animation of that kind.
// GUI thread only.
class AnimationContext final
{
public:
    static constexpr double DefaultDuration = 0.25;

    static void runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                  std::function<void()> completion = {});

    // The innermost open group, or null.
    static AnimationContext *current();

    // Seconds; new groups start with the enclosing group's duration (or the default).
    double duration() const;
    void setDuration(double seconds);

    // Starts the animation as part of this group and of the groups around it; it is
    // deleted when it stops.
    void addAnimation(QAbstractAnimation *animation);

    // Moves the widget's frame to `frame`: animated inside an open group, at once outside
    // one. A frame equal to the current target starts nothing; a new target replaces a
    // running frame animation of the widget.
    static void animatedSetFrame(QWidget *widget, const QRectF &frame);

    // The same for the widget's opacity (through a QGraphicsOpacityEffect).
    static void animatedSetOpacity(QWidget *widget, qreal opacity);
    static qreal opacity(const QWidget *widget);

    struct Group;

private:
    explicit AnimationContext(std::shared_ptr<Group> group);

    std::shared_ptr<Group> m_group;
};
