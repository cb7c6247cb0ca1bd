// The chooser panels' refresh against the local book service over loopback HTTP, the
// panels offscreen: a refresh while the panel's list trickles ends that transfer and asks
// again (one request at a time), the source-list panels keep their refresh button while
// their list is missing, and a smart-mode source list that could not be loaded says so.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/BookSourceReaderFactory.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace ReaderTest;

namespace {

constexpr int kTimeoutMs = 30000;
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
    // An unforced load while the list is on its way asks nothing more.
    bool loadWaits = true;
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
    const auto manager = PagorinChapterManager::create(lanternFerry());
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

Panel chapterListPanel()
{
    auto panel = std::make_shared<PagorinChapterListViewController>();
    auto source = APIBookSource::create();
    source->setId(QStringLiteral("src-lantern-leidian"));
    source->setSource(QStringLiteral("leidian"));
    source->setSourceId(QStringLiteral("ld-3318"));
    const BookSourceReaderPtr reader = BookSourceReaderFactory::create(source, lanternFerry());
    panel->setBookSourceReader(reader);
    return {panel,
            [reader] { reader->loadReaderChapterList(false); },
            [panel] { panel->titleView()->refreshButton()->refreshButton()->click(); },
            [panel] { return panel->model()->rowCount() == 120; },
            panel->titleView(),
            false};
}

class ChooserRefreshEndToEndTest : public OnBookService<::testing::TestWithParam<PanelRow>>
{
};

} // namespace

// Regression: a refresh while the list trickled started another transfer and never ended
// the one on its way; refreshes piled up to the host's six connections, and the list of a
// healthy host then waited behind them until their deadline.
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
    ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }, kTimeoutMs));
    if (panel.loadWaits) {
        // As going to the panel again while its list trickles does.
        panel.load();
        TmwTest::spinFor(300);
        EXPECT_EQ(service->dripping(), 1) << "no second request beside the one on its way";
        EXPECT_EQ(service->hangUps(), 0);
    }
    constexpr int kRefreshes = 3;
    for (int refreshes = 1; refreshes <= kRefreshes; ++refreshes) {
        SCOPED_TRACE(refreshes);
        EXPECT_TRUE(buttonShows()) << "the list is missing: the refresh button is there";
        panel.refresh();
        EXPECT_TRUE(TmwTest::waitUntil(
            [&] { return service->hangUps() == refreshes && service->dripping() == 1; },
            kTimeoutMs))
            << "one list on its way; dripping: " << service->dripping()
            << ", hang-ups: " << service->hangUps();
    }

    // The host is healthy again: the refresh brings the list.
    service->setPathPrefix(row.path, QString());
    panel.refresh();
    EXPECT_TRUE(TmwTest::waitUntil(panel.listed, kTimeoutMs)) << "the list arrived";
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
                      PanelRow {"ChapterListPanel", kLeidianListPath, chapterListPanel}),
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

BookPtr emptyHarbour()
{
    return book(QStringLiteral("tw-empty-harbour"), QStringLiteral("Empty Harbour"));
}

} // namespace

// Regression: a smart-mode source list that could not be loaded left the panel blank,
// without a word.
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
    ASSERT_TRUE(TmwTest::waitUntil([&] { return answered; }, kTimeoutMs));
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
            TmwTest::grabToPng(panel.view(), QStringLiteral("chooser-site-list-failed")).isEmpty());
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

    // The host is healthy again: a refresh lists what the service has, and the notice goes.
    service->setPathPrefix(kSmartListPath, QString());
    answered = false;
    panel.refreshSecondaryBookSources();
    EXPECT_FALSE(table->emptyState()->noticeLabel()->isVisibleTo(panel.view()))
        << "nothing stale while it loads";
    ASSERT_TRUE(TmwTest::waitUntil([&] { return answered; }, kTimeoutMs));
    EXPECT_EQ(panel.tableView()->model()->rowCount(), container->bookSourceReaders().size());
    EXPECT_FALSE(table->emptyState()->noticeLabel()->isVisibleTo(panel.view()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SmartModePanelEndToEndTest,
    ::testing::Values(
        SmartListRow {"ServerError", QStringLiteral("/_fail/500"), lanternFerry, kSiteListFailed},
        SmartListRow {"ResetConnection", QStringLiteral("/_reset"), lanternFerry, kSiteListFailed},
        SmartListRow {"HtmlPage", QStringLiteral("/_html/200"), lanternFerry, kSiteListFailed},
        SmartListRow {"NoSites", QString(), emptyHarbour, QString()}),
    [](const ::testing::TestParamInfo<SmartListRow> &info) {
        return std::string(info.param.name);
    });
