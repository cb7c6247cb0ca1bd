// The transient popover: placement under its anchor, idempotent show and close, and one
// "did close" report per close, also when a click outside closes it.
#include <TmwCore/Platform/Popover.h>

#include "support/WidgetTesting.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(Popover, PlacementCentresUnderTheAnchorAndKeepsTheWholePopoverOnTheScreen)
{
    // Regression: a low window's popover ran off the bottom; it flipped above only when it
    // fitted there whole, and was never shortened.
    struct Case
    {
        const char *name;
        QRect available;
        QRect anchor;
        QRect expected;
    };
    const QRect screen(0, 0, 1000, 800);
    const QRect tall(0, 0, 1000, 1000);
    // A panel along the top and one along the bottom take their bands off the screen.
    const QRect panels(0, 30, 1280, 960);
    const Case cases[] = {
        {"room below", screen, QRect(400, 10, 20, 20), QRect(260, 30, 300, 600)},
        {"near the left edge: pushed right", screen, QRect(10, 10, 20, 20), QRect(0, 30, 300, 600)},
        {"near the right edge: pushed left", screen, QRect(980, 10, 20, 20),
         QRect(700, 30, 300, 600)},
        {"room only above: above", screen, QRect(400, 700, 20, 20), QRect(260, 100, 300, 600)},
        {"a 500x400 window at y=450: below, shortened to its room", tall, QRect(740, 456, 20, 20),
         QRect(600, 476, 300, 524)},
        {"lower still: above, shortened to its room", tall, QRect(740, 560, 20, 20),
         QRect(600, 0, 300, 560)},
        {"equal rooms: below", tall, QRect(400, 490, 20, 20), QRect(260, 510, 300, 490)},
        {"panels: the room between them", panels, QRect(400, 480, 20, 20),
         QRect(260, 500, 300, 490)},
        {"panels: above when only there it fits", panels, QRect(400, 800, 20, 20),
         QRect(260, 200, 300, 600)},
        {"anchor above the screen: from its top", panels, QRect(400, -40, 20, 20),
         QRect(260, 30, 300, 600)},
        {"anchor below the screen: up from its bottom", panels, QRect(400, 1000, 20, 20),
         QRect(260, 390, 300, 600)},
        {"a second screen to the right", QRect(1920, 0, 1000, 1000), QRect(1925, 900, 20, 20),
         QRect(1920, 300, 300, 600)},
        {"a screen narrower than the popover", QRect(0, 0, 250, 1000), QRect(100, 10, 20, 20),
         QRect(0, 30, 250, 600)},
        {"an anchor as tall as the screen: over it", QRect(0, 0, 1000, 400), QRect(400, 0, 20, 400),
         QRect(260, 0, 300, 400)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = Popover::placement(c.anchor, QSize(300, 600), c.available);
        EXPECT_EQ(placed, c.expected) << "placed at " << placed.x() << "," << placed.y() << " "
                                      << placed.width() << "x" << placed.height();
        EXPECT_TRUE(c.available.contains(placed));
    }
    // No screen known: centred under the anchor, unbounded.
    EXPECT_EQ(Popover::placement(QRect(400, 900, 20, 20), QSize(300, 600), QRect()),
              QRect(260, 920, 300, 600));
}

TEST(Popover, ShowAndCloseAreIdempotentAndEveryCloseReportsOnce)
{
    QWidget window;
    auto *button = new QPushButton(&window);
    button->setGeometry(100, 5, 20, 20);
    ASSERT_TRUE(TmwTest::showOffscreen(&window, QSize(1000, 780)));

    Popover popover;
    auto *content = new QWidget;
    popover.setContentWidget(content);
    int closes = 0;
    popover.setDidClose([&closes] { ++closes; });

    popover.closePopover();
    EXPECT_EQ(closes, 0);
    popover.showRelativeTo(button);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(popover.size(), QSize(300, 600));
    EXPECT_EQ(content->geometry(), QRect(1, 1, 298, 598)); // inside the hairline border
    const QPoint placed = popover.pos();
    popover.showRelativeTo(&window);
    EXPECT_EQ(popover.pos(), placed);

    popover.closePopover();
    popover.closePopover();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);

    // A click outside a shown popup closes it, as Qt does for every popup.
    popover.showRelativeTo(button);
    ASSERT_TRUE(popover.isShown());
    ASSERT_EQ(QApplication::activePopupWidget(), &popover);
    QTest::mouseClick(&popover, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 2);
}

TEST(Popover, WhileOpenThePointerStillEntersAndLeavesTheWidgetsOutsideIt)
{
    // Regression: an open popover took every pointer event, so the widgets beside it never
    // heard the pointer come or go.
    class Recorder final : public QWidget
    {
    public:
        using QWidget::QWidget;
        QStringList events;

    protected:
        void enterEvent(QEnterEvent *) override { events << QStringLiteral("enter"); }
        void leaveEvent(QEvent *) override { events << QStringLiteral("leave"); }
    };
    QWidget window;
    auto *anchor = new QPushButton(&window);
    anchor->setGeometry(0, 0, 20, 20);
    auto *area = new Recorder(&window);
    area->setGeometry(500, 0, 400, 300);
    auto *target = new Recorder(area);
    target->setGeometry(100, 100, 100, 50);
    ASSERT_TRUE(TmwTest::showOffscreen(&window, QSize(1000, 780)));
    Popover popover;
    popover.setContentSize({200, 200});
    popover.showRelativeTo(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));

    const auto moveTo = [&](QWidget *widget, const QPoint &pos) {
        TmwTest::sendMouse(&popover, QEvent::MouseMove,
                           popover.mapFromGlobal(widget->mapToGlobal(pos)), Qt::NoButton);
    };
    moveTo(target, {50, 25});
    EXPECT_EQ(target->events, QStringList({"enter"}));
    EXPECT_EQ(area->events, QStringList({"enter"}));
    moveTo(area, {10, 10});
    EXPECT_EQ(target->events, QStringList({"enter", "leave"}));
    EXPECT_EQ(area->events, QStringList({"enter"})) << "still inside it";
    moveTo(&popover, {5, 5}); // into the popover: out of everything outside
    EXPECT_EQ(area->events, QStringList({"enter", "leave"}));
    moveTo(target, {50, 25});
    popover.closePopover();
    EXPECT_EQ(target->events, QStringList({"enter", "leave", "enter", "leave"}));
    EXPECT_EQ(area->events, QStringList({"enter", "leave", "enter", "leave"}));
}
