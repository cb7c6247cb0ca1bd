/*
 * Runs a chapter change through the held controller's child-view-controller transition. The new
 * controller is first made a child; then it is slid in over the old one, or placed at once when
 * there is no old one. The transitioning flag is a shared bool captured by the completion lambda,
 * so the lambda can still clear it after this object is gone.
 */
#include <TmwReader/Reader/PagorinChapterViewControllerAnimationTransition.h>

#include <TmwCore/Platform/Geometry.h>

#include <QWidget>

PagorinChapterViewControllerAnimationTransition::PagorinChapterViewControllerAnimationTransition(
    std::shared_ptr<ViewController> viewController)
    : m_viewController(std::move(viewController))
{ }

// The enum names the side the chapter enters from, so content entering from the right must move
// left.
ViewController::Transition PagorinChapterViewControllerAnimationTransition::transitionOption(
    PagorinChapterViewTransitionDirection direction)
{
    switch (direction) {
    case PagorinChapterViewTransitionDirection::RIGHT:
        return ViewController::Transition::SlideLeft;
    case PagorinChapterViewTransitionDirection::LEFT:
        return ViewController::Transition::SlideRight;
    case PagorinChapterViewTransitionDirection::NONE:
        break;
    }
    return ViewController::Transition::None;
}

void PagorinChapterViewControllerAnimationTransition::transition(
    const std::shared_ptr<ViewController> &oldViewController,
    const std::shared_ptr<ViewController> &newViewController,
    PagorinChapterViewTransitionDirection direction, std::function<void()> completedCallback)
{
    *m_isTransitioning = true;
    // The new controller becomes a child before either branch, so both paths leave it under the
    // base controller.
    m_viewController->addChildViewController(newViewController);
    if (oldViewController) {
        m_viewController->transition(
            oldViewController.get(), newViewController.get(), transitionOption(direction),
            [flag = m_isTransitioning, oldViewController, completedCallback] {
                *flag = false;
                // The old controller leaves the parent only in the completion, so it stays on
                // screen while it slides out.
                oldViewController->removeFromParentViewController();
                if (completedCallback)
                    completedCallback();
            });
        return;
    }
    QWidget *view = newViewController->view();
    QWidget *base = m_viewController->view();
    // With no old controller, the new view fills the base view at its current size. The completion
    // then runs synchronously, before transition() returns.
    Geometry::setFrame(view, QRectF(QPointF(0, 0), Geometry::frame(base).size()));
    view->setParent(base);
    view->show();
    *m_isTransitioning = false;
    if (completedCallback)
        completedCallback();
}
