// The shelf's covers and its search field, offscreen, against the local book service:
// covers come from the service's image paths through the cover cache, the letter tile
// stays for a book without a cover or with one that fails, and the list fits a small
// window.
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfCoverView.h>
#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>

#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/Services/BookCacher.h>

#include "ShelfOnBookService.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ShelfCoversTest : public ShelfOnBookService<::testing::Test>
{
protected:
    // The cover view of the shown list's row for the book, or null.
    QxImageView *cover(const QString &bookId) const
    {
        const auto *model = static_cast<const ShelfBookListModel *>(view->listView()->model());
        const int row = model->rowOf(bookId);
        const auto *widget
            = qobject_cast<ShelfCoverView *>(view->listView()->indexWidget(model->index(row, 0)));
        return widget ? widget->imageView() : nullptr;
    }
};

} // namespace

TEST_F(ShelfCoversTest, CoversLoadThroughTheCacheAndTheTileStaysWithoutOne)
{
    EXPECT_FALSE(view->searchField()->isClearButtonEnabled()) << "an empty field has none";
    view->searchField()->setText(QStringLiteral("r")); // every sample book
    EXPECT_TRUE(view->searchField()->isClearButtonEnabled());
    emit view->searchField()->returnPressed();
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return controller->resultModel()->rowCount() == service.bookCount(); }));

    const QStringList withCovers {QStringLiteral("tw-lantern-ferry"),
                                  QStringLiteral("tw-salt-cartographer"),
                                  QStringLiteral("tw-quiet-orbit")};
    for (const QString &id : withCovers)
        ASSERT_TRUE(cover(id)) << id.toStdString();
    ASSERT_TRUE(TmwTest::waitUntil([&] {
        return std::all_of(withCovers.begin(), withCovers.end(),
                           [&](const QString &id) { return !cover(id)->image().isNull(); });
    }));
    for (const QString &id : withCovers) {
        EXPECT_TRUE(cover(id)->url().endsWith(QStringLiteral(".jpg"))) << id.toStdString();
        EXPECT_FALSE(BookCacher::instance().bookImage(id).isNull())
            << "cached: " << id.toStdString();
    }
    // No cover at all, and a cover the service answers 404: nothing over the tile.
    QxImageView *none = cover(QStringLiteral("tw-empty-harbour"));
    QxImageView *failed = cover(QStringLiteral("tw-glass-orchard"));
    ASSERT_TRUE(none && failed);
    EXPECT_TRUE(none->url().isEmpty());
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !failed->downloading(); }));
    TmwTest::spinFor(200);
    EXPECT_TRUE(none->image().isNull());
    EXPECT_TRUE(failed->image().isNull());
    EXPECT_FALSE(failed->downloadSuccess());
    EXPECT_TRUE(BookCacher::instance().bookImage(QStringLiteral("tw-glass-orchard")).isNull());
    EXPECT_FALSE(TmwTest::grabToPng(view, QStringLiteral("shelf-covers-1000x780")).isEmpty());

    // Small: the rows fit the width (no sideways scrolling) and still show their covers.
    view->resize(500, 400);
    TmwTest::spinFor(200);
    EXPECT_FALSE(view->listView()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(TmwTest::grabToPng(view, QStringLiteral("shelf-covers-500x400")).isEmpty());

    // With the service gone, a book put on the shelf shows its cover from the cache.
    service.stop();
    controller->openResult(controller->resultModel()->rowOf(QStringLiteral("tw-quiet-orbit")));
    controller->clearSearch();
    EXPECT_FALSE(view->searchField()->isClearButtonEnabled()) << "emptied: the button goes";
    ASSERT_EQ(view->mode(), ShelfView::Mode::Shelf);
    ASSERT_TRUE(cover(QStringLiteral("tw-quiet-orbit")));
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return !cover(QStringLiteral("tw-quiet-orbit"))->image().isNull(); }));
}
