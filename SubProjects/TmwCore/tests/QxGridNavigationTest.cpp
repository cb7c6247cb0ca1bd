/*
 * Tests QxGridNavigation::arrowTarget, which maps an arrow key, the current index, a column count
 * and an item count to the index that key should move to. Index -1 stands for no current item. A
 * key that would leave the grid returns the index it started from. A key that is not an arrow
 * returns an empty optional.
 */
#include <TmwCore/QxViews/QxGridNavigation.h>

#include <gtest/gtest.h>

TEST(QxGridNavigation, ArrowsMoveByOneOrARowWithoutWrapping)
{
    // One row of the table: arrowTarget is given key, from and count with three columns and must
    // return to.
    struct Case
    {
        const char *name;
        qint64 count;
        qint64 from;
        Qt::Key key;
        qint64 to;
    };
    // Three columns throughout.
    const Case cases[] = {
        {.name = "right from none", .count = 5, .from = -1, .key = Qt::Key_Right, .to = 0},
        {.name = "down from none", .count = 5, .from = -1, .key = Qt::Key_Down, .to = 2},
        {.name = "left from none", .count = 5, .from = -1, .key = Qt::Key_Left, .to = -1},
        {.name = "up from none", .count = 5, .from = -1, .key = Qt::Key_Up, .to = -1},
        {.name = "right to the next row", .count = 5, .from = 2, .key = Qt::Key_Right, .to = 3},
        {.name = "left to the row above", .count = 7, .from = 3, .key = Qt::Key_Left, .to = 2},
        {.name = "down", .count = 7, .from = 1, .key = Qt::Key_Down, .to = 4},
        {.name = "up", .count = 5, .from = 4, .key = Qt::Key_Up, .to = 1},
        {.name = "up from the top row", .count = 7, .from = 1, .key = Qt::Key_Up, .to = 1},
        {.name = "down from the last row", .count = 5, .from = 3, .key = Qt::Key_Down, .to = 3},
        {.name = "down with nothing below", .count = 5, .from = 2, .key = Qt::Key_Down, .to = 2},
        {.name = "down with nothing below, 7", .count = 7, .from = 5, .key = Qt::Key_Down, .to = 5},
        {.name = "right from the last", .count = 5, .from = 4, .key = Qt::Key_Right, .to = 4},
        {.name = "right from the last, 7", .count = 7, .from = 6, .key = Qt::Key_Right, .to = 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Worked example: "down from none" adds one row to -1, so -1 + 3 = 2. "down with nothing
        // below" gives 2 + 3 = 5, which is not below a count of 5, so the index stays at 2.
        EXPECT_EQ(QxGridNavigation::arrowTarget(c.key, c.from, 3, c.count), c.to);
    }

    // Without a column count up and down stay; other keys are not arrows.
    EXPECT_EQ(QxGridNavigation::arrowTarget(Qt::Key_Down, 1, 0, 5), 1);
    EXPECT_EQ(QxGridNavigation::arrowTarget(Qt::Key_Up, 1, -2, 5), 1);
    EXPECT_EQ(QxGridNavigation::arrowTarget(Qt::Key_Right, -1, 3, 0), -1);
    // An empty optional is distinct from a stay: Down with zero columns still returns 1, and Right
    // with zero items still returns -1.
    EXPECT_FALSE(QxGridNavigation::arrowTarget(Qt::Key_Return, 1, 3, 5).has_value());
    EXPECT_FALSE(QxGridNavigation::arrowTarget(Qt::Key_A, 1, 3, 5).has_value());
}
