#pragma once

#include <TmwReader/Reader/PagorinChapterViewTransition.h>

#include <TmwCore/Platform/ViewController.h>

// A chapter change through the view controller's own child transition (slide or none).
// Nothing in the reader uses it; the animated transition is the one on screen.
class PagorinChapterViewControllerAnimationTransition final : public PagorinChapterViewTransition
{
public:
    explicit PagorinChapterViewControllerAnimationTransition(
        std::shared_ptr<ViewController> viewController);

    std::shared_ptr<ViewController> viewController() const { return m_viewController; }
    bool isTransitioning() const override { return *m_isTransitioning; }

    void transition(const std::shared_ptr<ViewController> &oldViewController,
                    const std::shared_ptr<ViewController> &newViewController,
                    PagorinChapterViewTransitionDirection direction,
                    std::function<void()> completedCallback) override;

    // RIGHT slides left, LEFT slides right, NONE does not slide.
    static ViewController::Transition
    transitionOption(PagorinChapterViewTransitionDirection direction);

private:
    std::shared_ptr<ViewController> m_viewController;
    // Shared with a running transition's completion, which may outlive this object.
    std::shared_ptr<bool> m_isTransitioning = std::make_shared<bool>(false);
};
