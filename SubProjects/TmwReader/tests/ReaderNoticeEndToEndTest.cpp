// What the reader window shows when the current source gives nothing, offscreen, over
// loopback HTTP against the local book service: a notice in the content area saying
// what failed and how to go on, no page numbers of another book, and the notice gone
// once a later load succeeds; a failed reload of a chapter that keeps its text told only
// in the footer, for a while.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/Platform/TextContainer.h>
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>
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

#include <functional>
#include <memory>

using namespace ReaderTest;
using LoadFailure = PagorinViewController::LoadFailure;

namespace {

const QString kNoChapters = QStringLiteral("This source has no chapters.");
const QString kListFailed = QStringLiteral("This source's chapter list could not be loaded.");
const QString kChapterFailed = QStringLiteral("This chapter could not be loaded.");
const QString kWayOn = QStringLiteral("Choose another source from the list button, or reload.");
// Of a list that cannot be asked for, which no reload asks for either.
const QString kUnaskable = QStringLiteral(
    "This source's chapter list cannot be asked for: its id on the site is incomplete.");
const QString kOtherSource = QStringLiteral("Choose another source from the list button.");
const QString kPlaceKept
    = QStringLiteral("Sources not loaded: your place is kept. Reload to retry.");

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

class ReaderNoticeEndToEndTest : public OnBookService<::testing::Test>
{
protected:
    PagorinContentView *content() const { return screen().contentController()->contentView(); }
    QStringList footerTexts() const
    {
        const PagorinFooterView *footer = screen().footerController()->footerView();
        return {footer->firstPageField()->text(), footer->secondPageField()->text()};
    }
    bool spinning() const { return screen().readerView()->progressIndicator()->isAnimating(); }
    PagorinFooterView *footer() const { return screen().footerController()->footerView(); }
    std::shared_ptr<PagorinChapterPageViewManager> pages() const
    {
        return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
    }

    // Whether some page on screen shows text.
    bool textShows() const
    {
        for (const TextView *page : window->window()->findChildren<TextView *>()) {
            const TextContainerPtr container = page->textContainer();
            const auto layout = container ? container->layoutManager() : nullptr;
            if (page->isVisible() && layout && layout->characterRange(*container).length > 0)
                return true;
        }
        return false;
    }

    // The shown chapter, once its text is laid out and its slide has ended.
    ReaderChapterPtr waitForPages() const
    {
        const auto pages = [this] {
            return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
        };
        const bool ready = TmwTest::waitUntil([&] {
            return pages() && pages()->readerChapter()->isLoaded() && pages()->pageCount() > 0
                && !screen().viewTransition()->isTransitioning();
        });
        return ready ? pages()->readerChapter() : nullptr;
    }

    bool waitForFailure(LoadFailure failure) const
    {
        return TmwTest::waitUntil([&] { return screen().loadFailure() == failure; });
    }

    // Its stored place, for the kept-place tests: Easou, chapter 38.
    static BookPtr saltCartographer()
    {
        return book("tw-salt-cartographer", "The Salt Cartographer", "Dov Hallström");
    }
    static BookReadRecord easouPlace()
    {
        BookReadRecord easou;
        easou.setId(QStringLiteral("tw-salt-cartographer"));
        easou.setSource(QStringLiteral("easou"));
        easou.setChapterIndex(37);
        return easou;
    }
    static bool storedAtEasou37(const BookPtr &book)
    {
        const std::optional<BookReadRecord> stored = storedRecord(book->id());
        return stored && stored->source() == QStringLiteral("easou")
            && stored->chapterIndex() == 37;
    }

    // The book's current chapter at `index` on the page, with its text, slid in.
    bool shownIndex(const BookPtr &book, qint64 index) const
    {
        return TmwTest::waitUntil([&] {
            const PagorinChapterManagerPtr manager = screen().chapterManager();
            const BookSourceReaderPtr reader = manager ? manager->bookSourceReader() : nullptr;
            return manager && manager->book() == book && reader && pages()
                && pages()->readerChapter() == reader->currentChapter()
                && pages()->readerChapter()->index() == index
                && pages()->readerChapter()->isLoaded() && pages()->pageCount() > 0
                && !screen().viewTransition()->isTransitioning();
        });
    }

    // The book shows its stored place with its numbers and no words in the footer; then
    // another book opens, so that the next round opens this one afresh.
    void expectAtTheStoredPlaceThenReadElsewhere(const BookPtr &book) const
    {
        ASSERT_TRUE(shownIndex(book, 37));
        EXPECT_EQ(screen().chapterManager()->bookSourceReader()->source()->source(),
                  QStringLiteral("easou"));
        EXPECT_TRUE(footer()->message().isEmpty());
        EXPECT_TRUE(footer()->firstPageField()->isVisible());
        EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
        EXPECT_TRUE(storedAtEasou37(book));
        window->readBook(emptyHarbour("zarazo"));
        ASSERT_TRUE(waitForPages());
    }

    // The notice is up with the failure's text, alone: no spinner, no page numbers.
    void expectNotice(const QString &what, const QString &wayOn = kWayOn) const
    {
        EXPECT_EQ(content()->notice(), what + "\n" + wayOn);
        ASSERT_TRUE(content()->noticeLabel());
        EXPECT_TRUE(content()->noticeLabel()->isVisible());
        EXPECT_FALSE(spinning());
        EXPECT_EQ(footerTexts(), QStringList({QString(), QString()}));
        const QRect inside = content()->rect();
        EXPECT_TRUE(inside.contains(content()->noticeLabel()->geometry()))
            << "the notice lies in the content area";
    }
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
    ASSERT_TRUE(waitForFailure(LoadFailure::NoChapters));
    expectNotice(kNoChapters);
    EXPECT_EQ(screen().viewManager(), nullptr) << "no pages of the last book under the notice";
    EXPECT_FALSE(TmwTest::grabToPng(window->window(), "reader-notice-1000x780").isEmpty());
    window->window()->resize(500, 400);
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return content()->width() <= 500 && content()->noticeLabel()
            && content()->rect().contains(content()->noticeLabel()->geometry());
    }));
    ASSERT_TRUE(content()->noticeLabel());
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
    ASSERT_TRUE(TmwTest::waitUntil([&] { return aggregated->chapters().size() == 30; }));
    aggregated->requestChapter(0);
    const ReaderChapterPtr shown = waitForPages();
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
    EXPECT_EQ(content()->noticeLabel(), nullptr);
    EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
}

TEST_F(ReaderNoticeEndToEndTest, AFailedChapterListSaysSo)
{
    // Regression: a list that could not be loaded (an error reply, a reset, a stall) read
    // "This source has no chapters.", as a list that came back empty does.
    struct Case
    {
        const char *name;
        // Made as the case starts: it stores the book's position on its source.
        std::function<BookPtr()> book;
        QString path; // the list's endpoint, answered as `prefix` says; "" for none
        QString prefix;
        LoadFailure failure;
        QString warning = {}; // a warning line that must have been written
    };
    const QString sogouList = QStringLiteral("/http_interface/getDirData.php");
    const QString smartList = QStringLiteral("/toc"); // the smart mode's "/toc?view=summary"
    const auto onSogou = [] { return emptyHarbour(); };
    const auto smartMode = [] { return emptyHarbour(QStringLiteral("zhineng")); };
    const Case cases[] = {
        {"Sogou list answers 404", onSogou, sogouList, "/_fail/404", LoadFailure::ChapterList},
        {"Sogou list answers 500", onSogou, sogouList, "/_fail/500", LoadFailure::ChapterList},
        {"Sogou list is an HTML page", onSogou, sogouList, "/_html/200", LoadFailure::ChapterList},
        {"Sogou list's connection resets", onSogou, sogouList, "/_reset", LoadFailure::ChapterList},
        {"Sogou list stalls", onSogou, sogouList, "/_stall", LoadFailure::ChapterList},
        {"Easou id without \":\"", [] { return glassOrchard(QStringLiteral("easou")); }, QString(),
         QString(), LoadFailure::UnaskableChapterList,
         "\"e99887766\" is not \"gid:nid\"; chapter list not requested"},
        {"smart mode's source list answers 500", smartMode, smartList, "/_fail/500",
         LoadFailure::ChapterList},
        // The book's own list, "[]": the error status, not the body, says it failed.
        {"smart mode's source list answers 500 with an empty list", smartMode, smartList,
         "/_status/500", LoadFailure::ChapterList},
        {"smart mode's source list names no site", smartMode, QString(), QString(),
         LoadFailure::NoChapters},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // From another book that reads: the notice that shows next is the case's own.
        window->readBook(storedOn("leidian", "tw-lantern-ferry", "The Lantern Ferry"));
        ASSERT_TRUE(waitForPages());
        ASSERT_EQ(screen().loadFailure(), LoadFailure::None);
        if (!c.path.isEmpty())
            service->setPathPrefix(c.path, c.prefix);
        TmwTest::LogCapture capture(LogLevel::Warning);
        window->readBook(c.book());
        // Ended as its timeout would end it: a short timeout would end healthy requests of
        // a slow machine too.
        if (c.prefix == QLatin1String("/_stall")) {
            ASSERT_TRUE(
                TmwTest::waitUntil([&] { return TmwTest::endStalledRequests(c.path) > 0; }));
        }
        ASSERT_TRUE(waitForFailure(c.failure)) << "shown: " << int(screen().loadFailure());
        if (c.failure == LoadFailure::UnaskableChapterList)
            expectNotice(kUnaskable, kOtherSource);
        else
            expectNotice(c.failure == LoadFailure::ChapterList ? kListFailed : kNoChapters);
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(capture.count(LogLevel::Warning, c.warning), 1);
        }
        if (!c.path.isEmpty())
            service->setPathPrefix(c.path, QString());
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

TEST_F(ReaderNoticeEndToEndTest, AFailedReloadOfAShownChapterLeavesItsTextAndNumbers)
{
    // Regression: the failed reload drew "could not be loaded" across the text still on
    // the page, took the numbers away, and came back with the text on the way back.
    struct Case
    {
        const char *name;
        QString prefix; // how the service answers the chapter's text
    };
    const Case cases[] = {
        {"HTTP 500", QStringLiteral("/_fail/500")},
        {"ok:false", QStringLiteral("/_fail/200")},
        {"reset connection", QStringLiteral("/_reset")},
        {"HTML page", QStringLiteral("/_html/200")},
    };
    int answers = 0; // chapter 0's loads that ended
    ReaderChapterPtr first;
    NotificationObserver observer;
    observer.observe(ChapterDidLoadedNotification, [&](const Notification &notice) {
        const auto chapter = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
        answers += chapter && chapter == first;
    });
    // Chapter 0 on screen, slid in, its load ended after `before` answers.
    const auto chapterZeroAnswered = [&](int before) {
        return TmwTest::waitUntil([&] {
            return answers > before && pages() && pages()->readerChapter() == first
                && pages()->pageCount() > 0 && !screen().viewTransition()->isTransitioning();
        });
    };
    const auto expectTextAndNumbers = [&] {
        EXPECT_TRUE(textShows());
        EXPECT_TRUE(content()->notice().isEmpty()) << "nothing over the text";
        EXPECT_EQ(content()->noticeLabel(), nullptr);
        EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
        EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
        EXPECT_TRUE(footer()->firstPageField()->isVisible());
        EXPECT_TRUE(footer()->message().isEmpty());
    };

    window->readBook(emptyHarbour("zarazo"));
    first = waitForPages();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->index(), 0);
    const QString text = first->content();
    // The main service's chapter texts: "/chapter/<link>", one path per chapter.
    const QString path = QStringLiteral("/chapter/") + first->url();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->setPathPrefix(path, c.prefix);
        int before = answers;
        screen().refreshChapter();
        ASSERT_TRUE(chapterZeroAnswered(before));
        EXPECT_FALSE(first->isLoaded()) << "the reload failed";
        EXPECT_EQ(first->content(), text);
        EXPECT_TRUE(textShows());
        EXPECT_EQ(content()->noticeLabel(), nullptr) << "nothing over the text";
        EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
        // Told in the footer, the numbers underneath.
        EXPECT_EQ(footer()->message(), kChapterFailed);
        EXPECT_TRUE(footer()->messageField()->isVisible());
        EXPECT_FALSE(footer()->firstPageField()->isVisible());
        EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
        if (c.prefix == cases[0].prefix) {
            EXPECT_FALSE(
                TmwTest::grabToPng(window->window(), "reader-reload-failed-1000x780").isEmpty());
        }

        // ↓ and ↑ (the chapter's text fetched again, failing again): text and numbers.
        TmwTest::pressKey(screen().view(), Qt::Key_Down);
        const bool down = TmwTest::waitUntil([&] {
            return pages() && pages()->readerChapter()->index() == 1
                && pages()->readerChapter()->isLoaded()
                && !screen().viewTransition()->isTransitioning();
        });
        ASSERT_TRUE(down);
        EXPECT_TRUE(content()->notice().isEmpty());
        EXPECT_TRUE(footer()->message().isEmpty());
        EXPECT_EQ(footerTexts().at(0), QStringLiteral("第1页"));
        before = answers;
        TmwTest::pressKey(screen().view(), Qt::Key_Up);
        ASSERT_TRUE(chapterZeroAnswered(before));
        EXPECT_FALSE(first->isLoaded());
        TmwTest::spinFor(200);
        expectTextAndNumbers();

        // The service reads again: so does the reload.
        service->setPathPrefix(path, QString());
        screen().refreshChapter();
        ASSERT_EQ(waitForPages(), first);
        expectTextAndNumbers();
    }

    // The next spread takes the message away; unless the reader turns on, the numbers
    // come back after a few seconds.
    service->setPathPrefix(path, cases[0].prefix);
    ASSERT_GT(pages()->pageCount(), 1);
    int before = answers;
    screen().refreshChapter();
    ASSERT_TRUE(chapterZeroAnswered(before));
    EXPECT_EQ(footer()->message(), kChapterFailed);
    TmwTest::pressKey(screen().view(), Qt::Key_Right);
    // The numbers follow once the spread has slid in.
    EXPECT_TRUE(TmwTest::waitUntil([&] { return footerTexts().at(0) == QStringLiteral("第3页"); }));
    EXPECT_TRUE(footer()->message().isEmpty());
    EXPECT_TRUE(footer()->firstPageField()->isVisible());
    before = answers;
    screen().refreshChapter();
    ASSERT_TRUE(chapterZeroAnswered(before));
    EXPECT_EQ(footer()->message(), kChapterFailed);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return footer()->message().isEmpty(); }));
    expectTextAndNumbers();
    service->setPathPrefix(path, QString());
}

TEST_F(ReaderNoticeEndToEndTest, WhileTheSourcesStallTheSpinnerTurnsFromTheOpening)
{
    // Regression: with the main service stalled the page stayed white, with no spinner,
    // for the whole of the sources request; it started only with the chapter list.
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
    // Ended as its timeout would end it: a short timeout would end healthy requests of a
    // slow machine too.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return TmwTest::endStalledRequests(sources) > 0; }));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return sourceAnswers > 0; }));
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

TEST_F(ReaderNoticeEndToEndTest, AStoredPlaceKeptFromFailedSourcesIsToldAndReloadGoesThere)
{
    // Regression: opened while its sources failed, the book showed another source's first
    // chapter without a word, and reading on there replaced the stored place.
    const QString sources = QStringLiteral("/aggregation-source/by-book");
    const BookPtr salt = saltCartographer();
    // The service heals; then the reload, or opening the book again, goes to its place.
    for (const bool openAgain : {false, true}) {
        SCOPED_TRACE(openAgain ? "opened again" : "reloaded");
        storeRecord(easouPlace());
        service->setPathPrefix(sources, QStringLiteral("/_fail/500"));
        window->readBook(salt);
        ASSERT_TRUE(shownIndex(salt, 0));
        EXPECT_EQ(footer()->message(), kPlaceKept);
        EXPECT_TRUE(footer()->messageField()->isVisible());
        EXPECT_TRUE(textShows());
        EXPECT_EQ(content()->noticeLabel(), nullptr) << "nothing over the text";
        if (!openAgain) {
            EXPECT_FALSE(
                TmwTest::grabToPng(window->window(), "reader-place-kept-1000x780").isEmpty());
            // Narrow, the words still stand whole in one line.
            window->window()->resize(560, 780);
            EXPECT_TRUE(TmwTest::waitUntil(
                [this] { return footer()->messageField()->text() == kPlaceKept; }));
            EXPECT_FALSE(
                TmwTest::grabToPng(window->window(), "reader-place-kept-560x780").isEmpty());
            window->window()->resize(1000, 780);
        }

        // Reading on there is told still, and stores nothing.
        TmwTest::pressKey(screen().view(), Qt::Key_Down);
        ASSERT_TRUE(shownIndex(salt, 1));
        EXPECT_EQ(footer()->message(), kPlaceKept);
        EXPECT_TRUE(storedAtEasou37(salt));

        service->setPathPrefix(sources, QString());
        if (openAgain) {
            screen().closeBook();
            window->readBook(salt);
        } else {
            screen().refreshChapter();
        }
        ASSERT_NO_FATAL_FAILURE(expectAtTheStoredPlaceThenReadElsewhere(salt));
    }
}

TEST_F(ReaderNoticeEndToEndTest, WhileThePlaceIsKeptAFailingFallbackSaysSoAndReloadReloadsIt)
{
    // Regression: once the fallback's list or chapter failed too, the footer lost the kept
    // place's words for good, and reload asked only for the sources: the fallback's chapter
    // and a list still trickling were never asked for again.
    struct Case
    {
        const char *name;
        QString path; // the fallback's endpoint that goes wrong
        QString prefix;
        LoadFailure failure; // None: the list is still on its way
    };
    const QString sources = QStringLiteral("/aggregation-source/by-book");
    const Case cases[] = {
        {"list fails", QStringLiteral("/http_interface/getDirData.php"), "/_fail/500",
         LoadFailure::ChapterList},
        {"chapter fails", QStringLiteral("/http_interface/getContData.php"), "/_fail/500",
         LoadFailure::ChapterText},
        {"list trickles", QStringLiteral("/http_interface/getDirData.php"), "/_drip/1000",
         LoadFailure::None},
    };
    const BookPtr salt = saltCartographer();
    // The kept place's words stand whole in the footer, at the window's present width.
    const auto toldKept = [this](const char *where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(footer()->message(), kPlaceKept);
        EXPECT_TRUE(footer()->messageField()->isVisible());
        EXPECT_EQ(footer()->messageField()->text(), kPlaceKept);
        EXPECT_FALSE(footer()->firstPageField()->isVisible());
    };
    const auto resizeTo = [this](int width) {
        window->window()->resize(width, 780);
        const bool resized = TmwTest::waitUntil([&] { return footer()->width() == width - 100; });
        TmwTest::spinFor(400); // the pages follow a turn or two later: grabs show them laid out
        return resized;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(easouPlace());
        service->setPathPrefix(sources, QStringLiteral("/_fail/500"));
        service->setPathPrefix(c.path, c.prefix);
        window->readBook(salt);
        if (c.failure == LoadFailure::None)
            ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() > 0; }));
        else
            ASSERT_TRUE(waitForFailure(c.failure));
        ASSERT_TRUE(screen().chapterManager()->keepsStoredPlace());
        toldKept("the fallback failing");
        ASSERT_TRUE(resizeTo(500));
        toldKept("the fallback failing, 500 wide");
        EXPECT_FALSE(TmwTest::grabToPng(
                         window->window(),
                         QStringLiteral("reader-place-kept-failing-500x780-%1").arg(int(c.failure)))
                         .isEmpty());
        ASSERT_TRUE(resizeTo(1000));

        // The fallback heals alone: the reload shows its chapter, and the place is still kept.
        service->setPathPrefix(c.path, QString());
        screen().refreshChapter();
        ASSERT_TRUE(shownIndex(salt, 0));
        EXPECT_EQ(screen().loadFailure(), LoadFailure::None);
        EXPECT_TRUE(textShows());
        toldKept("the fallback healed");
        TmwTest::pressKey(screen().view(), Qt::Key_Down);
        ASSERT_TRUE(shownIndex(salt, 1));
        toldKept("after a slide");
        ASSERT_TRUE(resizeTo(500)); // one page
        toldKept("one page, 500 wide");
        EXPECT_FALSE(TmwTest::grabToPng(
                         window->window(),
                         QStringLiteral("reader-place-kept-healed-500x780-%1").arg(int(c.failure)))
                         .isEmpty());
        ASSERT_TRUE(resizeTo(1000)); // two pages
        toldKept("two pages again");
        EXPECT_TRUE(storedAtEasou37(salt));

        // The sources answer: the reload goes to the stored place and the words go.
        service->setPathPrefix(sources, QString());
        screen().refreshChapter();
        ASSERT_NO_FATAL_FAILURE(expectAtTheStoredPlaceThenReadElsewhere(salt));
    }
}
