// The chooser panels' lists against the local book service over loopback HTTP, the
// panels offscreen: a refresh while the panel's list trickles ends that transfer and asks
// again (one request at a time), an unforced load waits for the list on its way, the
// source-list panels keep their refresh button while their list is missing, a smart-mode
// source list that could not be loaded says so, a panel's first view shows where its
// list stands, however it was reached, the sites panel lists the smart mode of the
// book's present opening, also when the book is opened again after another, and a chooser
// left on a book's sources stays on them after another book, one left on its sites opens
// on what that book is read with, an empty chapter list says what the page says of it, and
// after a reload took the book to its stored place the chooser lists the source read.
#include "ChooserTesting.h"
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/Popover.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/ChapterList/PagorinSourceView.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewTransition.h>
#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Source/BookSourceReaderFactory.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace ReaderTest;

namespace {

// A trickle: one byte each quarter second, never idle long enough to time out.
const QString kTrickle = QStringLiteral("/_drip/250");
const QString kSmartListPath = QStringLiteral("/toc"); // "/toc?view=summary"
const QString kSourcesPath = QStringLiteral("/aggregation-source/by-book");
const QString kLeidianListPath = QStringLiteral("/ebook/detail/index.php");

// Two secondary sites, four sources, 120 chapters on Leidian.
BookPtr lanternFerry()
{
    return book(QStringLiteral("tw-lantern-ferry"), QStringLiteral("The Lantern Ferry"));
}

// One chooser panel, set up on its list as the chooser shows it.
struct Panel
{
    std::shared_ptr<ViewController> controller;
    std::function<void()> load; // the list load the panel is shown during
    std::function<void()> refresh; // the panel's refresh
    std::function<bool()> listed; // its list has arrived and shows
    // The panel's title: its refresh button stays while the list is missing.
    PagorinChapterListTitleView *title = nullptr;
};

struct PanelRow
{
    const char *name;
    QString path; // the list's endpoint
    std::function<Panel()> make;

    friend void PrintTo(const PanelRow &row, std::ostream *out) { *out << row.name; }
};

Panel smartModePanel()
{
    auto panel = std::make_shared<PagorinSecondarySourceListViewController>();
    const auto container = ZarazoSecondaryBookSourceReader::create(lanternFerry());
    panel->setSecondaryBookSourceReader(container);
    const auto click = [panel] { panel->titleView()->refreshButton()->refreshButton()->click(); };
    return {panel, [container] { container->loadSecondaryBookSources(false); }, click,
            [panel] { return panel->tableView()->model()->rowCount() == 2; }, panel->titleView()};
}

Panel sourcesPanel()
{
    auto panel = std::make_shared<PagorinSourceListViewController>();
    // Unread: once its sources answer, it opens on its priority source, not where an
    // earlier test read it.
    const auto manager = PagorinChapterManager::create(
        unread(QStringLiteral("tw-lantern-ferry"), QStringLiteral("The Lantern Ferry")));
    panel->setChapterManager(manager);
    const auto click = [panel] { panel->titleView()->refreshButton()->refreshButton()->click(); };
    return {panel, [manager] { manager->loadBookSources(false); }, click,
            [panel, manager] {
                return !manager->bookSourceReaders().isEmpty()
                    && panel->tableView()->model()->rowCount()
                    == manager->bookSourceReaders().size();
            },
            panel->titleView()};
}

// The Lantern Ferry's Leidian reader: 120 chapters.
BookSourceReaderPtr leidianReader()
{
    auto source = APIBookSource::create();
    source->setId(QStringLiteral("src-lantern-leidian"));
    source->setSource(QStringLiteral("leidian"));
    source->setSourceId(QStringLiteral("ld-3318"));
    return BookSourceReaderFactory::create(source, lanternFerry());
}

Panel chapterListPanel()
{
    auto panel = std::make_shared<PagorinChapterListViewController>();
    const BookSourceReaderPtr reader = leidianReader();
    panel->setBookSourceReader(reader);
    return {panel, [reader] { reader->loadReaderChapterList(false); },
            [panel] { panel->titleView()->refreshButton()->refreshButton()->click(); },
            [panel] { return panel->model()->rowCount() == 120; }, panel->titleView()};
}

// The chapter list before the book's reader is chosen: the book's sources are its list.
Panel chapterListBeforeAReader()
{
    auto panel = std::make_shared<PagorinChapterListViewController>();
    // Read on Leidian once the sources are there.
    const auto manager = PagorinChapterManager::create(
        storedOn(QStringLiteral("leidian"), QStringLiteral("tw-lantern-ferry"),
                 QStringLiteral("The Lantern Ferry")));
    panel->setChapterManager(manager);
    return {panel, [manager] { manager->loadBookSources(false); },
            [panel] { panel->titleView()->refreshButton()->refreshButton()->click(); },
            [panel] { return panel->bookSourceReader() && panel->model()->rowCount() == 120; },
            panel->titleView()};
}

class ChooserRefreshEndToEndTest : public OnBookService<::testing::TestWithParam<PanelRow>>
{
};

} // namespace

// Regression: a refresh while the list trickled started another transfer and never ended
// the one on its way; refreshes piled up to the host's six connections, and the list of a
// healthy host then waited behind them until their deadline. The chapter list's refresh
// before a reader was chosen asked for nothing.
TEST_P(ChooserRefreshEndToEndTest, ARefreshEndsTheListOnItsWayAndAsksAgain)
{
    const PanelRow &row = GetParam();
    service->setPathPrefix(row.path, kTrickle);
    const Panel panel = row.make();
    ASSERT_TRUE(TmwTest::showOffscreen(panel.controller->view(), QSize(300, 600)));
    const auto buttonShows = [&] {
        return panel.title->refreshButton()->refreshButton()->isVisibleTo(panel.controller->view());
    };
    const TmwTest::LogCapture log;

    panel.load();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }));
    // As going to the panel again while its list trickles does.
    panel.load();
    TmwTest::spinFor(300);
    EXPECT_EQ(service->dripping(), 1) << "no second request beside the one on its way";
    EXPECT_EQ(service->hangUps(), 0);
    constexpr int kRefreshes = 3;
    for (int refreshes = 1; refreshes <= kRefreshes; ++refreshes) {
        SCOPED_TRACE(refreshes);
        EXPECT_TRUE(buttonShows()) << "the list is missing: the refresh button is there";
        panel.refresh();
        EXPECT_TRUE(TmwTest::waitUntil([&] {
            return service->hangUps() == refreshes && service->dripping() == 1;
        })) << "one list on its way; dripping: "
            << service->dripping() << ", hang-ups: " << service->hangUps();
    }

    // The host is healthy again: the refresh brings the list.
    service->setPathPrefix(row.path, QString());
    panel.refresh();
    EXPECT_TRUE(TmwTest::waitUntil(panel.listed)) << "the list arrived";
    EXPECT_TRUE(TmwTest::waitUntil([&] { return service->hangUps() == kRefreshes + 1; }))
        << "hang-ups: " << service->hangUps();
    EXPECT_TRUE(buttonShows());
    EXPECT_FALSE(panel.title->refreshButton()->progressIndicator()->isAnimating());
    // Cut on purpose: one debug line each, no error.
    EXPECT_EQ(log.messages(LogLevel::Error), QStringList());
    EXPECT_EQ(log.count(LogLevel::Debug, QStringLiteral(" transfers ended")), kRefreshes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ChooserRefreshEndToEndTest,
    ::testing::Values(PanelRow {"SmartModePanel", kSmartListPath, smartModePanel},
                      PanelRow {"SourcesPanel", kSourcesPath, sourcesPanel},
                      PanelRow {"ChapterListPanel", kLeidianListPath, chapterListPanel},
                      PanelRow {"ChapterListBeforeAReader", kSourcesPath,
                                chapterListBeforeAReader}),
    [](const ::testing::TestParamInfo<PanelRow> &info) { return std::string(info.param.name); });

namespace {

struct SmartListRow
{
    const char *name;
    QString prefix; // how the source list is answered; "" as the service has it
    BookPtr (*book)();
    QString notice; // what the empty panel says

    friend void PrintTo(const SmartListRow &row, std::ostream *out) { *out << row.name; }
};

using SmartModePanelEndToEndTest = OnBookService<::testing::TestWithParam<SmartListRow>>;

const QString kSiteListFailed
    = QStringLiteral("The list of sites could not be loaded. Refresh to try again.");
// What the page says of such a source too.
const QString kNoChapters = QStringLiteral("This source has no chapters.");

BookPtr emptyHarbour()
{
    return book(QStringLiteral("tw-empty-harbour"), QStringLiteral("Empty Harbour"));
}

} // namespace

// Regression: a smart-mode source list that could not be loaded left the panel blank,
// without a word; so did one that named no site, of which the page says "no chapters".
TEST_P(SmartModePanelEndToEndTest, AnEmptyPanelSaysWhetherItsListFailed)
{
    const SmartListRow &row = GetParam();
    service->setPathPrefix(kSmartListPath, row.prefix);
    PagorinSecondarySourceListViewController panel;
    const auto container = ZarazoSecondaryBookSourceReader::create(row.book());
    panel.setSecondaryBookSourceReader(container);
    ASSERT_TRUE(TmwTest::showOffscreen(panel.view(), QSize(300, 600)));
    auto *table = static_cast<PagorinSourceTableView *>(panel.tableView());
    bool answered = false;
    NotificationObserver observer;
    observer.observe(SecondaryBookSourcesDidLoadedNotification,
                     [&](const Notification &) { answered = true; });

    container->loadSecondaryBookSources(false);
    EXPECT_TRUE(table->emptyState()->loadingIndicator()->isAnimating()) << "while it loads";
    ASSERT_TRUE(TmwTest::waitUntil([&] { return answered; }));
    EXPECT_EQ(panel.tableView()->model()->rowCount(), 0);
    EXPECT_FALSE(table->emptyState()->loadingIndicator()->isAnimating());
    EXPECT_EQ(table->emptyState()->noticeLabel()->text(), row.notice);
    EXPECT_EQ(table->emptyState()->noticeLabel()->isVisibleTo(panel.view()), !row.notice.isEmpty());
    EXPECT_EQ(table->emptyState()->noticeLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(panel.titleView()->refreshButton()->refreshButton()->isVisibleTo(panel.view()));
    if (!row.notice.isEmpty()) {
        const QRect label = table->emptyState()->noticeLabel()->geometry();
        EXPECT_TRUE(table->viewport()->rect().contains(label)) << "the notice lies in the table";
        EXPECT_GE(label.height(), table->emptyState()->noticeLabel()->heightForWidth(label.width()))
            << "no line of it clipped";
        EXPECT_FALSE(
            TmwTest::grabToPng(panel.view(), QStringLiteral("chooser-site-list-%1").arg(row.name))
                .isEmpty());
    }

    // A panel shown while the list is asked for again turns the spinner, not the last failure.
    service->setPathPrefix(kSmartListPath, kTrickle);
    container->reloadSecondaryBookSources();
    PagorinSecondarySourceListViewController shownLater;
    shownLater.setSecondaryBookSourceReader(container);
    ASSERT_TRUE(TmwTest::showOffscreen(shownLater.view(), QSize(300, 600)));
    auto *laterTable = static_cast<PagorinSourceTableView *>(shownLater.tableView());
    EXPECT_TRUE(laterTable->emptyState()->loadingIndicator()->isAnimating());
    EXPECT_FALSE(laterTable->emptyState()->noticeLabel()->isVisibleTo(shownLater.view()));

    // The host is healthy again: a refresh lists what the service has, and no failure is
    // told (of no site, what the page says).
    service->setPathPrefix(kSmartListPath, QString());
    answered = false;
    panel.refreshSecondaryBookSources();
    EXPECT_FALSE(table->emptyState()->noticeLabel()->isVisibleTo(panel.view()))
        << "nothing stale while it loads";
    ASSERT_TRUE(TmwTest::waitUntil([&] { return answered; }));
    EXPECT_EQ(panel.tableView()->model()->rowCount(), container->bookSourceReaders().size());
    const bool noSite = container->bookSourceReaders().isEmpty();
    EXPECT_EQ(table->emptyState()->noticeLabel()->isVisibleTo(panel.view()), noSite);
    EXPECT_EQ(table->emptyState()->noticeLabel()->text(), noSite ? kNoChapters : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SmartModePanelEndToEndTest,
    ::testing::Values(
        SmartListRow {"ServerError", QStringLiteral("/_fail/500"), lanternFerry, kSiteListFailed},
        SmartListRow {"ResetConnection", QStringLiteral("/_reset"), lanternFerry, kSiteListFailed},
        SmartListRow {"HtmlPage", QStringLiteral("/_html/200"), lanternFerry, kSiteListFailed},
        SmartListRow {"ErrorStatusWithAnEmptyList", QStringLiteral("/_status/500"), emptyHarbour,
                      kSiteListFailed},
        SmartListRow {"NoSites", QString(), emptyHarbour, kNoChapters}),
    [](const ::testing::TestParamInfo<SmartListRow> &info) {
        return std::string(info.param.name);
    });

namespace {

using ChapterListLoadsEndToEndTest = OnBookService<::testing::Test>;

} // namespace

// Regression: every unforced load while the chapter list trickled asked for it again;
// eight of them, as going back to that source in the chooser does, held all six of the
// host's connections, and other lists on that host waited behind them until their deadline.
TEST_F(ChapterListLoadsEndToEndTest, AnUnforcedLoadWaitsForTheListOnItsWay)
{
    service->setPathPrefix(kLeidianListPath, kTrickle);
    const BookSourceReaderPtr reader = leidianReader();
    int willLoad = 0;
    int didLoad = 0;
    NotificationObserver observer;
    observer.observe(ChapterListWillLoadingNotification, [&](const Notification &n) {
        willLoad += ReaderNotices::isFrom(n, reader.get());
    });
    observer.observe(ChapterListDidLoadedNotification, [&](const Notification &n) {
        didLoad += ReaderNotices::isFrom(n, reader.get());
    });

    for (int load = 0; load < 8; ++load) {
        reader->loadReaderChapterList(false);
        TmwTest::spinFor(150);
    }
    ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }));
    TmwTest::spinFor(300);
    EXPECT_EQ(service->dripping(), 1) << "one request for the eight loads";
    EXPECT_EQ(service->hangUps(), 0);
    EXPECT_EQ(willLoad, 1);
    EXPECT_TRUE(reader->isChapterListUnderWay());

    // A reload still ends the list on its way and asks again.
    reader->reloadChapterList();
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return service->hangUps() == 1 && service->dripping() == 1;
    })) << "dripping: "
        << service->dripping() << ", hang-ups: " << service->hangUps();

    // A cut ends it for good: the next unforced load asks again, and the list comes.
    service->setPathPrefix(kLeidianListPath, QString());
    reader->cancelTransfers();
    EXPECT_FALSE(reader->isChapterListUnderWay());
    reader->loadReaderChapterList(false);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return didLoad == 1; }));
    EXPECT_EQ(reader->chapters().size(), 120);
    EXPECT_FALSE(reader->isChapterListUnderWay());
    EXPECT_TRUE(TmwTest::waitUntil([&] { return service->hangUps() == 2; }))
        << "hang-ups: " << service->hangUps();
}

namespace {

// One list the chooser shows, and a panel made to show it.
using EmptyView = std::pair<std::shared_ptr<ViewController>, PagorinListEmptyState *>;

struct ShownList
{
    std::function<void()> load;
    std::function<bool()> underWay;
    // A panel made now, listing the list, with what shows over its empty rows.
    std::function<EmptyView()> panel;
    // Ends the list's transfers: nothing of it answers after the test.
    std::function<void()> cut;
};

PagorinListEmptyState *emptyStateOf(PagorinChapterListViewController &panel)
{
    return panel.emptyState();
}

PagorinListEmptyState *emptyStateOf(PagorinSourceListPanel &panel)
{
    return static_cast<PagorinSourceTableView *>(panel.tableView())->emptyState();
}

// How each panel is handed its list, and how a list tells that it is on its way.
void listIn(PagorinChapterListViewController &panel, const BookSourceReaderPtr &reader)
{
    panel.setBookSourceReader(reader);
}

void listIn(PagorinSecondarySourceListViewController &panel,
            const BookSecondarySourceReaderPtr &container)
{
    panel.setSecondaryBookSourceReader(container);
}

void listIn(PagorinSourceListViewController &panel, const PagorinChapterManagerPtr &manager)
{
    panel.setChapterManager(manager);
}

// No reader chosen yet: the chapter list shows the book's sources.
void listIn(PagorinChapterListViewController &panel, const PagorinChapterManagerPtr &manager)
{
    panel.setChapterManager(manager);
}

bool underWay(const BookSourceReader &reader)
{
    return reader.isChapterListUnderWay();
}

bool underWay(const PagorinChapterManager &manager)
{
    return manager.isLoadingBookSources();
}

// The subject's list, loaded by `load`, shown in a panel of the given kind.
template<class Panel, class Subject>
ShownList shownIn(const std::shared_ptr<Subject> &subject, std::function<void()> load)
{
    return {std::move(load), [subject] { return underWay(*subject); },
            [subject] {
                auto panel = std::make_shared<Panel>();
                panel->view();
                listIn(*panel, subject);
                return EmptyView {panel, emptyStateOf(*panel)};
            },
            [subject] { subject->cancelTransfers(); }};
}

ShownList leidianChapters()
{
    const BookSourceReaderPtr reader = leidianReader();
    return shownIn<PagorinChapterListViewController>(
        reader, [reader] { reader->loadReaderChapterList(false); });
}

// A smart mode's site list: in the chapter list, as the chooser opens on it when it is
// read, or in its own panel.
template<class Panel, BookPtr (*book)()> ShownList smartMode()
{
    const auto container = ZarazoSecondaryBookSourceReader::create(book());
    return shownIn<Panel>(container, [container] { container->loadSecondaryBookSources(false); });
}

ShownList (*const smartModeChapters)() = smartMode<PagorinChapterListViewController, lanternFerry>;
ShownList (*const smartModeWithoutSites)()
    = smartMode<PagorinChapterListViewController, emptyHarbour>;
ShownList (*const smartModeSites)()
    = smartMode<PagorinSecondarySourceListViewController, lanternFerry>;

ShownList bookSources()
{
    const auto manager = PagorinChapterManager::create(lanternFerry());
    return shownIn<PagorinSourceListViewController>(manager,
                                                    [manager] { manager->loadBookSources(false); });
}

ShownList bookSourcesBeforeAReader()
{
    const auto manager = PagorinChapterManager::create(lanternFerry());
    return shownIn<PagorinChapterListViewController>(
        manager, [manager] { manager->loadBookSources(false); });
}

const QString kChapterListFailed
    = QStringLiteral("The chapter list could not be loaded. Refresh to try again.");
const QString kSourcesFailed
    = QStringLiteral("The book's sources could not be loaded. Refresh to try again.");

struct FirstViewRow
{
    const char *name;
    QString path; // the list's endpoint
    QString prefix; // how it is answered; "" as the service has it
    std::function<ShownList()> list;
    bool turns; // the spinner turns: the list is on its way
    QString notice; // what the empty panel says

    friend void PrintTo(const FirstViewRow &row, std::ostream *out) { *out << row.name; }
};

using ChooserFirstViewEndToEndTest = OnBookService<::testing::TestWithParam<FirstViewRow>>;

} // namespace

// Regression: a panel first shown while its list was on its way, or after it could not be
// loaded, showed a blank table (no spinner, no word) until its list's next notice; the
// chapter list said nothing of a failed list at all, nor of the book's sources on their way
// before a reader was chosen.
TEST_P(ChooserFirstViewEndToEndTest, ShowsWhereItsListStands)
{
    const FirstViewRow &row = GetParam();
    service->setPathPrefix(row.path, row.prefix);
    const ShownList list = row.list();
    list.load();
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return row.turns ? service->dripping() == 1 : !list.underWay(); }));

    const auto [panel, state] = list.panel();
    ASSERT_TRUE(TmwTest::showOffscreen(panel->view(), QSize(300, 600)));
    EXPECT_EQ(state->loadingIndicator()->isAnimating(), row.turns);
    EXPECT_EQ(state->noticeLabel()->isVisibleTo(panel->view()), !row.notice.isEmpty());
    EXPECT_EQ(state->noticeLabel()->text(), row.notice);
    list.cut();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ChooserFirstViewEndToEndTest,
    ::testing::Values(
        FirstViewRow {"ChaptersOnTheirWay", kLeidianListPath, kTrickle, leidianChapters, true, {}},
        FirstViewRow {"ChaptersFailed", kLeidianListPath, QStringLiteral("/_fail/500"),
                      leidianChapters, false, kChapterListFailed},
        FirstViewRow {
            "SmartModeChaptersOnTheirWay", kSmartListPath, kTrickle, smartModeChapters, true, {}},
        FirstViewRow {"SmartModeChaptersFailed", kSmartListPath, QStringLiteral("/_reset"),
                      smartModeChapters, false, kSiteListFailed},
        FirstViewRow {"SmartModeWithoutSites", kSmartListPath, QString(), smartModeWithoutSites,
                      false, kNoChapters},
        FirstViewRow {"SitesOnTheirWay", kSmartListPath, kTrickle, smartModeSites, true, {}},
        FirstViewRow {"SitesFailed", kSmartListPath, QStringLiteral("/_fail/500"), smartModeSites,
                      false, kSiteListFailed},
        FirstViewRow {"SourcesOnTheirWay", kSourcesPath, kTrickle, bookSources, true, {}},
        FirstViewRow {"SourcesFailed", kSourcesPath, QStringLiteral("/_fail/500"), bookSources,
                      false, kSourcesFailed},
        FirstViewRow {"NoReaderYet", kSourcesPath, kTrickle, bookSourcesBeforeAReader, true, {}}),
    [](const ::testing::TestParamInfo<FirstViewRow> &info) {
        return std::string(info.param.name);
    });

namespace {

using LoadFailure = PagorinViewController::LoadFailure;
using ChooserOnASmartModeEndToEndTest = OnBookService<::testing::Test>;

} // namespace

// Regression: the chooser opened on a smart mode being read, whose site list could not be
// loaded (or trickled), showed a blank panel, also after a refresh that failed again: that
// panel followed only chapter-list notices, and a smart mode without sites posts none.
TEST_F(ChooserOnASmartModeEndToEndTest, ItsFirstViewSaysWhereTheSiteListStands)
{
    service->setPathPrefix(kSmartListPath, QStringLiteral("/_fail/500"));
    window->readBook(storedOn("zhineng", "tw-lantern-ferry", "The Lantern Ferry"));
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return screen().loadFailure() == LoadFailure::ChapterList; }));

    QTest::mouseClick(screen().titleController()->titleView()->controlView()->chapterListButton(),
                      Qt::LeftButton);
    auto *chooser
        = dynamic_cast<PagorinChapterListPopover *>(screen().titleController()->chapterPopover());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser->isOpened(); }));
    const auto chapters = chooser->popoverController()->chapterListController();
    ASSERT_EQ(chooser->popoverController()->visibleController(), chapters.get());
    ASSERT_TRUE(chapters->bookSourceReader()
                && chapters->bookSourceReader()->hasSecondarySources());
    PagorinListEmptyState *state = chapters->emptyState();
    QLabel *notice = state->noticeLabel();
    EXPECT_TRUE(notice->isVisibleTo(chapters->view()));
    EXPECT_EQ(notice->text(), kSiteListFailed);
    EXPECT_FALSE(state->loadingIndicator()->isAnimating());
    EXPECT_FALSE(TmwTest::grabToPng(chooser->popover(), "chooser-smart-mode-failed").isEmpty());

    // Its refresh while the site list trickles turns the spinner in place of the notice...
    service->setPathPrefix(kSmartListPath, kTrickle);
    chapters->refreshChapterList();
    EXPECT_TRUE(state->loadingIndicator()->isAnimating());
    EXPECT_FALSE(notice->isVisibleTo(chapters->view()));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }));

    // ...and one that fails again says so again.
    service->setPathPrefix(kSmartListPath, QStringLiteral("/_fail/500"));
    chapters->refreshChapterList();
    EXPECT_TRUE(TmwTest::waitUntil([&] { return notice->isVisibleTo(chapters->view()); }));
    EXPECT_EQ(notice->text(), kSiteListFailed);
    EXPECT_FALSE(state->loadingIndicator()->isAnimating());
    chooser->close();
}

namespace {

// How the smart mode's site list is answered at one opening of the book.
struct SiteListAnswer
{
    QString prefix; // "" as the service has it
    bool listed; // the sites arrive (else it fails or trickles)
};

const SiteListAnswer kListed {QString(), true};
const SiteListAnswer kFailed {QStringLiteral("/_fail/500"), false};
const SiteListAnswer kTrickling {kTrickle, false};

// The reader window's chooser across the books it reads, used as the user does.
class ChooserAcrossBooks : public OnBookService<::testing::Test>
{
protected:
    PagorinChapterListPopover *chooser() const
    {
        return dynamic_cast<PagorinChapterListPopover *>(
            screen().titleController()->chapterPopover());
    }
    PagorinTitleSourceChapterPopoverController &content() const
    {
        return *chooser()->popoverController();
    }
    PagorinSecondarySourceListViewController &sites() const
    {
        return *content().secondarySourceListController();
    }
    PagorinListEmptyState *sitesState() const
    {
        return static_cast<PagorinSourceTableView *>(sites().tableView())->emptyState();
    }

    // The smart mode of the book on screen.
    BookSecondarySourceReaderPtr smartMode() const
    {
        for (const BookSourceReaderPtr &reader : screen().chapterManager()->bookSourceReaders()) {
            if (reader->hasSecondarySources())
                return reader->secondarySourceContainer();
        }
        return nullptr;
    }

    // Opens the book with its site list (or the endpoint `path`) answered so, and waits
    // until the page shows the chapter, says the list failed (failed sources: until they
    // have answered), or the list trickles in.
    void open(const BookPtr &book, const SiteListAnswer &answer,
              const QString &path = kSmartListPath)
    {
        service->setPathPrefix(path, answer.prefix);
        window->readBook(book);
        const bool stands = TmwTest::waitUntil([&] {
            if (answer.listed)
                return textShows();
            if (answer.prefix == kTrickle)
                return service->dripping() == 1;
            // The book opens on the program's own sources meanwhile.
            if (path == kSourcesPath)
                return screen().chapterManager()->bookSourcesFailed();
            return screen().loadFailure() == PagorinViewController::LoadFailure::ChapterList;
        });
        ASSERT_TRUE(stands) << book->id().toStdString();
    }

    bool textShows() const
    {
        const auto pages
            = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
        return pages && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
            && !screen().viewTransition()->isTransitioning();
    }

    // The panel is alone in the chooser, filling it.
    bool settlesOn(ViewController *panel) const { return ReaderTest::settlesOn(content(), panel); }

    // A real double click on a row, scrolled into view.
    static void doubleClickRow(QListView *list, int row)
    {
        const QModelIndex index = list->model()->index(row, 0);
        ASSERT_TRUE(index.isValid()) << "row " << row;
        list->scrollTo(index);
        ASSERT_TRUE(TmwTest::waitUntil(
            [&] { return list->viewport()->rect().contains(list->visualRect(index)); }));
        const QPoint centre = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        // As a real double click ends: mouseDClick() leaves the button held for later tests.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
    }

    // As the user goes there: the chooser opens on its last panel, its change-source
    // buttons lead back to the book's sources, where the smart mode is chosen.
    void goToSites()
    {
        QTest::mouseClick(
            screen().titleController()->titleView()->controlView()->chapterListButton(),
            Qt::LeftButton);
        ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser()->isOpened(); }));
        PagorinSourceListViewController *sources = content().sourceListController().get();
        for (int back = 0; back < 2 && content().visibleController() != sources; ++back) {
            auto *shown = content().visibleController();
            ASSERT_TRUE(settlesOn(shown));
            QPushButton *button = shown == &sites()
                ? sites().titleView()->sourceButton()
                : content().chapterListController()->titleView()->sourceButton();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_TRUE(settlesOn(sources));
        const int row = int(screen().chapterManager()->bookSourceReaders().indexOf(
            std::static_pointer_cast<BookSourceReader>(smartMode())));
        doubleClickRow(sources->tableView(), row);
        ASSERT_TRUE(settlesOn(&sites()));
    }

    // The panel lists what the service has on the book's smart mode.
    bool sitesListed() const
    {
        const auto mode = smartMode();
        return mode && mode->bookSourceReaders().size() == 2
            && sites().tableView()->model()->rowCount() == 2
            && !sitesState()->noticeLabel()->isVisibleTo(sites().view());
    }
};

struct ReopeningRow
{
    const char *name;
    SiteListAnswer first; // at the first opening
    SiteListAnswer again; // when the book opens again, after another book

    friend void PrintTo(const ReopeningRow &row, std::ostream *out) { *out << row.name; }
};

// The chooser across books, for a table of rows.
template<class Row>
class ChooserAcrossBooksFor : public ChooserAcrossBooks, public ::testing::WithParamInterface<Row>
{
};

using SitesAcrossOpeningsEndToEndTest = ChooserAcrossBooksFor<ReopeningRow>;

} // namespace

// Regression: opened again after another book, the book's smart mode was a new one, but
// the chooser's sites panel kept the one before (equal, the same book): its failure, its
// blank list on its way, or its sites, whose chapters could no longer be read.
TEST_P(SitesAcrossOpeningsEndToEndTest, TheSitesPanelListsThisOpeningsSmartMode)
{
    const ReopeningRow &row = GetParam();
    const auto ferry = [] { return storedOn("zhineng", "tw-lantern-ferry", "The Lantern Ferry"); };
    ASSERT_NO_FATAL_FAILURE(open(ferry(), row.first));
    ASSERT_NO_FATAL_FAILURE(goToSites());
    chooser()->close();
    ASSERT_NO_FATAL_FAILURE(open(storedOn("zarazo", "tw-empty-harbour", "Empty Harbour"), kListed));
    window->close();
    ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));

    ASSERT_NO_FATAL_FAILURE(open(ferry(), row.again));
    ASSERT_NO_FATAL_FAILURE(goToSites());
    ASSERT_TRUE(smartMode());
    EXPECT_EQ(sites().secondaryBookSourceReader(), smartMode()) << "this opening's";
    if (row.again.listed) {
        ASSERT_TRUE(sitesListed());
    } else {
        // Visited, the failed list was asked for again, and failed again.
        EXPECT_TRUE(TmwTest::waitUntil(
            [&] { return sitesState()->noticeLabel()->isVisibleTo(sites().view()); }));
        EXPECT_EQ(sitesState()->noticeLabel()->text(), kSiteListFailed);
        EXPECT_EQ(sites().tableView()->model()->rowCount(), 0);
        // The host is healthy again: the next visit asks for the sites once more.
        service->setPathPrefix(kSmartListPath, QString());
        ASSERT_NO_FATAL_FAILURE(goToSites());
        ASSERT_TRUE(TmwTest::waitUntil([&] { return sitesListed(); }));
    }

    // A chapter of the second site, picked in the chooser, shows and is stored.
    const BookSourceReaderPtr site = smartMode()->bookSourceReaders().at(1);
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(sites().tableView(), 1));
    const auto chapters = content().chapterListController();
    ASSERT_TRUE(settlesOn(chapters.get()));
    ASSERT_EQ(chapters->bookSourceReader(), site);
    constexpr int kPicked = 4;
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chapters->model()->rowCount() > kPicked; }));
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(chapters->tableView(), kPicked));
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return textShows() && site->chapterIndex() == kPicked
            && std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager())
                   ->readerChapter()
            == site->currentChapter();
    }));
    EXPECT_FALSE(chooser()->isOpened());
    EXPECT_EQ(screen().loadFailure(), PagorinViewController::LoadFailure::None);
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        const auto stored = storedRecord(QStringLiteral("tw-lantern-ferry"));
        return stored && stored->chapterIndex() == kPicked;
    }));
    const auto stored = storedRecord(QStringLiteral("tw-lantern-ferry"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source(), QStringLiteral("zhineng"));
    EXPECT_EQ(stored->sourceInfo(), site->source()->source());
}

INSTANTIATE_TEST_SUITE_P(Openings, SitesAcrossOpeningsEndToEndTest,
                         ::testing::Values(ReopeningRow {"FailedThenListed", kFailed, kListed},
                                           ReopeningRow {"ListedThenFailed", kListed, kFailed},
                                           ReopeningRow {"TricklingThenListed", kTrickling,
                                                         kListed}),
                         [](const ::testing::TestParamInfo<ReopeningRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// The book opened after The Lantern Ferry, with the source its stored place names.
struct NextBook
{
    const char *source;
    const char *id;
    const char *title;
};

// Twelve chapters on Leidian.
const NextBook kOnLeidian {"leidian", "tw-quiet-orbit", "Quiet Orbit"};
// One site in its smart mode.
const NextBook kInSmartMode {"zhineng", "tw-salt-cartographer", "The Salt Cartographer"};

enum class Left { OnSites, OnSources };
enum class Shows { Chapters, Sites, Sources };

struct AfterAnotherBookRow
{
    const char *name;
    Left left; // where the chooser was left on The Lantern Ferry
    NextBook next;
    Shows shows; // the panel the chooser opens on
    QString path; // the list it shows, which its refresh asks for
    SiteListAnswer answer; // how that list is answered as the next book opens
    QString notice = {}; // what its empty list says

    friend void PrintTo(const AfterAnotherBookRow &row, std::ostream *out) { *out << row.name; }
};

const AfterAnotherBookRow kAfterAnotherBook[] = {
    {"LeftOnSitesThenReadOnASite", Left::OnSites, kOnLeidian, Shows::Chapters, kLeidianListPath,
     kListed},
    {"LeftOnSitesThenSourcesOnTheirWay", Left::OnSites, kOnLeidian, Shows::Chapters, kSourcesPath,
     kTrickling},
    {"LeftOnSitesThenReadInSmartMode", Left::OnSites, kInSmartMode, Shows::Sites, kSmartListPath,
     kListed},
    {"LeftOnSitesThenItsSitesFailed", Left::OnSites, kInSmartMode, Shows::Sites, kSmartListPath,
     kFailed, kSiteListFailed},
    {"LeftOnSourcesThenReadOnASite", Left::OnSources, kOnLeidian, Shows::Sources, kSourcesPath,
     kListed},
    {"LeftOnSourcesThenReadInSmartMode", Left::OnSources, kInSmartMode, Shows::Sources,
     kSourcesPath, kListed},
    {"LeftOnSourcesThenItsSourcesFailed", Left::OnSources, kOnLeidian, Shows::Sources, kSourcesPath,
     kFailed, kSourcesFailed},
    {"LeftOnSourcesThenSourcesOnTheirWay", Left::OnSources, kOnLeidian, Shows::Sources,
     kSourcesPath, kTrickling},
};

class ChooserAfterAnotherBookEndToEndTest :
    public ChooserAcrossBooks,
    public ::testing::WithParamInterface<AfterAnotherBookRow>
{
protected:
    struct Shown
    {
        ViewController *panel;
        QListView *table;
        PagorinChapterListTitleView *title;
        PagorinListEmptyState *state; // what shows over its empty rows
    };
    Shown shown(Shows shows) const
    {
        if (shows == Shows::Sites)
            return {&sites(), sites().tableView(), sites().titleView(), sitesState()};
        if (shows == Shows::Sources) {
            PagorinSourceListViewController &sources = *content().sourceListController();
            return {&sources, sources.tableView(), sources.titleView(), emptyStateOf(sources)};
        }
        const auto chapters = content().chapterListController();
        return {chapters.get(), chapters->tableView(), chapters->titleView(),
                chapters->emptyState()};
    }

    // The panel lists the book on screen as it is read: its sources, its smart mode's
    // sites, or the chapters of its reading source (none while its sources are on their way).
    bool listsTheReadBook(Shows shows) const
    {
        const PagorinChapterManagerPtr manager = screen().chapterManager();
        if (shows == Shows::Sources) {
            const auto sources = content().sourceListController();
            return sources->chapterManager() == manager
                && sources->titleView()->title() == manager->book()->title()
                && sources->tableView()->model()->rowCount() == manager->bookSourceReaders().size();
        }
        const BookSourceReaderPtr read = manager->bookSourceReader();
        if (shows == Shows::Sites) {
            const auto mode = smartMode();
            return read && read->hasSecondarySources() && mode
                && sites().secondaryBookSourceReader() == mode
                && sites().titleView()->title() == mode->name()
                && sites().tableView()->model()->rowCount() == mode->bookSourceReaders().size();
        }
        const auto chapters = content().chapterListController();
        if (!read)
            return !chapters->bookSourceReader() && chapters->model()->rowCount() == 0;
        return chapters->bookSourceReader() == read
            && chapters->titleView()->title() == read->name()
            && chapters->model()->rowCount() == read->chapters().size();
    }
};

} // namespace

// Regression: left on the sites of a smart mode, the chooser opened after another book that
// was not read in smart mode on the sites panel with no rows, no spinner, no words and no
// title, and its refresh asked for nothing; only the change-source button led out. Then,
// left on the sources, it left them for the chapter list.
TEST_P(ChooserAfterAnotherBookEndToEndTest, OpensOnTheReadSourcesListAndItsRefreshAsksForIt)
{
    const AfterAnotherBookRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        open(storedOn("zhineng", "tw-lantern-ferry", "The Lantern Ferry"), kListed));
    ASSERT_NO_FATAL_FAILURE(goToSites());
    if (row.left == Left::OnSources) {
        QTest::mouseClick(sites().titleView()->sourceButton(), Qt::LeftButton);
        ASSERT_TRUE(settlesOn(content().sourceListController().get()));
    }
    chooser()->close();
    ASSERT_NO_FATAL_FAILURE(
        open(storedOn(QString::fromLatin1(row.next.source), QString::fromLatin1(row.next.id),
                      QString::fromLatin1(row.next.title)),
             row.answer, row.path));

    QTest::mouseClick(screen().titleController()->titleView()->controlView()->chapterListButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser()->isOpened(); }));
    const Shown on = shown(row.shows);
    ASSERT_TRUE(settlesOn(on.panel));
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return listsTheReadBook(row.shows)
            && on.state->loadingIndicator()->isAnimating() == (row.answer.prefix == kTrickle)
            && on.state->noticeLabel()->isVisibleTo(on.panel->view()) == !row.notice.isEmpty();
    })) << "rows "
        << on.table->model()->rowCount() << ", title \"" << on.title->title().toStdString()
        << "\", spinner " << on.state->loadingIndicator()->isAnimating() << ", notice \""
        << on.state->noticeLabel()->text().toStdString() << "\"";
    EXPECT_EQ(on.state->noticeLabel()->text(), row.notice);
    if (!row.notice.isEmpty() && on.table->model()->rowCount() > 0) {
        EXPECT_LE(on.state->noticeLabel()->geometry().bottom(), on.table->viewport()->y())
            << "the notice stands above the rows";
    }
    EXPECT_FALSE(on.title->title().isEmpty());
    EXPECT_FALSE(TmwTest::grabToPng(chooser()->popover(),
                                    QStringLiteral("chooser-after-another-book-%1").arg(row.name))
                     .isEmpty());

    // Its refresh asks for the list again; one still on its way ends first.
    PagorinRefreshButton *refresh = on.title->refreshButton();
    const int hangUps = service->hangUps() + service->dripping();
    service->setPathPrefix(row.path, kTrickle);
    QTest::mouseClick(refresh->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return service->dripping() == 1 && service->hangUps() == hangUps;
    })) << "dripping: "
        << service->dripping() << ", hang-ups: " << service->hangUps();

    // The host is healthy again: the refresh brings what the service has, and the book reads.
    service->setPathPrefix(row.path, QString());
    QTest::mouseClick(refresh->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return textShows() && listsTheReadBook(row.shows) && on.table->model()->rowCount() > 0
            && !on.state->loadingIndicator()->isAnimating()
            && !on.state->noticeLabel()->isVisibleTo(on.panel->view())
            && !refresh->progressIndicator()->isAnimating();
    })) << "rows "
        << on.table->model()->rowCount();
    chooser()->close();
}

INSTANTIATE_TEST_SUITE_P(Books, ChooserAfterAnotherBookEndToEndTest,
                         ::testing::ValuesIn(kAfterAnotherBook),
                         [](const ::testing::TestParamInfo<AfterAnotherBookRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

const QString kSogouListPath = QStringLiteral("/http_interface/getDirData.php");

struct EmptyListRow
{
    const char *name;
    NextBook book; // opened with the source its stored place names
    LoadFailure failure; // what the page shows
    QString words; // the page's first line, and all the chooser's chapter panel says
    QString wayOn; // the page's second line
    QString path; // the list a refresh asks for; "" for none: it cannot be asked for

    friend void PrintTo(const EmptyListRow &row, std::ostream *out) { *out << row.name; }
};

const QString kUnaskable = QStringLiteral(
    "This source's chapter list cannot be asked for: its id on the site is incomplete.");

// Empty Harbour: the program's Sogou reader finds nothing, and its smart mode names no
// site. Glass Orchard: its Easou source id has no ":", so no list request can be made.
const EmptyListRow kEmptyLists[] = {
    {"NoChaptersOnSogou",
     {"sogou", "tw-empty-harbour", "Empty Harbour"},
     LoadFailure::NoChapters,
     kNoChapters,
     QStringLiteral("Choose another source from the list button, or reload."),
     kSogouListPath},
    {"NoSiteInSmartMode",
     {"zhineng", "tw-empty-harbour", "Empty Harbour"},
     LoadFailure::NoChapters,
     kNoChapters,
     QStringLiteral("Choose another source from the list button, or reload."),
     kSmartListPath},
    {"EasouIdThatCannotAsk",
     {"easou", "tw-glass-orchard", "Glass Orchard"},
     LoadFailure::UnaskableChapterList,
     kUnaskable,
     QStringLiteral("Choose another source from the list button."),
     QString()},
};

using ChooserOnAnEmptyListEndToEndTest = ChooserAcrossBooksFor<EmptyListRow>;

} // namespace

// Regression: the page said "This source has no chapters." while the chooser's chapter
// panel was blank; of an Easou source that cannot ask for its list, the panel said
// "Refresh to try again" and the page "or reload", and neither asked for anything; then its
// refresh button stayed, though it could ask nothing.
TEST_P(ChooserOnAnEmptyListEndToEndTest, ThePanelSaysWhatThePageSays)
{
    const EmptyListRow &row = GetParam();
    window->readBook(storedOn(QString::fromLatin1(row.book.source),
                              QString::fromLatin1(row.book.id),
                              QString::fromLatin1(row.book.title)));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return screen().loadFailure() == row.failure; }))
        << "shown: " << int(screen().loadFailure());
    EXPECT_EQ(screen().contentController()->contentView()->notice(), row.words + "\n" + row.wayOn);

    QTest::mouseClick(screen().titleController()->titleView()->controlView()->chapterListButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser()->isOpened(); }));
    const auto chapters = content().chapterListController();
    ASSERT_TRUE(settlesOn(chapters.get()));
    ASSERT_EQ(chapters->bookSourceReader(), screen().chapterManager()->bookSourceReader());
    PagorinListEmptyState *state = chapters->emptyState();
    QLabel *notice = state->noticeLabel();
    const auto saysTheWords = [&] {
        return chapters->model()->rowCount() == 0 && !state->loadingIndicator()->isAnimating()
            && notice->isVisibleTo(chapters->view()) && notice->text() == row.words;
    };
    EXPECT_TRUE(saysTheWords()) << "notice \"" << notice->text().toStdString() << "\"";
    EXPECT_TRUE(chapters->tableView()->rect().contains(notice->geometry()));
    EXPECT_FALSE(TmwTest::grabToPng(chooser()->popover(),
                                    QStringLiteral("chooser-empty-list-%1").arg(row.name))
                     .isEmpty());

    PagorinRefreshButton *refresh = chapters->titleView()->refreshButton();
    EXPECT_EQ(refresh->refreshButton()->isEnabled(), !row.path.isEmpty());
    if (row.path.isEmpty()) {
        // Nothing to ask for: the refresh button, which could ask nothing, is disabled (a
        // click asks nothing, as the reader would log), and the words, which promise no
        // refresh, stand.
        const TmwTest::LogCapture log(LogLevel::Warning);
        QTest::mouseClick(refresh->refreshButton(), Qt::LeftButton);
        EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("chapter list not requested")), 0);
        EXPECT_TRUE(saysTheWords());
        EXPECT_EQ(service->dripping(), 0);
        chooser()->close();
        return;
    }
    // An empty list is asked for again: the spinner turns in place of the words...
    service->setPathPrefix(row.path, kTrickle);
    QTest::mouseClick(refresh->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }));
    EXPECT_TRUE(state->loadingIndicator()->isAnimating());
    EXPECT_FALSE(notice->isVisibleTo(chapters->view()));
    // ...and, answered empty again, the words come back.
    service->setPathPrefix(row.path, QString());
    QTest::mouseClick(refresh->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(TmwTest::waitUntil(saysTheWords))
        << "notice \"" << notice->text().toStdString() << "\"";
    chooser()->close();
}

INSTANTIATE_TEST_SUITE_P(Sources, ChooserOnAnEmptyListEndToEndTest,
                         ::testing::ValuesIn(kEmptyLists),
                         [](const ::testing::TestParamInfo<EmptyListRow> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// Whether the chooser was opened before the reload that took the book to its place.
struct HealedReloadRow
{
    const char *name;
    bool openedBefore;

    friend void PrintTo(const HealedReloadRow &row, std::ostream *out) { *out << row.name; }
};

using ChooserAfterAHealedReloadEndToEndTest = ChooserAcrossBooksFor<HealedReloadRow>;

// The kinds of the listed readers' sources, in their order.
QStringList sourceKinds(const QList<BookSourceReaderPtr> &readers)
{
    QStringList kinds;
    for (const BookSourceReaderPtr &reader : readers)
        kinds.append(reader->source() ? reader->source()->source() : QString());
    return kinds;
}

} // namespace

// Regression: opened while its sources failed, the book read the program's Sogou reader;
// once the service healed, the reload took it to its stored place on Easou, but the
// chooser's chapter panel went on listing Sogou (a double click there read Sogou and stored
// it as the place), and the sources panel listed the book's sources below the program's
// readers, Sogou twice, with the current one out of view.
TEST_P(ChooserAfterAHealedReloadEndToEndTest, ListsTheSourceReadWithItsChapter)
{
    const HealedReloadRow &row = GetParam();
    BookReadRecord place;
    place.setId(QStringLiteral("tw-lantern-ferry"));
    place.setSource(QStringLiteral("easou"));
    place.setChapterIndex(7);
    storeRecord(place);
    // How a first answer lists the book's sources (no restore: it reads nothing).
    const auto healthy = PagorinChapterManager::create(lanternFerry());
    healthy->setIsLoadReadRecord(true);
    healthy->loadBookSources(false);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !healthy->bookSourceReaders().isEmpty(); }));

    // With its author: the program's Sogou reader finds it by title and author.
    const BookPtr ferry = book(QStringLiteral("tw-lantern-ferry"),
                               QStringLiteral("The Lantern Ferry"), QStringLiteral("Mira Okonjo"));
    ASSERT_NO_FATAL_FAILURE(open(ferry, kFailed, kSourcesPath));
    const PagorinChapterManagerPtr manager = screen().chapterManager();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return textShows() && manager->keepsStoredPlace(); }))
        << "text " << textShows() << ", kept " << manager->keepsStoredPlace() << ", failure "
        << int(screen().loadFailure());
    ASSERT_EQ(manager->bookSourceReader()->source()->source(), QStringLiteral("sogou"));
    const auto chapters = content().chapterListController();
    const auto openChooser = [&] {
        QTest::mouseClick(
            screen().titleController()->titleView()->controlView()->chapterListButton(),
            Qt::LeftButton);
        ASSERT_TRUE(TmwTest::waitUntil([&] { return chooser()->isOpened(); }));
        ASSERT_TRUE(settlesOn(chapters.get()));
    };
    if (row.openedBefore) {
        ASSERT_NO_FATAL_FAILURE(openChooser());
        ASSERT_EQ(chapters->bookSourceReader(), manager->bookSourceReader());
    }

    service->setPathPrefix(kSourcesPath, QString());
    screen().refreshChapter();
    const auto atThePlace = [&] {
        const BookSourceReaderPtr read = manager->bookSourceReader();
        return read && read->source()->source() == QStringLiteral("easou") && read->currentChapter()
            && read->currentChapter()->index() == 7 && textShows();
    };
    ASSERT_TRUE(TmwTest::waitUntil(atThePlace));
    if (!row.openedBefore) {
        ASSERT_NO_FATAL_FAILURE(openChooser());
    }

    // The chapter panel lists Easou, its chapter selected and in view.
    const BookSourceReaderPtr read = manager->bookSourceReader();
    QListView *table = chapters->tableView();
    const auto selected = [&] {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return chapters->bookSourceReader() == read && selected() == 7
            && chapters->model()->rowCount() == read->chapters().size()
            && table->viewport()->rect().contains(table->visualRect(table->model()->index(7, 0)));
    })) << "listed "
        << (chapters->bookSourceReader() ? chapters->bookSourceReader()->name() : "").toStdString()
        << ", selected row " << selected();
    EXPECT_EQ(chapters->titleView()->title(), read->name());
    EXPECT_FALSE(TmwTest::grabToPng(chooser()->popover(),
                                    QStringLiteral("chooser-after-healed-reload-%1").arg(row.name))
                     .isEmpty());

    // A double click there reads Easou and stores it.
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(table, 9));
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        const std::optional<BookReadRecord> stored
            = storedRecord(QStringLiteral("tw-lantern-ferry"));
        return manager->bookSourceReader() == read && read->currentChapter()
            && read->currentChapter()->index() == 9 && stored
            && stored->source() == QStringLiteral("easou") && stored->chapterIndex() == 9;
    }));

    // The sources as a first answer lists them, no source twice, the one read marked in view.
    if (!chooser()->isOpened()) {
        ASSERT_NO_FATAL_FAILURE(openChooser());
    }
    QTest::mouseClick(chapters->titleView()->sourceButton(), Qt::LeftButton);
    PagorinSourceListViewController &sources = *content().sourceListController();
    ASSERT_TRUE(settlesOn(&sources));
    EXPECT_EQ(sourceKinds(manager->bookSourceReaders()), sourceKinds(healthy->bookSourceReaders()));
    const auto *list = static_cast<PagorinSourceTableView *>(sources.tableView());
    ASSERT_EQ(list->model()->rowCount(), manager->bookSourceReaders().size());
    const int marked = list->markedRow();
    ASSERT_GE(marked, 0);
    EXPECT_EQ(list->rowView(marked)->bookSourceReader(), read);
    const PagorinSourceView *markedView = list->rowView(marked);
    EXPECT_TRUE(list->viewport()->rect().contains(markedView->geometry()))
        << "the row marked " << PagorinSourceView::selectedText().toStdString() << " shows whole";
    EXPECT_TRUE(markedView->rect().contains(markedView->selectStateField()->geometry()));
    EXPECT_FALSE(
        TmwTest::grabToPng(chooser()->popover(),
                           QStringLiteral("chooser-sources-after-healed-reload-%1").arg(row.name))
            .isEmpty());
    chooser()->close();
}

INSTANTIATE_TEST_SUITE_P(Openings, ChooserAfterAHealedReloadEndToEndTest,
                         ::testing::Values(HealedReloadRow {"ChooserOpenedBefore", true},
                                           HealedReloadRow {"ChooserOpenedAfter", false}),
                         [](const ::testing::TestParamInfo<HealedReloadRow> &info) {
                             return std::string(info.param.name);
                         });
