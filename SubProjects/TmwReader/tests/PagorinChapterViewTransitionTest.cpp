/*
 * Tests for the two chapter transitions. PagorinChapterViewAnimationTransition slides a new
 * chapter's view into a base view while the old one moves out.
 * PagorinChapterViewControllerAnimationTransition maps a direction to a ViewController slide and
 * swaps child controllers. Each test builds a Screen and calls transition() with old and new
 * controllers, a direction and a completion. It then runs the event loop and checks frames,
 * parents and how often the completion ran. FrameClock is held and released to stop the slide at
 * chosen points, and slideProgress turns the new view's x into the share of the slide done.
 */
#include "FrameClock.h"

#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>
#include <TmwReader/Reader/PagorinChapterViewControllerAnimationTransition.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Direction = PagorinChapterViewTransitionDirection;

// An 800×600 base view holding the old chapter's view at its full frame. The new chapter's view
// starts without a parent, so tests can check that the transition puts it into the base.
struct Screen
{
    Screen()
    {
        base->view()->resize(800, 600);
        Geometry::setFrame(base->view(), QRectF(0, 0, 800, 600));
        Geometry::setFrame(oldChapter->view(), QRectF(0, 0, 800, 600));
        oldChapter->view()->setParent(base->view());
    }
    std::shared_ptr<ViewController> base = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> oldChapter = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> newChapter = std::make_shared<ViewController>();
};

// Counts the paints a widget gets.
class PaintCount final : public QObject
{
public:
    // Counting starts at construction; paints before the filter is installed are not seen.
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each paint reach the widget, so counting does not suppress the
        // painting it counts.
        return false;
    }
};

// How far the new view has come, 0 at its start frame and 1 at home, for a base view of
// that width and a horizontal slide.
qreal slideProgress(const QWidget *newView, qreal width)
{
    // Meaningful only for a horizontal slide: with width 800, x = 800 or −800 gives 0, x = 400
    // gives 0.5, and x = 0 gives 1.
    return 1.0 - std::abs(qreal(newView->x())) / width;
}

} // namespace

TEST(ChapterViewAnimationTransitionTest, SlidesByDirectionAndLeavesTheOldViewInPlace)
{
    struct Case
    {
        Direction direction;
        QRectF newStart;
        QRectF oldEnd;
    };
    // RIGHT brings the new view in from the right and pushes the old one off to the left; LEFT is
    // the mirror image. NONE moves vertically: the new view comes from y = −600 and the old one
    // goes to y = 600.
    const Case cases[] = {
        {.direction = Direction::RIGHT,
         .newStart = {800, 0, 800, 600},
         .oldEnd = {-800, 0, 800, 600}},
        {.direction = Direction::LEFT,
         .newStart = {-800, 0, 800, 600},
         .oldEnd = {800, 0, 800, 600}},
        {.direction = Direction::NONE,
         .newStart = {0, -600, 800, 600},
         .oldEnd = {0, 600, 800, 600}},
    };
    for (const Case &c : cases) {
        Screen screen;
        PagorinChapterViewAnimationTransition transition(*screen.base);
        EXPECT_EQ(transition.baseView(), screen.base->view());
        bool transitioningInside = true;
        int completions = 0;
        // The completion records isTransitioning as seen from inside it, to show the flag is
        // cleared before the callback runs.
        transition.transition(screen.oldChapter, screen.newChapter, c.direction, [&] {
            transitioningInside = transition.isTransitioning();
            ++completions;
        });
        QWidget *newView = screen.newChapter->view();
        EXPECT_TRUE(transition.isTransitioning());
        EXPECT_EQ(newView->parentWidget(), screen.base->view());
        EXPECT_EQ(QRectF(newView->geometry()), c.newStart) << int(c.direction);
        EXPECT_EQ(completions, 0);

        ASSERT_TRUE(TmwTest::waitUntil([&] { return completions > 0; }));
        EXPECT_FALSE(transitioningInside) << "not transitioning inside the completion";
        EXPECT_EQ(QRectF(newView->geometry()), QRectF(0, 0, 800, 600));
        EXPECT_EQ(QRectF(screen.oldChapter->view()->geometry()), c.oldEnd) << int(c.direction);
        EXPECT_EQ(screen.oldChapter->view()->parentWidget(), screen.base->view())
            << "the old view stays: the caller removes it";
        // Spinning a while after completion catches any second call of the completion.
        TmwTest::spinFor(20);
        EXPECT_EQ(completions, 1);
    }
}

TEST(ChapterViewAnimationTransitionTest, TheFirstChapterIsPlacedAtOnce)
{
    Screen screen;
    PagorinChapterViewAnimationTransition transition(*screen.base);
    int completions = 0;
    // With no old chapter there is nothing to slide from, so the completion runs before
    // transition() returns.
    transition.transition(nullptr, screen.newChapter, Direction::RIGHT, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "synchronously";
    EXPECT_FALSE(transition.isTransitioning());
    EXPECT_EQ(screen.newChapter->view()->parentWidget(), screen.base->view());
    EXPECT_EQ(Geometry::frame(screen.newChapter->view()), QRectF(0, 0, 800, 600));
}

TEST(ChapterViewAnimationTransitionTest, TheFirstStepIsShownAndPaintedOnTheNextTurn)
{
    // Regression: the new view stayed outside the base view until the slide's first timer
    // tick, a frame after the key.
    FrameClock clock;
    clock.hold(); // no tick moves the slide: only the transition itself
    Screen screen;
    ASSERT_TRUE(TmwTest::showOffscreen(screen.base->view(), {800, 600}));
    PagorinChapterViewAnimationTransition transition(*screen.base);
    QWidget *newView = screen.newChapter->view();
    PaintCount painted(newView);
    bool done = false;
    transition.transition(screen.oldChapter, screen.newChapter, Direction::RIGHT,
                          [&] { done = true; });
    EXPECT_EQ(newView->geometry(), QRect(800, 0, 800, 600)) << "outside until the next turn";

    // One turn of the event loop applies the slide's first step, with no clock tick involved.
    QCoreApplication::processEvents();
    // Linear over the whole slide: the share of its first frame.
    const qreal firstStepX = 800.0
        * (1.0
           - qreal(PagorinChapterViewAnimationTransition::kFirstStepMs)
               / PagorinChapterViewAnimationTransition::kDurationMs);
    // The motion is linear, so the first step covers kFirstStepMs/kDurationMs of the 800 points.
    // If the first step were a tenth of the duration, x would be 800 × 0.9 = 720; the 1.0
    // tolerance absorbs rounding to whole pixels.
    EXPECT_NEAR(newView->x(), firstStepX, 1.0);
    EXPECT_EQ(newView->size(), QSize(800, 600));
    // A paint count above zero shows the step was painted in that same turn, although the test
    // never asked for an update.
    EXPECT_GT(painted.paints, 0) << "painted at once, nobody asked";
    EXPECT_TRUE(transition.isTransitioning());

    clock.release();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return done; }));
    EXPECT_EQ(newView->geometry(), QRect(0, 0, 800, 600));
}

TEST(ChapterViewAnimationTransitionTest, AResizeDuringTheSlideLeavesTheNewViewFillingTheBase)
{
    // Regression: the slide's frames were fixed at its start, so the new chapter kept the
    // old size after a resize during the slide, and autoresizing carried the error on.
    struct Case
    {
        Direction direction;
        qreal at; // share of the slide done when the resize comes
    };
    const Case cases[] = {
        {.direction = Direction::RIGHT, .at = 0.0},
        {.direction = Direction::RIGHT, .at = 0.3},
        {.direction = Direction::LEFT, .at = 0.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.direction) << " at " << c.at);
        FrameClock clock;
        Screen screen;
        ASSERT_TRUE(TmwTest::showOffscreen(screen.base->view(), {800, 600}));
        // With follow on the base and width-and-height masks on the new view, the test expects
        // base resizes to size the new view both during and after the slide.
        Autoresizing::follow(screen.base->view());
        QWidget *newView = screen.newChapter->view();
        const auto sizable
            = Autoresizing::Mask(Autoresizing::WidthSizable) | Autoresizing::HeightSizable;
        Autoresizing::setMask(newView, sizable);
        PagorinChapterViewAnimationTransition transition(*screen.base);
        bool done = false;
        transition.transition(screen.oldChapter, screen.newChapter, c.direction,
                              [&] { done = true; });
        // The clock is held only once progress reaches at, so the resize lands at that share of
        // the slide, and progress is read from the frozen frame.
        ASSERT_TRUE(TmwTest::waitUntil([&] { return slideProgress(newView, 800) >= c.at; }));
        clock.hold();
        ASSERT_TRUE(transition.isTransitioning());
        const qreal progress = slideProgress(newView, 800);

        Geometry::setFrame(screen.base->view(), QRectF(0, 0, 500, 400));
        EXPECT_EQ(newView->size(), QSize(500, 400)) << "the slide goes on at the new size";
        EXPECT_EQ(screen.oldChapter->view()->size(), QSize(500, 400));
        // Progress is compared in each width's own terms: a view at x = 560 of 800 (progress 0.3)
        // should sit near x = 350 of 500.
        EXPECT_NEAR(slideProgress(newView, 500), progress, 0.01) << "and at its progress";

        clock.release();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return done; }));
        EXPECT_EQ(newView->geometry(), QRect(0, 0, 500, 400));
        EXPECT_EQ(Autoresizing::mask(newView), sizable) << "its own autoresizing again";
        // No slide runs after completion, so this resize must move the new view through
        // autoresizing alone.
        Geometry::setFrame(screen.base->view(), QRectF(0, 0, 900, 700));
        EXPECT_EQ(newView->geometry(), QRect(0, 0, 900, 700));
    }
}

TEST(ChapterViewAnimationTransitionTest, ACompletionMayStartTheNextTransition)
{
    Screen screen;
    PagorinChapterViewAnimationTransition transition(*screen.base);
    const auto third = std::make_shared<ViewController>();
    bool secondDone = false;
    // The second transition starts inside the first one's completion, with newChapter now the old
    // view; its completion must still run and the transition must end idle.
    transition.transition(screen.oldChapter, screen.newChapter, Direction::RIGHT, [&] {
        transition.transition(screen.newChapter, third, Direction::LEFT,
                              [&] { secondDone = true; });
    });
    EXPECT_TRUE(TmwTest::waitUntil([&] { return secondDone; }))
        << "the second completion is not dropped";
    EXPECT_FALSE(transition.isTransitioning());
}

TEST(ChapterViewControllerAnimationTransitionTest, MapsDirectionsToSlides)
{
    using T = ViewController::Transition;
    // Each direction maps to the opposite-named slide: moving RIGHT slides content left and LEFT
    // slides it right. The raw values 0x40 and 0x80 are pinned as well.
    EXPECT_EQ(PagorinChapterViewControllerAnimationTransition::transitionOption(Direction::RIGHT),
              T::SlideLeft);
    EXPECT_EQ(PagorinChapterViewControllerAnimationTransition::transitionOption(Direction::LEFT),
              T::SlideRight);
    EXPECT_EQ(PagorinChapterViewControllerAnimationTransition::transitionOption(Direction::NONE),
              T::None);
    EXPECT_EQ(int(T::SlideLeft), 0x40);
    EXPECT_EQ(int(T::SlideRight), 0x80);

    Screen screen;
    PagorinChapterViewControllerAnimationTransition transition(screen.base);
    // The old chapter is made a child controller first, so the test can see the transition remove
    // it and put the new one under base.
    screen.base->addChildViewController(screen.oldChapter);
    int completions = 0;
    transition.transition(screen.oldChapter, screen.newChapter, Direction::RIGHT,
                          [&] { ++completions; });
    EXPECT_TRUE(transition.isTransitioning());
    ASSERT_TRUE(TmwTest::waitUntil([&] { return completions == 1; }));
    EXPECT_FALSE(transition.isTransitioning());
    EXPECT_EQ(screen.oldChapter->parentViewController(), nullptr);
    EXPECT_EQ(screen.newChapter->parentViewController(), screen.base.get());
}
