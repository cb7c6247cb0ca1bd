// The toolkit's base views: construction hook, layout on size changes, the delayed run,
// the colour view and the chaining helpers.
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxColorView.h>
#include <TmwCore/QxViews/QxDelayLayoutView.h>
#include <TmwCore/QxViews/QxImageView.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every hook call.
class RecordingLayoutView : public QxLayoutView
{
public:
    // Counts initView calls: create should bring this to exactly one, and a view built directly
    // should leave it at zero.
    int initCount = 0;
    // Every size handed to layoutSubviews, in call order, so tests can check both how many passes
    // ran and with which sizes.
    std::vector<QSizeF> layouts;

protected:
    void initView() override { ++initCount; }
    void layoutSubviews(const QSizeF &size) override { layouts.push_back(size); }
};

class RecordingDelayView : public QxDelayLayoutView
{
public:
    // Every size handed to layoutDelaySubviews, from immediate and delayed runs alike, in call
    // order.
    std::vector<QSizeF> delayed;
    // Also records here when set: a record that outlives the view.
    std::vector<QSizeF> *outside = nullptr;

protected:
    void layoutDelaySubviews(const QSizeF &size) override
    {
        delayed.push_back(size);
        // Writing through outside lets a test observe calls that would arrive after the view, and
        // with it delayed, has been destroyed.
        if (outside)
            outside->push_back(size);
    }
};

// A turn of the main queue runs every delayed layout that is due.
void settle()
{
    TmwTest::spinFor(20);
}

} // namespace

TEST(QxInitView, InitViewRunsOnceThroughCreateAndNeverThroughTheConstructor)
{
    QWidget parent;
    // create builds the view under the parent and runs initView; the plain constructor below does
    // neither.
    auto *made = QxInitView::create<RecordingLayoutView>(&parent);
    EXPECT_EQ(made->initCount, 1);
    EXPECT_EQ(made->parentWidget(), &parent);
    EXPECT_TRUE(made->isViewInitialized());

    RecordingLayoutView plain;
    EXPECT_EQ(plain.initCount, 0);
    EXPECT_FALSE(plain.isViewInitialized());
}

TEST(QxLayoutView, LaysOutOnlyOnRealSizeChangesOfAHiddenView)
{
    auto view = QxInitView::createTopLevel<RecordingLayoutView>();
    ASSERT_FALSE(view->isVisible());
    // Only this first setFrameSize is a real size change: repeating the same size and moving the
    // origin leave the layout count at one.
    view->setFrameSize({300, 200});
    view->setFrameSize({300, 200});
    view->setFrame({10, 10, 300, 200}); // a move alone is no size change
    ASSERT_EQ(view->layouts.size(), 1u);
    EXPECT_EQ(view->layouts[0], QSizeF(300, 200));
    EXPECT_EQ(view->size(), QSize(300, 200)); // applied synchronously while hidden

    view->setFrameSize({0, 0}); // zero is a size change like any other
    ASSERT_EQ(view->layouts.size(), 2u);
    EXPECT_EQ(view->layouts[1], QSizeF(0, 0));

    view->relayoutSubviews(); // skips exactly (0, 0)
    EXPECT_EQ(view->layouts.size(), 2u);
    // A size with one zero side is not skipped: the setter lays out once and the explicit relayout
    // once more, giving four passes with (0, 120) last.
    view->setFrameSize({0, 120});
    view->relayoutSubviews();
    ASSERT_EQ(view->layouts.size(), 4u);
    EXPECT_EQ(view->layouts[3], QSizeF(0, 120));
}

TEST(QxLayoutView, WindowSystemResizeOfAShownViewLaysOutOnce)
{
    auto view = QxInitView::createTopLevel<RecordingLayoutView>();
    view->setFrameSize({200, 100});
    // Because the view is sized before it is shown, showing it brings no new size, so only the
    // later resize adds a layout.
    ASSERT_TRUE(TmwTest::showOffscreen(view.get(), {200, 100}));
    EXPECT_EQ(view->layouts.size(), 1u); // showing at the known size is no change
    view->resize(260, 120); // as the window system would
    // A resize of a shown view is handled through the event queue, so the test waits for the
    // second pass rather than checking right after the resize.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return view->layouts.size() == 2u; }));
    EXPECT_EQ(view->layouts.back(), QSizeF(260, 120));
    EXPECT_EQ(view->frameSize(), QSizeF(260, 120));
}

TEST(QxLayoutView, FractionalFramesApplyRoundedAndReadBackExactly)
{
    QWidget parent;
    auto *view = QxInitView::create<RecordingLayoutView>(&parent);
    // frame keeps the fractional rectangle as given, while the widget geometry gets rounded edges:
    // the right edge 10.4 + 100.2 = 110.6 rounds to 111, giving a width of 101.
    view->setFrame({10.4, 20.6, 100.2, 50.5});
    EXPECT_EQ(view->frame(), QRectF(10.4, 20.6, 100.2, 50.5));
    EXPECT_EQ(view->geometry(), QRect(10, 21, 101, 50)); // edges rounded: 10..111, 21..71
    // Geometry::frame reads the same stored fractional rectangle, not the rounded widget geometry.
    EXPECT_EQ(Geometry::frame(view), QRectF(10.4, 20.6, 100.2, 50.5));
}

TEST(QxDelayLayoutView, OneResizeRunsTheHookAtOnceAndOnceMoreLater)
{
    auto view = QxInitView::createTopLevel<RecordingDelayView>();
    view->setFrameSize({800, 600});
    // The hook runs synchronously inside the setter, while originSize stays (0, 0) until the
    // queued run records the size it laid out.
    ASSERT_EQ(view->delayed.size(), 1u); // inside the setter
    EXPECT_EQ(view->originSize(), QSizeF(0, 0));
    settle();
    ASSERT_EQ(view->delayed.size(), 2u);
    EXPECT_EQ(view->delayed[1], QSizeF(800, 600));
    EXPECT_EQ(view->originSize(), QSizeF(800, 600));
}

TEST(QxDelayLayoutView, BurstsSettleOnTheLastSizeOnly)
{
    struct Case
    {
        const char *name;
        std::vector<QSizeF> sizes;
        std::vector<QSizeF> delayedAfterSettling; // besides the immediate calls
    };
    const QSizeF start(400, 300);
    // Only the last size of a burst gets a delayed run. It gets none when that size matches the
    // size already recorded, as in "away and back", or when it has a zero side, as in "one zero
    // side".
    const std::vector<Case> cases = {
        {.name = "three sizes",
         .sizes = {{500, 300}, {600, 300}, {700, 300}},
         .delayedAfterSettling = {{700, 300}}},
        {.name = "away and back", .sizes = {{500, 300}, start}, .delayedAfterSettling = {}},
        {.name = "one zero side", .sizes = {{800, 0}}, .delayedAfterSettling = {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = QxInitView::createTopLevel<RecordingDelayView>();
        view->setFrameSize(start);
        // Settling once first records start as the origin size, so each case measures only the
        // runs its own sizes queue.
        settle();
        view->delayed.clear();
        for (const QSizeF &size : c.sizes)
            view->setFrameSize(size);
        EXPECT_EQ(view->delayed, c.sizes); // one immediate call per change
        settle();
        std::vector<QSizeF> expected = c.sizes;
        expected.insert(expected.end(), c.delayedAfterSettling.begin(),
                        c.delayedAfterSettling.end());
        EXPECT_EQ(view->delayed, expected);
    }
}

TEST(QxDelayLayoutView, AMoveRunsTheDelayedHookOnlyBeforeTheFirstDelayedRun)
{
    // After a delayed run, a move alone changes nothing.
    auto settled = QxInitView::createTopLevel<RecordingDelayView>();
    settled->setFrameSize({300, 200});
    settle();
    settled->delayed.clear();
    settled->setFrameOrigin({40, 40});
    settle();
    EXPECT_TRUE(settled->delayed.empty());

    // While no delayed run is recorded (originSize (0, 0)), a move with a non-zero size
    // runs it.
    auto fresh = QxInitView::createTopLevel<RecordingDelayView>();
    fresh->setFrameSize({300, 200});
    settle();
    // Setting originSize back to (0, 0) recreates the state before any delayed run, which is what
    // lets a move alone queue one.
    fresh->setOriginSize({0, 0});
    fresh->delayed.clear();
    fresh->setFrameOrigin({40, 40});
    settle();
    ASSERT_EQ(fresh->delayed.size(), 1u);
    EXPECT_EQ(fresh->delayed[0], QSizeF(300, 200));
}

TEST(QxDelayLayoutView, AViewMadeWithoutCreateNeverRunsTheDelayedHook)
{
    RecordingDelayView view;
    // Without create the immediate hook still runs but nothing is queued, so settling adds nothing
    // and changeIndex stays 0.
    view.setFrameSize({300, 200});
    settle();
    EXPECT_EQ(view.delayed, std::vector<QSizeF>({{300, 200}}));
    EXPECT_EQ(view.changeIndex(), 0);
}

TEST(QxDelayLayoutView, APendingRunOfADestroyedViewIsDropped)
{
    std::vector<QSizeF> destroyedRuns;
    auto view = QxInitView::createTopLevel<RecordingDelayView>();
    // The record lives in the test's scope and outlives the view, so any run reaching the
    // destroyed view would show up in it.
    view->outside = &destroyedRuns;
    view->setFrameSize({300, 200});
    // A view that stays shows that the same turns of the queue do run a pending delayed run.
    auto kept = QxInitView::createTopLevel<RecordingDelayView>();
    kept->setFrameSize({300, 200});
    // The view is destroyed while its delayed run is still queued; the settle below must drop that
    // run.
    view.reset();
    settle(); // must not touch the destroyed view
    EXPECT_EQ(destroyedRuns, std::vector<QSizeF>({{300, 200}})); // the immediate call only
    EXPECT_EQ(kept->delayed, std::vector<QSizeF>({{300, 200}, {300, 200}}));
}

TEST(QxColorView, PaintsOrangeFillOrATwoPixelOutlineOfTheRedrawArea)
{
    // With no colour given, the view fills its whole area in orange, corners included.
    QxColorView filled;
    filled.resize(20, 10);
    const QImage fill = filled.grab().toImage();
    EXPECT_EQ(fill.pixelColor(10, 5), QColor(255, 128, 0));
    EXPECT_EQ(fill.pixelColor(0, 0), QColor(255, 128, 0));

    QxColorView outline(Qt::blue);
    // Without fill only the outline is drawn: the border column is blue and the middle is not.
    outline.setFill(false);
    outline.resize(20, 10);
    const QImage stroke = outline.grab().toImage();
    EXPECT_EQ(stroke.pixelColor(0, 5), QColor(Qt::blue)); // the inner half of the line
    EXPECT_NE(stroke.pixelColor(10, 5), QColor(Qt::blue));
}

TEST(QxChain, LabelFactoryShowsPlainTextWithTheGivenSize)
{
    QWidget parent;
    // label makes a plain-text, non-interactive label of the given pixel size under the parent, so
    // markup in the value shows as written; center sets the alignment, and each helper returns the
    // same label for chaining.
    QLabel *label = Qx::value(Qx::center(Qx::label(&parent, 12)), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label->parentWidget(), &parent);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label->text(), QStringLiteral("<b>x</b>"));
}

TEST(QxChain, FixWidthFitsTheTextPlusTheExpandWidth)
{
    QWidget parent;
    QLabel *empty = Qx::label(&parent);
    // An empty label measures zero text width, so fixWidth leaves exactly TextFieldExpandWidth and
    // keeps the origin and the height.
    Qx::frameRect(empty, {5, 6, 50, 20});
    Qx::fixWidth(empty);
    EXPECT_EQ(Geometry::frame(empty), QRectF(5, 6, Qx::TextFieldExpandWidth, 20));

    QLabel *flat = Qx::value(Qx::label(&parent, 40), QStringLiteral("Lantern ferry"));
    // A zero height makes fixWidth also take the text's height, and the width of 10 is replaced by
    // the measured text width plus the expand width.
    Qx::frameRect(flat, {0, 0, 10, 0});
    Qx::fixWidth(flat);
    const QRectF fitted = Geometry::frame(flat);
    EXPECT_GT(fitted.width(), 13 + 40); // a real measured width
    EXPECT_GT(fitted.height(), 30); // a zero height takes the text's height

    QLabel *tall = Qx::value(Qx::label(&parent, 40), QStringLiteral("Lantern ferry"));
    Qx::frameRect(tall, {0, 0, 10, 20});
    Qx::fixWidth(tall);
    EXPECT_EQ(Geometry::frame(tall).height(), 20); // a non-zero height stays
    // The width matches the zero-height label's, so the height handling does not affect the width.
    EXPECT_EQ(Geometry::frame(tall).width(), fitted.width());

    QPushButton button(QStringLiteral("Refresh"));
    // Buttons also get a measured width, which is checked here only to be larger than
    // ButtonExpandWidth.
    Qx::frameRect(&button, {0, 0, 0, 24});
    Qx::fixWidth(&button);
    EXPECT_GT(Geometry::frame(&button).width(), Qx::ButtonExpandWidth);
}

TEST(QxChain, FixHeightSetsWidthAndTextHeightKeepingTheOrigin)
{
    QWidget parent;
    QLabel *label = Qx::value(Qx::label(&parent, 20), QStringLiteral("one two three four five"));
    Qx::frameRect(label, {7, 8, 0, 0});
    // fixHeight sets the width to 60 and the height to what the wrapped text needs, leaving the
    // origin at (7, 8).
    Qx::fixHeight(label, 60);
    const QRectF frame = Geometry::frame(label);
    EXPECT_EQ(frame.topLeft(), QPointF(7, 8));
    EXPECT_EQ(frame.width(), 60);
    EXPECT_GT(frame.height(), 2 * 20); // wraps onto several lines at this width
}

TEST(QxChain, AutoresizingMaskSizeKeepsOtherBitsAndIsIdempotent)
{
    QWidget widget;
    Autoresizing::setMask(&widget, Autoresizing::MinXMargin);
    // Applying the size bits twice must give the same mask as applying them once, and the
    // MinXMargin bit set before must survive.
    Qx::autoresizingMaskSize(Qx::autoresizingMaskSize(&widget));
    EXPECT_EQ(Autoresizing::mask(&widget).toInt(), 1 | 2 | 16);
}

TEST(QxChain, ActionReplacesThePreviousTargetAndANullTargetClearsIt)
{
    struct Target : QObject
    {
        int first = 0;
        int second = 0;
        void onFirst() { ++first; }
        void onSecond() { ++second; }
    } target;
    QPushButton button;
    // Each call replaces the button's previous target, so after the second call only onSecond runs
    // on a click.
    Qx::action(&button, &target, &Target::onFirst);
    Qx::action(&button, &target, &Target::onSecond)->click();
    EXPECT_EQ(target.first, 0);
    EXPECT_EQ(target.second, 1);
    // A null target removes the connection, so the click reaches neither slot.
    Qx::action(&button, static_cast<Target *>(nullptr), &Target::onFirst)->click();
    EXPECT_EQ(target.second, 1);
}

TEST(QxImageView, ScaleUpOrDownFitsKeepingTheAspect)
{
    const QRectF bounds(0, 0, 100, 50);
    // Scaling up or down fits the 20 × 20 image to the 50-high bounds, giving 50 × 50 centred
    // horizontally at x = (100 − 50) / 2 = 25.
    EXPECT_EQ(
        QxImageView::imageRect({20, 20}, bounds, QxImageView::Scaling::ProportionallyUpOrDown),
        QRectF(25, 0, 50, 50));
    // Scaling down only never enlarges, so the image stays 20 × 20, centred at ((100 − 20) / 2,
    // (50 − 20) / 2) = (40, 15).
    EXPECT_EQ(QxImageView::imageRect({20, 20}, bounds, QxImageView::Scaling::ProportionallyDown),
              QRectF(40, 15, 20, 20));
    QWidget parent;
    auto *view = new QxImageView(&parent);
    // scaleUpOrDown sets that mode on the view and returns the same view.
    EXPECT_EQ(Qx::scaleUpOrDown(view)->scaling(), QxImageView::Scaling::ProportionallyUpOrDown);
}
