// Window chrome: the traffic buttons view, the frameless window with its title bar, zoom
// by double click and moving by dragging the bar.
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwCore/QxViews/QxWindow.h>
#include <TmwCore/QxViews/QxWindowController.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

namespace {

// Collects the buttons' frames in the order given, for comparing against expected lists.
std::vector<QRectF> buttonFrames(const std::vector<QxTrafficButton *> &buttons)
{
    std::vector<QRectF> frames;
    for (const QxTrafficButton *button : buttons)
        frames.push_back(Geometry::frame(button));
    return frames;
}

// The three buttons are 14x16 and start 20 px apart from x 7. The view sized around them is 47 +
// 14 = 61 wide and 3 + 16 = 19 tall.
const std::vector<QRectF> AdoptedFrames = {{7, 3, 14, 16}, {27, 3, 14, 16}, {47, 3, 14, 16}};

} // namespace

TEST(QxTrafficButtonsView, OutsideAWindowNothingHappens)
{
    QxTrafficButtonsView view;
    Geometry::setFrame(&view, {1, 2, 3, 4});
    // Without a parent window, init makes no buttons and layout leaves the view's frame untouched.
    view.initTrafficButtons();
    view.layoutTrafficButtons({0, 0, 600, 40});
    EXPECT_EQ(view.closeButton(), nullptr);
    EXPECT_EQ(view.zoomButton(), nullptr);
    EXPECT_EQ(Geometry::frame(&view), QRectF(1, 2, 3, 4));
}

TEST(QxTrafficButtonsView, SizesItselfAroundItsButtonsAndKeepsThatSizeOnASecondInit)
{
    QWidget window;
    auto *view = new QxTrafficButtonsView(&window);
    view->initTrafficButtons();
    ASSERT_NE(view->closeButton(), nullptr);
    EXPECT_EQ(Geometry::frame(view), QRectF(5, 0, 61, 19));
    const std::vector<QxTrafficButton *> buttons
        = {view->closeButton(), view->miniaturizeButton(), view->zoomButton()};
    EXPECT_EQ(buttonFrames(buttons), AdoptedFrames);
    for (const QxTrafficButton *button : buttons)
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    view->initTrafficButtons(); // reuses the held buttons, keeps the size
    EXPECT_EQ(view->closeButton(), buttons[0]);
    EXPECT_EQ(Geometry::frame(view), QRectF(5, 0, 61, 19));
}

TEST(QxTrafficButtonsView, CentresVerticallyInTheHostsHeight)
{
    struct Case
    {
        QRectF host;
        qreal y;
    };
    // The view's y is (host height - 19) / 2: (40-19)/2 = 10.5, (10-19)/2 = -4.5, and 19 gives 0.
    // The host's origin is ignored. Each layout runs twice to show that repeating it changes
    // nothing.
    for (const Case c : {Case {{0, 0, 600, 40}, 10.5}, Case {{200, 300, 600, 40}, 10.5},
                         Case {{0, 0, 600, 10}, -4.5}, Case {{0, 0, 600, 19}, 0}}) {
        QWidget window;
        auto *view = new QxTrafficButtonsView(&window);
        view->initTrafficButtons();
        view->layoutTrafficButtons(c.host);
        view->layoutTrafficButtons(c.host);
        EXPECT_EQ(Geometry::frame(view), QRectF(5, c.y, 61, 19)) << c.host.height();
    }
}

TEST(QxTrafficButtonsView, TakesBackATakenButtonExceptInFullScreen)
{
    QWidget window;
    auto *view = new QxTrafficButtonsView(&window);
    auto *other = new QWidget(&window);
    view->initTrafficButtons();
    view->zoomButton()->setParent(other);
    // Layout takes back a button that was moved to another parent and restores its adopted frame.
    view->layoutTrafficButtons({0, 0, 600, 40});
    EXPECT_EQ(view->zoomButton()->parentWidget(), view);
    EXPECT_EQ(Geometry::frame(view->zoomButton()), AdoptedFrames[2]);

    ASSERT_TRUE(TmwTest::showOffscreen(&window, {600, 40}));
    window.showFullScreen();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window.isFullScreen(); }));
    view->zoomButton()->setParent(other);
    view->layoutTrafficButtons({0, 0, 600, 80});
    EXPECT_EQ(view->zoomButton()->parentWidget(), other);
    // A fresh layout for the 80-high host would give (80-19)/2 = 30.5. In full screen the view
    // keeps the 10.5 from before.
    EXPECT_EQ(Geometry::frame(view).y(), 10.5); // not re-centred either
}

TEST(QxTrafficButtonsView, ButtonsActOnTheirWindow)
{
    QWidget window;
    auto *view = new QxTrafficButtonsView(&window);
    view->initTrafficButtons();
    ASSERT_TRUE(TmwTest::showOffscreen(&window, {400, 300}));
    // Zoom toggles maximizing, miniaturize minimizes, and close hides the window.
    view->zoomButton()->click();
    EXPECT_TRUE(window.isMaximized());
    view->zoomButton()->click();
    EXPECT_FALSE(window.isMaximized());
    view->miniaturizeButton()->click();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    view->closeButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(QxWindowController, MakesAFramelessWindowWithTheTitleViewAboveTheContent)
{
    QxWindowController controller;
    QxWindow *window = controller.qxWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(controller.window(), window); // made once
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    QxWindowTitleView *title = window->titleView();
    ASSERT_NE(title, nullptr);
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The title view comes after the content view in the child list, so it is stacked above it.
    EXPECT_EQ(children, QList<QWidget *>({window->contentView(), title}));

    ASSERT_TRUE(TmwTest::showOffscreen(window, {1000, 780}));
    EXPECT_EQ(Geometry::frame(title), QRectF(0, 0, 1000, 45));
    window->contentView()->raise(); // something else comes on top...
    QEvent activate(QEvent::WindowActivate);
    // Activating the window puts the title view back on top of the content.
    QCoreApplication::sendEvent(window, &activate);
    EXPECT_EQ(window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).last(), title);

    title->setHeight(30);
    window->resize(1000, 700);
    window->resize(1000, 780);
    EXPECT_EQ(Geometry::frame(title), QRectF(0, 0, 1000, 30));
    // With a 30 px bar the 16 px close button sits at (30-16)/2 = 7.
    EXPECT_EQ(Geometry::frame(title->closeButton()).y(), 7);
    EXPECT_EQ(Geometry::frame(title->trafficButtonView()).size(), QSizeF(67, 30));
}

TEST(QxWindowController, AGivenWindowIsLeftAsItIs)
{
    QxWindowController controller;
    auto given = std::make_unique<QWidget>();
    QWidget *raw = given.get();
    auto *child = new QWidget(raw);
    controller.setWindow(std::move(given));
    EXPECT_EQ(controller.window(), raw);
    // A window handed to the controller keeps its own children and its frame.
    EXPECT_EQ(raw->findChildren<QWidget *>(Qt::FindDirectChildrenOnly), QList<QWidget *>({child}));
    EXPECT_FALSE(raw->windowFlags() & Qt::FramelessWindowHint);
}

TEST(QxWindowTitleView, LaysTheButtonsOutInTheContainer)
{
    QxWindowController controller;
    QxWindowTitleView *title = controller.qxWindow()->titleView();
    EXPECT_FALSE(title->checkTrafficButtonInView()); // held, not yet in the container
    title->layoutTrafficView();
    EXPECT_TRUE(title->checkTrafficButtonInView());
    const std::vector<QxTrafficButton *> buttons
        = {title->closeButton(), title->miniaturizeButton(), title->zoomButton()};
    EXPECT_EQ(buttonFrames(buttons),
              std::vector<QRectF>({{7, 14.5, 14, 16}, {27, 14.5, 14, 16}, {47, 14.5, 14, 16}}));
    for (const QxTrafficButton *button : buttons)
        EXPECT_EQ(button->parentWidget(), title->trafficButtonView());
}

TEST(QxWindowTitleView, ExactlyTwoClicksZoom)
{
    // Clicks a quarter of the double-click interval apart always fall within it, whatever the
    // platform's interval.
    const quint64 step = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4;
    for (const int clicks : {1, 2, 3}) {
        QxWindowController controller;
        QxWindow *window = controller.qxWindow();
        ASSERT_TRUE(TmwTest::showOffscreen(window, {800, 600}));
        for (int i = 0; i < clicks; ++i)
            TmwTest::clickAt(window->titleView(), {300, 20}, 1000 + i * step);
        // A triple click zooms once, at its second click.
        EXPECT_EQ(window->isMaximized(), clicks >= 2) << clicks;
    }
}

TEST(QxWindowMoveableView, DragMovesTheWindowBeyondTheThresholdOnly)
{
    QxWindowController controller;
    QxWindow *window = controller.qxWindow();
    ASSERT_TRUE(TmwTest::showOffscreen(window, {800, 600}));
    window->move(100, 100);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window->pos() == QPoint(100, 100); }));
    QxWindowTitleView *title = window->titleView();
    const QPointF grab(300, 20);
    TmwTest::sendMouse(title, QEvent::MouseButtonPress, grab, Qt::LeftButton, 1000);
    // A move of at most 1 px on each axis stays under the threshold. Just past 1 px vertically,
    // the window moves by 1.
    TmwTest::sendMouse(title, QEvent::MouseMove, grab + QPointF(1.0, -1.0), Qt::LeftButton, 1010);
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    TmwTest::sendMouse(title, QEvent::MouseMove, grab + QPointF(0, 1.01), Qt::LeftButton, 1020);
    EXPECT_EQ(window->pos(), QPoint(100, 101));
    // The grab point stays under the pointer (event positions follow the moved window).
    TmwTest::sendMouse(title, QEvent::MouseMove, grab + QPointF(40, 30), Qt::LeftButton, 1030);
    // Title-relative positions follow the moved window, so an offset of (40, 30) from the grab
    // point moves the window from (100, 101) to (140, 131).
    EXPECT_EQ(window->pos(), QPoint(140, 131));
    // The release ends the drag; it is no click, even a quick second one.
    TmwTest::sendMouse(title, QEvent::MouseButtonRelease, grab + QPointF(40, 30), Qt::LeftButton,
                       1040);
    // This click comes soon after the drag's release but does not pair with it into a zoom.
    TmwTest::clickAt(title, grab, 1050);
    EXPECT_FALSE(window->isMaximized());
}

TEST(QxWindowMoveableView, NoDragInFullScreen)
{
    QxWindowController controller;
    QxWindow *window = controller.qxWindow();
    ASSERT_TRUE(TmwTest::showOffscreen(window, {800, 600}));
    window->showFullScreen();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window->isFullScreen(); }));
    const QPoint before = window->pos();
    QxWindowTitleView *title = window->titleView();
    TmwTest::sendMouse(title, QEvent::MouseButtonPress, {300, 20}, Qt::LeftButton, 1000);
    TmwTest::sendMouse(title, QEvent::MouseMove, {340, 60}, Qt::LeftButton, 1010);
    // In full screen, a press and move on the title leaves the window's position as it was.
    EXPECT_EQ(window->pos(), before);
}

TEST(QxWindowTitleView, DrawsTheBarWithItsThreeLights)
{
    QxWindowController controller;
    QxWindow *window = controller.qxWindow();
    ASSERT_TRUE(TmwTest::showOffscreen(window, {1000, 780}));
    QxWindowTitleView *title = window->titleView();
    title->layoutTrafficView();
    ASSERT_FALSE(TmwTest::grabToPng(window, QStringLiteral("window-chrome")).isEmpty());
    const QImage bar = title->grab().toImage();
    EXPECT_EQ(bar.pixelColor(500, 20), QColor(0, 122, 255)); // the bar
    EXPECT_EQ(bar.pixelColor(2, 2), QxColorView::defaultColor()); // the container
    // The close light is 14x16 at (7, 14.5), so its centre is near (14, 22).
    const QColor close = bar.pixelColor(14, 22); // centre of the close light
    EXPECT_GT(close.red(), 200);
    EXPECT_LT(close.green(), 140);
}
