// The transient popover: placement under its anchor, idempotent show and close, and one
// "did close" report per close, also when a click outside closes it.
#include <TmwCore/Platform/Popover.h>

#include "support/WidgetTesting.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(Popover, PlacementCentresUnderTheAnchorAndStaysOnTheScreen)
{
    struct Case
    {
        QRect anchor;
        QRect expected;
    };
    const QRect screen(0, 0, 1000, 800);
    const Case cases[] = {
        {.anchor = QRect(400, 10, 20, 20), .expected = QRect(260, 30, 300, 600)},
        // Near the left edge: pushed right onto the screen.
        {.anchor = QRect(10, 10, 20, 20), .expected = QRect(0, 30, 300, 600)},
        // Near the right edge: pushed left.
        {.anchor = QRect(980, 10, 20, 20), .expected = QRect(700, 30, 300, 600)},
        // No room below: above the anchor.
        {.anchor = QRect(400, 700, 20, 20), .expected = QRect(260, 100, 300, 600)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Popover::placement(c.anchor, QSize(300, 600), screen), c.expected)
            << c.anchor.x();
    }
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
