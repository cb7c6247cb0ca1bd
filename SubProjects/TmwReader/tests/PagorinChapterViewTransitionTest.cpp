#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>
#include <TmwReader/Reader/PagorinChapterViewControllerAnimationTransition.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Direction = PagorinChapterViewTransitionDirection;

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

} // namespace

TEST(ChapterViewAnimationTransitionTest, SlidesByDirectionAndLeavesTheOldViewInPlace)
{
    struct Case
    {
        Direction direction;
        QRectF newStart;
        QRectF oldEnd;
    };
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
        TmwTest::spinFor(20);
        EXPECT_EQ(completions, 1);
    }
}

TEST(ChapterViewAnimationTransitionTest, TheFirstChapterIsPlacedAtOnce)
{
    Screen screen;
    PagorinChapterViewAnimationTransition transition(*screen.base);
    int completions = 0;
    transition.transition(nullptr, screen.newChapter, Direction::RIGHT, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "synchronously";
    EXPECT_FALSE(transition.isTransitioning());
    EXPECT_EQ(screen.newChapter->view()->parentWidget(), screen.base->view());
    EXPECT_EQ(Geometry::frame(screen.newChapter->view()), QRectF(0, 0, 800, 600));
}

TEST(ChapterViewAnimationTransitionTest, ACompletionMayStartTheNextTransition)
{
    Screen screen;
    PagorinChapterViewAnimationTransition transition(*screen.base);
    const auto third = std::make_shared<ViewController>();
    bool secondDone = false;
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
