// Taking subviews out of their hosts: where a taken-out view waits, that showing it again
// never makes a window, and who deletes it.
#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxViews/QxCollectionView.h>
#include <TmwCore/QxViews/QxCollectionViewItemController.h>
#include <TmwCore/QxViews/QxSubview.h>

#include "support/SubviewTesting.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A cell that keeps the badge it made and shows it while selected.
class BadgeCell : public QxCollectionViewItemController
{
public:
    // A QPointer becomes null when the label is deleted, so the tests can tell whether the badge
    // died with its view.
    QPointer<QLabel> badge;

    // Runs on a selection change; the null check covers a badge that has already been deleted.
    void viewSelectedChanged() override
    {
        if (badge)
            badge->setVisible(selected());
    }

protected:
    void loadView() override
    {
        // A fresh view on each load; setView hands its ownership to the controller.
        auto view = std::make_unique<QWidget>();
        badge = new QLabel(QStringLiteral("new"), view.get()); // owned by the cell's view
        badge->adjustSize();
        setView(std::move(view));
    }
};

// Copies and sorts the pointers so that two snapshots of widget or window lists compare equal
// whatever their order.
template<typename T> std::vector<T *> sorted(QList<T *> list)
{
    std::vector<T *> out(list.cbegin(), list.cend());
    std::sort(out.begin(), out.end());
    return out;
}

// A shown host with one label in it.
struct Scene
{
    Scene()
    {
        host = std::make_unique<QWidget>();
        label = new QLabel(QStringLiteral("Chapter 1"), host.get());
        label->adjustSize();
        EXPECT_TRUE(TmwTest::showOffscreen(host.get(), {300, 200}));
    }

    std::unique_ptr<QWidget> host;
    // Guarded, so a label deleted along with the host reads as null rather than dangling.
    QPointer<QLabel> label;
};

} // namespace

TEST(QxSubview, ATakenOutViewShownAgainNeverBecomesAWindow)
{
    // A taken-out view had no parent widget, so showing it again opened a window of its own.
    struct Case
    {
        const char *name;
        // One way of removing the label from the host; the twice case checks that a second
        // take-out of an already parked view leaves it parked.
        std::function<void(Scene &)> takeOut;
    };
    const std::vector<Case> cases = {
        {"taken out", [](Scene &s) { qxTakeOutSubview(s.host.get(), s.label); }},
        {"replaced",
         [](Scene &s) { qxReplaceSubview(s.host.get(), s.label, new QWidget(s.host.get())); }},
        {"replaced by nothing", [](Scene &s) { qxReplaceSubview(s.host.get(), s.label, nullptr); }},
        {"set aside", [](Scene &s) { qxSetAsideSubview(s.host.get(), s.label); }},
        {"taken out twice",
         [](Scene &s) {
             qxTakeOutSubview(s.host.get(), s.label);
             qxTakeOutSubview(s.host.get(), s.label);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.takeOut(scene);
        // Every way of removing the label leaves it alive and hidden.
        ASSERT_FALSE(scene.label.isNull());
        EXPECT_TRUE(scene.label->isHidden());
        // Snapshots are taken before the label is shown again, so any window that show() creates
        // would show up as a difference.
        const auto widgets = sorted(QApplication::topLevelWidgets());
        const auto windows = sorted(QGuiApplication::allWindows());

        scene.label->show();
        QCoreApplication::processEvents();
        // Showing a parked view leaves it parked by the host and invisible, and puts it among
        // neither the top-level widgets nor the windows.
        EXPECT_TRUE(TmwTest::isTakenOut(scene.host.get(), scene.label));
        EXPECT_FALSE(scene.label->isVisible());
        EXPECT_FALSE(QApplication::topLevelWidgets().contains(scene.label.data()));
        EXPECT_EQ(sorted(QApplication::topLevelWidgets()), widgets) << "no new top-level widget";
        EXPECT_EQ(sorted(QGuiApplication::allWindows()), windows) << "no new window";
        // The parked label is at no depth under the host's tree, yet isTakenOut still names the
        // host as its keeper.
        EXPECT_TRUE(scene.host->findChildren<QLabel *>().isEmpty());

        // Set into the host again, it is shown there.
        qxReplaceSubview(scene.host.get(), nullptr, scene.label);
        EXPECT_EQ(scene.label->parentWidget(), scene.host.get());
        EXPECT_TRUE(scene.label->isVisible());
    }
}

TEST(QxSubview, AnItemControllerShowingWhatTheGridTookOutOpensNoWindow)
{
    QScrollArea area;
    auto *grid = QxInitView::create<QxCollectionView>(nullptr);
    grid->setAnimation(false);
    area.setWidget(grid);
    ASSERT_TRUE(TmwTest::showOffscreen(&area, {800, 600}));
    grid->setFrame({0, 0, 800, 10});
    const auto cell = std::make_shared<BadgeCell>();
    std::vector<QxCollectionView::Object> objects;
    // The grid gets the controller through a shared pointer, while the test keeps its own
    // reference in cell.
    objects.emplace_back(std::shared_ptr<QxCollectionViewItemController>(cell));
    grid->setViewsObjects(std::move(objects));
    QWidget *cellView = cell->view();
    ASSERT_EQ(cellView->parentWidget(), grid);
    ASSERT_FALSE(cell->badge.isNull());

    // Removing the controllers takes the cell view out of the grid instead of deleting it. The
    // snapshots come after this, so only the shows below are measured.
    grid->removeAllViewControllers();
    const auto widgets = sorted(QApplication::topLevelWidgets());
    const auto windows = sorted(QGuiApplication::allWindows());
    // Selecting runs viewSelectedChanged, which calls setVisible(true) on the badge: a second show
    // on a view that is parked one level down.
    cell->setSelected(true); // shows its badge
    cellView->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(cell->badge.isNull());
    // Both levels are parked, the badge by the cell view and the cell view by the grid, so neither
    // becomes visible and the cell view has no children left.
    EXPECT_TRUE(TmwTest::isTakenOut(cellView, cell->badge));
    EXPECT_TRUE(TmwTest::isTakenOut(grid, cellView));
    EXPECT_FALSE(cell->badge->isVisible());
    EXPECT_FALSE(cellView->isVisible());
    EXPECT_EQ(sorted(QApplication::topLevelWidgets()), widgets) << "no new top-level widget";
    EXPECT_EQ(sorted(QGuiApplication::allWindows()), windows) << "no new window";
    EXPECT_TRUE(cellView->findChildren<QWidget *>().isEmpty());
}

TEST(QxSubview, ATakenOutViewIsDeletedByItsLastHostOrItsOwnerOnce)
{
    // A view is taken out of `first` (and maybe set into and taken out of `second`); then
    // `first` goes. Whatever remains is deleted once, by `second` or by the test as its
    // owner (the sanitiser builds check both).
    enum class After { Gone, InSecond, ParkedBySecond, Parentless };
    using Steps = std::function<void(QWidget * first, QWidget * second, QWidget * view)>;
    struct Case
    {
        const char *name;
        Steps steps;
        After after;
    };
    const std::vector<Case> cases = {
        {"the host deletes a view it parks",
         [](QWidget *a, QWidget *, QWidget *v) { qxTakeOutSubview(a, v); }, After::Gone},
        {"a view set into another host belongs there",
         [](QWidget *a, QWidget *b, QWidget *v) {
             qxTakeOutSubview(a, v);
             qxReplaceSubview(b, nullptr, v);
         },
         After::InSecond},
        {"the last host that took it out owns it",
         [](QWidget *a, QWidget *b, QWidget *v) {
             qxTakeOutSubview(a, v);
             qxReplaceSubview(b, nullptr, v);
             qxTakeOutSubview(b, v);
         },
         After::ParkedBySecond},
        {"a view set aside outlives the host",
         [](QWidget *a, QWidget *, QWidget *v) { qxSetAsideSubview(a, v); }, After::Parentless},
        {"set aside, then taken out: the host owns it",
         [](QWidget *a, QWidget *, QWidget *v) {
             qxSetAsideSubview(a, v);
             qxTakeOutSubview(a, v);
         },
         After::Gone},
        {"taken out, then set aside: the owner keeps it",
         [](QWidget *a, QWidget *, QWidget *v) {
             qxTakeOutSubview(a, v);
             qxSetAsideSubview(a, v);
         },
         After::Parentless},
        {"taken out, then removed by its owner",
         [](QWidget *a, QWidget *, QWidget *v) {
             qxTakeOutSubview(a, v);
             // Removing a parked view from its superview releases it from the host, leaving it
             // parentless and the test's to delete.
             ViewTree::removeFromSuperview(v);
         },
         After::Parentless},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<QWidget>();
        auto second = std::make_unique<QWidget>();
        // The QPointer tracks the view through any deletion a host makes.
        QPointer<QWidget> view = new QWidget(first.get());
        c.steps(first.get(), second.get(), view);
        // Deleting first is the step under test; the switch then checks what became of the view.
        first.reset();
        switch (c.after) {
        case After::Gone:
            EXPECT_TRUE(view.isNull());
            break;
        case After::InSecond:
            ASSERT_FALSE(view.isNull());
            EXPECT_EQ(view->parentWidget(), second.get());
            break;
        case After::ParkedBySecond:
            ASSERT_FALSE(view.isNull());
            EXPECT_TRUE(TmwTest::isTakenOut(second.get(), view));
            EXPECT_NE(view->parentWidget(), nullptr);
            break;
        case After::Parentless:
            ASSERT_FALSE(view.isNull());
            EXPECT_EQ(view->parentWidget(), nullptr);
            EXPECT_TRUE(view->isHidden());
            break;
        }
        // Deleting second removes whatever it still holds, so only a Parentless view outlives both
        // hosts.
        second.reset();
        EXPECT_EQ(view.isNull(), c.after != After::Parentless);
        // Deletes the Parentless survivor; in the other cases the pointer is null and deleting it
        // does nothing.
        delete view.data();
    }

    // The owner may delete a parked view at any time; the host lets go of it.
    auto host = std::make_unique<QWidget>();
    QPointer<QWidget> taken = new QWidget(host.get());
    QPointer<QWidget> setAside = new QWidget(host.get());
    qxTakeOutSubview(host.get(), taken);
    qxSetAsideSubview(host.get(), setAside);
    // Both parked views are deleted before the host, so resetting the host must not delete either
    // of them again.
    delete taken.data();
    delete setAside.data();
    host.reset();
}

TEST(QxSubview, CellViewsOutliveTheGridAndTheirSubviewsDieWithThem)
{
    // The grid sets its cells' views aside when it goes; their controllers still own them.
    const auto cell = std::make_shared<BadgeCell>();
    QPointer<QWidget> cellView;
    {
        // The scope ends with the scroll area, which deletes the grid it was given through
        // setWidget.
        QScrollArea area;
        auto *grid = QxInitView::create<QxCollectionView>(nullptr);
        grid->setAnimation(false);
        area.setWidget(grid);
        grid->setFrame({0, 0, 800, 10});
        std::vector<QxCollectionView::Object> objects;
        objects.emplace_back(std::shared_ptr<QxCollectionViewItemController>(cell));
        grid->setViewsObjects(std::move(objects));
        cellView = cell->view();
        ASSERT_EQ(cellView->parentWidget(), grid);
    }
    ASSERT_FALSE(cellView.isNull());
    EXPECT_EQ(cellView->parentWidget(), nullptr);
    ASSERT_FALSE(cell->badge.isNull()) << "taken out of the cell, kept by its view";
    // The badge is parked by the cell view rather than being its child, and it still lives.
    EXPECT_TRUE(TmwTest::isTakenOut(cellView, cell->badge));
    QPointer<QLabel> badge = cell->badge;
    // Clearing the view makes the controller delete its cell view, and the badge parked in it is
    // deleted too.
    cell->setView(nullptr);
    EXPECT_TRUE(cellView.isNull());
    EXPECT_TRUE(badge.isNull());
}
