/*
 * Drives PagorinChapterPageViewManager by hand to check how page mode and page size follow the
 * area's width, how page counts become spreads, and how navigation clamps and animates. It also
 * covers which loaded notices are taken up and what destruction leaves behind. A stub reader only
 * records load calls, so tests post the loaded notice themselves. A recording delegate logs every
 * page report together with the mode the manager held at that moment. Helpers force layout to
 * finish synchronously so the counts can be checked at once. Each test starts from cleared
 * preferences in a temporary home.
 */
#include "ReaderTestSupport.h"
#include "TestReaders.h"

#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageView.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewController.h>

#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/Services/PagorinPreferences.h>

#include "support/LogCapture.h"
#include "support/SampleChapter.h"
#include "support/TestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace ReaderTest;

namespace {

// A reader that only records the chapters it is asked to load; the test posts the
// loaded notice itself.
std::shared_ptr<StubReader> recordingReader(const QString &id)
{
    // Loads are held, so chapterLoads records (chapter, forced) pairs and nothing arrives until a
    // test posts it.
    StubReader::Options options;
    options.holdsChapterLoads = true;
    return StubReader::create(id, book(QStringLiteral("fake")), options);
}

// One chapterPageIndexChanged call as the delegate received it.
struct Report
{
    bool single;
    qint64 index;
    bool storedSingle; // the manager's value while it reports
};

class RecordingDelegate final : public PagorinChapterViewManagerDelegate
{
public:
    void chapterPageIndexChanged(bool isSinglePage, qint64 pageIndex) override
    {
        // Reading the manager during the call shows whether the report comes before or after the
        // manager stores the new mode.
        reports.push_back({isSinglePage, pageIndex, manager ? manager->isSinglePage() : false});
    }
    PagorinChapterPageViewManager *manager = nullptr;
    std::vector<Report> reports;
};

ReaderChapterPtr chapter(qint64 index, const QString &title, const QString &url,
                         const QString &content = {})
{
    return ReaderChapter::create(index, chapterModel(title, url, content, true));
}

// The chapter travels under PagorinManagerChapterKey. The sender is passed separately, so tests
// can vary it apart from the chapter.
void postLoaded(const ReaderChapterPtr &loaded, const void *sender)
{
    NotificationCenter::defaultCenter().post(ChapterDidLoadedNotification, sender,
                                             {{PagorinManagerChapterKey, loaded}});
}

// The page controller's arranged objects are spread indices as strings, so five spreads read "0"
// to "4".
QStringList identifiers(const PagorinChapterPageViewManager &manager)
{
    QStringList ids;
    for (const QVariant &object : manager.pageController()->arrangedObjects())
        ids << object.toString();
    return ids;
}

// Lays the manager's text out to the end.
void layOutFully(const PagorinChapterPageViewManager &manager)
{
    // Each ensureLayout() may stop early, so the loop keeps going until nothing is pending.
    const auto layout = manager.textPagination()->textLayoutManager();
    while (layout->hasPendingLayout())
        layout->ensureLayout();
}

// Every spread controller the manager has made for a spread it shows holds that spread's
// pages in the current mode: spread i is page i alone, or pages 2i and 2i + 1 side by side
// (the last spread may hold one); what went wrong, or nothing.
std::string spreadsHoldTheirPages(const PagorinChapterPageViewManager &manager)
{
    const QList<TextContainerPtr> containers = manager.textPagination()->textContainers();
    const bool single = manager.isSinglePage();
    std::string wrong;
    for (auto it = manager.pageViewControllers().begin(); it != manager.pageViewControllers().end();
         ++it) {
        const qint64 spread = it.key().toLongLong();
        // Controllers past the current count stay cached after a shrink, and they are not checked.
        if (spread >= manager.pageCount())
            continue;
        PagorinChapterPageView *view = it.value()->chapterPageView();
        // For two pages with 5 containers, spread 2 starts at page 4. Page 5 does not exist, so
        // second is null and the view must be single.
        const qint64 first = single ? spread : 2 * spread;
        const TextContainerPtr second
            = !single && first + 1 < containers.size() ? containers.at(first + 1) : nullptr;
        if (view->firstPageView()->textContainer() != containers.at(first))
            wrong += " spread " + std::to_string(spread) + ": not page " + std::to_string(first)
                + " first;";
        if (view->singlePage() != !second
            || (second && view->secondPageView()->textContainer() != second))
            wrong += " spread " + std::to_string(spread) + ": second page wrong;";
    }
    return wrong;
}

} // namespace

class ChapterPageViewManagerTest : public ::testing::Test
{
protected:
    // The preferences object lives for the process: it reads a store in a temporary
    // home, and each test starts from the defaults.
    static void SetUpTestSuite() { s_homes = new TmwTest::TempHomes; }
    static void TearDownTestSuite()
    {
        delete s_homes;
        s_homes = nullptr;
    }
    void SetUp() override
    {
        // Cleared before the manager is created, so it reads the default page settings.
        PagorinPreferences::instance().userDefault().clear();
        manager = PagorinChapterPageViewManager::create(ownChapter, reader);
        // Set before the delegate is attached, so even the first report records the stored mode.
        delegate->manager = manager.get();
        manager->setDelegate(delegate);
    }
    void TearDown() override { PagorinPreferences::instance().userDefault().clear(); }

    QxLayoutView *pageArea() const
    {
        return qobject_cast<QxLayoutView *>(manager->viewController()->view());
    }
    // A new size, and the (empty) text's pagination done, so reports made by hand
    // are not followed by the real one.
    void resize(const QSizeF &size) const
    {
        pageArea()->setFrameSize(size);
        // Layout right away, so the pagination that follows the size change is done before a test
        // reports pages by hand.
        layOut();
    }
    void layOut() const { manager->textPagination()->textLayoutManager()->ensureLayout(); }
    QList<TextContainerPtr> containers(int count) const
    {
        QList<TextContainerPtr> list;
        // Fixed-size containers: paginationFinished() only counts them here, and their size does
        // not matter.
        for (int i = 0; i < count; ++i)
            list.append(TextContainer::create({475, 700}));
        return list;
    }

    static inline TmwTest::TempHomes *s_homes = nullptr;
    std::shared_ptr<StubReader> reader = recordingReader(QStringLiteral("own"));
    ReaderChapterPtr ownChapter
        = chapter(4, QStringLiteral("Low Water"), QStringLiteral("u/4"), TmwTest::cjkChapter(6000));
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    PagorinChapterPageViewManagerPtr manager;
};

TEST_F(ChapterPageViewManagerTest, PageModeAndPageSizeFollowTheWidth)
{
    struct Case
    {
        qreal width;
        bool autoLayout;
        bool single;
        QSizeF page;
    };
    // Two pages sit side by side with a 50-point gap: at 1000, (1000 - 50) / 2 = 475, and at 800,
    // (800 - 50) / 2 = 375. With auto layout, 799 falls to a single full-width page. Without it,
    // even 500 keeps two pages of (500 - 50) / 2 = 225.
    const Case cases[] = {
        {.width = 1000, .autoLayout = true, .single = false, .page = {475, 700}},
        {.width = 799, .autoLayout = true, .single = true, .page = {799, 700}},
        {.width = 800, .autoLayout = true, .single = false, .page = {375, 700}},
        {.width = 500, .autoLayout = false, .single = false, .page = {225, 700}},
    };
    for (const Case &c : cases) {
        PagorinPreferences::instance().setAutoLayoutPageSupported(c.autoLayout);
        const auto fresh = PagorinChapterPageViewManager::create(ownChapter, reader);
        qobject_cast<QxLayoutView *>(fresh->viewController()->view())->setFrameSize({c.width, 700});
        EXPECT_EQ(fresh->isSinglePage(), c.single) << c.width;
        const QList<TextContainerPtr> pages = fresh->textPagination()->textContainers();
        ASSERT_EQ(pages.size(), c.single ? 1 : 2) << c.width;
        for (const TextContainerPtr &page : pages)
            EXPECT_EQ(page->size(), c.page) << c.width;
        EXPECT_EQ(identifiers(*fresh), QStringList {QStringLiteral("0")}) << "spread 0 at once";
    }
}

TEST_F(ChapterPageViewManagerTest, ASpreadBeforeTheTextThenTheChaptersSpreads)
{
    resize({1000, 700});
    EXPECT_EQ(identifiers(*manager), QStringList {QStringLiteral("0")});
    EXPECT_TRUE(manager->pageViewControllers().contains(QStringLiteral("0")));
    EXPECT_TRUE(manager->textPagination()->textStorage()->string().isEmpty());

    postLoaded(ownChapter, reader.get());
    layOut();
    const qint64 pages = manager->textPagination()->containerCount();
    ASSERT_GT(pages, 4);
    // Spreads round up: 7 pages give (7 + 1) / 2 = 4 spreads.
    EXPECT_EQ(manager->pageCount(), (pages + 1) / 2);
    EXPECT_TRUE(manager->textPagination()->textStorage()->string() == ownChapter->content());
    EXPECT_EQ(manager->pageIndex(), 0) << "no navigation while spreads are added";

    // The strip shows spread 0 with pages 0 and 1, at the area's size once it has settled.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return manager->pageController()->selectedView(); }));
    const auto spread0 = manager->pageViewControllers().value(QStringLiteral("0"));
    EXPECT_EQ(manager->pageController()->selectedView(), spread0->view());
    EXPECT_EQ(spread0->chapterPageView()->frameSize(), QSizeF(1000, 700));
}

TEST_F(ChapterPageViewManagerTest, TextBeforeASizeWaitsForTheSize)
{
    postLoaded(ownChapter, reader.get());
    layOut();
    // With no size there are no containers, so the text makes no pages yet.
    EXPECT_EQ(manager->pageCount(), 0);
    EXPECT_TRUE(manager->textPagination()->textContainers().isEmpty());

    resize({700, 700});
    EXPECT_TRUE(manager->isSinglePage());
    layOut();
    EXPECT_GT(manager->pageCount(), 4);
    EXPECT_EQ(manager->pageCount(), manager->textPagination()->containerCount());
}

TEST_F(ChapterPageViewManagerTest, FilledPagesBecomeSpreads)
{
    resize({1000, 700});
    const QList<TextContainerPtr> five = containers(5);
    struct Case
    {
        bool single;
        QStringList ids;
    };
    // The count given is in pages. In single mode 5 pages are 5 spreads, and with two pages they
    // are (5 + 1) / 2 = 3.
    for (const Case &c : {Case {.single = true, .ids = {"0", "1", "2", "3", "4"}},
                          Case {.single = false, .ids = {"0", "1", "2"}}}) {
        manager->setIsSinglePage(c.single);
        manager->paginationFinished(5, five);
        EXPECT_EQ(identifiers(*manager), c.ids);
    }
    // The same count again: nothing changes, nobody is told.
    delegate->reports.clear();
    manager->navigatePage(1, false);
    delegate->reports.clear();
    // The second clear drops the report from the navigation, so only a report from the repeat
    // would remain.
    manager->paginationFinished(5, five);
    EXPECT_EQ(manager->pageIndex(), 1);
    EXPECT_TRUE(delegate->reports.empty());
}

TEST_F(ChapterPageViewManagerTest, FewerSpreadsMoveToTheLastWithoutAnimationAndKeepTheCache)
{
    resize({700, 700});
    const QList<TextContainerPtr> five = containers(5);
    manager->paginationFinished(5, five);
    manager->navigatePage(3, false);
    manager->navigatePage(4, false);
    EXPECT_EQ(manager->pageIndex(), 4);
    ASSERT_TRUE(manager->pageViewControllers().contains(QStringLiteral("4")));

    // The index moves from 4 to the new last spread, 2, without a slide. Controllers 3 and 4 stay
    // cached for a later regrowth.
    manager->paginationFinished(3, five);
    EXPECT_EQ(identifiers(*manager), QStringList({"0", "1", "2"}));
    EXPECT_EQ(manager->pageIndex(), 2);
    EXPECT_FALSE(manager->pageController()->isTransitioning());
    EXPECT_TRUE(manager->pageViewControllers().contains(QStringLiteral("3")));
    EXPECT_TRUE(manager->pageViewControllers().contains(QStringLiteral("4")));
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_EQ(delegate->reports.back().index, 2) << "the footer hears of the move";

    // Growing from 1 to 4 appends and does not navigate.
    manager->navigatePage(0, false);
    manager->paginationFinished(1, five);
    // Growing from 1 to 4 appends spreads 1 to 3 and keeps the index at 0.
    manager->paginationFinished(4, five);
    EXPECT_EQ(identifiers(*manager), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(manager->pageIndex(), 0);
}

TEST_F(ChapterPageViewManagerTest, NavigationClampsToTheSpreads)
{
    // No spreads: nothing moves, both ends hold.
    manager->navigatePage(3, false);
    manager->nextPage();
    EXPECT_EQ(manager->pageIndex(), 0);
    EXPECT_TRUE(manager->isStartPage());
    EXPECT_TRUE(manager->isEndPage());

    resize({700, 700});
    manager->paginationFinished(4, containers(4));
    struct Case
    {
        qint64 target;
        qint64 index;
    };
    // 4 spreads allow indices 0 to 3: 99 clamps to 3, -3 to 0, and 2 is kept. isInPageBounds holds
    // only for the target that was not clamped.
    for (const Case c : {Case {.target = 99, .index = 3}, Case {.target = -3, .index = 0},
                         Case {.target = 2, .index = 2}}) {
        manager->navigatePage(c.target, false);
        EXPECT_EQ(manager->pageIndex(), c.index) << c.target;
        EXPECT_EQ(manager->isInPageBounds(c.target), c.target == c.index);
    }
    delegate->reports.clear();
    // Asking for the current spread with animation starts no slide and sends no report.
    manager->navigatePage(2, true);
    EXPECT_FALSE(manager->pageController()->isTransitioning()) << "the current spread: nothing";
    EXPECT_TRUE(delegate->reports.empty());

    // The index changes as soon as the slide starts. The delegate hears once, after the slide has
    // ended.
    manager->nextPage();
    EXPECT_TRUE(manager->pageController()->isTransitioning()) << "paging slides";
    EXPECT_EQ(manager->pageIndex(), 3);
    EXPECT_TRUE(manager->isEndPage());
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !manager->pageController()->isTransitioning(); }));
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports.back().index, 3);
}

TEST_F(ChapterPageViewManagerTest, ThePageModeIsToldOnlyOnChangeAndBeforeItIsStored)
{
    // Width 1000 keeps the default two-page mode, so nothing is reported.
    resize({1000, 700});
    EXPECT_TRUE(delegate->reports.empty());
    resize({700, 700});
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_TRUE(delegate->reports.back().single);
    EXPECT_FALSE(delegate->reports.back().storedSingle) << "told before the value changes";
    // 600 is single like 700, so no second report comes. The page size still follows the width.
    resize({600, 700});
    EXPECT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(manager->textPagination()->textContainers().size(), 2)
        << "a mode switch resizes the pages, it does not rebuild them";
    EXPECT_EQ(manager->textPagination()->containerSize(), QSizeF(600, 700));
}

TEST_F(ChapterPageViewManagerTest, SwitchingBetweenOneAndTwoPagesLaysEverySpreadOutAgain)
{
    // Regression: when the chapter had as many pages in one mode as spreads in the other,
    // the spread count stayed and every spread made before kept the other mode's pages.
    struct Case
    {
        int characters;
        QSizeF twoPages;
        QSizeF onePage;
        bool sameCount; // as many single pages as spreads of two
    };
    const Case cases[] = {
        {.characters = 300, .twoPages = {1000, 700}, .onePage = {799, 900}, .sameCount = true},
        {.characters = 1000, .twoPages = {1000, 700}, .onePage = {799, 900}, .sameCount = true},
        {.characters = 2000, .twoPages = {1000, 700}, .onePage = {799, 900}, .sameCount = true},
        {.characters = 1000, .twoPages = {1000, 700}, .onePage = {799, 700}, .sameCount = false},
        {.characters = 3000, .twoPages = {1000, 700}, .onePage = {799, 900}, .sameCount = false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.characters << " characters, one page at "
                                          << c.onePage.width() << "x" << c.onePage.height());
        const auto pages = PagorinChapterPageViewManager::create(
            chapter(1, QStringLiteral("Tide"), QStringLiteral("u/1"),
                    TmwTest::cjkChapter(c.characters)),
            reader);
        auto *area = qobject_cast<QxLayoutView *>(pages->viewController()->view());
        area->setFrameSize(c.twoPages);
        // Called directly so the text is paginated before layOutFully() runs.
        pages->_chapterPaging();
        layOutFully(*pages);
        const qint64 spreads = pages->pageCount();
        area->setFrameSize(c.onePage);
        layOutFully(*pages);
        const qint64 singles = pages->pageCount();
        ASSERT_TRUE(pages->isSinglePage());
        ASSERT_EQ(spreads == singles, c.sameCount) << spreads << " spreads, " << singles;

        // Back and forth, with every spread of the mode made (and cached) before each switch.
        for (const QSizeF &size : {c.twoPages, c.onePage, c.twoPages}) {
            // Visiting every spread makes and caches its controller, so each switch has stale
            // spreads of the other mode to lay out again.
            for (qint64 spread = 0; spread < pages->pageCount(); ++spread)
                pages->navigatePage(spread, false);
            pages->navigatePage(0, false);
            area->setFrameSize(size);
            layOutFully(*pages);
            EXPECT_EQ(pages->isSinglePage(), size == c.onePage);
            EXPECT_EQ(pages->pageCount(), size == c.onePage ? singles : spreads);
            EXPECT_EQ(spreadsHoldTheirPages(*pages), "");
        }
    }
}

TEST_F(ChapterPageViewManagerTest, OnlyItsOwnChapterIsLaidOut)
{
    resize({1000, 700});
    const auto otherReader = recordingReader(QStringLiteral("other"));
    postLoaded(chapter(9, QStringLiteral("Salt"), QStringLiteral("x/9"), QStringLiteral("other")),
               otherReader.get());
    // No chapter under the key: the manager's own reader posting alone lays nothing out.
    NotificationCenter::defaultCenter().post(ChapterDidLoadedNotification, reader.get());
    layOut();
    EXPECT_TRUE(manager->textPagination()->textStorage()->string().isEmpty());

    // Another object with the same address is the same chapter, whoever posts it.
    postLoaded(chapter(7, QStringLiteral("Other title"), QStringLiteral("u/4"),
                       QStringLiteral("same address")),
               otherReader.get());
    EXPECT_EQ(manager->textPagination()->textStorage()->string(), ownChapter->content());
}

TEST_F(ChapterPageViewManagerTest, AForcedLoadShowsSpreadZeroFirst)
{
    // A forced load is passed to the reader with forced true, even before any size is set.
    manager->loadReaderChapter(true);
    ASSERT_EQ(reader->chapterLoads.size(), 1u);
    EXPECT_EQ(reader->chapterLoads.back().first, ownChapter);
    EXPECT_TRUE(reader->chapterLoads.back().second);

    resize({700, 700});
    manager->paginationFinished(3, containers(3));
    manager->navigatePage(2, false);
    // From spread 2, a forced load goes back to spread 0 with a slide and asks the reader again.
    manager->loadReaderChapter(true);
    EXPECT_EQ(manager->pageIndex(), 0);
    EXPECT_TRUE(manager->pageController()->isTransitioning()) << "animated";
    EXPECT_EQ(reader->chapterLoads.size(), 2u);

    manager->loadReaderChapter(false);
    EXPECT_FALSE(reader->chapterLoads.back().second);
}

TEST_F(ChapterPageViewManagerTest, DestructionLogsItsNumberAndBlanksTheSpreads)
{
    resize({1000, 700});
    postLoaded(ownChapter, reader.get());
    layOut();
    const TextContainerPtr page0 = manager->textPagination()->textContainers().first();
    ASSERT_NE(page0->textView(), nullptr);

    TmwTest::LogCapture capture;
    // Read before the reset, because the log line names the number this instance is torn down
    // with.
    const qint64 number = PagorinChapterPageViewManager::deinitIndex();
    manager.reset();
    EXPECT_TRUE(capture.contains(
        LogLevel::Verbose, QStringLiteral("PagorinChapterPageViewManager.deinit=%1").arg(number)));
    // Destruction detaches the text from the pages it filled, so a container that outlives the
    // manager shows nothing.
    EXPECT_EQ(page0->textView(), nullptr) << "no page shows the chapter any more";
    EXPECT_EQ(page0->layoutManager(), nullptr);
    postLoaded(ownChapter, reader.get()); // no observer left
}
