// A book read in the reader window, offscreen, over loopback HTTP against the local book
// service: the first page shows the chapter's text, the right arrow turns the pages into
// the next chapter, the saved position follows, and a new window opens there.
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Platform/Popover.h>
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include "book-service/BookService.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QListView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace ReaderTest;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kBookId = QStringLiteral("tw-salt-cartographer");

std::shared_ptr<PagorinChapterPageViewManager> shownPages(const PagorinViewController &screen)
{
    return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen.viewManager());
}

// The shown chapter, once its text is laid out in at least one spread.
ReaderChapterPtr waitForLaidOutChapter(const PagorinViewController &screen, qint64 index)
{
    const bool ready = TmwTest::waitUntil(
        [&] {
            const auto pages = shownPages(screen);
            return pages && pages->readerChapter()->index() == index
                && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
                && !screen.viewTransition()->isTransitioning();
        },
        kTimeoutMs);
    return ready ? shownPages(screen)->readerChapter() : nullptr;
}

// The text on the first visible page of the window.
QString firstVisiblePageText(QWidget *window)
{
    for (TextView *page : window->findChildren<TextView *>()) {
        if (!page->isVisible() || !page->textContainer())
            continue;
        const TextContainerPtr container = page->textContainer();
        const auto manager = container->layoutManager();
        if (!manager)
            continue;
        const TextRange range = manager->characterRange(*container);
        if (range.length == 0)
            continue;
        page->setSelectedRange(range);
        const QString text = page->selectedText();
        page->setSelectedRange({});
        return text;
    }
    return {};
}

class ReaderWindowEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(service.load(&error)) << error.toStdString();
        ASSERT_GT(service.start(0), 0);
        API::setHostsForTesting(service.baseUrl());
        API::setInstanceForTesting(std::make_shared<APIHttpService>());
    }

    void TearDown() override
    {
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
    }

    static std::unique_ptr<PagorinWindowController> openWindow(const BookPtr &book)
    {
        auto controller = std::make_unique<PagorinWindowController>();
        controller->loadWindow();
        EXPECT_TRUE(TmwTest::showOffscreen(controller->window(), {1000, 780}));
        controller->readBook(book);
        return controller;
    }

    BookService service {BookService::Options {}};
};

} // namespace

TEST_F(ReaderWindowEndToEndTest, ReadIntoTheNextChapterAndComeBackThere)
{
    const BookPtr salt = book(kBookId, "The Salt Cartographer", "Dov Hallström");
    ASSERT_FALSE(storedRecord(kBookId));

    auto window = openWindow(salt);
    PagorinViewController &screen = *window->pagorinViewController();
    const ReaderChapterPtr first = waitForLaidOutChapter(screen, 0);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->content().isEmpty());
    const QString pageText = firstVisiblePageText(window->window());
    ASSERT_FALSE(pageText.isEmpty());
    EXPECT_TRUE(first->content().startsWith(pageText.left(40).trimmed()))
        << pageText.left(80).toStdString();
    EXPECT_EQ(storedRecord(kBookId)->chapterIndex(), 0);
    // Pictures of the window, wide (two pages) and narrow (one), for a look by eye.
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-window-1000x780").isEmpty());
    window->window()->resize(640, 780);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shownPages(screen)->isSinglePage(); }));
    TmwTest::spinFor(400);
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-window-640x780").isEmpty());
    window->window()->resize(1000, 780);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !shownPages(screen)->isSinglePage(); }));
    TmwTest::spinFor(400);

    // Right arrow through every spread of the first chapter, then once more.
    const qint64 spreads = shownPages(screen)->pageCount();
    for (qint64 spread = 1; spread < spreads; ++spread) {
        TmwTest::pressKey(screen.view(), Qt::Key_Right);
        EXPECT_EQ(shownPages(screen)->pageIndex(), spread);
    }
    TmwTest::pressKey(screen.view(), Qt::Key_Right);
    const ReaderChapterPtr second = waitForLaidOutChapter(screen, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(shownPages(screen)->pageIndex(), 0);
    EXPECT_TRUE(
        second->content().startsWith(firstVisiblePageText(window->window()).left(40).trimmed()));
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return storedRecord(kBookId) && storedRecord(kBookId)->chapterIndex() == 1; },
        kTimeoutMs));
    EXPECT_EQ(storedRecord(kBookId)->chapter(), second->title());
    EXPECT_EQ(storedRowCount(kBookId), 1);

    // A new window (a new reader screen) for the same book opens at that chapter.
    const QString source = storedRecord(kBookId)->source();
    window.reset();
    auto again = openWindow(book(kBookId, "The Salt Cartographer"));
    const ReaderChapterPtr restored = waitForLaidOutChapter(*again->pagorinViewController(), 1);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title(), second->title());
    EXPECT_EQ(
        again->pagorinViewController()->chapterManager()->bookSourceReader()->source()->source(),
        source);
}

TEST_F(ReaderWindowEndToEndTest, PickAChapterInTheChooser)
{
    auto window = openWindow(book(kBookId, "The Salt Cartographer", "Dov Hallström"));
    PagorinViewController &screen = *window->pagorinViewController();
    // Wherever an earlier test left the book: the chapter two further on is picked.
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] {
            const auto pages = shownPages(screen);
            return pages && pages->readerChapter()->isLoaded() && pages->pageCount() > 0;
        },
        kTimeoutMs));
    const qint64 target = shownPages(screen)->readerChapter()->index() + 2;

    // The list button opens the chooser on the reading source's chapters.
    QToolButton *button = screen.titleController()->titleView()->controlView()->chapterListButton();
    QTest::mouseClick(button, Qt::LeftButton);
    auto *chooser
        = dynamic_cast<PagorinChapterListPopover *>(screen.titleController()->chapterPopover());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser->isOpened(); }));
    const auto chapters = chooser->popoverController()->chapterListController();
    const auto reader = screen.chapterManager()->bookSourceReader();
    EXPECT_EQ(chapters->bookSourceReader(), reader);
    QListView *list = chapters->tableView();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return list->model()->rowCount() > target; }));
    EXPECT_EQ(list->model()->rowCount(), reader->chapters().size());
    EXPECT_FALSE(TmwTest::grabToPng(chooser->popover(), "chooser-chapters-300x600").isEmpty());

    // A double click on a chapter reads it there and closes the chooser.
    list->scrollTo(list->model()->index(int(target), 0));
    const QRect row = list->visualRect(list->model()->index(int(target), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    const ReaderChapterPtr picked = waitForLaidOutChapter(screen, target);
    ASSERT_TRUE(picked);
    EXPECT_FALSE(chooser->isOpened());
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return storedRecord(kBookId) && storedRecord(kBookId)->chapterIndex() == target; },
        kTimeoutMs));

    // Opened again, it shows where the user left it; the sources are one step back.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser->isOpened(); }));
    QTest::mouseClick(chapters->titleView()->sourceButton(), Qt::LeftButton);
    const auto sources = chooser->popoverController()->sourceListController();
    ASSERT_TRUE(TmwTest::waitUntil([&] {
        return sources->view()->isVisible()
            && sources->view()->geometry() == chooser->popoverController()->view()->rect();
    }));
    EXPECT_EQ(sources->tableView()->model()->rowCount(),
              screen.chapterManager()->bookSourceReaders().size());
    EXPECT_FALSE(TmwTest::grabToPng(chooser->popover(), "chooser-sources-300x600").isEmpty());
    chooser->close();
}
