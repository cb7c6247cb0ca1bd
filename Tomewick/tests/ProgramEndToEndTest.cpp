#include "ProgramEnvironment.h"
#include "support/ProgramSteps.h"
#include "support/StoredPlaces.h"

#include <TmwCore/Platform/TextRange.h>
#include <TmwDatabase/DBService.h>

#include <gtest/gtest.h>

namespace {
[[maybe_unused]] const bool kEnvironment = (ProgramEnvironment::install(), true);
} // namespace

// The whole program offscreen against the local book service: start, search the shelf,
// open a book, read its first page, close the reader, find the book on the shelf.
TEST(ProgramEndToEndTest, SearchOpenReadAndBackToTheShelf)
{
    // Unread, whatever an earlier test read: the book opens at its first chapter.
    TmwTest::forgetRecord(QStringLiteral("tw-lantern-ferry"));
    AppDelegate delegate;
    delegate.setNetworkCheck([] { return true; });
    delegate.applicationDidFinishLaunching();
    Tomewick &tomewick = *delegate.pagorin();
    QWidget *shelfWindow = tomewick.shelfContoller()->window();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shelfWindow->isVisible(); }));

    ASSERT_TRUE(ProgramSteps::searchShelf(tomewick, QStringLiteral("lantern")));
    ASSERT_TRUE(ProgramSteps::openResult(tomewick, QStringLiteral("The Lantern Ferry")));
    EXPECT_FALSE(shelfWindow->isVisible());
    EXPECT_TRUE(ProgramSteps::readerWindow(tomewick)->isVisible());

    ASSERT_TRUE(ProgramSteps::waitForFirstPage(tomewick));
    TextView *page = ProgramSteps::shownPage(tomewick);
    page->setSelectedRange(TextRange {0, 40});
    const QString opening = page->selectedText().simplified();
    EXPECT_TRUE(opening.startsWith(QStringLiteral("Chapter 1"))) << qPrintable(opening);

    ProgramSteps::readerWindow(tomewick)->close();
    EXPECT_TRUE(shelfWindow->isVisible());
    EXPECT_FALSE(ProgramSteps::readerWindow(tomewick)->isVisible());
    ShelfViewController &shelf = ProgramSteps::shelf(tomewick);
    // Regression: the shelf came back on the last search's results, not on the shelf.
    EXPECT_EQ(shelf.shelfView()->mode(), ShelfView::Mode::Shelf);
    const int row = shelf.shelfModel()->rowOf(QStringLiteral("tw-lantern-ferry"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(shelf.shelfView()->listView()->model(), shelf.shelfModel());
    EXPECT_EQ(shelf.shelfView()->currentRow(), row) << "the book just read is selected";
    EXPECT_TRUE(shelf.shelfView()->searchField()->text().isEmpty());
    EXPECT_NE(DBService::instance().bookTable().query(QStringLiteral("tw-lantern-ferry")), nullptr);
}
