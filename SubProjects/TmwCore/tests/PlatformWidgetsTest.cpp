// The widget stand-ins: geometry, autoresizing, spinner, animation groups, click counting,
// the view controller and the window controller's showing.
#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/ClickCounter.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/Platform/WindowController.h>
#include <TmwCore/QxViews/QxLayoutView.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Counts one press at the given time, place and button.
int pressAt(ClickCounter &counter, quint64 timestamp, QPointF at = {10, 10},
            Qt::MouseButton button = Qt::LeftButton)
{
    // A press with one button, so the pressed button is also the only one held down. The event's
    // position is what the counter compares between presses.
    QMouseEvent event(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    // The counter works from the event's timestamp, so the tests choose the times rather than wait
    // on a clock.
    event.setTimestamp(timestamp);
    return counter.press(&event);
}

} // namespace

TEST(Geometry, RoundsEdgesNotSizes)
{
    // Edges are rounded and sizes come from them: left 0.5 gives 1 and right 10.7 gives 11, so the
    // width is 10. The height of -3 comes out as 0.
    EXPECT_EQ(Geometry::rounded({0.5, 0.4, 10.2, -3}), QRect(1, 0, 10, 0));
}

TEST(Autoresizing, FlaggedChildrenFollowTheParentsSizeChange)
{
    struct Case
    {
        const char *name;
        Autoresizing::Mask mask;
        QRectF after; // child (10, 10, 100, 50) in a parent growing from 200x100 to 300x160
    };
    // The parent grows by 100 in width and 60 in height, and each flexible part of the mask takes
    // its share. With width and height sizable, the child becomes 200 x 110. With the left and top
    // margins flexible, it moves to (110, 70). With width and right margin both flexible, the 100
    // is split evenly, so the width becomes 150.
    const Case cases[] = {
        {.name = "none", .mask = Autoresizing::NotSizable, .after = {10, 10, 100, 50}},
        {.name = "size",
         .mask = Autoresizing::WidthSizable | Autoresizing::HeightSizable,
         .after = {10, 10, 200, 110}},
        {.name = "pinned right and bottom",
         .mask = Autoresizing::MinXMargin | Autoresizing::TopMargin,
         .after = {110, 70, 100, 50}},
        {.name = "pinned top (bottom margin grows)",
         .mask = Autoresizing::BottomMargin,
         .after = {10, 10, 100, 50}},
        {.name = "width and right margin share",
         .mask = Autoresizing::WidthSizable | Autoresizing::MaxXMargin,
         .after = {10, 10, 150, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A toolkit view applies the flags in its own setter, hidden or not.
        QxLayoutView view;
        view.setFrameSize({200, 100});
        // The child is owned by the view and is deleted with it at the end of each loop pass.
        QWidget *child = new QWidget(&view);
        Geometry::setFrame(child, {10, 10, 100, 50});
        Autoresizing::setMask(child, c.mask);
        view.setFrameSize({300, 160});
        EXPECT_EQ(Geometry::frame(child), c.after);

        // A plain widget does so once it follows.
        QWidget plain;
        plain.resize(200, 100);
        // Without follow(), a plain widget's children would keep their frames when it resizes.
        Autoresizing::follow(&plain);
        QWidget *plainChild = new QWidget(&plain);
        Geometry::setFrame(plainChild, {10, 10, 100, 50});
        Autoresizing::setMask(plainChild, c.mask);
        // Showing at 300 x 160 is the resize that the following widget passes on to its child.
        ASSERT_TRUE(TmwTest::showOffscreen(&plain, {300, 160}));
        EXPECT_EQ(Geometry::frame(plainChild), c.after);
    }
}

TEST(Spinner, StartAndStopAreIdempotentAndAStoppedSpinnerIsHiddenAndIdle)
{
    QWidget parent;
    auto *spinner = new Spinner(&parent);
    ASSERT_TRUE(TmwTest::showOffscreen(&parent, {100, 100}));
    // A spinner that was never started stays hidden, even though its parent is shown.
    EXPECT_FALSE(spinner->isVisible());
    spinner->startAnimation();
    // A second start while already running changes nothing; the same holds for the second stop
    // below.
    spinner->startAnimation();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isVisible());
    spinner->stopAnimation();
    spinner->stopAnimation();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
}

TEST(AnimationContext, GroupCompletesOnceAfterAllOfItsAnimationsIncludingNestedOnes)
{
    QWidget parent;
    auto *first = new QWidget(&parent);
    auto *second = new QWidget(&parent);
    Geometry::setFrame(first, {0, 0, 10, 10});
    Geometry::setFrame(second, {0, 0, 10, 10});
    int outerDone = 0;
    int innerDone = 0;
    // The outer group lasts 0.05 s and the nested one 0.15 s. The outer completion must wait for
    // the longer nested animation, which its own check on `second` confirms.
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &outer) {
            outer.setDuration(0.05);
            AnimationContext::animatedSetFrame(first, {50, 0, 10, 10});
            AnimationContext::runAnimationGroup(
                [&](AnimationContext &inner) {
                    EXPECT_EQ(inner.duration(), 0.05); // inherited
                    inner.setDuration(0.15);
                    AnimationContext::animatedSetFrame(second, {0, 80, 10, 10});
                },
                [&] { ++innerDone; });
        },
        [&] {
            ++outerDone;
            // The outer group waits for the nested, longer animation too.
            EXPECT_EQ(Geometry::frame(second), QRectF(0, 80, 10, 10));
        });
    // Right after the groups are set up, `first` still has its old frame, because the change is
    // animated rather than applied at once.
    EXPECT_EQ(Geometry::frame(first), QRectF(0, 0, 10, 10)); // animated, not set at once
    ASSERT_TRUE(TmwTest::waitUntil([&] { return outerDone == 1; }));
    EXPECT_EQ(Geometry::frame(first), QRectF(50, 0, 10, 10));
    EXPECT_EQ(innerDone, 1);
    // Spinning 30 ms more checks that the outer completion does not fire a second time.
    TmwTest::spinFor(30);
    EXPECT_EQ(outerDone, 1);
}

TEST(AnimationContext, OutsideAGroupAndForAnEqualTargetNothingAnimates)
{
    QWidget parent;
    auto *widget = new QWidget(&parent);
    // Outside any group, the frame is set at once and nothing is animated.
    AnimationContext::animatedSetFrame(widget, {5, 5, 20, 20});
    EXPECT_EQ(Geometry::frame(widget), QRectF(5, 5, 20, 20)); // set at once
    int done = 0;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &) {
            AnimationContext::animatedSetFrame(widget, {5, 5, 20, 20});
            // A target equal to the current frame makes no animation object under the widget.
            EXPECT_TRUE(widget->findChildren<QAbstractAnimation *>().isEmpty());
        },
        [&] { ++done; });
    // Even with nothing animated, the completion runs on a later turn, never within
    // runAnimationGroup itself.
    EXPECT_EQ(done, 0); // always on a later turn
    ASSERT_TRUE(TmwTest::waitUntil([&] { return done == 1; }));
}

TEST(AnimationContext, OpacityFadesToItsTarget)
{
    QWidget widget;
    bool done = false;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(0.05);
            AnimationContext::animatedSetOpacity(&widget, 0.4);
        },
        [&] { done = true; });
    ASSERT_TRUE(TmwTest::waitUntil([&] { return done; }));
    EXPECT_DOUBLE_EQ(AnimationContext::opacity(&widget), 0.4);
}

TEST(ClickCounter, CountsBeyondDoubleClicksWithinTheInterval)
{
    // The platform's double-click interval in milliseconds; the timestamps below are in the same
    // unit.
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ClickCounter counter;
    EXPECT_EQ(pressAt(counter, 1000), 1);
    // A quarter of the interval after the first press counts as the second click.
    EXPECT_EQ(pressAt(counter, 1000 + interval / 4), 2);
    // The third press is a quarter interval after the second press, so it still counts as the
    // third click.
    EXPECT_EQ(pressAt(counter, 1000 + interval / 2), 3); // Qt itself would call this a single click

    // One millisecond more than a full interval after the third press, so the count starts again
    // at 1.
    const quint64 late = 1000 + interval / 2 + interval + 1;
    EXPECT_EQ(pressAt(counter, late), 1);
    // Only 10 ms later, but at (200, 200), too far from the press at (10, 10) to continue the
    // count.
    EXPECT_EQ(pressAt(counter, late + 10, {200, 200}), 1); // too far from the last press
    // Same time and place as the last press, but with a different button, so the count restarts.
    EXPECT_EQ(pressAt(counter, late + 20, {200, 200}, Qt::RightButton), 1);

    // Qt's double-click event for a press already counted is not a further click.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, {200, 200}, {200, 200}, Qt::RightButton,
                            Qt::RightButton, Qt::NoModifier);
    // Same time, place and button as the last press, which the counter has already counted.
    doubleClick.setTimestamp(late + 20);
    EXPECT_EQ(counter.press(&doubleClick), 1);
}

namespace {

// Counts loadView() calls and still calls the base, so a view is made and the tests can check it
// is loaded only once.
class CountingController : public ViewController
{
public:
    int loads = 0;

protected:
    void loadView() override
    {
        ++loads;
        ViewController::loadView();
    }
};

} // namespace

TEST(ViewController, MakesItsViewOnceAndLazily)
{
    CountingController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    EXPECT_EQ(controller.loads, 0);
    // The view is made on the first call to view(); the second call returns the same widget
    // without loading again.
    QWidget *view = controller.view();
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    controller.setRepresentedObject(QStringLiteral("book"));
    // The represented object comes back as a std::any holding the QString that was set.
    EXPECT_EQ(std::any_cast<QString>(controller.representedObject()), QStringLiteral("book"));
}

TEST(ViewController, AParentWidgetDeletingTheViewIsNoCrash)
{
    ViewController controller;
    {
        QWidget parent;
        // The stack parent deletes the view at the end of the block; the controller then reports
        // no loaded view.
        controller.view()->setParent(&parent);
    }
    EXPECT_FALSE(controller.isViewLoaded());
}

namespace {
// A parent controller with two children whose first child's view fills the parent's
// 200 x 100 view: the stage of a transition from `from` to `to`.
struct SlideStage
{
    SlideStage()
    {
        parent->addChildViewController(from);
        parent->addChildViewController(to);
        container->resize(200, 100);
        // Only `from`'s view is placed in the container. `to`'s view has no parent until a
        // transition puts it there.
        from->view()->setParent(container);
        Geometry::setFrame(from->view(), {0, 0, 200, 100});
    }

    std::shared_ptr<ViewController> parent = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> from = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> to = std::make_shared<ViewController>();
    // This member relies on `parent` being declared, and so initialised, before it.
    QWidget *container = parent->view();
};
} // namespace

TEST(ViewController, DeletesItsViewWhereverItSitsAlsoInTheMiddleOfATransition)
{
    QWidget host;
    auto placed = std::make_shared<ViewController>();
    // QPointer turns null when the widget is deleted, which is how the test sees whether the view
    // went with its controller.
    const QPointer<QWidget> placedView = placed->view();
    placedView->setParent(&host);
    // Dropping the last owner deletes the view, even though `host` is its parent widget.
    placed.reset();
    EXPECT_TRUE(placedView.isNull()) << "a view inside a widget outlived its controller";
    EXPECT_TRUE(host.findChildren<QWidget *>().isEmpty());

    SlideStage stage;
    int completions = 0;
    stage.parent->transition(
        stage.from.get(), stage.to.get(), ViewController::Transition::SlideLeft,
        [&] { ++completions; }, 0.2);
    const QPointer<QWidget> leaving = stage.from->view();
    // The leaving controller is detached and released in the middle of the 0.2 s slide; its view
    // is deleted at once, and the transition must still complete.
    stage.from->removeFromParentViewController();
    stage.from.reset();
    EXPECT_TRUE(leaving.isNull());
    ASSERT_TRUE(TmwTest::waitUntil([&] { return completions == 1; }));
    EXPECT_EQ(stage.to->view()->parentWidget(), stage.container);
    EXPECT_EQ(Geometry::frame(stage.to->view()), QRectF(0, 0, 200, 100));
}

TEST(ViewController, ChildrenAreAddedMovedAndRemoved)
{
    auto parent = std::make_shared<ViewController>();
    auto other = std::make_shared<ViewController>();
    auto child = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> watch = child;
    parent->addChildViewController(child);
    ASSERT_EQ(parent->childViewControllers().size(), 1u);
    EXPECT_EQ(child->parentViewController(), parent.get());

    // Adding a child that already has a parent moves it: the child leaves `parent`'s list.
    other->addChildViewController(child); // moves
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), other.get());

    child.reset();
    // After child.reset(), `other` holds the only owner. lock() keeps the child alive through the
    // call, and once the call returns the child is gone.
    watch.lock()->removeFromParentViewController(); // the parent held the last reference
    EXPECT_TRUE(other->childViewControllers().empty());
    EXPECT_TRUE(watch.expired());
}

TEST(ViewController, TransitionSlidesTheNewViewInAndTakesTheOldOneOut)
{
    struct Case
    {
        ViewController::Transition transition;
        qreal newViewStartX;
    };
    // SlideLeft starts the new view one container width (200) to the right and SlideRight one
    // width to the left. No start position is checked for None.
    for (const Case c : {Case {ViewController::Transition::SlideLeft, 200},
                         Case {ViewController::Transition::SlideRight, -200},
                         Case {ViewController::Transition::None, 0}}) {
        SCOPED_TRACE(int(c.transition));
        SlideStage stage;
        const auto &[parent, from, to, container] = stage;
        int completions = 0;
        parent->transition(
            from.get(), to.get(), c.transition, [&] { ++completions; }, 0.05);
        EXPECT_EQ(to->view()->parentWidget(), container);
        if (c.transition != ViewController::Transition::None) {
            EXPECT_EQ(Geometry::frame(to->view()).x(), c.newViewStartX);
        }
        EXPECT_EQ(completions, 0);
        ASSERT_TRUE(TmwTest::waitUntil([&] { return completions == 1; }));
        EXPECT_EQ(Geometry::frame(to->view()), QRectF(0, 0, 200, 100));
        EXPECT_EQ(from->view()->parentWidget(), nullptr); // the old view is gone
        // 80 ms is more than the 0.05 s duration, so a second completion would have shown up by
        // now.
        TmwTest::spinFor(80);
        EXPECT_EQ(completions, 1);
    }
}

TEST(ViewController, GoingBackBeforeASlideEndsLeavesTheFirstViewInItsSlot)
{
    SlideStage stage;
    const auto &[parent, first, second, container] = stage;
    int completions = 0;
    parent->transition(
        first.get(), second.get(), ViewController::Transition::SlideLeft, [&] { ++completions; },
        0.2);
    // About 40 ms into the 0.2 s slide, the transition is reversed with a shorter 0.05 s slide.
    TmwTest::spinFor(40); // mid-slide
    parent->transition(
        second.get(), first.get(), ViewController::Transition::SlideRight, [&] { ++completions; },
        0.05);
    // Both the interrupted slide and the reversal report completion.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return completions == 2; }));
    EXPECT_EQ(first->view()->parentWidget(), container);
    EXPECT_TRUE(first->view()->isVisibleTo(container));
    EXPECT_EQ(Geometry::frame(first->view()), QRectF(0, 0, 200, 100));
    EXPECT_EQ(second->view()->parentWidget(), nullptr);
}

namespace {
// Pinger is a plain interface. QObjectPinger also derives from QObject and PlainPinger does not,
// which is what decides whether WeakDelegate can tell when the object goes.
class Pinger
{
public:
    virtual ~Pinger() = default;
    virtual int ping() = 0;
};
class QObjectPinger final : public QObject, public Pinger
{
public:
    int ping() override { return 1; }
};
class PlainPinger final : public Pinger
{
public:
    int ping() override { return 2; }
};
} // namespace

TEST(WeakDelegate, ReadsNullOnceItsObjectIsGoneAlsoWhenKnownOnlyByItsInterface)
{
    for (const bool byInterface : {false, true}) {
        SCOPED_TRACE(byInterface ? "set through the interface" : "set as the QObject");
        WeakDelegate<Pinger> delegate;
        auto object = std::make_unique<QObjectPinger>();
        // Through the interface pointer, the delegate must still reach the QObject part in order
        // to track the object.
        if (byInterface)
            delegate.set(static_cast<Pinger *>(object.get()));
        else
            delegate.set(object.get());
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->ping(), 1);
        // Deleting the object makes the delegate read false and null.
        object.reset();
        EXPECT_FALSE(delegate);
        EXPECT_EQ(delegate.get(), nullptr);
    }
    // Nothing could tell when a non-QObject goes: it is refused.
    PlainPinger plain;
    WeakDelegate<Pinger> delegate;
    // A non-QObject given by raw pointer is not kept, so the delegate reads false from the start.
    delegate.set(static_cast<Pinger *>(&plain));
    EXPECT_FALSE(delegate);
}

TEST(WeakDelegate, ASharedOwnedDelegateReadsNullOnceItsLastOwnerGoesAndLockKeepsItForACall)
{
    for (const bool fromWeak : {false, true}) {
        SCOPED_TRACE(fromWeak ? "set from a weak_ptr" : "set from a shared_ptr");
        auto owner = std::make_shared<PlainPinger>();
        const WeakDelegate<Pinger> delegate
            = fromWeak ? WeakDelegate<Pinger>(std::weak_ptr<PlainPinger>(owner)) : owner;
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->ping(), 2);
        {
            // A call that makes the owner let go of its delegate still finishes on it.
            const auto locked = delegate.lock();
            owner.reset();
            ASSERT_TRUE(locked);
            EXPECT_EQ(locked->ping(), 2);
            EXPECT_TRUE(delegate);
        }
        // With `locked` gone, the last owner is released and the delegate reads null.
        EXPECT_FALSE(delegate);
        EXPECT_FALSE(delegate.lock());
    }
    // An empty shared_ptr or an empty value reads false.
    EXPECT_FALSE(WeakDelegate<Pinger>(std::shared_ptr<PlainPinger>()));
    EXPECT_FALSE(WeakDelegate<Pinger>({}));
}

// A second start of the program left a minimised window minimised: show() changes nothing
// on a window Qt counts as visible already.
TEST(WindowController, ShowWindowBringsTheWindowBackAsItWasAndActive)
{
    // The window's state before it is covered and minimised. NeverShown skips showing it at all.
    enum class Before { NeverShown, Normal, Maximised, FullScreen };
    // Then minimised, as its own button does, and perhaps closed while minimised; or minimised
    // with the widget's own state left "minimised" alone, as a window manager's reports can
    // leave it (the window handle keeps the state).
    enum class Then { Nothing, Minimised, MinimisedAndClosed, MinimisedStateOnlyInHandle };
    struct Case
    {
        const char *name;
        Before before;
        Then then;
        Qt::WindowStates expected;
    };
    // The expected state is the one in effect before minimising or closing, which showWindow must
    // bring back.
    const Case cases[] = {
        {"minimised", Before::Normal, Then::Minimised, Qt::WindowNoState},
        {"maximised, then minimised", Before::Maximised, Then::Minimised, Qt::WindowMaximized},
        {"full screen, then minimised", Before::FullScreen, Then::Minimised, Qt::WindowFullScreen},
        {"maximised, minimised, then closed", Before::Maximised, Then::MinimisedAndClosed,
         Qt::WindowMaximized},
        {"maximised, then minimised; the widget keeps only minimised", Before::Maximised,
         Then::MinimisedStateOnlyInHandle, Qt::WindowMaximized},
        {"covered by another window", Before::Normal, Then::Nothing, Qt::WindowNoState},
        {"maximised, covered", Before::Maximised, Then::Nothing, Qt::WindowMaximized},
        {"never shown", Before::NeverShown, Then::Nothing, Qt::WindowNoState},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowController controller;
        // The controller owns the window; `window` is only a borrowed pointer to it.
        controller.setWindow(std::make_unique<QWidget>());
        QWidget *window = controller.window();
        window->resize(400, 300);
        if (c.before != Before::NeverShown) {
            ASSERT_TRUE(TmwTest::showOffscreen(window, {400, 300}));
            if (c.before == Before::Maximised)
                window->showMaximized();
            if (c.before == Before::FullScreen)
                window->showFullScreen();
            // Checks the starting state before the window is minimised: no state, maximised or
            // full screen.
            ASSERT_EQ(window->windowState(), c.expected);
        }
        // Another window in front, and active.
        QWidget other;
        ASSERT_TRUE(TmwTest::showOffscreen(&other, {300, 200}));
        other.activateWindow();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
        // The frame of the state asked above. A window manager applies the state in its own
        // time, but it takes requests in order: the other window, shown after, is active only
        // once the state and its frame are there.
        const QRect frame = window->geometry();
        if (c.then != Then::Nothing) {
            window->showMinimized();
            ASSERT_TRUE(window->isMinimized());
        }
        if (c.then == Then::MinimisedStateOnlyInHandle) {
            // The widget now records only minimised, while its window handle keeps both maximised
            // and minimised.
            window->overrideWindowState(Qt::WindowMinimized);
            ASSERT_EQ(window->windowHandle()->windowStates(),
                      Qt::WindowMaximized | Qt::WindowMinimized);
        }
        if (c.then == Then::MinimisedAndClosed) {
            // Closed while minimised, so showWindow must also show the window again.
            window->close();
            ASSERT_FALSE(window->isVisible());
        }

        controller.showWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        // (Whether the widget also keeps a note that it is active is no matter here.)
        EXPECT_EQ(window->windowState() & ~Qt::WindowActive, c.expected);
        // What the window system is asked for, too.
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->windowStates(), c.expected);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == window; }));
        if (c.before != Before::NeverShown) {
            // The window returns to the frame it had before it was minimised; on failure its size
            // is printed.
            EXPECT_TRUE(TmwTest::waitUntil([&] { return window->geometry() == frame; }))
                << window->geometry().width() << " x " << window->geometry().height();
        }
        // Showing this window leaves the other window visible.
        EXPECT_TRUE(other.isVisible());
    }
}

// Regression: a second start activated the reader behind its held-file box, which then took no
// keys.
TEST(WindowController, ShowWindowGivesTheKeysToAWindowModalBoxOverTheWindow)
{
    struct Case
    {
        const char *name;
        bool minimised;
        bool boxOverBox;
    };
    const Case cases[] = {
        {"behind another window", false, false},
        {"minimised", true, false},
        {"a box over the box", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowController controller;
        controller.setWindow(std::make_unique<QWidget>());
        QWidget *window = controller.window();
        ASSERT_TRUE(TmwTest::showOffscreen(window, {400, 300}));
        // As the reader opens its box: window-modal, deleted once answered.
        const auto openBox = [](QWidget *parent) {
            auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("held"),
                                        QStringLiteral("held"), QMessageBox::Ok, parent);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            return QPointer<QMessageBox>(box);
        };
        QPointer<QMessageBox> box = openBox(window);
        // With boxOverBox, the box over the box is the topmost one and should take the keys;
        // otherwise the single box is.
        QPointer<QMessageBox> top = c.boxOverBox ? openBox(box) : box;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        QWidget other;
        ASSERT_TRUE(TmwTest::showOffscreen(&other, {300, 200}));
        other.activateWindow();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
        if (c.minimised)
            window->showMinimized();

        controller.showWindow();
        // showWindow must activate the topmost box, not the window under it; the message tells
        // which of the two wrong outcomes happened.
        ASSERT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == top; }))
            << (QApplication::activeWindow() == window ? "the window behind the box is active"
                                                       : "another window is active");
        EXPECT_EQ(QGuiApplication::focusWindow(), top->windowHandle());
        // Escape reaches the window that keys go to, as the window system's keys do.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        // Escape answers the top box, which then deletes itself, so `top` turns null.
        EXPECT_TRUE(TmwTest::waitUntil([&] { return top.isNull(); })) << "the box took the key";
        // Deletes the first box if it is still there, which is the case when a second box was
        // opened over it; when it is already gone, box.data() is null and the delete does nothing.
        delete box.data();
    }
}
