// The chooser popover: which panel a choice or a back button leads to, what is loaded on
// the way, what reaches the reader screen, and the popover's opening and closing — with
// the real panels, readers, chapter manager and notification centre, offscreen; and the
// popover kept on the screen, its list scrolling where it is shortened.
#include <TmwApi/Models/APIBookSource.h>
#include <TmwCore/Platform/Popover.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include "ChooserTesting.h"
#include "ReaderTestSupport.h"
#include "TestReaders.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ReaderTest;
using Kind = StubReader::Kind;

namespace {

// A smart-mode container that counts its site loads (and loads nothing).
class CountingContainer final : public BookSecondarySourceReader
{
public:
    CountingContainer(ConstructionKey key, BookPtr book)
        : BookSecondarySourceReader(key, std::move(book), "CountingContainer")
    { }
    static std::shared_ptr<CountingContainer> create(const BookPtr &book)
    {
        return std::make_shared<CountingContainer>(ConstructionKey(), book);
    }
    void loadSecondaryBookSources(bool force) override { loads.push_back(force); }

    std::vector<bool> loads;
};

// The reader screen's side: the links it was asked to open.
class LinkDelegate final : public QObject, public PagorinTitleViewControllerDelegate
{
public:
    void openHtmlPagorinSource(const QString &url) override { links.append(url); }
    void refreshChapter() override { }
    QStringList links;
};

struct ChooserFixture : ::testing::Test
{
    void SetUp() override
    {
        theBook = book(QStringLiteral("b1"), QStringLiteral("山海经"));
        manager = PagorinChapterManager::create(theBook);
        plain = browsed(QStringLiteral("plain"), Kind::Plain);
        other = browsed(QStringLiteral("other"), Kind::Plain);
        web = browsed(QStringLiteral("web"), Kind::WebPage);
        site = browsed(QStringLiteral("site"), Kind::Site);
        container = CountingContainer::create(theBook);
        container->setBookSourceReaders({site});
        manager->setBookSourceReaders({plain, container, web, other});

        controller = std::make_shared<PagorinTitleSourceChapterPopoverController>();
        controller->setDelegate(&delegate);
        controller->chapterManager(manager);
        ASSERT_TRUE(TmwTest::showOffscreen(controller->view(), QSize(300, 600)));
        // The chapter list takes up the reader the book is read with.
        manager->setBookSourceReader(plain);
    }

    void TearDown() override
    {
        for (const auto &reader : {plain, other, web, site})
            reader->dropPending();
    }

    // Waits for the slide to end: the panel's view alone in the host, filling it.
    bool settlesOn(ViewController *panel) { return ReaderTest::settlesOn(*controller, panel); }

    PagorinSourceListViewController *sources() const
    {
        return controller->sourceListController().get();
    }
    PagorinSecondarySourceListViewController *sites() const
    {
        return controller->secondarySourceListController().get();
    }
    PagorinChapterListViewController *chapters() const
    {
        return controller->chapterListController().get();
    }

    BookPtr theBook;
    std::shared_ptr<PagorinChapterManager> manager;
    // A reader of a given kind whose list loads are counted and never answered.
    std::shared_ptr<StubReader> browsed(const QString &id, Kind kind) const
    {
        StubReader::Options options;
        options.kind = kind;
        options.holdsListRequests = true;
        return StubReader::create(id, theBook, options);
    }

    std::shared_ptr<StubReader> plain, other, web, site;
    std::shared_ptr<CountingContainer> container;
    LinkDelegate delegate;
    std::shared_ptr<PagorinTitleSourceChapterPopoverController> controller;
};

} // namespace

TEST_F(ChooserFixture, ChoosingASourceLeadsToItsListAndNeverChangesTheReadingSource)
{
    struct Case
    {
        const char *name;
        std::function<BookSourceReaderPtr(ChooserFixture &)> reader;
        std::function<ViewController *(ChooserFixture &)> panel;
        int links;
    };
    const Case cases[] = {
        {.name = "a smart-mode container: its sites",
         .reader = [](ChooserFixture &f) { return f.container; },
         .panel = [](ChooserFixture &f) -> ViewController * { return f.sites(); },
         .links = 0},
        {.name = "a web page: the link goes out, the panel stays",
         .reader = [](ChooserFixture &f) { return f.web; },
         .panel = [](ChooserFixture &f) -> ViewController * { return f.sources(); },
         .links = 1},
        {.name = "any other reader: its chapters",
         .reader = [](ChooserFixture &f) { return f.other; },
         .panel = [](ChooserFixture &f) -> ViewController * { return f.chapters(); },
         .links = 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        delegate.links.clear();
        controller->changeBookSourceFromChapterList();
        ASSERT_TRUE(settlesOn(sources()));
        controller->sourceSelected(c.reader(*this));
        EXPECT_TRUE(settlesOn(c.panel(*this)));
        EXPECT_EQ(delegate.links.size(), c.links);
        EXPECT_EQ(manager->bookSourceReader(), plain);
    }
}

TEST_F(ChooserFixture, AWebPageSourcesLinkGoesToTheReaderScreenOnceAndOnlyWithOne)
{
    controller->changeBookSourceFromChapterList();
    ASSERT_TRUE(settlesOn(sources()));
    controller->sourceSelected(web);
    EXPECT_EQ(delegate.links, QStringList {QStringLiteral("https://pages.example/web")});
    EXPECT_TRUE(web->listLoads.empty());

    const auto orphan = std::make_shared<PagorinTitleSourceChapterPopoverController>();
    orphan->chapterManager(manager);
    orphan->sourceSelected(web); // no delegate: nothing
    EXPECT_EQ(delegate.links.size(), 1);
}

TEST_F(ChooserFixture, TheChangeSourceButtonGoesBackToTheListTheListedReaderCameFrom)
{
    // Listed at first: the manager's current reader, a plain one.
    ASSERT_EQ(chapters()->bookSourceReader(), plain);
    QTest::mouseClick(chapters()->titleView()->sourceButton(), Qt::LeftButton);
    EXPECT_TRUE(settlesOn(sources()));

    // Through the container to one of its sites, then back: to the sites.
    controller->sourceSelected(container);
    ASSERT_TRUE(settlesOn(sites()));
    controller->secondarySourceSelected(site);
    ASSERT_TRUE(settlesOn(chapters()));
    EXPECT_EQ(chapters()->bookSourceReader(), site);
    QTest::mouseClick(chapters()->titleView()->sourceButton(), Qt::LeftButton);
    EXPECT_TRUE(settlesOn(sites()));

    // The sites' own button: to the book's sources.
    QTest::mouseClick(sites()->titleView()->sourceButton(), Qt::LeftButton);
    EXPECT_TRUE(settlesOn(sources()));
}

TEST_F(ChooserFixture, AListedReaderOnlySlidesInAnotherIsListedAndLoadedUnforced)
{
    controller->changeBookSourceFromChapterList();
    ASSERT_TRUE(settlesOn(sources()));
    ASSERT_EQ(chapters()->bookSourceReader(), plain);
    const auto plainLoads = plain->listLoads;
    controller->sourceSelected(plain); // listed already
    ASSERT_TRUE(settlesOn(chapters()));
    EXPECT_EQ(plain->listLoads, plainLoads);

    controller->changeBookSourceFromChapterList();
    ASSERT_TRUE(settlesOn(sources()));
    controller->sourceSelected(other);
    ASSERT_TRUE(settlesOn(chapters()));
    EXPECT_EQ(chapters()->bookSourceReader(), other);
    EXPECT_EQ(other->listLoads, std::vector<bool> {false});
    EXPECT_EQ(manager->bookSourceReader(), plain);
}

// Regression: a container equal to the listed one (the same book's, of an earlier
// opening) was not taken, and a listed one whose sites failed was never asked again.
TEST_F(ChooserFixture, TheChosenContainerIsListedAndAskedForItsSitesOnlyWithoutThem)
{
    const auto choose = [&](const std::shared_ptr<CountingContainer> &chosen) {
        if (controller->visibleController() == sites())
            controller->changeBookSourceFromSecondarySources();
        else
            controller->changeBookSourceFromChapterList();
        ASSERT_TRUE(settlesOn(sources()));
        controller->sourceSelected(chosen);
        ASSERT_TRUE(settlesOn(sites()));
        EXPECT_EQ(sites()->secondaryBookSourceReader(), chosen);
    };
    // With its sites: listed, nothing asked for.
    choose(container);
    EXPECT_TRUE(container->loads.empty());

    // The same book opened again: another container, without sites yet.
    const auto reopened = CountingContainer::create(theBook);
    choose(reopened);
    EXPECT_EQ(reopened->loads, std::vector<bool> {false});
    // Visited again while its sites are missing (failed, or cut on their way): asked again.
    choose(reopened);
    EXPECT_EQ(reopened->loads, (std::vector<bool> {false, false}));
}

// Regression: a book opened again left the sites panel on the smart mode of the opening
// before, which no reading could reach any more; shown meanwhile, the emptied panel stayed.
TEST_F(ChooserFixture, ANewManagerReachesTheSourceAndChapterListsAndEmptiesTheSitesPanel)
{
    controller->changeBookSourceFromChapterList();
    ASSERT_TRUE(settlesOn(sources()));
    controller->sourceSelected(container);
    ASSERT_TRUE(settlesOn(sites()));

    controller->chapterManager(manager); // the same opening
    EXPECT_EQ(sites()->secondaryBookSourceReader(), container);

    // The same book again, read with a new manager and a smart mode of its own.
    const auto next = PagorinChapterManager::create(theBook);
    controller->chapterManager(next);
    EXPECT_EQ(sources()->chapterManager(), next);
    EXPECT_EQ(chapters()->chapterManager(), next);
    EXPECT_EQ(sites()->secondaryBookSourceReader(), nullptr);
    EXPECT_EQ(sites()->tableView()->model()->rowCount(), 0);
    // No reader chosen yet: the chapter list shows, waiting for the new book's.
    EXPECT_TRUE(settlesOn(chapters()));
    EXPECT_EQ(chapters()->bookSourceReader(), nullptr);
    // The new smart mode's first notice lists it.
    const auto nextMode = CountingContainer::create(theBook);
    nextMode->noticeSecondaryBookSourcesWillLoading();
    EXPECT_EQ(sites()->secondaryBookSourceReader(), nextMode);
}

TEST_F(ChooserFixture, GoingBackAtOnceBeforeTheSlideEndsLeavesOnePanelOnScreen)
{
    controller->changeBookSourceFromChapterList();
    controller->sourceSelected(other); // while the source list still slides in
    EXPECT_TRUE(settlesOn(chapters()));
    EXPECT_EQ(chapters()->bookSourceReader(), other);
}

TEST(ChapterListPopover, OpensOnceClosesOnceAndShowsTheLastPanelAgain)
{
    QPushButton anchor(QStringLiteral("≡"));
    ASSERT_TRUE(TmwTest::showOffscreen(&anchor, QSize(40, 30)));
    PagorinChapterListPopover chooser;
    int closes = 0;
    chooser.setDidClose([&] { ++closes; });
    const auto manager
        = PagorinChapterManager::create(book(QStringLiteral("b1"), QStringLiteral("T")));
    chooser.setChapterManager(manager);
    EXPECT_FALSE(chooser.isOpened());

    chooser.showChapterList(&anchor);
    chooser.showChapterList(&anchor);
    ASSERT_TRUE(chooser.isOpened());
    EXPECT_EQ(chooser.popover()->size(), QSize(300, 600));
    auto *controller = chooser.popoverController();
    EXPECT_EQ(controller->visibleController(), controller->chapterListController().get());
    EXPECT_TRUE(controller->chapterListController()->view()->isVisible());

    controller->changeBookSourceFromChapterList();
    chooser.close();
    chooser.close();
    EXPECT_FALSE(chooser.isOpened());
    EXPECT_EQ(closes, 1);

    chooser.showChapterList(&anchor);
    ASSERT_TRUE(chooser.isOpened());
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return controller->sourceListController()->view()->isVisible(); }));
    EXPECT_EQ(controller->visibleController(), controller->sourceListController().get());

    // A click outside closes it, as any popup, and reports it.
    ASSERT_EQ(QApplication::activePopupWidget(), chooser.popover());
    QTest::mouseClick(chooser.popover(), Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_FALSE(chooser.isOpened());
    EXPECT_EQ(closes, 2);
}

// Regression: a chooser left on the sites of one book opened on them after another; the
// sites, emptied for the new book, listed nothing, said nothing, had no title, and their
// refresh asked for nothing when the new book was not read in smart mode. Then one left on
// the sources, which follow the new book, left them for the chapter list.
TEST(ChapterListPopover, AfterAnotherBookTheSourcesStayAndTheSitesOpenOnWhatTheBookIsReadWith)
{
    QPushButton anchor(QStringLiteral("≡"));
    ASSERT_TRUE(TmwTest::showOffscreen(&anchor, QSize(40, 30)));
    const auto smartMode = [](const BookPtr &book) {
        StubReader::Options site;
        site.kind = Kind::Site;
        const auto container = CountingContainer::create(book);
        container->setBookSourceReaders({StubReader::create(QStringLiteral("site"), book, site)});
        return container;
    };
    for (const bool leftOnSites : {false, true}) {
        for (const bool readInSmartMode : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (leftOnSites ? "left on the sites" : "left on the sources")
                         << (readInSmartMode ? ", the next book read in smart mode"
                                             : ", the next book read on a site"));
            PagorinChapterListPopover chooser;
            PagorinTitleSourceChapterPopoverController *content = chooser.popoverController();
            const auto settlesOn
                = [&](ViewController *panel) { return ReaderTest::settlesOn(*content, panel); };
            const BookPtr first = book(QStringLiteral("b1"), QStringLiteral("山海经"));
            const auto firstManager = PagorinChapterManager::create(first);
            const auto firstMode = smartMode(first);
            firstManager->setBookSourceReaders({firstMode});
            chooser.setChapterManager(firstManager);
            PagorinSecondarySourceListViewController *sites
                = content->secondarySourceListController().get();
            PagorinChapterListViewController *chapters = content->chapterListController().get();
            chooser.showChapterList(&anchor);
            content->changeBookSourceFromChapterList();
            content->sourceSelected(firstMode);
            ASSERT_TRUE(settlesOn(sites));
            if (!leftOnSites) {
                content->changeBookSourceFromSecondarySources();
                ASSERT_TRUE(settlesOn(content->sourceListController().get()));
            }
            chooser.close();

            // The next book opens: its manager comes first, its reader once chosen.
            const BookPtr next = book(QStringLiteral("b2"), QStringLiteral("Quiet Orbit"));
            const auto manager = PagorinChapterManager::create(next);
            StubReader::Options held;
            held.holdsListRequests = true;
            const auto plain = StubReader::create(QStringLiteral("plain"), next, held);
            const auto mode = smartMode(next);
            manager->setBookSourceReaders({plain, mode});
            chooser.setChapterManager(manager);
            manager->setBookSourceReader(readInSmartMode ? BookSourceReaderPtr(mode)
                                                         : BookSourceReaderPtr(plain));
            chooser.showChapterList(&anchor);
            ASSERT_TRUE(chooser.isOpened());

            PagorinChapterListTitleView *title = nullptr;
            if (!leftOnSites) {
                PagorinSourceListViewController *sources = content->sourceListController().get();
                ASSERT_TRUE(settlesOn(sources));
                EXPECT_EQ(sources->chapterManager(), manager);
                EXPECT_EQ(sources->titleView()->title(), QStringLiteral("Quiet Orbit"));
                EXPECT_EQ(sources->tableView()->model()->rowCount(), 2);
                // Its refresh asks the book service: the end-to-end tests show it.
                chooser.close();
                plain->dropPending();
                continue;
            }
            if (readInSmartMode) {
                ASSERT_TRUE(settlesOn(sites));
                EXPECT_EQ(sites->secondaryBookSourceReader(), mode);
                EXPECT_EQ(sites->tableView()->model()->rowCount(), 1);
                EXPECT_TRUE(mode->loads.empty()) << "its sites are there";
                title = sites->titleView();
            } else {
                ASSERT_TRUE(settlesOn(chapters));
                EXPECT_EQ(chapters->bookSourceReader(), plain);
                title = chapters->titleView();
            }
            EXPECT_FALSE(title->title().isEmpty());

            // Its refresh asks for the list again.
            QTest::mouseClick(title->refreshButton()->refreshButton(), Qt::LeftButton);
            if (readInSmartMode)
                EXPECT_EQ(mode->loads, std::vector<bool> {true});
            else
                EXPECT_EQ(plain->listLoads, std::vector<bool> {true});
            chooser.close();
            plain->dropPending();
        }
    }
}

TEST(ChapterListPopover, ShortenedToTheScreenItsListStillScrollsToTheLastRow)
{
    // Regression: a window low on the screen opened the chooser partly off it, its last
    // rows and the scroll bar's end out of sight.
    QWidget window;
    auto *anchor = new QPushButton(QStringLiteral("≡"), &window);
    anchor->setGeometry(10, 5, 40, 30);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (available.height() >= 1200)
        GTEST_SKIP() << "a screen this tall holds the whole chooser on either side";
    // The button at mid-height: neither side holds 600 px.
    window.move(available.left(), available.center().y() - 20);
    ASSERT_TRUE(TmwTest::showOffscreen(&window, QSize(500, 400)));

    const auto theBook = book(QStringLiteral("b1"), QStringLiteral("T"));
    const auto manager = PagorinChapterManager::create(theBook);
    StubReader::Options options;
    options.holdsListRequests = true;
    const auto reader = StubReader::create(QStringLiteral("r"), theBook, options);
    manager->setBookSourceReaders({reader});
    PagorinChapterListPopover chooser;
    chooser.setChapterManager(manager);
    manager->setBookSourceReader(reader);
    reader->loadReaderChapterList(false);
    reader->answer(200);

    chooser.showChapterList(anchor);
    ASSERT_TRUE(chooser.isOpened());
    const QRect placed = chooser.popover()->geometry();
    EXPECT_TRUE(available.contains(placed)) << placed.y() << "+" << placed.height();
    EXPECT_LT(placed.height(), 600);
    EXPECT_EQ(chooser.popover()->contentSize(), QSize(300, 600));

    QListView *list = chooser.popoverController()->chapterListController()->tableView();
    ASSERT_EQ(list->model()->rowCount(), 200);
    const QModelIndex last = list->model()->index(199, 0);
    list->scrollTo(last);
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return list->viewport()->rect().contains(list->visualRect(last)); }));
    // The list's visible part lies inside the popover: the rows scroll, none is cut off.
    const QRect shown(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    EXPECT_TRUE(placed.contains(shown)) << shown.bottom() << " > " << placed.bottom();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    chooser.close();
}
