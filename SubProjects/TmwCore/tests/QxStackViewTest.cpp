// The stack view: rules, cells, slots by direction and alignment, and when it lays out.
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxStackView.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Direction = QxStackViewDirection;
using Alignment = QxStackViewAlignment;

// Wraps a view in a cell whose size rule is a relative share of the stack's length, so each case
// below can give its slots as plain fractions.
std::shared_ptr<QxStackViewCell> cellOf(QWidget *view, qreal share)
{
    return QxStackViewCell::cell(view, QxStackViewLayout::layout(share));
}

} // namespace

TEST(QxStackViewLayout, RulesGiveShareOrPixelsAndRawValuesMapBack)
{
    // A relative rule scales the length it is given: 0.25 of 400 is 100, and a negative share is
    // not clamped, so -0.5 of 400 gives -200.
    EXPECT_EQ(QxStackViewLayout::layout(0.25)->valueFor(400), 100);
    EXPECT_EQ(QxStackViewLayout::layout(-0.5)->valueFor(400), -200);
    // With the absolute flag set, the value is taken as pixels and the length is ignored.
    EXPECT_EQ(QxStackViewLayout::layout(true, 30)->valueFor(400), 30);
    EXPECT_EQ(QxStackViewLayout().valueFor(400), 0);

    // Raw values 0 and 1 map to the two enumerators of each enum, and 2 is out of range for both,
    // giving an empty optional.
    EXPECT_EQ(fromRawQxStackViewDirection(1), Direction::QxStackViewHorizontalDirection);
    EXPECT_EQ(fromRawQxStackViewAlignment(0), Alignment::QxStackViewTopLeftAlignment);
    EXPECT_FALSE(fromRawQxStackViewDirection(2).has_value());
    EXPECT_FALSE(fromRawQxStackViewAlignment(2).has_value());
    // Bottom-right hashes to 1, the raw number next to top-left's 0.
    EXPECT_EQ(qHash(Alignment::QxStackViewButtomRightAlignment), 1u);
}

TEST(QxStackViewCell, MarginsInsetTheSlotUnclamped)
{
    QxStackViewCell cell;
    // With every margin at zero the padded rect is the slot itself, origin included.
    EXPECT_EQ(cell.layoutPadding({3, 4, 50, 60}), QRectF(3, 4, 50, 60));
    cell.layoutRect({0, 0, 10, 10}); // no view: nothing happens

    // Against a 200 by 100 slot, vertical(0.1, 0.1) gives left and right margins of 0.1 × 200 =
    // 20, and horizontal(0.2, 0.2) gives top and bottom margins of 0.2 × 100 = 20, so the inset is
    // 160 by 60.
    cell.vertical(0.1, 0.1)->horizontal(0.2, 0.2);
    EXPECT_EQ(cell.layoutPadding({0, 0, 200, 100}), QRectF(20, 20, 160, 60));
    // Margins are added to the slot's own origin, so a slot at y 300 yields y 320.
    EXPECT_EQ(cell.layoutPadding({0, 300, 200, 100}), QRectF(20, 320, 160, 60));
    EXPECT_FALSE(cell.leftPadding()->absolute());

    // After the absolute flag the margins come as top, right, bottom, left: x = 0.4 × 200 = 80, y
    // = 0.1 × 100 = 10, width 200 - 80 - 40 = 80, height 100 - 10 - 30 = 60.
    cell.setLayout(false, 0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(cell.topPadding()->value(), 0.1);
    EXPECT_EQ(cell.buttomPadding()->value(), 0.3);
    EXPECT_EQ(cell.layout()->value(), 0); // the size rule is untouched
    // The top margin is the one above the view.
    EXPECT_EQ(cell.layoutPadding({0, 0, 200, 100}), QRectF(80, 10, 80, 60));

    QxStackViewCell wide;
    wide.vertical(0.6, 0.6);
    // Margins of 0.6 on each side exceed the width and are not clamped: x is 7 + 60 = 67 and width
    // is 100 - 120 = -20.
    const QRectF inset = wide.layoutPadding({7, 0, 100, 50});
    EXPECT_EQ(inset.x(), 67);
    EXPECT_EQ(inset.width(), -20);
}

TEST(QxStackView, WorkedExamplesInQtCoordinates)
{
    // The stack in each case is 300 by 400, and the expected frames are listed in the order the
    // cells are added.
    struct Case
    {
        const char *name;
        Direction direction;
        Alignment alignment;
        std::vector<qreal> shares;
        std::vector<QRectF> frames; // top-left coordinates
    };
    // Vertically, shares of 0.25, 0.5 and 0.25 of 400 give heights 100, 200 and 100, and
    // bottom-right puts the first cell at y 300. Horizontally, each half of 300 is 150, and right
    // alignment puts the first cell at x 150.
    const Case cases[] = {
        {.name = "vertical from the top",
         .direction = Direction::QxStackViewVerticalDirection,
         .alignment = Alignment::QxStackViewTopLeftAlignment,
         .shares = {0.25, 0.5, 0.25},
         .frames = {{0, 0, 300, 100}, {0, 100, 300, 200}, {0, 300, 300, 100}}},
        {.name = "vertical from the bottom",
         .direction = Direction::QxStackViewVerticalDirection,
         .alignment = Alignment::QxStackViewButtomRightAlignment,
         .shares = {0.25, 0.5, 0.25},
         .frames = {{0, 300, 300, 100}, {0, 100, 300, 200}, {0, 0, 300, 100}}},
        {.name = "horizontal from the left",
         .direction = Direction::QxStackViewHorizontalDirection,
         .alignment = Alignment::QxStackViewTopLeftAlignment,
         .shares = {0.5, 0.5},
         .frames = {{0, 0, 150, 400}, {150, 0, 150, 400}}},
        {.name = "horizontal from the right",
         .direction = Direction::QxStackViewHorizontalDirection,
         .alignment = Alignment::QxStackViewButtomRightAlignment,
         .shares = {0.5, 0.5},
         .frames = {{150, 0, 150, 400}, {0, 0, 150, 400}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = QxInitView::createTopLevel<QxStackView>();
        stack->setDirection(c.direction);
        stack->setAlignment(c.alignment);
        std::vector<QWidget *> views;
        for (const qreal share : c.shares) {
            // Each view is a child of the stack, so the stack deletes it at the end of the
            // iteration.
            views.push_back(new QWidget(stack.get()));
            stack->addCell(cellOf(views.back(), share));
        }
        stack->setFrameSize({300, 400}); // lays out inside the frame change
        for (size_t i = 0; i < views.size(); ++i)
            EXPECT_EQ(Geometry::frame(views[i]), c.frames[i]) << i;
    }

    // The factory called with a null parent hands back a raw pointer, so the unique_ptr takes
    // ownership and deletes it.
    auto stack = QxStackView::vertical(nullptr);
    std::unique_ptr<QxStackView> owner(stack);
    auto *view = new QWidget(stack);
    const auto cell = cellOf(view, 0.25);
    // Side margins of 0.1 × 300 = 30 narrow the slot to 240, while the quarter share keeps its
    // height of 100.
    cell->vertical(0.1, 0.1);
    stack->addCell(cell);
    stack->setFrameSize({300, 400});
    EXPECT_EQ(Geometry::frame(view), QRectF(30, 0, 240, 100));
}

TEST(QxStackView, SlotsOfAnOffsetRectAndRunningOffsets)
{
    // Only the slot arithmetic is used here: each viewRect call hands out the next slot from a
    // running offset that setRectOffset resets.
    QxStackView stack;
    QxStackViewCell quarter;
    quarter.setLayout(QxStackViewLayout::layout(0.25));
    const QRectF rect(10, 20, 300, 400);
    stack.setRectOffset(0);
    // From the top-left with offset 0, the slot starts at the rect's origin and is 0.25 × 400 =
    // 100 high.
    EXPECT_EQ(stack.viewRect(rect, quarter), QRectF(10, 20, 300, 100));
    stack.rightButtomAlignment();
    stack.setRectOffset(0);
    EXPECT_EQ(stack.viewRect(rect, quarter), QRectF(10, 300, 300, 100)); // 20 not added
    EXPECT_EQ(stack.viewRect(rect, quarter), QRectF(10, 200, 300, 100)); // continues
    // Under bottom-right, the offset after a call is the top of the slot just handed out: 300
    // after the first call and 200 after the second.
    EXPECT_EQ(stack.rectOffset(), 200);

    // Three halves run past the bottom edge.
    stack.leftTopAlignment();
    QxStackViewCell half;
    half.setLayout(QxStackViewLayout::layout(0.5));
    stack.setSubViews({std::make_shared<QxStackViewCell>(half),
                       std::make_shared<QxStackViewCell>(half),
                       std::make_shared<QxStackViewCell>(half)});
    // layout() starts the offset at 0 again and, with no views to place, only advances it past the
    // three slots of 200, so the next slot starts at 600, below the 400-high rect.
    stack.layout({0, 0, 300, 400});
    EXPECT_EQ(stack.viewRect({0, 0, 300, 400}, half), QRectF(0, 600, 300, 200));
}

TEST(QxStackView, WhenItLaysOutAndWhatCellsShare)
{
    // Made with the plain constructor: its own frame changes lay nothing out.
    QxStackView plain;
    auto *resting = new QWidget(&plain);
    // The hand-set geometry is a marker: it changes only if a layout pass runs.
    resting->setGeometry(1, 2, 3, 4);
    plain.addCell(cellOf(resting, 1));
    plain.setFrameSize({300, 400});
    EXPECT_EQ(resting->geometry(), QRect(1, 2, 3, 4));

    // A cell without a view keeps its slot; a shared rule moves two cells.
    auto stack = QxInitView::createTopLevel<QxStackView>();
    // One rule object is handed to two cells, so a later change to its value resizes both.
    const auto shared = QxStackViewLayout::layout(0.25);
    auto *first = new QWidget(stack.get());
    auto *last = new QWidget(stack.get());
    stack->addCell(QxStackViewCell::cell(first, shared));
    // This viewless cell still takes its quarter, so last lands at y 200 rather than 100.
    stack->addCell(std::make_shared<QxStackViewCell>());
    stack->subViews().back()->setLayout(QxStackViewLayout::layout(0.25));
    stack->addCell(QxStackViewCell::cell(last, shared));
    stack->setFrameSize({300, 400});
    EXPECT_EQ(Geometry::frame(first), QRectF(0, 0, 300, 100));
    EXPECT_EQ(Geometry::frame(last), QRectF(0, 200, 300, 100));
    shared->setValue(0.125);
    // Neither setValue nor setting the direction the stack already has starts a pass.
    stack->setDirection(QxStackViewDirection::QxStackViewVerticalDirection);
    EXPECT_EQ(Geometry::frame(last), QRectF(0, 200, 300, 100)); // not before the next pass
    // At height 800 the shared 0.125 gives 100: first sits at 0, the middle cell's own 0.25 takes
    // 200, and last starts at 100 + 200 = 300.
    stack->setFrameSize({300, 800});
    EXPECT_EQ(Geometry::frame(first), QRectF(0, 0, 300, 100));
    EXPECT_EQ(Geometry::frame(last), QRectF(0, 300, 300, 100));

    // Horizontal factory.
    auto *row = QxStackView::horizontal(stack.get());
    EXPECT_EQ(row->direction(), QxStackViewDirection::QxStackViewHorizontalDirection);
}
