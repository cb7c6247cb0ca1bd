// What the reader window shows when the current source gives nothing, offscreen, over
// loopback HTTP against the local book service: a notice in the content area saying
// what failed and how to go on, no page numbers of another book, and the notice gone
// once a later load succeeds.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinFooterView.h>
#include <TmwReader/Reader/PagorinFooterViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace ReaderTest;
using LoadFailure = PagorinViewController::LoadFailure;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kNoChapters = QStringLiteral("This source has no chapters.");
const QString kChapterFailed = QStringLiteral("This chapter could not be loaded.");
const QString kWayOn = QStringLiteral("Choose another source from the list button, or reload.");

// A sample book whose stored position names the source to open it with, whatever an
// earlier test read it with.
BookPtr storedOn(const QString &source, const QString &id, const QString &title,
                 const QString &author)
{
    BookReadRecord record;
    record.setId(id);
    record.setSource(source);
    storeRecord(record);
    return book(id, title, author);
}

// No site of its own: the program's Sogou reader finds nothing, the main service has 30
// chapters.
BookPtr emptyHarbour(const QString &source = QStringLiteral("sogou"))
{
    return storedOn(source, "tw-empty-harbour", "Empty Harbour", "Ilse Marwood");
}

// Its Easou source id has no ":"; its Leidian source reads.
BookPtr glassOrchard(const QString &source)
{
    return storedOn(source, "tw-glass-orchard", "Glass Orchard", "Teodor Aalto");
}

class ReaderNoticeEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        API::setHostsForTesting(service->baseUrl());
        API::setInstanceForTesting(std::make_shared<APIHttpService>());
        window = std::make_unique<PagorinWindowController>();
        window->loadWindow();
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
    }

    void TearDown() override
    {
        window.reset();
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
    }

    PagorinViewController &screen() const { return *window->pagorinViewController(); }
    PagorinContentView *content() const { return screen().contentController()->contentView(); }
    QStringList footerTexts() const
    {
        const PagorinFooterView *footer = screen().footerController()->footerView();
        return {footer->firstPageField()->text(), footer->secondPageField()->text()};
    }
    bool spinning() const { return screen().readerView()->progressIndicator()->isAnimating(); }

    // The shown chapter, once its text is laid out and its slide has ended.
    ReaderChapterPtr waitForPages() const
    {
        const auto pages = [this] {
            return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
        };
        const bool ready = TmwTest::waitUntil(
            [&] {
                return pages() && pages()->readerChapter()->isLoaded() && pages()->pageCount() > 0
                    && !screen().viewTransition()->isTransitioning();
            },
            kTimeoutMs);
        return ready ? pages()->readerChapter() : nullptr;
    }

    bool waitForFailure(LoadFailure failure) const
    {
        return TmwTest::waitUntil([&] { return screen().loadFailure() == failure; }, kTimeoutMs);
    }

    // The notice is up with the failure's text, alone: no spinner, no page numbers.
    void expectNotice(const QString &what) const
    {
        EXPECT_EQ(content()->notice(), what + "\n" + kWayOn);
        ASSERT_TRUE(content()->noticeLabel());
        EXPECT_TRUE(content()->noticeLabel()->isVisible());
        EXPECT_FALSE(spinning());
        EXPECT_EQ(footerTexts(), QStringList({QString(), QString()}));
        const QRect inside = content()->rect();
        EXPECT_TRUE(inside.contains(content()->noticeLabel()->geometry()))
            << "the notice lies in the content area";
    }

    std::unique_ptr<BookService> service = startBookService();
    std::unique_ptr<PagorinWindowController> window;
};

} // namespace

TEST_F(ReaderNoticeEndToEndTest, AnEmptySourceSaysSoUntilAnotherSourceReads)
{
    // A book read first leaves its page numbers in the footer.
    window->readBook(glassOrchard("leidian"));
    ASSERT_TRUE(waitForPages());
    const QStringList before = footerTexts();
    ASSERT_FALSE(before.at(0).isEmpty());
    EXPECT_TRUE(content()->notice().isEmpty());

    // Its only source, the program's own Sogou reader, finds nothing.
    window->readBook(emptyHarbour());
    EXPECT_EQ(footerTexts(), before) << "kept until the new book places a chapter or fails";
    ASSERT_TRUE(waitForFailure(LoadFailure::ChapterList));
    expectNotice(kNoChapters);
    EXPECT_EQ(screen().viewManager(), nullptr) << "no pages of the last book under the notice";
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-notice-1000x780").isEmpty());
    window->window()->resize(500, 400);
    TmwTest::spinFor(300);
    ASSERT_TRUE(content()->noticeLabel());
    EXPECT_TRUE(content()->rect().contains(content()->noticeLabel()->geometry()));
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-notice-500x400").isEmpty());
    window->window()->resize(1000, 780);

    // The aggregated chapters read the book: the notice goes, the numbers come back.
    const PagorinChapterManagerPtr manager = screen().chapterManager();
    BookSourceReaderPtr aggregated;
    for (const BookSourceReaderPtr &reader : manager->bookSourceReaders()) {
        if (std::dynamic_pointer_cast<ZarazoBookSourceReader>(reader))
            aggregated = reader;
    }
    ASSERT_TRUE(aggregated);
    manager->setBookSourceReader(aggregated);
    aggregated->loadReaderChapterList(false);
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return aggregated->chapters().size() == 30; }, kTimeoutMs));
    aggregated->requestChapter(0);
    const ReaderChapterPtr shown = waitForPages();
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
    EXPECT_EQ(content()->noticeLabel(), nullptr);
    EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
}

TEST_F(ReaderNoticeEndToEndTest, AFailedChapterListSaysSo)
{
    struct Case
    {
        const char *name;
        BookPtr book;
        QString failingPath; // answered 404 by the service; "" for none
        QString warning; // a warning line that must have been written
    };
    const Case cases[] = {
        {"Sogou list answers 404", emptyHarbour(), "/http_interface/getDirData.php", QString()},
        {"Easou id without \":\"", glassOrchard("easou"), QString(),
         "\"e99887766\" is not \"gid:nid\"; chapter list not requested"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failingPath.isEmpty())
            service->setPathPrefix(c.failingPath, "/_fail/404");
        TmwTest::LogCapture capture(LogLevel::Warning);
        window->readBook(c.book);
        ASSERT_TRUE(waitForFailure(LoadFailure::ChapterList));
        expectNotice(kNoChapters);
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(capture.count(LogLevel::Warning, c.warning), 1);
        }
        service->setPathPrefix(c.failingPath, QString());
    }
}

TEST_F(ReaderNoticeEndToEndTest, AFailedChapterTextSaysSoUntilAReloadSucceeds)
{
    const auto failing = startBookService(/*failChapters=*/true);
    API::setHostsForTesting(failing->baseUrl());
    window->readBook(emptyHarbour("zarazo"));
    ASSERT_TRUE(waitForFailure(LoadFailure::ChapterText));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return !screen().viewTransition()->isTransitioning(); }));
    expectNotice(kChapterFailed);
    ASSERT_NE(screen().viewManager(), nullptr) << "the failed chapter stays, to be reloaded";
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-chapter-failed-1000x780").isEmpty());

    // The service is back: reloading the chapter replaces the notice with its pages.
    API::setHostsForTesting(service->baseUrl());
    screen().refreshChapter();
    ASSERT_TRUE(waitForPages());
    EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
    EXPECT_TRUE(content()->notice().isEmpty());
    EXPECT_FALSE(footerTexts().at(0).isEmpty());
}

TEST_F(ReaderNoticeEndToEndTest, WhileTheSourcesStallTheSpinnerTurnsFromTheOpening)
{
    // Regression: with the main service stalled the page stayed white, with no spinner,
    // for the whole of the sources request; it started only with the chapter list.
    const auto http = std::make_shared<APIHttpService>();
    http->setTransferTimeout(3000); // the stalled request gives up soon
    API::setInstanceForTesting(http);
    const QString sources = QStringLiteral("/aggregation-source/by-book");
    service->setPathPrefix(sources, QStringLiteral("/_stall"));
    bool turningWhenTheSourcesGaveUp = false;
    int sourceAnswers = 0;
    NotificationObserver observer;
    observer.observe(BookSourcesDidLoadedNotification, [&](const Notification &) {
        ++sourceAnswers;
        turningWhenTheSourcesGaveUp = spinning();
    });

    TmwTest::LogCapture log;
    window->readBook(emptyHarbour("zarazo"));
    EXPECT_TRUE(spinning()) << "from the opening";
    EXPECT_TRUE(screen().readerView()->progressIndicator()->isVisible());
    ASSERT_TRUE(TmwTest::waitUntil([&] { return sourceAnswers > 0; }, kTimeoutMs));
    EXPECT_TRUE(turningWhenTheSourcesGaveUp);
    EXPECT_TRUE(log.contains(LogLevel::Debug, QStringLiteral("bookSources loaded. result=0")))
        << "the request failed";

    // The program's own readers go on; the spinner stops once the first text shows.
    const ReaderChapterPtr shown = waitForPages();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(spinning());
    EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
    service->setPathPrefix(sources, QString());
}
