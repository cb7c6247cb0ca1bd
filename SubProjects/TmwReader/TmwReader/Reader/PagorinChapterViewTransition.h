#pragma once

#include <TmwReader/Reader/PagorinChapterViewTransitionDirection.h>

#include <functional>
#include <memory>

class ViewController;

// Puts a new chapter's view in place of the old one.
class PagorinChapterViewTransition
{
public:
    virtual ~PagorinChapterViewTransition() = default;

    // From the start of a transition until just before its completion runs.
    virtual bool isTransitioning() const = 0;
    // `oldViewController` may be null (the first chapter); the completion runs exactly once.
    virtual void transition(const std::shared_ptr<ViewController> &oldViewController,
                            const std::shared_ptr<ViewController> &newViewController,
                            PagorinChapterViewTransitionDirection direction,
                            std::function<void()> completedCallback)
        = 0;
    // Ends a running transition at once, its completion included, so that its views can
    // go; nothing when none runs.
    virtual void endTransition() { }
};
