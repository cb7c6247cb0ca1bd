// The grid view family: items arranged into delegate-supplied rows, the info panel under
// the selected row, clicks, keys, loading and the layout pass.
#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxDisplayView/QxDisplayFooterController.h>
#include <TmwCore/QxDisplayView/QxDisplayHeaderController.h>
#include <TmwCore/QxDisplayView/QxDisplayItemController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowInfoController.h>
#include <TmwCore/QxDisplayView/QxDisplayView.h>
#include <TmwCore/QxDisplayView/QxDisplayViewDelegate.h>
#include <TmwCore/QxViews/QxColorView.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Who was told what, in order: "changed r0", "open r1", "close r0".
using Journal = std::vector<QString>;

// Stands in for the panel shown under a selected row: it writes "open rN" and "close rN" into the
// shared journal with its row's index, and counts frame-change notices from the selected item.
class TestInfo : public QxDisplayRowInfoController
{
public:
    explicit TestInfo(Journal *journal)
        : m_journal(journal)
    { }

    int frameChanges = 0;

    void loadSelectController() override { m_journal->push_back(tag(QStringLiteral("open"))); }
    void deselectController() override { m_journal->push_back(tag(QStringLiteral("close"))); }
    void selectControllerFrameChanged(const QRectF &) override { ++frameChanges; }

protected:
    void loadView() override { setView(std::make_unique<QxColorView>()); }

private:
    QString tag(const QString &what) const
    {
        // -1 marks a panel that has no row when it is told.
        return QStringLiteral("%1 r%2").arg(what).arg(rowController() ? rowController()->rowIndex()
                                                                      : -1);
    }
    Journal *m_journal;
};

// Journals each change of the row's item set, so the order of notices across rows and panels can
// be checked.
class TestRow : public QxDisplayRowController
{
public:
    explicit TestRow(Journal *journal)
        : m_journal(journal)
    { }

    void itemControllerChanged() override
    {
        m_journal->push_back(QStringLiteral("changed r%1").arg(rowIndex()));
        // Calling the base keeps the row's own response to the change; the test only adds the
        // journal line.
        QxDisplayRowController::itemControllerChanged();
    }

private:
    Journal *m_journal;
};

class TestItem : public QxDisplayItemController
{
protected:
    // A fixed fill distinct from the colour view's default orange, so the render test can tell an
    // item from the panel.
    void loadView() override
    {
        auto view = std::make_unique<QxColorView>();
        view->setColor(QColor(70, 110, 170));
        setView(std::move(view));
    }
};

// A screen: `count` items, fresh rows and panels (or none), double clicks recorded.
class Screen : public QxDisplayViewDelegate
{
public:
    // Read on every reload or load-more, so tests change it between calls to grow or shrink the
    // list.
    qint64 count = 0;
    // Turning givesRows or givesPanels off makes the delegate return null; nullItemAt makes one
    // index return null, and -1 means none does.
    bool givesRows = true;
    bool givesPanels = true;
    qint64 nullItemAt = -1;
    Journal journal;
    // Every controller made is kept here, so a test can count how many the view asked for.
    std::vector<std::shared_ptr<TestItem>> items;
    std::vector<std::shared_ptr<TestInfo>> panels;
    std::vector<qint64> rowRequests;
    std::vector<qint64> doubleClicks;

    qint64 numberOfItemsInDisplayView(QxDisplayView *) override { return count; }
    std::shared_ptr<QxDisplayRowController> displayViewRowControllerForRow(QxDisplayView *,
                                                                           qint64 row) override
    {
        rowRequests.push_back(row);
        // Each row writes into this screen's journal through a raw pointer, so the screen must
        // outlive its rows.
        return givesRows ? std::make_shared<TestRow>(&journal) : nullptr;
    }
    std::shared_ptr<QxDisplayRowInfoController>
    rowInfoControllerForDisplayView(QxDisplayView *) override
    {
        if (!givesPanels)
            return nullptr;
        // A new panel for every request; the vector's size shows how often the view asked.
        panels.push_back(std::make_shared<TestInfo>(&journal));
        return panels.back();
    }
    std::shared_ptr<QxDisplayItemController> displayViewItemControllerAtIndex(QxDisplayView *,
                                                                              qint64 index) override
    {
        if (index == nullItemAt)
            return nullptr;
        items.push_back(std::make_shared<TestItem>());
        return items.back();
    }
    void displayViewDoubleClickedAtIndex(QxDisplayView *, qint64 index) override
    {
        doubleClicks.push_back(index);
    }
};

// Counts layout passes.
class CountingDisplayView : public QxDisplayView
{
public:
    int passes = 0;

protected:
    // Counts the pass before running the real one, so tests can tell which calls start a layout
    // pass.
    void layoutSubviews(const QSizeF &size) override
    {
        ++passes;
        QxDisplayView::layoutSubviews(size);
    }
};

// Items are 80×60; with the default insets of 10 a cell is 100×80.
constexpr QSizeF ItemSize(80, 60);
// A cell is the item plus the insets of 10 on each side: 80 + 20 = 100 wide and 60 + 20 = 80 high,
// the height of a row without a panel.
constexpr qreal CellWidth = 100;
constexpr qreal BandHeight = 80;

// A display view as the document of a shown scroll area.
struct Grid
{
    // The area is shown first; then the frame, delegate and item size are set, and
    // reloadDisplayView builds items and rows from the delegate; with an item size of 0 nothing
    // would be laid out.
    explicit Grid(qint64 count, qreal width = 300, QSize viewport = {300, 500})
    {
        screen->count = count;
        view = QxInitView::create<CountingDisplayView>(nullptr);
        area.setWidget(view);
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(TmwTest::showOffscreen(&area, viewport));
        // The height 1 is only a start; layout sets the real height.
        view->setFrame({0, 0, width, 1});
        view->setDelegate(screen);
        view->setItemViewSize(ItemSize);
        view->reloadDisplayView();
    }

    // Rows are held as base pointers; the cast holds because this delegate makes only TestRow
    // objects.
    TestRow *row(size_t r) const { return static_cast<TestRow *>(view->rowControllers()[r].get()); }
    // viewControllers is the flat list across all rows, indexed by item index.
    QxDisplayItemController *item(size_t i) const { return view->viewControllers()[i].get(); }

    // A press delivered where the window system would: to the deepest widget at `pos`.
    void press(const QPointF &pos, quint64 timestamp, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // The press goes to the deepest widget under the point, falling back to the display view
        // in empty places; the release follows a millisecond later, and two presses with close
        // timestamps make a double click.
        QWidget *target = view->childAt(pos.toPoint());
        if (!target)
            target = view;
        const QPointF local = target->mapFrom(view, pos);
        TmwTest::sendMouse(target, type, local, Qt::LeftButton, timestamp);
        TmwTest::sendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton,
                           timestamp + 1);
    }

    // A click whose animations complete at once.
    void click(const QPointF &pos, quint64 timestamp)
    {
        // A group with duration 0 makes the animations the press starts finish at once, so frames
        // can be checked right after.
        AnimationContext::runAnimationGroup([&](AnimationContext &context) {
            context.setDuration(0);
            press(pos, timestamp);
        });
    }

    void key(Qt::Key key)
    {
        AnimationContext::runAnimationGroup([&](AnimationContext &context) {
            context.setDuration(0);
            TmwTest::pressKey(view, key);
        });
    }

    // The centre of item i's cell, in the display view.
    QPointF centreOf(size_t i) const
    {
        // An item's frame is relative to its row view, so the row's own frame is added to get
        // display-view coordinates.
        const QRectF frame = Geometry::frame(view->viewControllers()[i]->view());
        const QWidget *rowView = view->viewControllers()[i]->view()->parentWidget();
        return Geometry::frame(rowView).topLeft() + frame.center();
    }

    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    QScrollArea area;
    CountingDisplayView *view = nullptr;
};

// Turns a row into its item indexes, the form the arrangement cases are written in.
std::vector<qint64> itemIndexes(const QxDisplayRowController *row)
{
    std::vector<qint64> indexes;
    for (const auto &item : row->itemControllers())
        indexes.push_back(item->itemIndex());
    return indexes;
}

} // namespace

TEST(QxDisplayView, ArrangesItemsIntoRowsOfTheColumnCount)
{
    struct Case
    {
        const char *name;
        qint64 count;
        qreal width;
        qint64 columns;
        std::vector<std::vector<qint64>> rows;
    };
    // The column count is how many 100-wide cells fit, at least one, and it does not shrink to the
    // item count: 330 gives 3, 60 gives 1, and 500 gives 5 even for two items.
    const Case cases[] = {
        {.name = "5 items, 3 columns",
         .count = 5,
         .width = 300,
         .columns = 3,
         .rows = {{0, 1, 2}, {3, 4}}},
        {.name = "7 items at 3 cells",
         .count = 7,
         .width = 330,
         .columns = 3,
         .rows = {{0, 1, 2}, {3, 4, 5}, {6}}},
        {.name = "narrower than a cell", .count = 2, .width = 60, .columns = 1, .rows = {{0}, {1}}},
        {.name = "fewer items than fit", .count = 2, .width = 500, .columns = 5, .rows = {{0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid(c.count, c.width);
        EXPECT_EQ(grid.view->numberOfLayoutColumn(), c.columns);
        EXPECT_EQ(grid.view->numberOfLayoutRow(), qint64(c.rows.size()));
        ASSERT_EQ(grid.view->rowControllers().size(), c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(itemIndexes(grid.row(r)), c.rows[r]);
            // Every row, the short last one too, carries the full column count as its layout
            // count.
            EXPECT_EQ(grid.row(r)->rowLayoutItemCount(), c.columns);
            EXPECT_EQ(grid.row(r)->rowIndex(), qint64(r));
            EXPECT_EQ(grid.row(r)->view()->parentWidget(), grid.view);
            for (const auto &item : grid.row(r)->itemControllers())
                EXPECT_EQ(item->view()->parentWidget(), grid.row(r)->view());
        }
    }
}

TEST(QxDisplayView, PlacesCellsRowsAndBandsAndTakesTheContentHeight)
{
    // 320 wide, with a viewport only 100 high so that the content ends up taller than it.
    Grid grid(5, 320, {320, 100});
    auto header = std::make_shared<QxDisplayHeaderController>();
    auto footer = std::make_shared<QxDisplayFooterController>();
    // Header and footer are linked both ways: each is told the view, and the view is given each.
    header->setDisplayView(grid.view);
    footer->setDisplayView(grid.view);
    grid.view->setHeaderController(header);
    grid.view->setFooterController(footer);
    // The bands are set after linking, and the rows then move down by the header's 30.
    header->setViewHeight(30);
    footer->setViewHeight(20);

    // Gap (320 − 3·100) / 2 = 10; the short last row lines up with the full row above.
    const std::vector<QRectF> expected = {{10, 10, 80, 60},
                                          {120, 10, 80, 60},
                                          {230, 10, 80, 60},
                                          {10, 10, 80, 60},
                                          {120, 10, 80, 60}};
    // Item frames are relative to their row, so both rows repeat y 10 and the short row's items
    // keep the x of those above.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(grid.item(i)->frame(), expected[i]) << i;
    // Rows start under the 30-high header and stack by 80, at 30 and 110; the footer follows at
    // 190 and the total is 210.
    EXPECT_EQ(grid.row(0)->frame(), QRectF(0, 30, 320, BandHeight));
    EXPECT_EQ(grid.row(1)->frame(), QRectF(0, 110, 320, BandHeight));
    // Header and footer are inset by the gap of 10 on each side, leaving 300 of the 320.
    EXPECT_EQ(Geometry::frame(header->view()), QRectF(10, 0, 300, 30));
    EXPECT_EQ(Geometry::frame(footer->view()), QRectF(10, 190, 300, 20));
    EXPECT_EQ(grid.view->frame().height(), 210); // taller than the 100-high viewport

    // Short content takes the viewport's height.
    footer->setViewHeight(0);
    header->setViewHeight(0);
    // The resize reaches the viewport only once events are processed, hence the wait;
    // fixDisplayRowHeight then sets the height to the 400-high viewport.
    grid.area.resize(320, 400);
    TmwTest::waitUntil([&] { return grid.area.viewport()->height() == 400; });
    grid.view->fixDisplayRowHeight();
    EXPECT_EQ(grid.view->frame().height(), 400);

    // Even an equal height lays the view out again.
    const int passes = grid.view->passes;
    // Setting the header height to its current 0 still counts one pass.
    header->setViewHeight(0);
    EXPECT_EQ(grid.view->passes, passes + 1);
}

TEST(QxDisplayView, OnlyAWidthChangeStartsAPass)
{
    Grid grid(7, 330);
    const int passes = grid.view->passes;
    // A change of height alone starts no pass.
    grid.view->setFrameSize({330, 900});
    EXPECT_EQ(grid.view->passes, passes);

    // At 520, five 100-wide cells fit: seven items make rows {0..4} and {5, 6}, so the third row
    // is dropped.
    grid.view->setFrameSize({520, 900}); // 5 columns: 2 rows, items handed out again
    EXPECT_EQ(grid.view->passes, passes + 1);
    EXPECT_EQ(grid.view->numberOfLayoutColumn(), 5);
    ASSERT_EQ(grid.view->rowControllers().size(), 2u);
    EXPECT_EQ(itemIndexes(grid.row(1)), (std::vector<qint64> {5, 6}));
    // Items of the dropped row survive it, with their views, in their new row.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(grid.item(i)->view()->parentWidget(), grid.item(i)->rowController()->view());

    // Equal insets or item size lay nothing out again.
    grid.view->setItemViewEdgeInsets({10, 10, 10, 10});
    // Values equal to the current ones, the default insets of 10 and the same item size, start no
    // pass.
    grid.view->setItemViewSize(ItemSize);
    EXPECT_EQ(grid.view->passes, passes + 1);
}

TEST(QxDisplayView, LoadingMoreAsksOnlyForNewItemsAndOtherwiseChangesNothing)
{
    Grid grid(4);
    // Item 1 is selected first, to show what loading more does to a selection.
    grid.click(grid.centreOf(1), 1000);
    ASSERT_EQ(grid.view->selectIndex(), 1);
    const size_t made = grid.screen->items.size();

    // With the same count no item is requested, and the selection and rows are kept.
    grid.view->loadMoreDisplayView(); // the count did not grow
    EXPECT_EQ(grid.screen->items.size(), made);
    EXPECT_EQ(grid.view->selectIndex(), 1);
    EXPECT_EQ(grid.view->numberOfLayoutRow(), 2);

    grid.screen->count = 6;
    // Only indexes 4 and 5 are requested; the selection is cleared, and row 0 drops back to its
    // plain height.
    grid.view->loadMoreDisplayView();
    ASSERT_EQ(grid.view->itemCount(), 6);
    EXPECT_EQ(grid.screen->items.size(), made + 2);
    EXPECT_EQ(grid.item(5)->itemIndex(), 5);
    EXPECT_EQ(grid.view->selectIndex(), -1);
    // The formerly selected item is told too, so its row closes the panel at once.
    EXPECT_FALSE(grid.item(1)->selected());
    EXPECT_EQ(grid.row(0)->rowHeight(), BandHeight);
    EXPECT_EQ(grid.view->rowControllers().size(), 2u);
    // The new items fill the second row up to its three columns, so no row is added.
    EXPECT_EQ(itemIndexes(grid.row(1)), (std::vector<qint64> {3, 4, 5}));
}

TEST(QxDisplayView, RemovingAndReloadingDropsItemsAndRows)
{
    // The frame is grown and the area scrolled to 200, so the reload's scroll reset can be seen.
    Grid grid(5, 300, {300, 100});
    grid.view->setFrameSize({300, 1000});
    grid.area.verticalScrollBar()->setValue(200);
    // Weak pointers show whether anything still holds the rows after the reload.
    std::vector<std::weak_ptr<QxDisplayRowController>> rows;
    for (const auto &row : grid.view->rowControllers())
        rows.push_back(row);
    QxDisplayItemController *first = grid.item(0);
    // Holding item 0 lets the test check that it is unlinked from its row and from its parent
    // widget.
    const auto keep = grid.view->viewControllers()[0];

    grid.screen->count = 0;
    grid.view->reloadDisplayView();
    EXPECT_EQ(grid.view->itemCount(), 0);
    EXPECT_TRUE(grid.view->rowControllers().empty());
    // A reload scrolls back to the top.
    EXPECT_EQ(grid.area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(first->rowController(), nullptr);
    EXPECT_EQ(first->view()->parentWidget(), nullptr);
    for (const auto &row : rows)
        EXPECT_TRUE(row.expired());
    // With no items nothing is laid out, so the height stays 1000 and the row count keeps its last
    // value of 2.
    EXPECT_EQ(grid.view->frame().height(), 1000); // nothing laid out
    EXPECT_EQ(grid.view->numberOfLayoutRow(), 2);
}

TEST(QxDisplayView, ZeroItemSizeOrCellWidthLaysNothingOut)
{
    struct Case
    {
        const char *name;
        QSizeF itemSize;
        QMarginsF insets;
    };
    // An item size of 0, a cell width of 20 − 10 − 10 = 0, or a NaN width: items are still
    // fetched, but no row is made and the height stays 50.
    const Case cases[] = {
        {.name = "item size 0", .itemSize = {0, 0}, .insets = {10, 10, 10, 10}},
        {.name = "cell width 0", .itemSize = {20, 60}, .insets = {-10, 10, -10, 10}},
        {.name = "cell width NaN",
         .itemSize = {std::numeric_limits<qreal>::quiet_NaN(), 60},
         .insets = {10, 10, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<Screen>();
        screen->count = 4;
        auto view = QxInitView::createTopLevel<QxDisplayView>();
        view->setFrame({0, 0, 300, 50});
        view->setDelegate(screen);
        view->setItemViewEdgeInsets(c.insets);
        view->setItemViewSize(c.itemSize);
        view->reloadDisplayView();
        EXPECT_EQ(view->itemCount(), 4);
        EXPECT_TRUE(view->rowControllers().empty());
        EXPECT_EQ(view->frame().height(), 50);
    }
}

TEST(QxDisplayView, SelectionOpensThePanelUnderTheRowAndGrowsIt)
{
    Grid grid(5);
    // Cleared so that only the notices of this selection are compared.
    grid.screen->journal.clear();
    // At three columns item 4 sits in row 1, next to item 3.
    grid.click(grid.centreOf(4), 1000);
    EXPECT_EQ(grid.view->selectIndex(), 4);
    EXPECT_TRUE(grid.item(4)->selected());
    EXPECT_EQ(grid.view->selectedRowManager(), grid.row(1));
    EXPECT_TRUE(grid.row(1)->selected());
    ASSERT_EQ(grid.screen->panels.size(), 1u);
    const auto &panel = grid.screen->panels[0];
    EXPECT_EQ(panel->rowController(), grid.row(1));
    // The panel is 400 high and sits in the selected row under its band of 80, so that row grows
    // to 480 and the view to 80 + 480 = 560.
    EXPECT_EQ(grid.row(1)->rowHeight(), BandHeight + 400);
    EXPECT_EQ(grid.row(0)->rowHeight(), BandHeight);
    EXPECT_EQ(panel->view()->parentWidget(), grid.row(1)->view());
    EXPECT_EQ(panel->frame(), QRectF(0, BandHeight, 300, 400));
    EXPECT_EQ(grid.row(1)->frame(), QRectF(0, BandHeight, 300, BandHeight + 400));
    EXPECT_EQ(grid.view->frame().height(), 2 * BandHeight + 400);
    EXPECT_EQ(grid.screen->journal, (Journal {QStringLiteral("open r1")}));

    // Another item of the same row: the panel stays open.
    grid.click(grid.centreOf(3), 2000);
    // Within the same row the panel is opened again, a second "open r1", with no close.
    EXPECT_EQ(grid.view->selectIndex(), 3);
    EXPECT_FALSE(grid.item(4)->selected());
    EXPECT_EQ(panel->view()->parentWidget(), grid.row(1)->view());
    EXPECT_EQ(grid.screen->journal,
              (Journal {QStringLiteral("open r1"), QStringLiteral("open r1")}));

    // An item of another row: the old row closes, then the new one opens.
    grid.screen->journal.clear();
    // Across rows the old row closes before the new one opens; row 1 drops to 80 and moves down to
    // 480, under row 0, which now carries the panel.
    grid.click(grid.centreOf(0), 3000);
    EXPECT_EQ(grid.screen->journal,
              (Journal {QStringLiteral("close r1"), QStringLiteral("open r0")}));
    EXPECT_EQ(grid.row(1)->rowHeight(), BandHeight);
    EXPECT_EQ(grid.row(1)->frame(), QRectF(0, BandHeight + 400, 300, BandHeight));

    // The selected item again, then an empty place: nothing stays selected.
    grid.click(grid.centreOf(0), 4000);
    // Clicking the selected item again deselects it and closes its panel.
    EXPECT_EQ(grid.view->selectIndex(), -1);
    EXPECT_EQ(grid.view->selectedController(), nullptr);
    EXPECT_EQ(grid.row(0)->rowHeight(), BandHeight);
    grid.click(grid.centreOf(4), 5000);
    // At three columns the third cell of row 1 is empty, so x 250 there clears the selection.
    grid.click({250, BandHeight + 40}, 6000); // the empty third cell of row 1
    EXPECT_EQ(grid.view->selectIndex(), -1);
}

TEST(QxDisplayView, AClickAnimatesPanelRowsAndHeightInOneGroup)
{
    // The frame is set to the 200-high viewport, so the growth to 560 can be seen.
    Grid grid(6, 300, {300, 200});
    grid.view->setFrameSize({300, 200});
    // press rather than click, so the animations keep their normal duration.
    grid.press(grid.centreOf(1), 1000);
    // The group is still running: the second row is on its way down.
    EXPECT_NE(grid.row(1)->frame(), QRectF(0, BandHeight + 400, 300, BandHeight));
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return grid.row(1)->frame() == QRectF(0, BandHeight + 400, 300, BandHeight)
            && grid.view->frame().height() == 2 * BandHeight + 400;
    }));
}

TEST(QxDisplayView, MovingTheSelectedItemToAnotherRowMovesThePanel)
{
    // 200 wide fits two columns.
    Grid grid(4, 200); // rows {0, 1} {2, 3}
    grid.click(grid.centreOf(2), 1000);
    ASSERT_EQ(grid.view->selectedRowManager(), grid.row(1));
    grid.screen->journal.clear();

    // 300 wide fits three, so item 2 moves into row 0.
    grid.view->setFrameSize({300, 600}); // rows {0, 1, 2} {3}
    EXPECT_EQ(grid.item(2)->rowController(), grid.row(0));
    const Journal &journal = grid.screen->journal;
    // Gives an entry's position in the journal, or its size when absent; the ASSERT below makes
    // sure "close r1" was logged before positions are compared.
    const auto at = [&](const QString &entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    ASSERT_LT(at(QStringLiteral("close r1")), qint64(journal.size()));
    EXPECT_LT(at(QStringLiteral("close r1")), at(QStringLiteral("open r0")));
    // The panel follows the item: row 0 grows, and row 1 goes back to 80.
    EXPECT_EQ(grid.row(0)->rowHeight(), BandHeight + 400);
    EXPECT_EQ(grid.row(1)->rowHeight(), BandHeight);
}

TEST(QxDisplayItemController, RelinkingToTheSameRowTellsNoOne)
{
    Journal journal;
    auto rowA = std::make_shared<TestRow>(&journal);
    auto rowB = std::make_shared<TestRow>(&journal);
    // rowB gets index 1 so the journal can tell the rows apart; rowA keeps index 0.
    rowB->setRowIndex(1);
    TestItem item;
    // Unlinking an item that has no row tells no one.
    item.setRowController(nullptr);
    EXPECT_TRUE(journal.empty());
    item.setRowController(rowA.get());
    // Linking to rowA a second time is silent; moving to rowB then tells the old row first and the
    // new one after.
    item.setRowController(rowA.get());
    EXPECT_EQ(journal, (Journal {QStringLiteral("changed r0")}));
    item.setRowController(rowB.get());
    EXPECT_EQ(journal,
              (Journal {QStringLiteral("changed r0"), QStringLiteral("changed r0"),
                        QStringLiteral("changed r1")}));

    // removeFromParent unlinks without telling, and the row keeps listing it.
    journal.clear();
    // The row still lists the item afterwards, as the comment above says; only the item's side is
    // cleared.
    item.removeFromParent();
    EXPECT_EQ(item.rowController(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST(QxDisplayItemController, OnlyAChangedFrameOfTheSelectedItemReachesThePanel)
{
    Grid grid(3);
    grid.click(grid.centreOf(0), 1000);
    const auto &panel = grid.screen->panels.at(0);
    const int changes = panel->frameChanges;
    // Neither setting the same frame again nor moving an unselected item notifies the panel.
    grid.item(0)->setFrame(grid.item(0)->frame());
    grid.item(1)->setFrame({0, 0, 5, 5});
    EXPECT_EQ(panel->frameChanges, changes);
    grid.item(0)->setFrame({1, 2, 80, 60});
    EXPECT_EQ(panel->frameChanges, changes + 1);
}

TEST(QxDisplayView, PressesBelowTheBandPassOnAndDoubleClicksOnlyReport)
{
    Grid grid(3);
    int pressesPassedOn = 0;
    // Counts the presses that reach the display view itself, that is those its children passed on;
    // returning false lets each go on.
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c)
            : count(c)
        { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } counter(&pressesPassedOn);
    grid.view->installEventFilter(&counter);

    // A double click: the first press selects, the second only reports (Qt's extra
    // double-click event for that press changes nothing).
    const QPointF centre = grid.centreOf(1);
    AnimationContext::runAnimationGroup([&](AnimationContext &context) {
        context.setDuration(0);
        // The second press, 100 later, completes the double click; the explicit DblClick event
        // stands for the extra event Qt sends for that press.
        grid.press(centre, 1000);
        grid.press(centre, 1100);
        grid.press(centre, 1100, QEvent::MouseButtonDblClick);
    });
    EXPECT_EQ(grid.view->selectIndex(), 1);
    EXPECT_EQ(grid.screen->doubleClicks, (std::vector<qint64> {1}));
    // None of these presses is passed on to the view.
    EXPECT_EQ(pressesPassedOn, 0);

    // On the open panel: passed on to the display view, selection unchanged.
    grid.click({150, BandHeight + 100}, 5000);
    // y 80 + 100 = 180 lies inside the panel opened under row 0, which spans 80 to 480.
    EXPECT_EQ(pressesPassedOn, 1);
    EXPECT_EQ(grid.view->selectIndex(), 1);

    // The right button is not a click either.
    TmwTest::sendMouse(grid.row(0)->view(), QEvent::MouseButtonPress, grid.centreOf(0),
                       Qt::RightButton, 9000);
    // A right-button press on the row is passed on too and changes nothing.
    EXPECT_EQ(pressesPassedOn, 2);
    EXPECT_EQ(grid.view->selectIndex(), 1);

    // A double click on an empty place is a single click there; a triple click too.
    Grid two(2);
    AnimationContext::runAnimationGroup([&](AnimationContext &context) {
        context.setDuration(0);
        two.press(two.centreOf(0), 1000);
        // The second press, 100 later, lands on the empty cell, so it counts as a single click
        // there, which clears the selection; no double click is reported.
        two.press({250, 40}, 1100);
    });
    EXPECT_EQ(two.view->selectIndex(), -1);
    EXPECT_TRUE(two.screen->doubleClicks.empty());
}

TEST(QxDisplayView, KeysMoveAndOpenTheSelectionWithoutWrapping)
{
    // The moves themselves are QxGridNavigation's: here, that the keys reach them with the
    // laid-out column count and select the item (7 items in 3 columns).
    Grid moves(7);
    // Item 1 is in column 1 of row 0; Down moves one row of three to item 4.
    moves.click(moves.centreOf(1), 1000);
    moves.key(Qt::Key_Down);
    EXPECT_EQ(moves.view->selectIndex(), 4);
    EXPECT_TRUE(moves.item(4)->selected());
    EXPECT_FALSE(moves.item(1)->selected());
    // Right twice from 4 reaches 6, the last item, and Down has nothing below it; Left from 6 then
    // gives 5.
    moves.key(Qt::Key_Right);
    moves.key(Qt::Key_Right);
    moves.key(Qt::Key_Down); // nothing below
    EXPECT_EQ(moves.view->selectIndex(), 6);
    moves.key(Qt::Key_Left);
    EXPECT_TRUE(moves.item(5)->selected());

    Grid grid(3);
    // With nothing selected Return and Space are consumed but report nothing; Right then selects
    // 0, and both keys report a double click on it.
    grid.key(Qt::Key_Return); // nothing selected: consumed, nothing reported
    grid.key(Qt::Key_Space);
    EXPECT_TRUE(grid.screen->doubleClicks.empty());
    grid.key(Qt::Key_Right);
    grid.key(Qt::Key_Return);
    grid.key(Qt::Key_Space);
    EXPECT_EQ(grid.screen->doubleClicks, (std::vector<qint64> {0, 0}));

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(grid.view, &other);
    EXPECT_FALSE(other.isAccepted());
    // A navigation key is accepted, while other keys stay unaccepted.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(grid.view, &right);
    EXPECT_TRUE(right.isAccepted());
}

TEST(QxDisplayView, SelectionBeforeTheFirstLayoutIsAppliedByTheArrangement)
{
    auto screen = std::make_shared<Screen>();
    screen->count = 5;
    auto view = QxInitView::createTopLevel<QxDisplayView>();
    // A 0×0 frame: items are loaded but no row is made, so there is no column count yet.
    view->setFrame({0, 0, 0, 0});
    view->setDelegate(screen);
    view->setItemViewSize(ItemSize);
    view->loadMoreDisplayView(); // size 0×0: items but no rows
    ASSERT_TRUE(view->rowControllers().empty());

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &right);
    // The keys still move the selection without a column count, and after Right, Down and Up item
    // 0 is selected.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); // no column count yet
    QApplication::sendEvent(view.get(), &down);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &up);
    EXPECT_EQ(view->selectIndex(), 0);
    EXPECT_TRUE(view->viewControllers()[0]->selected());
    // There is no row yet, so no panel has been asked for.
    EXPECT_TRUE(screen->panels.empty());

    // The first layout at 300 wide builds the rows and applies the waiting selection, opening the
    // panel under row 0.
    view->setFrameSize({300, 10});
    ASSERT_EQ(screen->panels.size(), 1u);
    EXPECT_EQ(view->selectedRowManager(), view->rowControllers()[0].get());
    EXPECT_EQ(view->rowControllers()[0]->rowHeight(), BandHeight + 400);
    EXPECT_EQ(view->frame().height(), 2 * BandHeight + 400);
}

TEST(QxDisplayView, MissingPartsMeanNoPanelNoRowAndNoItem)
{
    // No panel from the delegate: the selected row keeps its plain height.
    Grid noPanel(3);
    // Set after construction, so only the next selection is affected.
    noPanel.screen->givesPanels = false;
    noPanel.click(noPanel.centreOf(0), 1000);
    EXPECT_EQ(noPanel.view->selectIndex(), 0);
    EXPECT_EQ(noPanel.row(0)->rowHeight(), BandHeight);
    EXPECT_EQ(noPanel.row(0)->rowInfoController(), nullptr);

    // The delegate gone: no new rows, no panel.
    Grid noDelegate(2);
    // The delegate is removed, then the view narrowed to one column: it cannot get the second row
    // it would need and keeps the one it has.
    noDelegate.view->setDelegate({});
    noDelegate.view->setFrameSize({100, 1});
    EXPECT_EQ(noDelegate.view->rowControllers().size(), 1u);

    // Null row and item controllers are never appended.
    Grid nullRows(2);
    nullRows.screen->givesRows = false;
    nullRows.screen->count = 7;
    // Loading stops at the null item at index 5: five items, not six, and no row beyond the first,
    // since rows come back null.
    nullRows.screen->nullItemAt = 5;
    nullRows.view->loadMoreDisplayView();
    EXPECT_EQ(nullRows.view->itemCount(), 5);
    EXPECT_EQ(nullRows.view->rowControllers().size(), 1u);
    for (const auto &item : nullRows.view->viewControllers())
        EXPECT_NE(item, nullptr);
}

TEST(QxDisplayRowController, ArrangementGuardsItsNumbers)
{
    Grid grid(4);
    QxDisplayRowController *row = grid.row(0);
    // A negative column count is taken as 0 and arranges no item.
    row->arrangedDisplayItemControllers(grid.view->viewControllers(), 0, -3);
    EXPECT_EQ(row->rowLayoutItemCount(), 0);
    EXPECT_TRUE(row->itemControllers().empty());
    // A start near the top of qint64 arranges nothing, while the count 3 is still recorded.
    row->arrangedDisplayItemControllers(grid.view->viewControllers(),
                                        std::numeric_limits<qint64>::max() / 2, 3);
    EXPECT_TRUE(row->itemControllers().empty());
    EXPECT_EQ(row->rowLayoutItemCount(), 3);
    // A start of 5 lies past the four items.
    row->arrangedDisplayItemControllers(grid.view->viewControllers(), 5, 3); // beyond the list
    EXPECT_TRUE(row->itemControllers().empty());
    // An empty row still has its band height of 80.
    EXPECT_EQ(row->rowHeight(), BandHeight);

    // A zero-size frame lays nothing out inside but still sets the row's frame.
    row->arrangedDisplayItemControllers(grid.view->viewControllers(), 0, 3);
    const QRectF before = row->itemControllers()[0]->frame();
    // A zero-size frame sets the row's frame but leaves the item frames as they were.
    row->layoutDisplayRow({0, 0, 0, 0});
    EXPECT_EQ(row->frame(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(row->itemControllers()[0]->frame(), before);
}

TEST(QxDisplayRowController, WithoutItsDisplayViewItIsUnselectedFlatAndPassesPressesOn)
{
    // Held by unique_ptr so the grid can be destroyed while its row and items are still held.
    auto grid = std::make_unique<Grid>(3);
    grid->click(grid->centreOf(0), 1000);
    const std::shared_ptr<QxDisplayRowController> row = grid->view->rowControllers()[0];
    const auto keepItems = grid->view->viewControllers();
    // The screen owns the journal the panel and rows write to, so it is kept past the grid.
    const auto screen = grid->screen; // the panel writes into its journal
    // The area deletes the display view; the row survives it.
    grid.reset();
    EXPECT_EQ(row->displayView(), nullptr);
    EXPECT_FALSE(row->selected());
    // Without its display view the row reports no selection and a height of 0.
    EXPECT_EQ(row->rowHeight(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Accepted first, so the false afterwards shows the row left the press unaccepted.
    press.accept();
    row->mouseDown(&press, 1);
    EXPECT_FALSE(press.isAccepted());
    // Deselecting an item still notifies its row, which now has no display view; the test passes
    // if this returns.
    keepItems[0]->setSelected(false); // tells the row, which has no display view to ask
}

TEST(QxDisplayView, DestructionLinesCountFromWhereTheyStand)
{
    // This capture only keeps errors, so the verbose lines are dropped from it, yet the counters
    // below still advance.
    TmwTest::LogCapture capture(LogLevel::Error); // the lines are built and counted anyway
    TmwTest::LogCapture verbose;
    // Read first because earlier tests have already advanced the counters.
    const qint64 views = QxDisplayView::deinitIndex();
    const qint64 rows = QxDisplayRowController::deinitIndex();
    for (int i = 0; i < 3; ++i)
        QxInitView::createTopLevel<QxDisplayView>().reset();
    for (int i = 0; i < 2; ++i)
        std::make_shared<QxDisplayRowController>().reset();
    EXPECT_EQ(QxDisplayView::deinitIndex(), views + 3);
    EXPECT_EQ(QxDisplayRowController::deinitIndex(), rows + 2);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << QStringLiteral("QxDisplayView.deinit=%1").arg(views + i);
    for (int i = 0; i < 2; ++i)
        expected << QStringLiteral("QxDisplayRowController.deinit=%1").arg(rows + i);
    EXPECT_EQ(verbose.messages(LogLevel::Verbose), expected);
    // Every captured line is logged from a function named deinit.
    for (const auto &line : verbose.lines())
        EXPECT_EQ(line.function, QStringLiteral("deinit"));
}

TEST(QxDisplayView, RendersItsCellsAndTheOpenPanel)
{
    for (const QSize size : {QSize(1000, 780), QSize(330, 780)}) {
        Grid grid(11, size.width(), size);
        // A 40-high colour-view header at the top pushes the rows, and the panel under row 0, down
        // by 40.
        auto header = std::make_shared<QxDisplayHeaderController>();
        header->setView(std::make_unique<QxColorView>());
        header->setDisplayView(grid.view);
        grid.view->setHeaderController(header);
        header->setViewHeight(40);
        grid.click(grid.centreOf(1), 1000);
        const QString path
            = TmwTest::grabToPng(&grid.area, QStringLiteral("display-view-%1").arg(size.width()));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // The item's fill, and the panel (a colour view's default orange) under the first row.
        EXPECT_EQ(image.pixelColor(grid.centreOf(1).toPoint()), QColor(70, 110, 170));
        // The panel's frame is relative to its row, and row 0 starts under the header, hence the
        // shift of 40.
        const QRectF panel = grid.screen->panels.at(0)->frame().translated(0, 40);
        EXPECT_EQ(image.pixelColor(panel.center().toPoint()), QColor(255, 128, 0));
    }
}
