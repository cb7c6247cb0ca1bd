/*
 * Shows pages from a linked page list. controllers() fills the list and shows the first page,
 * navigateToNextPage() slides a page in and commits, and scrollWheel() drives a swipe through
 * beginSwipe(), moveSwipe() on each event, then endSwipe(). m_selectIndex names the current page;
 * the swipe flags and the weak m_swipingController carry one swipe across events, and the
 * animation's completion clears them and calls commit(). Completions check a QPointer, so a
 * controller deleted mid-animation is left alone.
 */
#include <TmwCore/QxViews/QxPageController.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxPageControllerNode.h>
#include <TmwCore/QxViews/QxPageControllerView.h>

#include <QPointer>

namespace {

// Reparents only when needed, then raises and shows so the page sits above the container's other
// children.
void addOnTop(QWidget *container, QWidget *view)
{
    if (view->parentWidget() != container)
        view->setParent(container);
    view->raise();
    view->show();
}

} // namespace

QxPageController::QxPageController()
    : m_controllers(std::make_unique<QxPageControllerList>())
{ }

QxPageController::~QxPageController() = default;

void QxPageController::setControllers(std::unique_ptr<QxPageControllerList> list)
{
    m_controllers = list ? std::move(list) : std::make_unique<QxPageControllerList>();
}

void QxPageController::loadView()
{
    auto container = std::make_unique<QxPageControllerView>();
    // The container keeps no strong reference; the guard drops events once the controller is gone.
    container->scrollEvent = [guard = QPointer(this)](const QxSwipeEvent &event) {
        if (guard)
            guard->scrollWheel(event);
    };
    Autoresizing::setMask(container.get(),
                          Autoresizing::WidthSizable | Autoresizing::HeightSizable);
    setView(std::move(container));
}

void QxPageController::controllers(const std::vector<std::shared_ptr<ViewController>> &pages)
{
    m_controllers->removeAll();
    for (const auto &page : pages)
        m_controllers->append(std::make_shared<QxPageControllerNode>(page));
    QWidget *container = view();
    const auto first = m_controllers->first();
    if (!first || !first->value()) {
        // Nothing to show: no current page, so no swipe or slide can find one.
        m_selectIndex = -1;
        return;
    }
    addOnTop(container, first->value()->view());
    m_selectIndex = 0;
}

std::shared_ptr<QxPageControllerNode> QxPageController::selectPageNode() const
{
    return (*m_controllers)[m_selectIndex];
}

std::shared_ptr<ViewController> QxPageController::selectPageController() const
{
    const auto node = selectPageNode();
    return node ? node->value() : nullptr;
}

void QxPageController::navigateToNextPage(const std::shared_ptr<QxPageControllerNode> &node)
{
    if (!node || !node->value())
        return;
    QWidget *container = view();
    const QRectF frame = Geometry::frame(container);
    QWidget *page = node->value()->view();
    // The page starts one container width to the right, e.g. a container at (0, 0, 400, 300) puts
    // it at x 400, then it animates to x 0.
    Geometry::setFrame(page, frame.translated(frame.width(), 0));
    addOnTop(container, page);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(AnimationDuration);
            AnimationContext::animatedSetFrame(page, frame);
        },
        [guard = QPointer(this)] {
            if (guard)
                guard->commit(1);
        });
}

bool QxPageController::wantsScrollEventsForSwipeTrackingOnAxis(GestureAxis axis)
{
    return axis == GestureAxis::Horizontal;
}

void QxPageController::commit(int step)
{
    // The outgoing page's view leaves the container before the index moves; commit(1) from
    // navigateToNextPage() adds one to the index whatever node was slid in.
    if (const auto current = selectPageController(); current && current->isViewLoaded())
        current->view()->setParent(nullptr);
    m_selectIndex += step;
    if (auto *delegate = m_delegate.get())
        delegate->pageController(this, m_selectIndex);
}

void QxPageController::scrollWheel(const QxSwipeEvent &event)
{
    // Every event is dropped while the end animation runs.
    if (m_swipingStoping)
        return;
    if (event.phase == QxSwipeEvent::Began) {
        // A second Began during a held swipe is ignored; a Began that finds no neighbour leaves
        // m_swiping false, so the rest of that gesture is dropped.
        if (m_swiping || !beginSwipe(event.dx))
            return;
    }
    if (!m_swiping)
        return;
    moveSwipe(event.dx);
    if (event.phase == QxSwipeEvent::Ended)
        endSwipe();
}

bool QxPageController::beginSwipe(double dx)
{
    m_swiping = false;
    if (dx == 0)
        return false;
    const auto current = selectPageNode();
    if (!current || !current->value())
        return false;
    const bool back = dx > 0;
    const auto neighbour = back ? current->previous() : current->next();
    if (!neighbour || !neighbour->value())
        return false;
    m_swiping = true;
    m_swipingUseLeftPage = back;
    QWidget *container = view();
    const QRectF frame = Geometry::frame(container);
    QWidget *currentView = current->value()->view();
    QWidget *neighbourView = neighbour->value()->view();
    if (back) {
        // The current page moves away and uncovers the previous one beneath it.
        Geometry::setFrame(neighbourView, frame);
        addOnTop(container, neighbourView);
        neighbourView->stackUnder(currentView);
        m_swipingController = current->value();
    } else {
        // Forward: the next page waits just past the right edge and is the page that moves,
        // sliding over the current one.
        Geometry::setFrame(neighbourView, frame.translated(frame.width(), 0));
        addOnTop(container, neighbourView);
        m_swipingController = neighbour->value();
    }
    return true;
}

void QxPageController::moveSwipe(double dx)
{
    if (dx == 0)
        return;
    // The last non-zero step's direction decides in endSwipe() where the moving page settles.
    m_swipingRight = dx > 0;
    const auto swiping = m_swipingController.lock();
    if (!swiping)
        return;
    const QRectF container = Geometry::frame(view());
    QWidget *moving = swiping->view();
    QRectF frame = Geometry::frame(moving);
    const double x = frame.x();
    const double n = x + dx;
    // Keeps the moving page's left edge inside the container's span: with a container at x 0 and
    // width 400, a page at 380 and dx 50 would reach 430, so dx becomes 20 and the edge stops at
    // 400.
    if (dx > 0 && n >= container.right())
        dx = container.right() - x;
    else if (dx < 0 && n <= container.x())
        dx = container.x() - x;
    frame.moveLeft(x + dx);
    Geometry::setFrame(moving, frame);
}

void QxPageController::endSwipe()
{
    const auto swiping = m_swipingController.lock();
    if (!swiping) {
        m_swiping = false;
        return;
    }
    m_swipingStoping = true;
    QRectF target = Geometry::frame(view());
    if (m_swipingRight)
        target.moveLeft(target.right());
    QWidget *moving = swiping->view();
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(AnimationDuration);
            AnimationContext::animatedSetFrame(moving, target);
        },
        [guard = QPointer(this)] {
            if (!guard)
                return;
            guard->m_swiping = false;
            guard->m_swipingStoping = false;
            // Commits only when the final direction matches the swipe's side: a back swipe ending
            // right slid the current page off (index -1), and a forward swipe ending left covered
            // it (index +1); otherwise the page sprang back and the index stays.
            if (guard->m_swipingUseLeftPage == guard->m_swipingRight)
                guard->commit(guard->m_swipingUseLeftPage ? -1 : 1);
        });
}
