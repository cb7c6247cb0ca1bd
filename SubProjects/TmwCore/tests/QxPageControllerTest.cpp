/*
 * Tests cover three parts of the page controller: its linked list of page nodes, its page
 * switching with delegate reports, and the conversion of wheel input into swipe phases. The list
 * tests use `chain` to build forward-linked nodes, append them, and read the order back through
 * `walk`. The fixture places a 600×400 controller in a host widget with three pages and a Recorder
 * delegate that collects each index a finished switch reports. Tests either feed QxSwipeEvent
 * values straight to scrollWheel or send real wheel events to the view, and `settled` waits for a
 * closing swipe to finish.
 */
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxViews/QxPageController.h>
#include <TmwCore/QxViews/QxPageControllerList.h>
#include <TmwCore/QxViews/QxPageControllerNode.h>
#include <TmwCore/QxViews/QxPageControllerView.h>
#include <TmwCore/QxViews/QxSwipeAdaptor.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using NodePtr = std::shared_ptr<QxPageControllerNode>;

// Builds `length` separate nodes and links each to the next with nextNode, so chain(2) gives
// nodes[0]->next() == nodes[1]. A length of zero or less returns an empty vector.
std::vector<NodePtr> chain(int length)
{
    std::vector<NodePtr> nodes;
    for (int i = 0; i < length; ++i) {
        nodes.push_back(std::make_shared<QxPageControllerNode>(nullptr));
        if (i > 0)
            nodes[i - 1]->nextNode(nodes[i]);
    }
    return nodes;
}

// Returns every listed node in iteration order, without the root, as the test below checks. The
// callback always answers false, so the iterator never stops early.
std::vector<QxPageControllerNode *> walk(const QxPageControllerList &list)
{
    std::vector<QxPageControllerNode *> seen;
    list.iterator([&](const NodePtr &node) {
        seen.push_back(node.get());
        return false;
    });
    return seen;
}

// Appending the head of a chain also brings in the nodes that already follow it, so two appends
// give a count of 3.
TEST(QxPageControllerList, AppendLinksBothWaysAndBringsFollowers)
{
    QxPageControllerList list;
    const auto a = std::make_shared<QxPageControllerNode>(nullptr);
    ASSERT_TRUE(list.append(a));
    EXPECT_EQ(a->previous(), list.rootNode());
    EXPECT_EQ(list.rootNode()->next(), a);

    const auto tail = chain(2); // a chain that still has a follower
    ASSERT_TRUE(list.append(tail[0]));
    EXPECT_EQ(walk(list),
              (std::vector<QxPageControllerNode *> {a.get(), tail[0].get(), tail[1].get()}));
    EXPECT_EQ(list.count(), 3);
    // Indexing counts from the first node after the root, so index 2 is tail[1], and indices 3 and
    // -1 fall outside and give nullptr.
    EXPECT_EQ(list[2], tail[1]);
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(tail[0]->previous(), a);

    // The iterator stops at the first true answer.
    int calls = 0;
    list.iterator([&](const NodePtr &node) {
        ++calls;
        return node == tail[0];
    });
    // The callback answers false for a and true for tail[0], so it runs twice and never reaches
    // tail[1].
    EXPECT_EQ(calls, 2);
}

// A node that is already listed is refused, whether it is the root, the head, or a node that came
// in only as a follower. A refused append changes nothing: the count stays 3 and the last node
// still ends the list.
TEST(QxPageControllerList, ReAppendingAListedNodeIsRefused)
{
    QxPageControllerList list;
    const auto nodes = chain(3);
    ASSERT_TRUE(list.append(nodes[0]));
    EXPECT_FALSE(list.append(nodes[1]));
    EXPECT_FALSE(list.append(nodes[0]));
    EXPECT_FALSE(list.append(list.rootNode()));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(nodes[2]->next(), nullptr);
}

TEST(QxPageControllerList, RemovalsClearBothLinksOfEveryRemovedNode)
{
    struct Case
    {
        const char *name;
        void (*remove)(QxPageControllerList &, const std::vector<NodePtr> &);
        int kept; // nodes still listed; the rest must be fully unlinked
    };
    // removeAllAtIndex(n[1]) keeps only n[0]. removeAllAfter(n[1]) keeps n[0] and n[1].
    // removeAllAfter on the root empties the list as removeAll does.
    const Case cases[] = {
        {.name = "removeAll",
         .remove = [](QxPageControllerList &l, const std::vector<NodePtr> &) { l.removeAll(); },
         .kept = 0},
        {.name = "removeAllAtIndex",
         .remove
         = [](QxPageControllerList &l, const std::vector<NodePtr> &n) { l.removeAllAtIndex(n[1]); },
         .kept = 1},
        {.name = "removeAllAfter",
         .remove
         = [](QxPageControllerList &l, const std::vector<NodePtr> &n) { l.removeAllAfter(n[1]); },
         .kept = 2},
        {.name = "removeAllAfter root",
         .remove = [](QxPageControllerList &l,
                      const std::vector<NodePtr> &) { l.removeAllAfter(l.rootNode()); },
         .kept = 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QxPageControllerList list;
        // Appending only nodes[0] brings all four chained nodes into the list.
        const auto nodes = chain(4);
        ASSERT_TRUE(list.append(nodes[0]));
        c.remove(list, nodes);
        EXPECT_EQ(list.count(), c.kept);
        // Every removed node, from index `kept` to index 3, must lose both its links, so none
        // still points back into the list.
        for (int i = c.kept; i < 4; ++i) {
            EXPECT_EQ(nodes[i]->previous(), nullptr) << i;
            EXPECT_EQ(nodes[i]->next(), nullptr) << i;
        }
        // The last kept node must now end the list; when nothing is kept, first() must be null.
        if (c.kept > 0)
            EXPECT_EQ(nodes[c.kept - 1]->next(), nullptr);
        else
            EXPECT_EQ(list.first(), nullptr);
    }
}

// An empty ViewController. The controller moves its view in and out of the controller's own view.
class Page final : public ViewController
{
};

// A delegate that stores each index the controller reports, in order, so tests can check both the
// count and the values.
class Recorder final : public QObject, public QxPageControllerDelegate
{
public:
    void pageController(QxPageController *, int index) override { told.push_back(index); }
    std::vector<int> told;
};

class PageControllerTest : public ::testing::Test
{
protected:
    // Only page 0 gets a full 600×400 frame, since it is the page shown first. BackSwipe calls
    // SetUp again on the same controller, which replaces the pages and passes them to
    // controllers() once more.
    void SetUp() override
    {
        host.resize(600, 400);
        pages = {std::make_shared<Page>(), std::make_shared<Page>(), std::make_shared<Page>()};
        controller.setDelegate(&recorder);
        controller.view()->setParent(&host);
        Geometry::setFrame(controller.view(), QRectF(0, 0, 600, 400));
        Geometry::setFrame(pages[0]->view(), QRectF(0, 0, 600, 400));
        controller.controllers(pages);
    }

    // Calls scrollWheel directly, in order, so these events never pass through the wheel adaptor.
    void swipe(std::initializer_list<QxSwipeEvent> events)
    {
        for (const QxSwipeEvent &event : events)
            controller.scrollWheel(event);
    }

    // Returns false if waitUntil gives up while the controller still reports swiping.
    bool settled()
    {
        return TmwTest::waitUntil([&] { return !controller.swiping(); });
    }

    QWidget *viewOf(int i) { return pages[i]->view(); }
    // A page counts as shown only while its view is parented to the controller's view.
    bool inContainer(int i) { return viewOf(i)->parentWidget() == controller.view(); }
    double xOf(int i) { return Geometry::frame(viewOf(i)).x(); }

    QWidget host;
    QxPageController controller;
    Recorder recorder;
    std::vector<std::shared_ptr<ViewController>> pages;
};

// Loading the pages selects index 0 but does not call the delegate. Only the horizontal axis asks
// for swipe-tracking scroll events.
TEST_F(PageControllerTest, ShowsTheFirstPageWithoutTellingTheDelegate)
{
    EXPECT_EQ(controller.selectIndex(), 0);
    EXPECT_EQ(controller.selectPageController(), pages[0]);
    EXPECT_TRUE(inContainer(0));
    EXPECT_FALSE(inContainer(1));
    EXPECT_TRUE(recorder.told.empty());
    EXPECT_TRUE(QxPageController::wantsScrollEventsForSwipeTrackingOnAxis(
        QxPageController::GestureAxis::Horizontal));
    EXPECT_FALSE(QxPageController::wantsScrollEventsForSwipeTrackingOnAxis(
        QxPageController::GestureAxis::Vertical));
}

TEST_F(PageControllerTest, SlideRemovesTheOldPageAndAdvances)
{
    // Page 1 joins the container at once. The delegate is told only after the slide ends, so the
    // test waits for the first report before checking the final frame.
    controller.navigateToNextPage(controller.selectPageNode()->next());
    EXPECT_TRUE(inContainer(1));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !recorder.told.empty(); }));
    EXPECT_EQ(Geometry::frame(viewOf(1)), QRectF(0, 0, 600, 400));
    EXPECT_FALSE(inContainer(0));
    EXPECT_EQ(controller.selectIndex(), 1);
    EXPECT_EQ(recorder.told, std::vector<int> {1});
}

TEST_F(PageControllerTest, ForwardSwipeClampsAndCommits)
{
    // The incoming page starts off the right edge at 600 and follows the move, so dx -20 puts it
    // at 580.
    swipe({{.dx = -20, .phase = QxSwipeEvent::Began}});
    EXPECT_EQ(xOf(1), 580);
    // A further -700 would carry page 1 to -120, so the position is clamped to 0.
    swipe({{.dx = -700, .phase = QxSwipeEvent::Changed}});
    EXPECT_EQ(xOf(1), 0); // clamped at the left edge
    swipe({{.dx = 0, .phase = QxSwipeEvent::Ended}});
    // After Ended the controller is closing. The next Began and Changed are ignored, and the
    // swiping page stays page 1.
    EXPECT_TRUE(controller.swipingStoping());
    // Closing: every event is ignored, a new began included.
    swipe({{.dx = 50, .phase = QxSwipeEvent::Began}, {.dx = 50, .phase = QxSwipeEvent::Changed}});
    EXPECT_EQ(controller.swipingController(), pages[1]);
    ASSERT_TRUE(settled());
    EXPECT_EQ(Geometry::frame(viewOf(1)), QRectF(0, 0, 600, 400));
    EXPECT_FALSE(inContainer(0));
    EXPECT_EQ(controller.selectIndex(), 1);
    EXPECT_EQ(recorder.told, std::vector<int> {1});
}

// On a back swipe, page 0 is laid full-frame beneath and page 1 slides right. The sign of the last
// Changed before Ended decides the outcome: 0 commits and -10 cancels.
TEST_F(PageControllerTest, BackSwipeCommitsOrCancelsByTheLastMove)
{
    struct Case
    {
        const char *name;
        double lastDx;
        bool commits;
    };
    const Case cases[] = {
        {.name = "right", .lastDx = 0, .commits = true},
        {.name = "left", .lastDx = -10, .commits = false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is built once per test, so each case resets the pages and clears earlier
        // reports.
        SetUp();
        recorder.told.clear();
        controller.setSelectIndex(1);
        // Page 1 starts at x 0, so the later positions are plain offsets: Began +30 gives 30, and
        // +900 clamps at 600.
        Geometry::setFrame(viewOf(1), QRectF(0, 0, 600, 400));
        swipe({{.dx = 30, .phase = QxSwipeEvent::Began}});
        EXPECT_EQ(Geometry::frame(viewOf(0)), QRectF(0, 0, 600, 400));
        EXPECT_EQ(xOf(1), 30);
        EXPECT_EQ(controller.swipingController(), pages[1]);
        swipe({{.dx = 900, .phase = QxSwipeEvent::Changed}});
        EXPECT_EQ(xOf(1), 600); // clamped at the right edge
        swipe({{.dx = c.lastDx, .phase = QxSwipeEvent::Changed},
               {.dx = 0, .phase = QxSwipeEvent::Ended}});
        ASSERT_TRUE(settled());
        // A commit slides page 1 out to 600, removes it, selects 0 and reports 0. A cancel returns
        // it to 0, keeps index 1 and reports nothing.
        if (c.commits) {
            EXPECT_EQ(xOf(1), 600);
            EXPECT_FALSE(inContainer(1));
            EXPECT_EQ(controller.selectIndex(), 0);
            EXPECT_EQ(recorder.told, std::vector<int> {0});
        } else {
            EXPECT_EQ(xOf(1), 0);
            EXPECT_TRUE(inContainer(0));
            EXPECT_EQ(controller.selectIndex(), 1);
            EXPECT_TRUE(recorder.told.empty());
        }
    }
}

TEST_F(PageControllerTest, NoSwipeAtTheEndsWithoutMovementOrWithoutPhases)
{
    struct Case
    {
        const char *name;
        int index;
        QxSwipeEvent first;
    };
    // None of these cases may start a swipe: a back move on the first page, a forward move on the
    // last, a zero dx, or a Began whose phase is None. The cases share one controller, so
    // setSelectIndex sets each starting page.
    const Case cases[] = {
        {.name = "back on the first",
         .index = 0,
         .first = {.dx = 30, .phase = QxSwipeEvent::Began}},
        {.name = "forward on the last",
         .index = 2,
         .first = {.dx = -30, .phase = QxSwipeEvent::Began}},
        {.name = "dx 0", .index = 0, .first = {.dx = 0, .phase = QxSwipeEvent::Began}},
        {.name = "no phase", .index = 0, .first = {.dx = -30, .phase = QxSwipeEvent::None}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.setSelectIndex(c.index);
        swipe({c.first, {.dx = -40, .phase = QxSwipeEvent::Changed}});
        EXPECT_FALSE(controller.swiping());
        EXPECT_EQ(controller.swipingController(), nullptr);
    }
}

// With no pages there is no current node even before controllers() runs. An empty list gives index
// -1, and a Began is ignored.
TEST(QxPageController, EmptyPagesGiveNoCurrentPageAndNoSwipe)
{
    QxPageController controller;
    EXPECT_EQ(controller.selectPageNode(), nullptr);
    controller.controllers({});
    EXPECT_EQ(controller.selectIndex(), -1);
    EXPECT_EQ(controller.selectPageController(), nullptr);
    controller.scrollWheel({.dx = -30, .phase = QxSwipeEvent::Began});
    EXPECT_FALSE(controller.swiping());
}

TEST_F(PageControllerTest, APhaselessGestureThatBeginsVerticallyNeverSwipes)
{
    // A vertical scroll drifting sideways started a swipe at its first sideways delta.
    for (const QPoint delta : {QPoint(0, -10), QPoint(0, -10), QPoint(-3, -10), QPoint(-40, 0)})
        TmwTest::sendWheel(controller.view(), QPointF(10, 10), delta, delta);
    EXPECT_FALSE(controller.swiping());
    // Waiting twice QuietMs lets the adaptor treat the next event as the start of a new gesture.
    TmwTest::spinFor(QxSwipeAdaptor::QuietMs * 2);
    EXPECT_FALSE(controller.swiping());
    EXPECT_TRUE(recorder.told.empty());
    EXPECT_TRUE(inContainer(0));
    EXPECT_FALSE(inContainer(1));
    // After a quiet spell a gesture that begins sideways swipes.
    TmwTest::sendWheel(controller.view(), QPointF(10, 10), QPoint(-40, 0), QPoint(-40, 0));
    EXPECT_TRUE(controller.swiping());
    // -900 drives page 1 past the left edge. When the adaptor ends the burst, the swipe commits
    // and index 1 is reported.
    TmwTest::sendWheel(controller.view(), QPointF(10, 10), QPoint(-900, 0), QPoint(-900, 0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recorder.told, std::vector {1});
}

// The view must be shown for the wheel events to reach it. The three pixel-only deltas arrive as
// Began, Changed and Changed, each with its own dx (seen[2] keeps -9), and an Ended follows once
// the burst goes quiet, which makes four events.
TEST(QxSwipeAdaptor, PhaselessBurstBecomesBeganThenEnded)
{
    std::vector<QxSwipeEvent> seen;
    QxPageControllerView view;
    view.scrollEvent = [&](const QxSwipeEvent &event) { seen.push_back(event); };
    ASSERT_TRUE(TmwTest::showOffscreen(&view, QSize(600, 400)));
    for (int dx : {-5, -7, -9})
        TmwTest::sendWheel(&view, QPointF(10, 10), QPoint(dx, 0), QPoint(dx, 0));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen[0].phase, QxSwipeEvent::Began);
    EXPECT_EQ(seen[0].dx, -5);
    EXPECT_EQ(seen[1].phase, QxSwipeEvent::Changed);
    EXPECT_EQ(seen[2].dx, -9);
    EXPECT_EQ(seen[3].phase, QxSwipeEvent::Ended);
    // A classic wheel (angle only, no pixels) starts nothing.
    TmwTest::sendWheel(&view, QPointF(10, 10), QPoint(0, 120));
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
