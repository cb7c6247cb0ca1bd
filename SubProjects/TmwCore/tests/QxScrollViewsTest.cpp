// Scroll views and small controls: the edge-aware scroll view, floating scroll bars,
// pull-to-refresh, the inner scroll view, the button group and the control size view.
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxButtonGroup.h>
#include <TmwCore/QxViews/QxControlSizeView.h>
#include <TmwCore/QxViews/QxFloatingScrollView.h>
#include <TmwCore/QxViews/QxFloatingView.h>
#include <TmwCore/QxViews/QxInnerScrollView.h>
#include <TmwCore/QxViews/QxRefreshScrollView.h>
#include <TmwCore/QxViews/QxScrollView.h>
#include <TmwCore/QxViews/QxWheelPhaseAdaptor.h>

#include "support/LogCapture.h"
#include "support/SubviewTesting.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct EdgeRecorder final : QxScrollViewDelegate
{
    // Each report is kept in order, repeats included, so tests can count how often an edge was
    // reached.
    std::vector<QxScrollEdge> edges;
    void scrollViewReachedEdge(QxScrollView *, QxScrollEdge edge) override
    {
        edges.push_back(edge);
    }
};

struct LoadRecorder final : QxRefreshScrollViewDelegate
{
    // Each load request is kept in order, so tests can check that a request is made only once.
    std::vector<QxScrollEdge> edges;
    void refreshScrollViewLoadAtEdge(QxRefreshScrollView *, QxScrollEdge edge) override
    {
        edges.push_back(edge);
    }
};

struct ClickRecorder final : QxButtonGroupDelegate
{
    // Stores the index and button of each delegate call, so tests can tell a real selection from
    // an ignored click.
    std::vector<std::pair<qint64, QAbstractButton *>> clicks;
    void buttonGroupClicked(qint64 index, QAbstractButton *button) override
    {
        clicks.emplace_back(index, button);
    }
};

// A shown 200×100 scroll view (no frame) inside a parent, with a document of `documentSize`.
template<typename View> struct ScrollFixture
{
    // Declared before `view` so that it is built first and can act as the parent. It then owns the
    // view, and the view owns the document.
    QWidget sink;
    View *view = new View(&sink);
    QWidget *document = new QWidget;

    explicit ScrollFixture(const QSize &documentSize)
    {
        // Without a frame the viewport is exactly 200×100, which sets the scroll ranges the tests
        // rely on, such as a maximum of 200 for a 300-high document.
        view->setFrameShape(QFrame::NoFrame);
        view->setGeometry(0, 0, 200, 100);
        document->resize(documentSize);
        view->setWidget(document);
        // The widget must be shown offscreen before wheel events reach the viewport and the scroll
        // bar ranges are set.
        TmwTest::showOffscreen(&sink, QSize(400, 300));
    }

    // Sends the event to the viewport, where a scroll area receives wheel input. An empty pixel
    // delta makes it a classic wheel event. The return value is false when the view leaves the
    // event ignored.
    bool wheel(const QPoint &angle, const QPoint &pixel = {})
    {
        return TmwTest::sendWheel(view->viewport(), QPointF(10, 10), angle, pixel);
    }
};

} // namespace

TEST(QxReplacedSubviews, AViewSetBackAfterItWasReplacedIsAliveAndNoneLeaks)
{
    // Replacing used to delete the old view on the next turn: A, B, A left A destroyed.
    {
        SCOPED_TRACE("floating header");
        // For each setter and getter pair, setting A, then B, then A again must leave A alive and
        // hosted, with no view leaked.
        TmwTest::expectSwappingBackKeepsViews(&QxFloatingView::setHeaderView,
                                              &QxFloatingView::headerView);
    }
    {
        SCOPED_TRACE("floating scroll view");
        TmwTest::expectSwappingBackKeepsViews(&QxFloatingView::setScrollView,
                                              &QxFloatingView::scrollView);
    }
    {
        SCOPED_TRACE("inner document");
        TmwTest::expectSwappingBackKeepsViews(&QxInnerScrollView::setDocumentView,
                                              &QxInnerScrollView::documentView);
    }
    {
        SCOPED_TRACE("control");
        TmwTest::expectSwappingBackKeepsViews(&QxControlSizeView::setControlView,
                                              &QxControlSizeView::controlView);
    }
    // A view taken in by another host meanwhile belongs to that one.
    auto first = std::make_unique<QxControlSizeView>();
    auto second = std::make_unique<QxControlSizeView>();
    QPointer<QWidget> moved = new QWidget;
    first->setControlView(moved);
    first->setControlView(nullptr);
    second->setControlView(moved);
    first.reset();
    ASSERT_FALSE(moved.isNull());
    EXPECT_EQ(moved->parentWidget(), second.get());
}

TEST(QxScrollEdge, RawValuesAreExactlyTheFiveSingleBits)
{
    const struct
    {
        qint64 raw;
        std::optional<QxScrollEdge> edge;
    } cases[] = {
        {.raw = 0, .edge = QxScrollEdge::None},   {.raw = 1, .edge = QxScrollEdge::Top},
        {.raw = 2, .edge = QxScrollEdge::Bottom}, {.raw = 3, .edge = std::nullopt},
        {.raw = 8, .edge = QxScrollEdge::Right},  {.raw = 16, .edge = std::nullopt},
        {.raw = -1, .edge = std::nullopt},
    };
    // Zero and the single bits map to edges. A value with two bits set (3), an unknown bit (16)
    // and a negative value map to nullopt.
    for (const auto &c : cases)
        EXPECT_EQ(qxScrollEdgeFromRaw(c.raw), c.edge) << c.raw;
    // A mask holds an edge only if the edge's bit is set, so Bottom (2) is in 3 but not in 1.
    EXPECT_TRUE(qxIsEdgeInMask(QxScrollEdge::None, 0));
    EXPECT_FALSE(qxIsEdgeInMask(QxScrollEdge::Bottom, 1));
    EXPECT_TRUE(qxIsEdgeInMask(QxScrollEdge::Bottom, 3));
}

TEST(QxScrollView, AtAnEndTheEventIsHandedOnAndOnlyEnabledEdgesAreReported)
{
    // Document 100×300 in a 200×100 viewport: the bottom is at value 200 (maxY == 300).
    const struct
    {
        const char *name;
        qint64 edge;
        int value;
        int delta;
        std::vector<QxScrollEdge> reported;
        bool handedOn;
        bool moved;
    } cases[] = {
        {.name = "bottom, no edge enabled",
         .edge = 0,
         .value = 200,
         .delta = -3,
         .reported = {},
         .handedOn = true,
         .moved = false},
        {.name = "bottom enabled",
         .edge = 2,
         .value = 200,
         .delta = -3,
         .reported = {QxScrollEdge::Bottom},
         .handedOn = true,
         .moved = false},
        {.name = "top of both",
         .edge = 3,
         .value = 0,
         .delta = 3,
         .reported = {QxScrollEdge::Top},
         .handedOn = true,
         .moved = false},
        {.name = "away from the top",
         .edge = 3,
         .value = 0,
         .delta = -120,
         .reported = {},
         .handedOn = false,
         .moved = true},
        {.name = "zero delta at the bottom",
         .edge = 3,
         .value = 200,
         .delta = 0,
         .reported = {},
         .handedOn = false,
         .moved = false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollFixture<QxScrollView> f(QSize(100, 300));
        auto recorder = std::make_shared<EdgeRecorder>();
        f.view->setDelegate(recorder);
        f.view->setEdge(c.edge);
        // The bar is placed at the chosen end before the event is sent, so value 200 means the
        // view is at the bottom.
        f.view->verticalScrollBar()->setValue(c.value);
        const bool accepted = f.wheel(QPoint(0, c.delta));
        EXPECT_EQ(recorder->edges, c.reported);
        // Acceptance is not checked for a zero delta. Only the absence of a report and of any
        // movement is checked.
        if (c.delta != 0) {
            // An event that reaches an end is left unaccepted, so the parent can handle it.
            EXPECT_EQ(!accepted, c.handedOn);
        }
        EXPECT_EQ(f.view->verticalScrollBar()->value() != c.value, c.moved);
    }
}

TEST(QxScrollView, EveryEventAtAnEndIsReportedAgainAndLeftToTheParent)
{
    // Each event at an end is reported again, with no once-only guard, and the value stays at 200.
    ScrollFixture<QxScrollView> f(QSize(100, 300));
    auto recorder = std::make_shared<EdgeRecorder>();
    f.view->setDelegate(recorder);
    f.view->setEdge(2);
    f.view->verticalScrollBar()->setValue(200);
    // An ignored wheel event is the one Qt hands on to the parent.
    EXPECT_FALSE(f.wheel(QPoint(0, -120), QPoint(0, -3)));
    EXPECT_FALSE(f.wheel(QPoint(0, -120), QPoint(0, -3)));
    EXPECT_EQ(recorder->edges, (std::vector {QxScrollEdge::Bottom, QxScrollEdge::Bottom}));
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 200);
}

TEST(QxScrollView, TheScrollerSwitchedLastChoosesTheAxisAndTheOffSwitchesKeepQtHandling)
{
    ScrollFixture<QxScrollView> f(QSize(100, 300));
    auto recorder = std::make_shared<EdgeRecorder>();
    f.view->setDelegate(recorder);
    // Edge 15 sets all four low bits, so any end may be reported.
    f.view->setEdge(15);
    f.view->setHasHorizontalScroller(true);
    EXPECT_FALSE(f.view->verticalScrollControl());
    EXPECT_TRUE(f.view->horizontalScrollControl());
    f.view->verticalScrollBar()->setValue(200);
    // Once horizontal is chosen, this vertical event has a horizontal delta of 0. Qt's default
    // handling takes it and nothing is reported.
    f.wheel(QPoint(0, -120)); // horizontal delta 0: Qt's handling, nothing reported
    EXPECT_TRUE(recorder->edges.empty());
    f.view->setHasVerticalScroller(true);
    EXPECT_TRUE(f.view->verticalScrollControl());
    EXPECT_FALSE(f.wheel(QPoint(0, -120)));
    EXPECT_EQ(recorder->edges, std::vector {QxScrollEdge::Bottom});

    // When scroll control is off, events at an end are no longer reported, so the count stays at
    // 1.
    f.view->setScrollControl(false);
    f.wheel(QPoint(0, -120));
    EXPECT_EQ(recorder->edges.size(), 1u);
}

// A view with no document widget reports nothing, even with every edge enabled.
TEST(QxScrollView, WithoutADocumentNothingIsReported)
{
    QWidget sink;
    auto *view = new QxScrollView(&sink);
    auto recorder = std::make_shared<EdgeRecorder>();
    view->setDelegate(recorder);
    view->setEdge(15);
    TmwTest::showOffscreen(&sink, QSize(200, 100));
    TmwTest::sendWheel(view->viewport(), QPointF(5, 5), QPoint(0, 120));
    EXPECT_TRUE(recorder->edges.empty());
}

TEST(QxFloatingView, HeaderOnTopScrollViewBelowAndTheLeftMargin)
{
    using Frames = QxFloatingView::Frames;
    // The header spans the top at its given height, and the scroll view fills the rest. With a
    // 30-high header in a 200-high frame that leaves 170. The margin insets the scroll view from
    // the left (x 10, width 290), and topMatch applies the same inset to the header.
    const struct
    {
        qreal header;
        qreal margin;
        bool topMatch;
        Frames expected;
    } cases[] = {
        {.header = 0,
         .margin = 0,
         .topMatch = false,
         .expected = {.header = {0, 0, 300, 0}, .scrollView = {0, 0, 300, 200}}},
        {.header = 30,
         .margin = 0,
         .topMatch = false,
         .expected = {.header = {0, 0, 300, 30}, .scrollView = {0, 30, 300, 170}}},
        {.header = 30,
         .margin = 10,
         .topMatch = false,
         .expected = {.header = {0, 0, 300, 30}, .scrollView = {10, 30, 290, 170}}},
        {.header = 30,
         .margin = 10,
         .topMatch = true,
         .expected = {.header = {10, 0, 290, 30}, .scrollView = {10, 30, 290, 170}}},
    };
    for (const auto &c : cases) {
        const Frames frames
            = QxFloatingView::frames(QSizeF(300, 200), c.header, c.margin, c.topMatch);
        EXPECT_EQ(frames.header, c.expected.header);
        EXPECT_EQ(frames.scrollView, c.expected.scrollView);
    }
}

TEST(QxFloatingView, ReplacingTheHeaderLaysOutAgainAndAZeroSizeMovesNothing)
{
    auto view = QxInitView::createTopLevel<QxFloatingView>();
    auto *scroll = new QxFloatingScrollView;
    view->setScrollView(scroll);
    view->setFrameSize(QSizeF(300, 200));
    auto *header = new QWidget;
    header->resize(300, 30);
    view->setHeaderView(header);
    // The 30-high header pushes the scroll view down to y 30 and shrinks it to 170.
    EXPECT_EQ(scroll->geometry(), QRect(0, 30, 300, 170));
    QPointer<QWidget> old = header;
    view->setHeaderView(nullptr);
    // Removing the header takes the old view out of the host, and the scroll view then fills the
    // whole frame.
    EXPECT_TRUE(TmwTest::isTakenOut(view.get(), old));
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, 300, 200));
    // A size of 0×0 leaves the layout as it was. A zero width alone, as in 0×200, is still laid
    // out.
    view->setFrameSize(QSizeF(0, 0));
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, 300, 200));
    view->setFrameSize(QSizeF(0, 200));
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, 0, 200));
}

TEST(QxFloatingScrollView, TheVerticalBarRunsAlongTheParentsRightEdge)
{
    // The bar is 15 wide and sits flush against the right edge (400 - 15 = 385) over the full
    // height. The horizontal bar sits flush against the bottom (300 - 15 = 285).
    EXPECT_EQ(QxFloatingScrollView::verticalBarFrame(QSizeF(400, 300), 15),
              QRectF(385, 0, 15, 300));
    EXPECT_EQ(QxFloatingScrollView::horizontalBarFrame(QSizeF(400, 300), 15),
              QRectF(0, 285, 400, 15));

    QWidget parent;
    parent.resize(400, 300);
    auto *scroll = new QxFloatingScrollView;
    scroll->setGeometry(0, 40, 300, 200);
    auto *document = new QWidget;
    document->resize(200, 1000);
    scroll->setWidget(document);
    // Once parented, the vertical bar is placed on the parent and turned off on the scroll view
    // itself. It runs along the parent's right edge and full height, not along the scroll view's
    // own 300×200 frame.
    scroll->setParent(&parent);
    QScrollBar *bar = scroll->floatingVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &parent);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->floatingHorizontalScrollBar(), nullptr); // only the vertical bar floats
    EXPECT_EQ(bar->geometry().right() + 1, 400);
    EXPECT_EQ(bar->geometry().height(), 300);
    // Showing the parent at 500×320 resizes it, and the bar follows to the new right edge and
    // height.
    TmwTest::showOffscreen(&parent, QSize(500, 320)); // the parent's resize moves the bar
    EXPECT_EQ(bar->geometry().right() + 1, 500);
    EXPECT_EQ(bar->geometry().height(), 320);
    // The floating bar and the scroll view's own bar stay in step in both directions.
    bar->setValue(100); // the two bars stay in step
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 100);
    scroll->verticalScrollBar()->setValue(50);
    EXPECT_EQ(bar->value(), 50);

    QWidget other;
    auto *fixed = new QxFloatingScrollView;
    // setFloating(false) is called before parenting, so no floating bar is made and the native bar
    // stays on.
    fixed->setFloating(false);
    fixed->setParent(&other);
    EXPECT_EQ(fixed->floatingVerticalScrollBar(), nullptr);
    EXPECT_NE(fixed->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(QxRefreshScrollView, APullAtTheTopAsksOnceOnALaterTurnWithOneSpinner)
{
    // A 50-high document in a 100-high viewport sits at both the top and the bottom at once.
    ScrollFixture<QxRefreshScrollView> f(QSize(100, 50));
    auto recorder = std::make_shared<LoadRecorder>();
    f.view->setDelegate(recorder);
    f.wheel(QPoint(0, 120), QPoint(0, 5));
    // With edge 0 neither a pull nor a bounds change starts a load.
    EXPECT_FALSE(f.view->loading()); // edge 0: never by itself
    f.view->boundsDidChange();
    EXPECT_FALSE(f.view->loading());

    f.view->setEdge(3); // the document is shorter than the view too: the top wins
    // A pull with edge 3 sets loading and starts the spinner at once, but the delegate is asked on
    // a later turn. The second pull comes while loading, so it adds no request.
    f.wheel(QPoint(0, 120), QPoint(0, 5));
    EXPECT_TRUE(f.view->loading());
    EXPECT_TRUE(f.view->progressIndicator()->isAnimating());
    EXPECT_TRUE(recorder->edges.empty()); // asked on a later turn
    f.wheel(QPoint(0, 120), QPoint(0, 5));
    TmwTest::spinFor(20);
    EXPECT_EQ(recorder->edges, std::vector {QxScrollEdge::Top});

    // Setting loading again keeps a single spinner.
    f.view->setLoading(true);
    EXPECT_EQ(f.view->findChildren<Spinner *>().size(), 1);
    f.view->setLoading(false);
    EXPECT_FALSE(f.view->progressIndicator()->isAnimating());
    // With loading off, a bounds check on the short document meets the bottom rule and asks for
    // Bottom.
    f.view->boundsDidChange(); // short document: the bottom rule asks now
    TmwTest::spinFor(20);
    EXPECT_EQ(recorder->edges, (std::vector {QxScrollEdge::Top, QxScrollEdge::Bottom}));
}

TEST(QxRefreshScrollView, TheBottomAsksOnlyOnceWithinTheLoadingOffset)
{
    // Document 1000 high in a 100 high viewport: maxY = value + 100.
    const struct
    {
        int value;
        qreal offset;
        bool asks;
    } cases[] = {
        {.value = 880, .offset = 20, .asks = false}, // 980 + 20 is not above 1000
        {.value = 881, .offset = 20, .asks = true},
        {.value = 900, .offset = 0, .asks = false}, // the visible bottom must pass the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ScrollFixture<QxRefreshScrollView> f(QSize(100, 1000));
        auto recorder = std::make_shared<LoadRecorder>();
        f.view->setDelegate(recorder);
        f.view->setEdge(2);
        f.view->setLoadingOffset(c.offset);
        f.view->verticalScrollBar()->setValue(c.value);
        // The check runs when the bar's value changes. The test spins so that a later-turn request
        // can arrive.
        TmwTest::spinFor(10);
        EXPECT_EQ(recorder->edges.size(), c.asks ? 1u : 0u);
        // Loading is set together with the single request.
        EXPECT_EQ(f.view->loading(), c.asks);
    }
}

TEST(QxRefreshScrollView, WheelsPastEitherEndAskOnceAndAgainAfterLoadingEnds)
{
    // The bottom edge never asked by scrolling: 0 requests after 5 wheel-down events.
    const struct
    {
        const char *name;
        int documentHeight; // the viewport is 100 high
        QxScrollEdge edge;
        bool atEnd;
        int dy;
    } cases[] = {
        {.name = "short document, bottom",
         .documentHeight = 50,
         .edge = QxScrollEdge::Bottom,
         .atEnd = false,
         .dy = -120},
        {.name = "resting at the end",
         .documentHeight = 1000,
         .edge = QxScrollEdge::Bottom,
         .atEnd = true,
         .dy = -120},
        {.name = "short document, top",
         .documentHeight = 50,
         .edge = QxScrollEdge::Top,
         .atEnd = false,
         .dy = 120},
        {.name = "resting at the top",
         .documentHeight = 1000,
         .edge = QxScrollEdge::Top,
         .atEnd = false,
         .dy = 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollFixture<QxRefreshScrollView> f(QSize(100, c.documentHeight));
        auto recorder = std::make_shared<LoadRecorder>();
        f.view->setDelegate(recorder);
        f.view->setEdge(qint64(c.edge));
        f.view->setLoadingOffset(0);
        // With edge Bottom, the value is set to the bar's maximum so the view rests at the end.
        // With edge Top the view already rests at the top.
        if (c.atEnd)
            f.view->verticalScrollBar()->setValue(f.view->verticalScrollBar()->maximum());
        TmwTest::spinFor(10);
        ASSERT_TRUE(recorder->edges.empty()) << "resting at an end asks nothing by itself";
        // The first wheel past the end asks and sets loading. The other four arrive while loading
        // and ask nothing.
        for (int i = 0; i < 5; ++i)
            f.wheel(QPoint(0, c.dy));
        TmwTest::spinFor(10);
        EXPECT_EQ(recorder->edges, std::vector {c.edge}) << "one load at a time";
        // Once loading ends, one more wheel past the same end asks again.
        f.view->setLoading(false);
        f.wheel(QPoint(0, c.dy));
        TmwTest::spinFor(10);
        EXPECT_EQ(recorder->edges, (std::vector {c.edge, c.edge}));
    }
}

TEST(QxRefreshScrollView, SpinnerInTheCornerAndLoadingWithoutASpinner)
{
    // The spinner sits 2 pixels in from the bottom-right corner: 500 - 40 - 2 = 458 and 400 - 40 -
    // 2 = 358.
    EXPECT_EQ(QxRefreshScrollView::spinnerOrigin(QSizeF(500, 400), QSizeF(40, 40)),
              QPointF(458, 358));
    QxRefreshScrollView view;
    view.resize(500, 400);
    view.setLoading(true);
    EXPECT_EQ(view.progressIndicator()->geometry(), QRect(458, 358, 40, 40));
    view.setLoading(false);
    // With the indicator removed, setLoading still switches the state and there is no spinner to
    // place.
    view.setProgressIndicator(nullptr);
    view.setLoading(true); // the state alone changes
    EXPECT_TRUE(view.loading());
    view.setLoading(false);
}

TEST(QxRefreshScrollView, DestructionLogsTheSharedCounter)
{
    TmwTest::LogCapture capture;
    // Each pass builds and destroys one view, which logs one line.
    for (int i = 0; i < 3; ++i)
        QxRefreshScrollView view;
    const QStringList lines
        = capture.messages(LogLevel::Verbose).filter("QxRefreshScrollView.deinit=");
    ASSERT_EQ(lines.size(), 3);
    // The counter is shared by all views, so the three lines read first, first + 1 and first + 2.
    const int first = lines[0].section('=', 1).toInt();
    EXPECT_EQ(lines[1], QStringLiteral("QxRefreshScrollView.deinit=%1").arg(first + 1));
    EXPECT_EQ(lines[2], QStringLiteral("QxRefreshScrollView.deinit=%1").arg(first + 2));
}

// Regression: the count was raised inside the level test, so a view destroyed while
// verbose lines were off left the next line repeating a number.
TEST(QxRefreshScrollView, TheCounterRunsWhateverTheLogLevel)
{
    TmwTest::LogCapture capture;
    {
        QxRefreshScrollView view;
    }
    {
        // While the capture is at Info level the middle view's verbose line is hidden, but the
        // counter still advances. The third line therefore reads first + 2.
        TmwTest::LogCapture quiet(LogLevel::Info);
        QxRefreshScrollView view;
    }
    {
        QxRefreshScrollView view;
    }
    const QStringList lines
        = capture.messages(LogLevel::Verbose).filter("QxRefreshScrollView.deinit=");
    ASSERT_EQ(lines.size(), 2);
    const int first = lines[0].section('=', 1).toInt();
    EXPECT_EQ(lines[1], QStringLiteral("QxRefreshScrollView.deinit=%1").arg(first + 2));
    // Each counter line must be logged from a function named deinit.
    for (const TmwTest::CapturedLine &line : capture.lines()) {
        if (line.message.startsWith("QxRefreshScrollView.deinit=")) {
            EXPECT_EQ(line.function, QStringLiteral("deinit"));
        }
    }
}

TEST(QxWheelPhaseAdaptor, PhaselessPreciseEventsBeginAfterAQuietSpell)
{
    // An event with a native phase keeps it, except that the first ScrollMomentum event is treated
    // as a new Began. Phaseless pixel events become Began after a quiet gap, such as 1016 to 1200,
    // and Changed after a short one, such as 1000 to 1016. A phaseless event with no pixel delta
    // gives None.
    QxWheelPhaseAdaptor adaptor;
    using P = QxWheelPhaseAdaptor::Phase;
    const struct
    {
        QPoint pixel;
        Qt::ScrollPhase phase;
        quint64 timestamp;
        P expected;
    } events[] = {
        {.pixel = {0, 4}, .phase = Qt::NoScrollPhase, .timestamp = 1000, .expected = P::Began},
        {.pixel = {0, 4}, .phase = Qt::NoScrollPhase, .timestamp = 1016, .expected = P::Changed},
        {.pixel = {0, 4}, .phase = Qt::NoScrollPhase, .timestamp = 1200, .expected = P::Began},
        {.pixel = {}, .phase = Qt::NoScrollPhase, .timestamp = 1210, .expected = P::None},
        {.pixel = {0, 4}, .phase = Qt::ScrollBegin, .timestamp = 1220, .expected = P::Began},
        {.pixel = {0, 4}, .phase = Qt::ScrollUpdate, .timestamp = 1230, .expected = P::Changed},
        {.pixel = {0, 4}, .phase = Qt::ScrollEnd, .timestamp = 1240, .expected = P::Ended},
        {.pixel = {0, 4}, .phase = Qt::ScrollMomentum, .timestamp = 1250, .expected = P::Began},
        {.pixel = {0, 4}, .phase = Qt::ScrollMomentum, .timestamp = 1260, .expected = P::Changed},
    };
    for (const auto &e : events) {
        // The angle delta is set to 8 times the pixel delta.
        QWheelEvent event(QPointF(), QPointF(), e.pixel, e.pixel * 8, Qt::NoButton, Qt::NoModifier,
                          e.phase, false);
        event.setTimestamp(e.timestamp);
        EXPECT_EQ(adaptor.phaseOf(&event), e.expected) << e.timestamp;
    }
}

namespace {

// One wheel step: the pixel delta, its phase, and whether the view must accept it.
struct InnerEvent
{
    int delta;
    Qt::ScrollPhase phase;
    bool taken;
};

} // namespace

TEST(QxInnerScrollView, StepsClampExactlyAndUnusedEventsAreHandedOn)
{
    const struct
    {
        const char *name;
        int documentY;
        int documentHeight;
        std::vector<InnerEvent> events;
        int finalY;
    } cases[] = {
        {.name = "toward the start stops at 0",
         .documentY = -30,
         .documentHeight = 600,
         .events = {{50, Qt::ScrollBegin, true},
                    {10, Qt::ScrollUpdate, false},
                    {10, Qt::ScrollUpdate, false}},
         .finalY = 0},
        {.name = "toward the end stops at the view's height",
         .documentY = -290,
         .documentHeight = 600,
         .events = {{-30, Qt::ScrollBegin, true}, {-5, Qt::ScrollUpdate, false}},
         .finalY = -300},
        {.name = "a fitting document",
         .documentY = 0,
         .documentHeight = 300,
         .events = {{-30, Qt::ScrollBegin, false}, {-30, Qt::ScrollUpdate, false}},
         .finalY = 0},
        {.name = "began at the edge",
         .documentY = 0,
         .documentHeight = 600,
         .events = {{30, Qt::ScrollBegin, false}, {-30, Qt::ScrollUpdate, false}},
         .finalY = 0},
        {.name = "the ended event still moves; momentum judged afresh",
         .documentY = -100,
         .documentHeight = 600,
         .events = {{10, Qt::ScrollBegin, true},
                    {10, Qt::ScrollEnd, true},
                    {10, Qt::ScrollMomentum, true},
                    {10, Qt::ScrollMomentum, true}},
         .finalY = -60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget sink;
        auto *view = new QxInnerScrollView(&sink);
        view->setGeometry(0, 0, 100, 300);
        auto *document = new QWidget;
        document->setGeometry(0, c.documentY, 100, c.documentHeight);
        // Setting the document through vertical() must leave its geometry as it was.
        view->vertical()->documentView(document);
        EXPECT_EQ(document->geometry(), QRect(0, c.documentY, 100, c.documentHeight));
        for (const auto &e : c.events)
            EXPECT_EQ(TmwTest::sendWheel(view, QPointF(5, 5), QPoint(0, e.delta * 8),
                                         QPoint(0, e.delta), e.phase),
                      e.taken)
                << e.delta;
        EXPECT_EQ(document->y(), c.finalY);
    }
}

TEST(QxInnerScrollView, ClassicWheelsTheWrongAxisAndNoDocumentAreHandedOn)
{
    auto view = std::make_unique<QxInnerScrollView>();
    view->resize(100, 300);
    // Without a document the content-bounds check is false, scrollToBegining has nothing to move,
    // and gestures are refused.
    EXPECT_FALSE(view->isDocumentInContentBounds());
    view->scrollToBegining();
    EXPECT_FALSE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 80}, {0, 10}, Qt::ScrollBegin));

    auto *document = new QWidget;
    document->setGeometry(0, -50, 100, 600);
    view->setDocumentView(document);
    // Horizontal by default: a vertical gesture is not taken.
    EXPECT_FALSE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 80}, {0, 10}, Qt::ScrollBegin));
    // vertical() switches the view to the vertical axis. A classic wheel event with no pixel delta
    // is still refused.
    view->vertical();
    EXPECT_FALSE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 120})); // classic wheel
    EXPECT_EQ(document->y(), -50);
    // A phase-less touchpad burst begins a gesture on its own.
    EXPECT_TRUE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 80}, {0, 10}, Qt::NoScrollPhase, 5000));
    EXPECT_TRUE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 80}, {0, 10}, Qt::NoScrollPhase, 5016));
    EXPECT_EQ(document->y(), -30);
    // A new document ends the hold on the gesture.
    auto *next = new QWidget;
    next->setGeometry(0, -50, 100, 600);
    view->setDocumentView(next);
    // The new document drops the held gesture, so a phaseless event 14 ms later is refused instead
    // of continuing it.
    EXPECT_FALSE(TmwTest::sendWheel(view.get(), {5, 5}, {0, 80}, {0, 10}, Qt::NoScrollPhase, 5030));
    view->scrollToBegining();
    EXPECT_EQ(next->pos(), QPoint(0, 0));
}

TEST(QxButtonGroup, InitialSelectionIsDeferredAndReclicksChangeNothing)
{
    QWidget parent;
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.append(new QPushButton(QString::number(i), &parent));
    QxButtonGroup group;
    // addButtons schedules the selection of index 0 for a later turn. The delegate is set before
    // that turn runs, so it is still told.
    group.addButtons(buttons);
    auto recorder = std::make_shared<ClickRecorder>();
    group.setDelegate(recorder); // set after the call: still told
    EXPECT_EQ(group.buttonClickedIndex(), -1);
    EXPECT_FALSE(buttons[0]->isChecked());
    TmwTest::spinFor(10);
    EXPECT_TRUE(buttons[0]->isChecked());
    ASSERT_EQ(recorder->clicks.size(), 1u);
    EXPECT_EQ(recorder->clicks[0], std::make_pair(qint64(0), buttons[0]));

    buttons[1]->click(); // a real click
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(group.buttonClickedIndex(), 1);
    // Clicking the selected button again keeps it checked and does not call the delegate.
    buttons[1]->click(); // again: stays on, nobody told
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(recorder->clicks.size(), 2u);

    // clear() keeps the index; a removed button's click does nothing.
    group.clear();
    EXPECT_EQ(group.buttonClickedIndex(), 1);
    buttons[2]->click();
    EXPECT_EQ(recorder->clicks.size(), 2u);
    auto *first = new QPushButton(QStringLiteral("a"), &parent);
    // Buttons added after a clear are numbered from 0 again, and addButton does not schedule a
    // selection.
    group.addButton(first);
    group.addButton(new QPushButton(QStringLiteral("b"), &parent));
    TmwTest::spinFor(10);
    EXPECT_FALSE(first->isChecked()); // addButton() alone selects nothing
    first->click();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(recorder->clicks.back(),
              std::make_pair(qint64(0), static_cast<QAbstractButton *>(first)));
}

TEST(QxButtonGroup, NoInitialSelectionOutsideTheListOrForAnIndexThatLeftIt)
{
    // An initial index of -1, or of 3 with only 3 buttons, selects nothing.
    for (const qint64 initial : {qint64(-1), qint64(3)}) {
        QWidget parent;
        QxButtonGroup group;
        group.setInitButtonIndex(initial);
        group.addButtons(
            {new QPushButton(&parent), new QPushButton(&parent), new QPushButton(&parent)});
        TmwTest::spinFor(10);
        EXPECT_EQ(group.buttonClickedIndex(), -1) << initial;
    }
    QWidget parent;
    QxButtonGroup group;
    group.setInitButtonIndex(2);
    group.addButtons(
        {new QPushButton(&parent), new QPushButton(&parent), new QPushButton(&parent)});
    // A clear() before the deferred selection runs cancels it.
    group.clear(); // before the deferred selection runs
    TmwTest::spinFor(10);
    EXPECT_EQ(group.buttonClickedIndex(), -1);
}

TEST(QxControlSize, BoundsAndTests)
{
    // A negative maximum width and a zero maximum height both count as unbounded.
    const QxControlSize unbounded(QSizeF(100, 20), QSizeF(-5, 0));
    EXPECT_EQ(unbounded.maxSize(), QSizeF(QxControlSize::unbounded, QxControlSize::unbounded));
    const QxControlSize exact(QSizeF(50, 0));
    // With a single size, the maximum height is 0, so a height of 10 is out of range.
    EXPECT_FALSE(exact.isInHeight(10));
    EXPECT_TRUE(exact.isOutOfHeight(10));
    const QxControlSize bounded(QSizeF(100, 20), QSizeF(200, 30));
    // Width 50 is below the minimum of 100, so it is neither in nor out. "Out" means above the
    // maximum. Both bounds are inclusive.
    EXPECT_FALSE(bounded.isOutOfWidth(50));
    EXPECT_FALSE(bounded.isInWidth(50));
    EXPECT_TRUE(bounded.isInWidth(100));
    EXPECT_TRUE(bounded.isInWidth(200));
    EXPECT_TRUE(bounded.isInSize(QSizeF(150, 25)));
    EXPECT_FALSE(bounded.isInSize(QSizeF(150, 35)));
    // The width is capped at the maximum of 200. The host's height of 10 is below the limit, so it
    // is kept.
    EXPECT_EQ(bounded.maxControlSize(QSizeF(500, 10)), QSizeF(200, 10));
}

TEST(QxControlSizeView, TheControlFillsCentresOrKeepsTheMinimum)
{
    const QxControlSize bounded(QSizeF(100, 20), QSizeF(200, 30));
    const struct
    {
        QxControlSize size;
        QSizeF host;
        QRectF frame;
    } cases[] = {
        {.size = bounded, .host = {300, 40}, .frame = {50, 5, 200, 30}},
        {.size = bounded, .host = {150, 25}, .frame = {0, 0, 150, 25}},
        {.size = bounded, .host = {80, 10}, .frame = {0, 0, 100, 20}},
        {.size = bounded, .host = {200, 30}, .frame = {0, 0, 200, 30}},
        {.size = QxControlSize(QSizeF(800, 0)), .host = {1000, 40}, .frame = {100, 20, 800, 0}},
        {.size = QxControlSize(QSizeF(800, 0)), .host = {600, 40}, .frame = {0, 20, 800, 0}},
        {.size = QxControlSize(QSizeF(100, 20), QSizeF(0, 30)),
         .host = {500, 50},
         .frame = {0, 10, 500, 30}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QxControlSizeView::controlFrame(c.size, c.host), c.frame) << c.host.width();
}

TEST(QxControlSizeView, WritingTheControlGivesItTheMinimumUntilTheNextLayout)
{
    auto host = QxInitView::createTopLevel<QxControlSizeView>();
    host->setControlSize(QxControlSize(QSizeF(100, 20), QSizeF(200, 30)));
    // The host still has a size of 0×0, so no layout happens and the control gets its 100×20
    // minimum.
    host->setControlView(new QWidget); // size 0×0: no layout, minimum size
    QPointer<QWidget> first = host->controlView();
    EXPECT_EQ(first->size(), QSize(100, 20));
    host->setFrameSize(QSizeF(300, 40));
    EXPECT_EQ(first->geometry(), QRect(50, 5, 200, 30));
    auto *second = new QWidget;
    host->setControlView(second);
    // The new control keeps the previous position but only the minimum size until the next layout.
    // The old control is taken out.
    EXPECT_EQ(second->geometry(), QRect(50, 5, 100, 20));
    EXPECT_TRUE(TmwTest::isTakenOut(host.get(), first));
    host->setFrameSize(QSizeF(80, 10));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 100, 20));
    // After the control is removed, later layouts have nothing to place.
    host->setControlView(nullptr); // the old control leaves; layout does nothing after
    host->setFrameSize(QSizeF(300, 40));
    EXPECT_EQ(host->controlView(), nullptr);
}
