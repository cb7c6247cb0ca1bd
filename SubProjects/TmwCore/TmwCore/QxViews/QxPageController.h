#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxPageControllerDelegate.h>
#include <TmwCore/QxViews/QxPageControllerList.h>
#include <TmwCore/QxViews/QxSwipeEvent.h>

#include <memory>
#include <vector>

class QxPageControllerNode;

// Shows one page at a time: slides the next page in from the right on request, and follows
// horizontal swipes to the previous or next page, committing or springing back at the end.
// The pages' views go into the container; the pages are not made child controllers.
class QxPageController : public ViewController
{
    Q_OBJECT
public:
    enum class GestureAxis { None = 0, Horizontal = 1, Vertical = 2 };
    static constexpr double AnimationDuration = 0.3;

    QxPageController();
    ~QxPageController() override;

    QxPageControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxPageControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    QxPageControllerList &controllers() { return *m_controllers; }
    const QxPageControllerList &controllers() const { return *m_controllers; }
    void setControllers(std::unique_ptr<QxPageControllerList> list);
    // Replaces the pages and shows the first; an empty set leaves no current page.
    void controllers(const std::vector<std::shared_ptr<ViewController>> &pages);

    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }

    std::shared_ptr<QxPageControllerNode> selectPageNode() const;
    std::shared_ptr<ViewController> selectPageController() const;
    // Slides `node`'s page in over the current one; on completion it is current.
    void navigateToNextPage(const std::shared_ptr<QxPageControllerNode> &node);
    static bool wantsScrollEventsForSwipeTrackingOnAxis(GestureAxis axis);

    bool swipingStoping() const { return m_swipingStoping; }
    bool swiping() const { return m_swiping; }
    bool swipingUseLeftPage() const { return m_swipingUseLeftPage; }
    bool swipingRight() const { return m_swipingRight; }
    // The page moving with the swipe (one of the pages, held by their list).
    std::shared_ptr<ViewController> swipingController() const { return m_swipingController.lock(); }

    virtual void scrollWheel(const QxSwipeEvent &event);

protected:
    void loadView() override;

private:
    bool beginSwipe(double dx);
    void moveSwipe(double dx);
    void endSwipe();
    void commit(int step);

    WeakDelegate<QxPageControllerDelegate> m_delegate;
    std::unique_ptr<QxPageControllerList> m_controllers;
    int m_selectIndex = -1;
    bool m_swipingStoping = false;
    bool m_swiping = false;
    bool m_swipingUseLeftPage = false;
    bool m_swipingRight = false;
    std::weak_ptr<ViewController> m_swipingController;
};
