// The collection view: fixed cells in even columns, selection, clicks, keys and removal.
#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxCollectionView.h>
#include <TmwCore/QxViews/QxCollectionViewItemController.h>
#include <TmwCore/QxViews/QxColorView.h>

#include "support/LogCapture.h"
#include "support/SubviewTesting.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Counts each hook the collection view calls, so tests can tell how often selection,
// represented-object changes, double clicks and info requests reached a cell; its view is a
// QxColorView made on demand in loadView.
class Cell : public QxCollectionViewItemController
{
public:
    int selectedChanges = 0;
    int objectChanges = 0;
    int doubleClicks = 0;
    int infos = 0;

    void viewSelectedChanged() override { ++selectedChanges; }
    void representedObjectChanged() override { ++objectChanges; }
    void viewDoubleClicked() override { ++doubleClicks; }
    void viewItemInfo() override { ++infos; }

protected:
    // The render test relies on this colour view's fill to find the cells in the grabbed image.
    void loadView() override { setView(std::make_unique<QxColorView>()); }
};

// A cell that keeps the label it made, as a subclass showing text would.
class LabelCell : public QxCollectionViewItemController
{
public:
    // label is a plain pointer into the cell's view, while watched turns null if the label is
    // deleted, which is how the reuse test tells a live label from a freed one.
    QLabel *label = nullptr;
    QPointer<QLabel> watched;

    void viewSelectedChanged() override
    {
        // label stays null until loadView has run, so before that the hook writes nothing.
        if (label)
            label->setText(selected() ? QStringLiteral("on") : QStringLiteral("off"));
    }

protected:
    void loadView() override
    {
        auto view = std::make_unique<QWidget>();
        // Parented to the view, the label lives and dies with it; the view itself passes to the
        // controller through setView.
        label = new QLabel(view.get()); // owned by the cell's view
        watched = label;
        setView(std::move(view));
    }
};

// Records every index it is asked for, so a test can see which positions the view requests in each
// appended batch; it always answers with a fresh Cell.
class Supplier : public QxCollectionViewDelegate
{
public:
    std::vector<qint64> asked;
    std::shared_ptr<QxCollectionViewItemController>
    collectionViewItemControllerAtIndex(QxCollectionView *, qint64 index) override
    {
        asked.push_back(index);
        return std::make_shared<Cell>();
    }
};

// Builds n objects that are already controllers, so the view needs no delegate for them; the
// explicit shared_ptr to the base class selects the controller alternative of the Object variant.
std::vector<QxCollectionView::Object> cells(int n)
{
    std::vector<QxCollectionView::Object> objects;
    for (int i = 0; i < n; ++i)
        objects.emplace_back(
            std::shared_ptr<QxCollectionViewItemController>(std::make_shared<Cell>()));
    return objects;
}

// A collection as the document of a shown scroll area, placing cells at once.
struct Collection
{
    // The area is shown before the frame and cells are set, so the first layout already sees the
    // viewport (800×600 by default), whose height the view takes when its rows are shorter.
    explicit Collection(int n, qreal width = 800, QSize viewport = {800, 600})
    {
        view = QxInitView::create<QxCollectionView>(nullptr);
        // With animation off, frames are final right after each call, which every frame check here
        // relies on.
        view->setAnimation(false);
        area.setWidget(view);
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(TmwTest::showOffscreen(&area, viewport));
        // The height 10 is only a start; layout replaces it, with 600 for the default viewport.
        view->setFrame({0, 0, width, 10});
        view->setViewsObjects(cells(n));
    }

    // Controllers are held as base pointers; the static_cast holds because cells() makes only Cell
    // objects.
    Cell *cell(size_t i) const { return static_cast<Cell *>(view->viewControllers()[i].get()); }

    void press(const QPointF &pos, quint64 timestamp)
    {
        // The press goes to the deepest widget under the point, as a real click would; a point in
        // a gap hits no cell view and falls back to the collection view itself.
        QWidget *target = view->childAt(pos.toPoint());
        if (!target)
            target = view;
        TmwTest::clickAt(target, target->mapFrom(view, pos), timestamp);
    }

    void key(Qt::Key key) { TmwTest::pressKey(view, key); }

    // setWidget hands the view to the area, so the view is deleted with it.
    QScrollArea area;
    QxCollectionView *view = nullptr;
};

} // namespace

TEST(QxCollectionView, StartsEmptyWithItsDefaults)
{
    auto view = QxInitView::createTopLevel<QxCollectionView>();
    EXPECT_EQ(view->cellSize(), QSizeF(250, 250));
    EXPECT_EQ(view->selectIndex(), -1);
    // Column and row counts of -1 stand for no layout yet, unlike the view count, which starts at
    // 0.
    EXPECT_EQ(view->numberOfColumn(), -1);
    EXPECT_EQ(view->numberOfRow(), -1);
    EXPECT_EQ(view->numberOfViewCount(), 0);
    EXPECT_TRUE(view->animation());
    EXPECT_EQ(view->count(), 0);
}

TEST(QxCollectionView, LaysCellsOutWithAnEvenGapAndTheViewportHeight)
{
    Collection grid(5);
    // At 800 wide, three 250-wide cells fit (750); the spare 50 splits into two gaps of 25, giving
    // x origins 0, 275 and 550, and five cells need two rows of 250.
    EXPECT_EQ(grid.view->numberOfColumn(), 3);
    EXPECT_EQ(grid.view->numberOfRow(), 2);
    EXPECT_EQ(grid.view->numberOfViewCount(), 5);
    EXPECT_EQ(grid.view->itemSpace(grid.view->frameSize()), 25);
    // Two rows take 500, less than the 600-high viewport, so the frame takes the viewport's
    // height.
    EXPECT_EQ(grid.view->frame().height(), 600);
    const std::vector<QPointF> origins = {{0, 0}, {275, 0}, {550, 0}, {0, 250}, {275, 250}};
    for (size_t i = 0; i < origins.size(); ++i)
        EXPECT_EQ(grid.cell(i)->frame(), QRectF(origins[i], QSizeF(250, 250))) << i;

    // Narrower than a cell: one column at x 0; exactly three cells: no gap.
    grid.view->setFrameSize({200, 600});
    // In one column, five rows of 250 make 1250, taller than the viewport, so that height is kept.
    EXPECT_EQ(grid.view->numberOfColumn(), 1);
    EXPECT_EQ(grid.cell(1)->frame(), QRectF(0, 250, 250, 250));
    EXPECT_EQ(grid.view->frame().height(), 1250);
    // At 750 three cells fit exactly, so there is no gap and the third starts at 500.
    grid.view->setFrameSize({750, 600});
    EXPECT_EQ(grid.cell(2)->frame(), QRectF(500, 0, 250, 250));

    // Without a scroll area the height is exactly the rows'.
    auto bare = QxInitView::createTopLevel<QxCollectionView>();
    bare->setAnimation(false);
    bare->setFrame({0, 0, 500, 10});
    bare->appendViewsObjects(cells(3));
    // Three cells in two columns of a 500-wide view give two rows, 500 high, with no viewport to
    // stretch to.
    EXPECT_EQ(bare->frame().height(), 500);
}

TEST(QxCollectionView, CellSizeRejectsNonPositiveSidesAndAnimationMovesFrames)
{
    Collection grid(2);
    // A non-positive side keeps its previous value and each side is checked apart: 0×0 changes
    // nothing, while −5 is refused and 100 taken.
    grid.view->setCellSize({0, 0});
    EXPECT_EQ(grid.view->cellSize(), QSizeF(250, 250));
    grid.view->setCellSize({-5, 100});
    EXPECT_EQ(grid.view->cellSize(), QSizeF(250, 100));
    EXPECT_EQ(grid.cell(0)->frame().height(), 100); // laid out at once

    // With animation on the new frame arrives over time, hence the wait instead of an immediate
    // check.
    grid.view->setAnimation(true);
    grid.view->setCellSize({200, 100});
    EXPECT_TRUE(TmwTest::waitUntil([&] { return grid.cell(1)->frame().width() == 200; }));
}

TEST(QxCollectionView, AppendingAsksTheDelegatePerBatchAndKeepsGivenControllers)
{
    auto supplier = std::make_shared<Supplier>();
    auto view = QxInitView::createTopLevel<QxCollectionView>();
    view->setDelegate(supplier);
    std::vector<QxCollectionView::Object> first;
    first.emplace_back(std::any(QStringLiteral("a")));
    first.emplace_back(std::any(QStringLiteral("b")));
    view->appendViewsObjects(std::move(first));
    auto given = std::make_shared<Cell>();
    given->setRepresentedObject(QStringLiteral("kept"));
    std::vector<QxCollectionView::Object> second;
    second.emplace_back(std::any(QStringLiteral("c")));
    second.emplace_back(std::shared_ptr<QxCollectionViewItemController>(given));
    second.emplace_back(std::unique_ptr<QWidget>(std::make_unique<QxColorView>()));
    QWidget *viewObject = std::get<std::unique_ptr<QWidget>>(second[2]).get();
    view->appendViewsObjects(std::move(second));

    // Indexes count from the start of each batch: a and b are 0 and 1, c is 0 in the second batch;
    // the given controller (index 1) is kept without asking, while the plain widget at 2 still
    // gets a delegate controller and becomes its view.
    EXPECT_EQ(supplier->asked, (std::vector<qint64> {0, 1, 0, 2}));
    ASSERT_EQ(view->count(), 5);
    // A controller made by the delegate gets the plain object as its represented object; the given
    // one keeps its own.
    EXPECT_EQ(std::any_cast<QString>(view->viewControllers()[2]->representedObject()),
              QStringLiteral("c"));
    EXPECT_EQ(std::any_cast<QString>(given->representedObject()), QStringLiteral("kept"));
    EXPECT_EQ(view->viewControllers()[4]->view(), viewObject);
    // However it came, every controller points back to the view and has its view parented to it.
    for (const auto &item : view->viewControllers()) {
        EXPECT_EQ(item->collectionView(), view.get());
        EXPECT_EQ(item->view()->parentWidget(), view.get());
    }
}

TEST(QxCollectionView, SelectionIsMarkedAgainAndAppendingClearsIt)
{
    Collection grid(4);
    // Selecting the index already selected runs the hook again instead of being skipped.
    grid.view->selectViewControll(1);
    EXPECT_TRUE(grid.cell(1)->selected());
    const int changes = grid.cell(1)->selectedChanges;
    grid.view->selectViewControll(1);
    EXPECT_EQ(grid.cell(1)->selectedChanges, changes + 1);

    // Every layout pass re-selects, running the hook again.
    grid.view->setFrameSize({600, 600});
    // A frame size change lays the cells out again, and that pass re-selects index 1, one more
    // hook call.
    EXPECT_EQ(grid.cell(1)->selectedChanges, changes + 2);

    grid.view->selectViewControll(-1);
    EXPECT_EQ(grid.view->selectIndex(), -1);
    EXPECT_FALSE(grid.cell(1)->selected());

    // Appending clears both the index and the cell's mark, so the old cell is not left looking
    // selected.
    grid.view->selectViewControll(2);
    grid.view->appendViewsObjects(cells(1));
    EXPECT_EQ(grid.view->selectIndex(), -1);
    EXPECT_FALSE(grid.cell(2)->selected()); // not two cells looking selected
}

TEST(QxCollectionView, ClicksSelectAndDoubleClicksOpenOnlyInsideACell)
{
    Collection grid(5);
    // (100, 100) lies in cell 0, which spans 0 to 250; the second press 100 later pairs with the
    // first as a double click, which keeps the selection and reports to the cell.
    grid.press({100, 100}, 1000);
    EXPECT_EQ(grid.view->selectIndex(), 0);
    grid.press({100, 100}, 1100); // the second click of a double click
    EXPECT_EQ(grid.view->selectIndex(), 0);
    EXPECT_EQ(grid.cell(0)->doubleClicks, 1);

    // In the gap between the first two cells, twice: nothing.
    grid.press({262, 100}, 5000);
    // x 262 lies in the gap between 250 and 275, so neither press touches a cell, even as a
    // double-click pair.
    grid.press({262, 100}, 5100);
    EXPECT_EQ(grid.view->selectIndex(), 0);
    EXPECT_EQ(grid.cell(0)->doubleClicks, 1);
    EXPECT_EQ(grid.cell(1)->doubleClicks, 0);

    // Below the last row.
    grid.press({100, 550}, 9000);
    // y 550 is below the second row, which ends at 500, so the selection stays.
    EXPECT_EQ(grid.view->selectIndex(), 0);
    // (300, 300) lies in column 1 of row 1, which is cell 4.
    grid.press({300, 300}, 12000);
    EXPECT_EQ(grid.view->selectIndex(), 4);
}

TEST(QxCollectionView, KeysMoveOpenAndShowInfoWithoutWrapping)
{
    // The moves themselves are QxGridNavigation's: here, that the keys reach them with
    // the grid's column count (5 cells in 3 columns).
    Collection moves(5);
    moves.key(Qt::Key_Down);
    EXPECT_EQ(moves.view->selectIndex(), 2);
    // Right from 2 gives 3, the first cell of the second row, and below it the third row has no
    // cell, so Down leaves 3.
    moves.key(Qt::Key_Right);
    moves.key(Qt::Key_Down); // nothing below
    EXPECT_EQ(moves.view->selectIndex(), 3);
    moves.key(Qt::Key_Up);
    EXPECT_EQ(moves.view->selectIndex(), 0);

    Collection grid(3);
    // With nothing selected Return and Space reach no cell; once 1 is selected, Return gives it a
    // double click and Space an info request, and cell 0 gets neither.
    grid.key(Qt::Key_Return);
    grid.key(Qt::Key_Space);
    grid.view->selectViewControll(1);
    grid.key(Qt::Key_Return);
    grid.key(Qt::Key_Space);
    EXPECT_EQ(grid.cell(1)->doubleClicks, 1);
    EXPECT_EQ(grid.cell(1)->infos, 1);
    EXPECT_EQ(grid.cell(0)->doubleClicks + grid.cell(0)->infos, 0);
    // A key the view does not handle stays unaccepted, so Qt can pass it on to the parent widget.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(grid.view, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST(QxCollectionView, RemovingAllLeavesCellViewsWithoutParentOrChildren)
{
    Collection grid(3);
    grid.view->selectViewControll(1);
    // Holding the controllers keeps them and their views alive to inspect after the view lets them
    // go.
    std::vector<std::shared_ptr<QxCollectionViewItemController>> kept
        = grid.view->viewControllers();
    std::vector<QPointer<QWidget>> subviews;
    // Each cell view gets a child, so the test can check that removal takes children out as well.
    for (const auto &item : kept)
        subviews.emplace_back(new QWidget(item->view())); // owned by the cell view
    const qreal height = grid.view->frame().height();

    grid.view->removeAllViewControllers();
    EXPECT_EQ(grid.view->count(), 0);
    // Removing all controllers leaves the selection index at 1.
    EXPECT_EQ(grid.view->selectIndex(), 1);
    for (size_t i = 0; i < kept.size(); ++i) {
        // Each cell view is taken out of the collection view, and each child added above out of
        // its cell view, leaving the cell views with no children.
        EXPECT_TRUE(TmwTest::isTakenOut(grid.view, kept[i]->view()));
        EXPECT_TRUE(kept[i]->view()->findChildren<QWidget *>().isEmpty());
        EXPECT_TRUE(TmwTest::isTakenOut(kept[i]->view(), subviews[i]));
    }
    // Setting an empty list afterwards keeps the count at 0 and leaves the height as it was.
    grid.view->setViewsObjects({});
    EXPECT_EQ(grid.view->count(), 0);
    EXPECT_EQ(grid.view->frame().height(), height);
}

TEST(QxCollectionView, SettingTheSameItemControllersAgainKeepsTheViewsTheyMade)
{
    // Removing the cells deleted their subviews, so the next selection hook wrote to a freed
    // label.
    Collection grid(0);
    // One controller set twice: the second call first removes the same controller it then adds
    // back.
    const auto cell = std::make_shared<LabelCell>();
    for (int i = 0; i < 2; ++i) {
        std::vector<QxCollectionView::Object> objects;
        objects.emplace_back(std::shared_ptr<QxCollectionViewItemController>(cell));
        grid.view->setViewsObjects(std::move(objects));
    }
    // The label must outlive that removal, so the selection hook below writes to a live widget.
    ASSERT_FALSE(cell->watched.isNull());
    EXPECT_EQ(cell->view()->parentWidget(), grid.view);
    // Removal still empties the cell view, so the label survives but is no longer inside it.
    EXPECT_TRUE(cell->view()->findChildren<QWidget *>().isEmpty()) << "the cell is left empty";
    grid.view->selectViewControll(0);
    EXPECT_EQ(cell->label->text(), QStringLiteral("on"));
}

TEST(QxCollectionView, DestructionLinesCountEachClassFromWhereItStands)
{
    TmwTest::LogCapture capture;
    // The counters are read first because earlier tests have already advanced them; the expected
    // lines are built from these values.
    const qint64 views = QxCollectionView::deinitIndex();
    const qint64 items = QxCollectionViewItemController::deinitIndex();
    // Each pass destroys one view with its single cell at the end of the loop body, the view's
    // line logged before the cell's.
    for (int i = 0; i < 2; ++i) {
        auto view = QxInitView::createTopLevel<QxCollectionView>();
        view->appendViewsObjects(cells(1));
    }
    EXPECT_EQ(
        capture.messages(LogLevel::Verbose),
        (QStringList {QStringLiteral("QxCollectionView.deinit=%1").arg(views),
                      QStringLiteral("QxCollectionViewItemController.deinit=%1").arg(items),
                      QStringLiteral("QxCollectionView.deinit=%1").arg(views + 1),
                      QStringLiteral("QxCollectionViewItemController.deinit=%1").arg(items + 1)}));
}

TEST(QxCollectionView, RendersItsCells)
{
    int backgroundsSeen = 0;
    // A wide and a narrow viewport; at 330 only one 250-wide column fits, so most cells lie below
    // the grab.
    for (const QSize size : {QSize(1000, 780), QSize(330, 780)}) {
        Collection grid(7, size.width(), size);
        grid.view->selectViewControll(1);
        const QString path
            = TmwTest::grabToPng(&grid.area, QStringLiteral("collection-%1").arg(size.width()));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // Each cell is a colour view (orange fill); the area below the last row is not.
        const QColor cellFill(255, 128, 0);
        int shown = 0;
        int cellsBottom = 0;
        for (size_t i = 0; i < 7; ++i) {
            const QWidget *cellView = grid.cell(i)->view();
            const QRect cell(cellView->mapTo(&grid.area, QPoint(0, 0)), cellView->size());
            cellsBottom = std::max(cellsBottom, cell.bottom());
            // Cells whose centre lies outside the grabbed image are skipped; only those shown are
            // compared.
            if (!image.rect().contains(cell.center()))
                continue;
            ++shown;
            EXPECT_EQ(image.pixelColor(cell.center()), cellFill) << "cell " << i;
        }
        EXPECT_GT(shown, 0);
        // The background can only be checked when the image reaches below the last cell, which the
        // narrow grid's seven rows of 250 never do at 780.
        if (cellsBottom + 1 < image.height()) {
            ++backgroundsSeen;
            EXPECT_NE(image.pixelColor(1, cellsBottom + 1), cellFill);
        }
    }
    EXPECT_GT(backgroundsSeen, 0); // the wide grid ends above the bottom edge
}
