// A book read in the reader window, over loopback HTTP against the local book service:
// the first page shows the chapter's text, the right arrow turns the pages into the next
// chapter, the saved position follows, and a new window opens there; the window resized
// through one and two pages at any moment; the chooser. Offscreen and, again, in a real
// X server (where a window-system resize paints at once).
#include "FrameClock.h"
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Popover.h>
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/Services/PagorinPreferences.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageLayoutView.h>
#include <TmwReader/Reader/PagorinChapterPageView.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewController.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include "book-service/BookService.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace ReaderTest;

namespace {

const QString kBookId = QStringLiteral("tw-salt-cartographer");

// The book with no stored place: each test opens it at its first chapter on the main
// service, not where an earlier test left it (read in its smart mode, say, whose chooser
// lists the site's chapters).
BookPtr unreadBook()
{
    return unread(kBookId, QStringLiteral("The Salt Cartographer"),
                  QStringLiteral("Dov Hallström"));
}

std::shared_ptr<PagorinChapterPageViewManager> shownPages(const PagorinViewController &screen)
{
    return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen.viewManager());
}

// The shown chapter, once its text is laid out in at least one spread.
ReaderChapterPtr waitForLaidOutChapter(const PagorinViewController &screen, qint64 index)
{
    const bool ready = TmwTest::waitUntil([&] {
        const auto pages = shownPages(screen);
        return pages && pages->readerChapter()->index() == index
            && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
            && !screen.viewTransition()->isTransitioning();
    });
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

// The text layout behind the first visible page, if any.
std::shared_ptr<TextLayoutManager> shownLayout(QWidget *window)
{
    for (TextView *page : window->findChildren<TextView *>()) {
        if (page->isVisible() && page->textContainer())
            return page->textContainer()->layoutManager();
    }
    return nullptr;
}

// Where the reader is: chapter and spread.
std::pair<qint64, qint64> readingPlace(const PagorinViewController &screen)
{
    const auto pages = shownPages(screen);
    return pages ? std::pair {pages->readerChapter()->index(), pages->pageIndex()}
                 : std::pair {qint64(-1), qint64(-1)};
}

// Lays a text out to its end.
void layOutFully(const std::shared_ptr<TextLayoutManager> &layout)
{
    while (layout->hasPendingLayout())
        layout->ensureLayout();
}

// The shown chapter fills the content area, is cut into pages as a fresh layout of it
// for the area's size is, and the spread on screen shows its own pages.
void expectLaidOutForTheContentArea(const PagorinViewController &screen)
{
    const auto pages = shownPages(screen);
    ASSERT_TRUE(pages);
    const QWidget *area = screen.contentController()->view();
    EXPECT_EQ(pages->viewController()->view()->geometry(), area->rect());
    const QWidget *spread = pages->pageController()->selectedView();
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->size(), area->size());

    const auto fresh
        = PagorinChapterPageViewManager::create(pages->readerChapter(), pages->sourceReader());
    qobject_cast<QxLayoutView *>(fresh->viewController()->view())->setFrameSize(area->size());
    fresh->_chapterPaging();
    layOutFully(fresh->textPagination()->textLayoutManager());
    EXPECT_EQ(pages->isSinglePage(), fresh->isSinglePage());
    EXPECT_EQ(pages->isSinglePage(),
              area->width() < PagorinPreferences::instance().singlePageMaxWidth());
    EXPECT_EQ(pages->pageCount(), fresh->pageCount());
    const qint64 count = fresh->textPagination()->containerCount();
    ASSERT_EQ(pages->textPagination()->containerCount(), count);
    const QList<TextContainerPtr> shown = pages->textPagination()->textContainers();
    const QList<TextContainerPtr> made = fresh->textPagination()->textContainers();
    const auto shownLayout = pages->textPagination()->textLayoutManager();
    const auto freshLayout = fresh->textPagination()->textLayoutManager();
    for (qint64 page = 0; page < count; ++page) {
        EXPECT_EQ(shown.at(page)->size(), made.at(page)->size()) << "page " << page;
        const TextRange shownRange = shownLayout->characterRange(*shown.at(page));
        const TextRange freshRange = freshLayout->characterRange(*made.at(page));
        EXPECT_TRUE(shownRange.start == freshRange.start && shownRange.length == freshRange.length)
            << "page " << page << " breaks elsewhere";
    }

    const auto controller = pages->pageViewControllers().value(
        pages->pageController()->arrangedObjects().value(pages->pageIndex()).toString());
    ASSERT_TRUE(controller);
    PagorinChapterPageView *view = controller->chapterPageView();
    EXPECT_EQ(view, spread);
    const qint64 first = pages->isSinglePage() ? pages->pageIndex() : 2 * pages->pageIndex();
    ASSERT_LT(first, shown.size());
    EXPECT_EQ(view->firstPageView()->textContainer(), shown.at(first));
    EXPECT_EQ(view->singlePage(), pages->isSinglePage() || first + 1 >= shown.size());
}

// How far the chapter sliding in has come: 0 at its start, 1 at home; -1 when none slides.
qreal slideProgress(const PagorinViewController &screen)
{
    const auto pages = shownPages(screen);
    const QWidget *area = screen.contentController()->view();
    const QWidget *shown = pages ? pages->viewController()->view() : nullptr;
    for (const QWidget *child : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != shown && qobject_cast<const PagorinChapterPageLayoutView *>(child))
            return 1.0 - std::abs(qreal(child->x())) / area->width();
    }
    return -1;
}

// One step of the resize table: a size, or maximised (the screen's available area), and
// how much of a chapter slide has run when the resize comes during one.
struct WindowSize
{
    const char *name;
    QSize size;
    bool maximised = false;
    qreal slideDone = 0;
};

const WindowSize kResizeTable[] = {
    {"1000x780", {1000, 780}, false, 0.0}, {"850x700 (two pages to one)", {850, 700}, false, 0.1},
    {"700x780", {700, 780}, false, 0.3},   {"500x400", {500, 400}, false, 0.45},
    {"maximised", {}, true, 0.2},          {"1000x780 again", {1000, 780}, false, 0.6},
};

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

    // Resizes the window as the window system does and paints it at once and after each of
    // the next turns of the event loop, while the work the resize queued (the page area's
    // new size, then its layout pass) is still pending: an X server's resize paints so,
    // offscreen a paint must be asked for.
    static void resizeAndPaint(QWidget *window, const WindowSize &step)
    {
        if (step.maximised) {
            const QSize before = window->size();
            window->showMaximized();
            // Without a window manager nobody maximises: take the area as one would.
            if (!TmwTest::waitUntil([&] { return window->size() != before; }, 1000))
                window->setGeometry(window->screen()->availableGeometry());
        } else {
            if (window->isMaximized())
                window->showNormal();
            window->resize(step.size);
        }
        window->repaint();
        for (int turn = 0; turn < 8; ++turn) {
            QCoreApplication::processEvents();
            window->repaint();
        }
    }

    // The window has its size, no slide runs, and the shown chapter is laid out for it.
    static bool settled(const PagorinViewController &screen, QWidget *window, const QSize &size)
    {
        const auto still = [&] {
            const auto pages = shownPages(screen);
            const auto layout = shownLayout(window);
            return (size.isEmpty() || window->size() == size) && pages
                && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
                && !screen.viewTransition()->isTransitioning() && layout
                && !layout->hasPendingLayout();
        };
        // The page area follows its size one turn later; its pass one turn after that.
        return TmwTest::waitUntil(still) && (TmwTest::spinFor(100), true)
            && TmwTest::waitUntil(still);
    }

    // The right arrow, then the left one, each moves the reader (to a spread or a chapter).
    static bool pageKeysWork(PagorinViewController &screen, QWidget *window)
    {
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
            const auto before = readingPlace(screen);
            TmwTest::pressKey(screen.view(), key);
            if (!TmwTest::waitUntil([&] { return readingPlace(screen) != before; })
                || !settled(screen, window, {}))
                return false;
        }
        return true;
    }

    BookService service {BookService::Options {}};
};

} // namespace

TEST_F(ReaderWindowEndToEndTest, ReadIntoTheNextChapterAndComeBackThere)
{
    const BookPtr salt = unreadBook();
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
        [&] { return storedRecord(kBookId) && storedRecord(kBookId)->chapterIndex() == 1; }));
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
    auto window = openWindow(unreadBook());
    PagorinViewController &screen = *window->pagorinViewController();
    ASSERT_TRUE(waitForLaidOutChapter(screen, 0));
    constexpr qint64 target = 2;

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
        [&] { return storedRecord(kBookId) && storedRecord(kBookId)->chapterIndex() == target; }));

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

TEST_F(ReaderWindowEndToEndTest, ReloadClickedDuringAChapterSlideStaysOnTheNextChapter)
{
    // Regression: the reload went to the chapter sliding out: the pages showed the next
    // chapter while the title, the stored place and the next turn were the one before.
    FrameClock clock;
    auto window = openWindow(unreadBook());
    PagorinViewController &screen = *window->pagorinViewController();
    ASSERT_TRUE(settled(screen, window->window(), {1000, 780}));
    const qint64 next = shownPages(screen)->readerChapter()->index() + 1;

    // The pointer on the title strip shows its buttons; ↓, and the slide stands still
    // while the reload is clicked.
    PagorinTitleView *bar = screen.titleController()->titleView();
    // Over the page first: an earlier test may have left the pointer where the strip is,
    // and a pointer put where it already is moves nothing.
    QCursor::setPos(window->window()->mapToGlobal(window->window()->rect().center()));
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->width() - 20, bar->height() / 2)));
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return AnimationContext::opacity(bar->controlView()) == 1.0; }));
    TmwTest::pressKey(screen.view(), Qt::Key_Down);
    clock.hold();
    ASSERT_TRUE(screen.viewTransition()->isTransitioning());
    QTest::mouseClick(bar->controlView()->refreshChapterButton()->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.viewTransition()->isTransitioning());
    clock.release();

    const ReaderChapterPtr shown = waitForLaidOutChapter(screen, next);
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen.chapterManager()->bookSourceReader()->chapterIndex(), next);
    EXPECT_TRUE(
        shown->content().startsWith(firstVisiblePageText(window->window()).left(40).trimmed()));
    // The pointer leaves the strip: it fades, and the title names the reader's chapter.
    QCursor::setPos(window->window()->mapToGlobal(window->window()->rect().center()));
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return AnimationContext::opacity(bar->controlView()) < 1.0; }));
    EXPECT_EQ(bar->titleField()->text(), shown->title());
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return storedRecord(kBookId) && storedRecord(kBookId)->chapterIndex() == next; }));
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-window-reload-in-slide").isEmpty());

    // Past the chapter's end is the chapter after it.
    TmwTest::pressKey(screen.view(), Qt::Key_BracketRight);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shownPages(screen)->isEndPage(); }));
    TmwTest::pressKey(screen.view(), Qt::Key_Right);
    EXPECT_TRUE(waitForLaidOutChapter(screen, next + 1));
}

TEST_F(ReaderWindowEndToEndTest, ResizedAtAnyMomentTheWindowStaysReadable)
{
    // Regressions: a resize from two pages to one painted before the queued layout pass; the
    // paint ran the pass, which took the second page view out of the spread being painted
    // (a crash in a real X server). A resize during a chapter slide left the new chapter
    // laid out for the old size for as long as it was shown.
    // Slides move by frames, not by the wall clock: one looked at mid-way is still running.
    FrameClock clock;
    auto window = openWindow(unreadBook());
    PagorinViewController &screen = *window->pagorinViewController();
    QWidget *readerWindow = window->window();
    ASSERT_TRUE(settled(screen, readerWindow, {1000, 780}));

    enum class Moment { Still, DuringASlide, RightAfterTheText };
    NotificationObserver observer;
    std::function<void()> onText;
    observer.observe(ChapterDidLoadedNotification, [&](const Notification &notice) {
        // Queued behind this turn: the chapter's pass is pending when the resize paints.
        const auto chapter = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
        const auto pages = shownPages(screen);
        if (onText && chapter && pages && pages->readerChapter()->equals(chapter.get()))
            QMetaObject::invokeMethod(readerWindow, std::exchange(onText, nullptr),
                                      Qt::QueuedConnection);
    });
    for (const Moment moment : {Moment::Still, Moment::DuringASlide, Moment::RightAfterTheText}) {
        bool down = true;
        for (const WindowSize &step : kResizeTable) {
            SCOPED_TRACE(::testing::Message() << "moment " << int(moment) << ", " << step.name);
            // The spread the reader stands on once the resize is done (clamped to the count).
            qint64 spread = 0;
            switch (moment) {
            case Moment::Still:
                spread = shownPages(screen)->pageIndex();
                resizeAndPaint(readerWindow, step);
                break;
            case Moment::DuringASlide:
                TmwTest::pressKey(screen.view(), down ? Qt::Key_Down : Qt::Key_Up);
                down = !down;
                ASSERT_TRUE(TmwTest::waitUntil([&] {
                    return !screen.viewTransition()->isTransitioning()
                        || slideProgress(screen) >= step.slideDone;
                }));
                // The slide stands still while the window is resized and painted.
                clock.hold();
                ASSERT_TRUE(screen.viewTransition()->isTransitioning());
                resizeAndPaint(readerWindow, step);
                EXPECT_TRUE(screen.viewTransition()->isTransitioning());
                clock.release();
                break;
            case Moment::RightAfterTheText: {
                bool resized = false;
                onText = [&] {
                    resizeAndPaint(readerWindow, step);
                    resized = true;
                };
                screen.refreshChapter();
                ASSERT_TRUE(TmwTest::waitUntil([&] { return resized; }));
                break;
            }
            }
            ASSERT_TRUE(settled(screen, readerWindow, step.maximised ? QSize() : step.size));
            const auto pages = shownPages(screen);
            EXPECT_EQ(pages->pageIndex(), std::min(spread, pages->pageCount() - 1));
            expectLaidOutForTheContentArea(screen);
            EXPECT_FALSE(firstVisiblePageText(readerWindow).isEmpty());
            ASSERT_TRUE(pageKeysWork(screen, readerWindow));
            // Turning pages keeps the layout.
            ASSERT_TRUE(TmwTest::waitUntil(
                [&] { return !shownPages(screen)->pageController()->isTransitioning(); }));
            expectLaidOutForTheContentArea(screen);
        }
    }
}

TEST_F(ReaderWindowEndToEndTest, FiftyNarrowAndWideResizesEndReadable)
{
    auto window = openWindow(unreadBook());
    PagorinViewController &screen = *window->pagorinViewController();
    QWidget *readerWindow = window->window();
    ASSERT_TRUE(settled(screen, readerWindow, {1000, 780}));
    for (int i = 0; i < 50; ++i) {
        resizeAndPaint(readerWindow, {"", i % 2 ? QSize(1000, 780) : QSize(700, 700)});
        // Now and then the loop lets the window system and the layout catch up.
        TmwTest::spinFor(i % 5 == 0 ? 50 : 1);
    }
    ASSERT_TRUE(settled(screen, readerWindow, {1000, 780}));
    const QString text = firstVisiblePageText(readerWindow);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(shownPages(screen)->readerChapter()->content().contains(text.left(40).trimmed()));
    EXPECT_TRUE(pageKeysWork(screen, readerWindow));
}

TEST_F(ReaderWindowEndToEndTest, WithTheChooserOpenTheTitleTextStillShowsTheBookTitle)
{
    // Regression: the open chooser took every pointer event, so the title text never
    // heard the pointer come.
    auto window = openWindow(unreadBook());
    PagorinViewController &screen = *window->pagorinViewController();
    ASSERT_TRUE(settled(screen, window->window(), {1000, 780}));
    PagorinTitleView *bar = screen.titleController()->titleView();
    QLabel *title = bar->titleField();
    const QString chapterTitle = title->text();
    ASSERT_FALSE(chapterTitle.isEmpty());

    QTest::mouseClick(bar->controlView()->chapterListButton(), Qt::LeftButton);
    PagorinChapterChooser *chooser = screen.titleController()->chapterPopover();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser->isOpened(); }));
    const qreal strip = AnimationContext::opacity(bar->controlView());

    QCursor::setPos(title->mapToGlobal(title->rect().center()));
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return title->text() == QStringLiteral("<<The Salt Cartographer>>"); }));
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->width() - 20, bar->height() / 2)));
    EXPECT_TRUE(TmwTest::waitUntil([&] { return title->text() == chapterTitle; }));
    EXPECT_EQ(AnimationContext::opacity(bar->controlView()), strip); // the bar is left alone
    EXPECT_TRUE(chooser->isOpened());
    screen.titleController()->closeChapterList();
    EXPECT_FALSE(chooser->isOpened());
}
