// The waterfall view: shortest column first, leftmost on a tie, height of the tallest.
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxWaterfallCellController.h>
#include <TmwCore/QxViews/QxWaterfallColumn.h>
#include <TmwCore/QxViews/QxWaterfallView.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Cells of the base controller type, which the expected frames show at a height of 100 each.
QxWaterfallView::CellList baseCells(int n)
{
    QxWaterfallView::CellList cells;
    for (int i = 0; i < n; ++i)
        cells.push_back(std::make_shared<QxWaterfallCellController>());
    return cells;
}

// A cell whose content is as high as it is wide.
class SquareCell : public QxWaterfallCellController
{
public:
    // Reports a height equal to the given column width and stores it with setViewHeight, so the
    // cell's frame becomes a square.
    qreal viewHeightByWidth(qreal width) override
    {
        setViewHeight(width);
        return width;
    }
};

} // namespace

TEST(QxWaterfallView, PlacesEachCellInTheShortestColumn)
{
    auto view = QxInitView::createTopLevel<QxWaterfallView>();
    view->setFrame({0, 0, 600, 50});
    view->setViewControllers(baseCells(4));
    // At a width of 600 with three columns, each column is 190 wide at x 5, 205 and 405. A cell
    // starts 10 below its column's height and adds 5 after its bottom, so the fourth cell returns
    // to the first column at 115 + 10 = 125.
    const std::vector<QRectF> expected
        = {{5, 10, 190, 100}, {205, 10, 190, 100}, {405, 10, 190, 100}, {5, 125, 190, 100}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view->viewControllers()[i]->view()->parentWidget(), view.get());
        EXPECT_EQ(Geometry::frame(view->viewControllers()[i]->view()), expected[i]) << i;
    }
    // The view takes the height of its tallest column: 125 + 100 + 5 = 230.
    EXPECT_EQ(view->frame().height(), 230);

    // A measured cell: the tall first column sends the next cells right.
    QxWaterfallView::CellList mixed = {std::make_shared<SquareCell>()};
    for (auto &cell : baseCells(3))
        mixed.push_back(cell);
    view->setColumnCount(2);
    view->setViewControllers(mixed);
    EXPECT_EQ(Geometry::frame(mixed[0]->view()), QRectF(5, 10, 290, 290));
    // The square cell makes column one 10 + 290 + 5 = 305 tall, while cells two and three stack in
    // column two to 230. The last cell therefore lands in column two at y 240, and the view grows
    // to 240 + 100 + 5 = 345.
    EXPECT_EQ(Geometry::frame(mixed[3]->view()), QRectF(305, 240, 290, 100));
    EXPECT_EQ(view->frame().height(), 345);
}

TEST(QxWaterfallView, EmptyZeroAndNoColumnCases)
{
    auto view = QxInitView::createTopLevel<QxWaterfallView>();
    view->setFrame({0, 0, 600, 80});
    view->setViewControllers({});
    EXPECT_EQ(view->frame().height(), 0);

    auto cells = baseCells(2);
    view->setColumnCount(0);
    view->setFrame({0, 0, 600, 80});
    view->setViewControllers(cells);
    // A column count of zero or below runs no layout pass, so the frame keeps the height set just
    // before.
    EXPECT_EQ(view->frame().height(), 80); // no pass
    view->setColumnCount(-2);
    view->relayoutSubviews();
    EXPECT_EQ(view->frame().height(), 80);

    // Settings move nothing until the next pass.
    view->setColumnCount(1);
    EXPECT_EQ(view->frame().height(), 80);
    view->relayoutSubviews();
    // One column 590 wide stacks both cells, at y 10 and y 125.
    EXPECT_EQ(Geometry::frame(cells[1]->view()), QRectF(5, 125, 590, 100));
    EXPECT_EQ(view->frame().height(), 230);
}

TEST(QxWaterfallView, ColumnChoiceAndColumnHeight)
{
    auto view = QxInitView::createTopLevel<QxWaterfallView>();
    QxWaterfallView::ColumnList columns;
    for (int i = 0; i < 3; ++i) {
        columns.push_back(std::make_shared<QxWaterfallColumn>());
        columns.back()->setWaterfallView(view.get());
    }
    const auto cell = std::make_shared<QxWaterfallCellController>();
    // All three columns are empty, so the tie goes to the leftmost.
    EXPECT_EQ(view->findColumnPutController(cell, columns), columns[0]);
    columns[0]->appendController(cell);
    // One cell of height 100 in an attached column gives 10 + 100 + 5 = 115.
    EXPECT_EQ(columns[0]->columnHeight(), 115);
    // The first column is now the tallest, so the leftmost of the empty columns is chosen.
    EXPECT_EQ(view->findColumnPutController(cell, columns), columns[1]);
    // With no columns to choose from, the result is null.
    EXPECT_EQ(view->findColumnPutController(cell, {}), nullptr);
    QxWaterfallColumn detached;
    detached.appendController(cell);
    // A column not attached to a waterfall view reports a height of 0, even with a cell in it.
    EXPECT_EQ(detached.columnHeight(), 0);
}
