/*
 * Tests a page strip that shows one of its arranged objects at a time, at full size, and gets each
 * object's view controller from its delegate through an identifier. StripOwner is that delegate:
 * it turns each object into an identifier, keeps one controller per identifier, records every
 * identifier it is asked for and every finished transition, and completes a live transition as
 * soon as it ends. Strip wires a strip to a StripOwner and shows the strip offscreen at 600 x 400,
 * the size the tests expect of every full-size view. The tests cover which controllers are asked
 * for, slide directions, completion and resizing.
 */
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/PageStrip.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Delegate that records what the strip asks of it, so the tests can check which objects were made
// into views and which transitions finished.
class StripOwner final : public PageStripDelegate
{
public:
    QString identifierForObject(PageStrip &, const QVariant &object) override
    {
        // Object "2" becomes identifier "id-2", which is the key later used to fetch its
        // controller from `controllers`.
        return QStringLiteral("id-") + object.toString();
    }
    std::shared_ptr<ViewController> viewControllerForIdentifier(PageStrip &,
                                                                const QString &identifier) override
    {
        asked << identifier;
        // operator[] inserts an empty pointer on the first ask, so one controller is made per
        // identifier and later asks get that same one back.
        auto &controller = controllers[identifier];
        if (!controller)
            controller = std::make_shared<ViewController>();
        return controller;
    }
    void didTransitionToObject(PageStrip &, const QVariant &object) override
    {
        transitions << object.toString();
    }
    // Completing inside this callback is what lets a slide end by itself; the waits on
    // isTransitioning() in the tests depend on it.
    void pageControllerDidEndLiveTransition(PageStrip &strip) override
    {
        ++liveEnds;
        strip.completeTransition();
    }

    QStringList asked;
    QStringList transitions;
    int liveEnds = 0;
    QMap<QString, std::shared_ptr<ViewController>> controllers;
};

struct Strip
{
    Strip()
    {
        strip->setDelegate(owner);
        // Shown offscreen at 600 x 400; the geometries below, such as x = 600 for a page entering
        // from the right, follow from this width.
        TmwTest::showOffscreen(strip->view(), {600, 400});
    }
    std::shared_ptr<PageStrip> strip = std::make_shared<PageStrip>();
    std::shared_ptr<StripOwner> owner = std::make_shared<StripOwner>();
};

} // namespace

TEST(PageStripTest, ShowsTheSelectedObjectFullSizeAndReportsPlainSelections)
{
    Strip s;
    EXPECT_EQ(s.strip->selectedView(), nullptr);
    s.strip->setArrangedObjects({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // Only the selected object, index 0, is asked for; the controllers for "1" and "2" are not
    // made until they are needed.
    EXPECT_EQ(s.owner->asked, QStringList {QStringLiteral("id-0")});
    EXPECT_TRUE(s.owner->transitions.isEmpty()) << "arranging is no transition";
    QWidget *first = s.owner->controllers.value(QStringLiteral("id-0"))->view();
    EXPECT_EQ(s.strip->selectedView(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(600, 400));

    // A plain selection hides the old view and is reported once through didTransitionToObject,
    // with the object's text.
    s.strip->setSelectedIndex(2);
    EXPECT_EQ(s.strip->selectedIndex(), 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(s.owner->transitions, QStringList {QStringLiteral("2")});

    // Past the end the index stays and nothing shows until it is set again.
    s.strip->setArrangedObjects({QStringLiteral("0")});
    // After re-arranging with one object, index 2 is past the end: the index is kept as it was and
    // no view is shown.
    EXPECT_EQ(s.strip->selectedIndex(), 2);
    EXPECT_EQ(s.strip->selectedView(), nullptr);
}

TEST(PageStripTest, SlidesHorizontallyAndCompletesThroughTheDelegate)
{
    Strip s;
    s.strip->setArrangedObjects({QStringLiteral("0"), QStringLiteral("1")});
    QWidget *leaving = s.strip->selectedView();
    // Moving from index 0 to 1 slides the new view in; the index changes at once, while the
    // delegate hears of it only when the slide ends.
    s.strip->takeSelectedIndexFrom(1);
    QWidget *entering = s.strip->selectedView();
    ASSERT_NE(entering, leaving);
    EXPECT_TRUE(s.strip->isTransitioning());
    EXPECT_EQ(s.strip->selectedIndex(), 1);
    // The entering view starts one strip width (600) to the right and slides to x = 0.
    EXPECT_EQ(entering->geometry(), QRect(600, 0, 600, 400)) << "enters from the right";
    EXPECT_TRUE(s.owner->transitions.isEmpty());

    // The slide ends by itself; StripOwner's live-end callback completes it, so exactly one end
    // and one reported transition are expected.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !s.strip->isTransitioning(); }));
    EXPECT_EQ(s.owner->liveEnds, 1);
    EXPECT_EQ(s.owner->transitions, QStringList {QStringLiteral("1")});
    EXPECT_EQ(entering->geometry(), QRect(0, 0, 600, 400));
    EXPECT_FALSE(leaving->isVisible());

    // Back, interrupted: completing ends it at once.
    s.strip->takeSelectedIndexFrom(0);
    // Going back to a lower index starts the view one width to the left, at x = -600.
    EXPECT_EQ(s.strip->selectedView()->geometry(), QRect(-600, 0, 600, 400)) << "from the left";
    // Completing by hand ends an unfinished slide at once, with the view in its final place.
    s.strip->completeTransition();
    EXPECT_FALSE(s.strip->isTransitioning());
    EXPECT_EQ(s.strip->selectedView()->geometry(), QRect(0, 0, 600, 400));
    // Index 5 is not among the two arranged objects, so no transition starts.
    s.strip->takeSelectedIndexFrom(5);
    EXPECT_FALSE(s.strip->isTransitioning()) << "no such object";
}

TEST(PageStripTest, ViewsFollowANewSizeOnALaterTurn)
{
    Strip s;
    s.strip->setArrangedObjects({QStringLiteral("0")});
    QWidget *shown = s.strip->selectedView();
    s.strip->view()->resize(900, 500);
    // The owner resizes what the views show first, in the same turn.
    EXPECT_EQ(shown->size(), QSize(600, 400));
    // The new 900 x 500 size reaches the shown view only on a later turn of the event loop.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shown->size() == QSize(900, 500); }));
}
