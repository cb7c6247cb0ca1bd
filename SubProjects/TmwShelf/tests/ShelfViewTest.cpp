/*
 * Checks ShelfView::layoutForSize at five window sizes. The header controls must stay inside the
 * header strip and apart from each other, and the title is dropped in the narrow windows. The
 * heading, list and buttons must stack down the view without overlapping. A wide window must
 * centre the search field.
 */
#include <TmwShelf/ShelfView.h>

#include <gtest/gtest.h>

namespace {

// An empty frame passes wherever it lies, so a hidden title, whose frame is empty, does not fail
// the header check.
bool inside(const QRectF &inner, const QRectF &outer)
{
    return outer.contains(inner) || inner.isEmpty();
}

} // namespace

TEST(ShelfViewTest, LayoutKeepsHeaderListAndButtonsApartAtEverySize)
{
    struct Case
    {
        QSizeF size;
        bool titleShown;
    };
    // Only the two narrowest sizes, 480 and 420 wide, expect the title to be left out.
    const Case cases[] = {
        {.size = QSizeF(1000, 780), .titleShown = true},
        {.size = QSizeF(1400, 900), .titleShown = true},
        {.size = QSizeF(620, 500), .titleShown = true},
        {.size = QSizeF(480, 640), .titleShown = false},
        {.size = QSizeF(420, 360), .titleShown = false},
    };
    for (const Case &c : cases) {
        const ShelfView::Layout layout = ShelfView::layoutForSize(c.size);
        const QRectF view(QPointF(0, 0), c.size);
        const QRectF header(0, 0, c.size.width(), ShelfView::kHeaderHeight);
        // Each failure is tagged with the size being tested, such as "620x500".
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(!layout.title.isEmpty(), c.titleShown);
        for (const QRectF &frame : {layout.title, layout.search, layout.spinner, layout.menu})
            EXPECT_TRUE(inside(frame, header));
        EXPECT_GE(layout.search.width(), 200);
        EXPECT_LE(layout.search.width(), 440);
        EXPECT_FALSE(layout.search.intersects(layout.menu));
        EXPECT_FALSE(layout.spinner.intersects(layout.menu));
        EXPECT_FALSE(layout.title.intersects(layout.search));
        EXPECT_GE(layout.heading.top(), header.bottom());
        EXPECT_GE(layout.list.top(), layout.heading.bottom());
        EXPECT_LE(layout.list.bottom(), layout.primaryButton.top());
        EXPECT_GT(layout.list.height(), 150);
        EXPECT_TRUE(inside(layout.primaryButton, view));
        EXPECT_TRUE(inside(layout.secondaryButton, view));
        // The comparison is strict, so the secondary button must end before the primary button
        // begins, with no shared edge.
        EXPECT_LT(layout.secondaryButton.right(), layout.primaryButton.left());
        EXPECT_GE(layout.secondaryButton.left(), 0);
        EXPECT_GE(layout.primaryButton.width(), 150);
    }
    // A wide window centres the field.
    const ShelfView::Layout wide = ShelfView::layoutForSize(QSizeF(1000, 780));
    // The window is 1000 wide, so the field's centre must land at half that width, 500.
    EXPECT_DOUBLE_EQ(wide.search.center().x(), 500);
}
