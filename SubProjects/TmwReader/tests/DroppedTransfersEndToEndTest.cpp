// The transfers nobody waits for give their connections back, offscreen, over loopback
// HTTP against the local book service: a book whose chapter texts trickle in for minutes
// holds all six connections the host gets. Once another book (or another source) is
// read instead, or the reader closes, or the reader asks for a chapter of its own, what
// follows arrives and the server sees the dropped transfers hang up, instead of the new
// requests waiting behind them until they time out. A book's stalled sources request
// ends with the book as well.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIBookSearchService.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace ReaderTest;

namespace {

// The chapter texts and preloads one open book has running: all the host's connections.
constexpr int kRunningTexts = 6;
const QString kLeidianChapterPath = QStringLiteral("/index.php");
const QString kLeidianListPath = QStringLiteral("/ebook/detail/index.php");
const QString kSourcesPath = QStringLiteral("/aggregation-source/by-book");

// 20 chapters on its Leidian source, and on the main service.
BookPtr glassOrchard()
{
    return storedOn("leidian", "tw-glass-orchard", "Glass Orchard");
}

// 30 chapters on the main service.
BookPtr emptyHarbour()
{
    return storedOn("zarazo", "tw-empty-harbour", "Empty Harbour");
}

// Over a book read with its Leidian source whose chapter texts trickle in: one byte
// every quarter second, never idle long enough to time out, done only after the
// two-minute deadline. Row is the table's row kind.
template<typename Row>
class TricklingTextsTest : public OnBookService<::testing::TestWithParam<Row>>
{
protected:
    using Base = OnBookService<::testing::TestWithParam<Row>>;
    using Base::screen;
    using Base::service;
    using Base::window;

    void SetUp() override
    {
        service->setPathPrefix(kLeidianChapterPath, QStringLiteral("/_drip/250"));
        Base::SetUp();
    }

    BookSourceReaderPtr currentReader() const
    {
        return screen().chapterManager() ? screen().chapterManager()->bookSourceReader() : nullptr;
    }

    static qint64 loadingTexts(const BookSourceReaderPtr &reader)
    {
        const QList<ReaderChapterPtr> chapters = reader->chapters();
        return std::count_if(chapters.cbegin(), chapters.cend(),
                             [](const ReaderChapterPtr &chapter) { return chapter->isLoading(); });
    }

    // Opens the book; returns once its first chapter and the preloads trickle in, each on
    // a connection of its own (a request may still wait in the client for a while after
    // its chapter says it loads), and its first chapter's pages are in place.
    BookSourceReaderPtr readTrickling(const BookPtr &book)
    {
        window->readBook(book);
        const bool trickling = TmwTest::waitUntil([&] {
            const BookSourceReaderPtr reader = currentReader();
            return reader && loadingTexts(reader) == kRunningTexts
                && service->dripping() == kRunningTexts && screen().viewManager()
                && !screen().viewTransition()->isTransitioning();
        });
        EXPECT_TRUE(trickling) << "dripping: " << service->dripping();
        const BookSourceReaderPtr reader = currentReader();
        EXPECT_TRUE(reader && reader->source()->source() == QLatin1String("leidian"));
        return trickling ? reader : nullptr;
    }

    // The current reader's current chapter is on the page with its text.
    bool waitForText() const
    {
        return TmwTest::waitUntil([&] {
            const auto pages
                = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
            const BookSourceReaderPtr reader = currentReader();
            return pages && reader && pages->sourceReader() == reader
                && pages->readerChapter() == reader->currentChapter()
                && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
                && !screen().viewTransition()->isTransitioning();
        });
    }

    // What follows arrived, and the dropped transfers hung up and answered.
    void expectTextAndHangUps(const BookSourceReaderPtr &dropped, int hangUps = kRunningTexts)
    {
        EXPECT_TRUE(waitForText()) << "the text that follows arrived";
        EXPECT_EQ(screen().loadFailure(), PagorinViewController::LoadFailure::None);
        EXPECT_TRUE(TmwTest::waitUntil([&] { return service->hangUps() == hangUps; }))
            << "hang-ups: " << service->hangUps();
        EXPECT_TRUE(TmwTest::waitUntil([&] { return loadingTexts(dropped) == 0; }))
            << "every dropped transfer has answered";
    }

    // Regression: each transfer the program cut on purpose wrote two error lines.
    // A cut is no failure: one line for the whole cut, at debug level, and no error.
    static void expectCutLines(const TmwTest::LogCapture &log, int cuts)
    {
        EXPECT_EQ(log.messages(LogLevel::Error), QStringList());
        EXPECT_EQ(log.count(LogLevel::Debug, QStringLiteral(" transfers ended")), cuts)
            << log.messages(LogLevel::Debug)
                   .filter(QStringLiteral("transfers ended"))
                   .join('\n')
                   .toStdString();
    }
};

enum class Leave {
    ForAnotherBook,
    ByClosingThenAnotherBook,
    ForAnotherSource,
    // A search on the shelf meanwhile, on the same host; then the book opens again.
    ByClosingThenReopening,
    // Six books whose sources requests stall, then a healthy one.
    ForBooksWhoseSourcesStall,
};

struct LeaveRow
{
    const char *name;
    Leave leave;
    int cuts; // the cuts the program made: one log line each

    friend void PrintTo(const LeaveRow &row, std::ostream *out) { *out << row.name; }
};

using DroppedTransfersEndToEndTest = TricklingTextsTest<LeaveRow>;

// A search as the shelf makes it, on the service the chapters come from; its books once
// it has answered.
std::shared_ptr<std::optional<QList<BookPtr>>> search(const QString &text)
{
    // Shared: the answer may come after the test has given up on it.
    auto answer = std::make_shared<std::optional<QList<BookPtr>>>();
    API::instance().searchService().requestSearchBooks(
        APIBookSearchRequest().search(text),
        [answer](const QList<BookPtr> &books) { *answer = books; });
    return answer;
}

// Has the open book read on the main service, as a source picked in the chooser is: its
// list, then its first chapter.
void readOnTheMainService(PagorinViewController &screen)
{
    const QList<BookSourceReaderPtr> listed = screen.chapterManager()->bookSourceReaders();
    const auto main = std::find_if(listed.cbegin(), listed.cend(), [](const auto &reader) {
        return reader->source()->source() == QLatin1String("zarazo");
    });
    ASSERT_NE(main, listed.cend());
    screen.chapterManager()->setBookSourceReader(*main);
    (*main)->fromRecord(BookReadRecord());
}

} // namespace

TEST_P(DroppedTransfersEndToEndTest, WhatFollowsArrivesAndTheLeftTransfersHangUp)
{
    const BookPtr read = glassOrchard();
    const BookSourceReaderPtr left = readTrickling(read);
    ASSERT_TRUE(left);
    const TmwTest::LogCapture log;

    switch (GetParam().leave) {
    case Leave::ForAnotherBook:
        window->readBook(emptyHarbour());
        break;
    case Leave::ByClosingThenAnotherBook:
        window->close();
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
        window->readBook(emptyHarbour());
        break;
    case Leave::ForAnotherSource:
        readOnTheMainService(screen());
        break;
    case Leave::ByClosingThenReopening: {
        window->close();
        const auto found = search(QStringLiteral("Glass"));
        ASSERT_TRUE(TmwTest::waitUntil([&] { return found->has_value(); }))
            << "the search answered";
        EXPECT_FALSE(found->value().isEmpty()) << "the search found the book";
        // The host is healthy again; the chapter on screen loads again.
        service->setPathPrefix(kLeidianChapterPath, QString());
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
        window->readBook(read);
        break;
    }
    case Leave::ForBooksWhoseSourcesStall:
        // Headers, then nothing for a minute: each book's sources request holds its
        // connection until the next book cuts it.
        service->setPathPrefix(kSourcesPath, QStringLiteral("/_drip/60000"));
        for (int opened = 1; opened <= kRunningTexts; ++opened) {
            window->readBook(book(QStringLiteral("tw-stalled-%1").arg(opened),
                                  QStringLiteral("Stalled %1").arg(opened)));
            // The left chapter texts and the earlier books' sources requests have hung up:
            // what drips is this book's sources request.
            ASSERT_TRUE(TmwTest::waitUntil([&] {
                return service->hangUps() == kRunningTexts + opened - 1 && service->dripping() == 1;
            })) << "sources requests at the service: "
                << service->dripping() << ", hang-ups: " << service->hangUps();
        }
        service->setPathPrefix(kSourcesPath, QString());
        window->readBook(emptyHarbour());
        break;
    }

    // The left texts, and each stalled book's sources request once the next book opened.
    const int sourcesCut = GetParam().leave == Leave::ForBooksWhoseSourcesStall ? kRunningTexts : 0;
    expectTextAndHangUps(left, kRunningTexts + sourcesCut);
    expectCutLines(log, GetParam().cuts);
    if (GetParam().leave == Leave::ByClosingThenReopening)
        EXPECT_EQ(currentReader(), left) << "the book reads on where it was";
    else
        EXPECT_NE(currentReader(), left);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, DroppedTransfersEndToEndTest,
    // The stalled books: the left texts, then each book's sources when the next opens.
    ::testing::Values(LeaveRow {"ForAnotherBook", Leave::ForAnotherBook, 1},
                      LeaveRow {"ByClosingThenAnotherBook", Leave::ByClosingThenAnotherBook, 1},
                      LeaveRow {"ForAnotherSource", Leave::ForAnotherSource, 1},
                      LeaveRow {"ByClosingThenReopening", Leave::ByClosingThenReopening, 1},
                      LeaveRow {"ForBooksWhoseSourcesStall", Leave::ForBooksWhoseSourcesStall,
                                1 + kRunningTexts}),
    [](const ::testing::TestParamInfo<LeaveRow> &info) { return std::string(info.param.name); });

namespace {

// How the reader asks for a chapter of the same book. ReloadWhileTheListTrickles: the
// book's chapter list trickles at the opening instead of its texts, then the reload.
enum class Ask { Reload, NextChapter, ReloadWhileTheListTrickles };

struct AskRow
{
    const char *name;
    Ask ask;

    friend void PrintTo(const AskRow &row, std::ostream *out) { *out << row.name; }
};

using ChapterAskedForEndToEndTest = TricklingTextsTest<AskRow>;

} // namespace

// The chapter asked for does not wait behind the book's own trickling texts: they end
// before it is requested, and it arrives once the host is healthy again.
TEST_P(ChapterAskedForEndToEndTest, ArrivesBeforeTheBooksOwnTricklingTexts)
{
    if (GetParam().ask == Ask::ReloadWhileTheListTrickles) {
        // Regression: the reload sent nothing while the list trickled; the page spun
        // until the list's two-minute deadline although the host had recovered.
        service->setPathPrefix(kLeidianChapterPath, QString());
        service->setPathPrefix(kLeidianListPath, QStringLiteral("/_drip/250"));
        window->readBook(glassOrchard());
        ASSERT_TRUE(TmwTest::waitUntil([&] { return currentReader() && service->dripping() == 1; }))
            << "dripping: " << service->dripping();
        const BookSourceReaderPtr reader = currentReader();
        service->setPathPrefix(kLeidianListPath, QString());
        const TmwTest::LogCapture log;
        screen().refreshChapter();
        expectTextAndHangUps(reader, 1);
        expectCutLines(log, 1);
        EXPECT_EQ(log.count(LogLevel::Debug, QStringLiteral("asks for its chapter list again")), 1);
        EXPECT_EQ(currentReader(), reader);
        EXPECT_EQ(reader->chapterIndex(), 0);
        return;
    }
    const BookSourceReaderPtr reader = readTrickling(glassOrchard());
    ASSERT_TRUE(reader);
    const ReaderChapterPtr first = reader->currentChapter();
    const bool reload = GetParam().ask == Ask::Reload;
    // Named as the reader shows it, not by its place in the list.
    const QString asked = reload ? first->title() : reader->chapters().at(1)->title();
    service->setPathPrefix(kLeidianChapterPath, QString());
    const TmwTest::LogCapture log;

    if (reload)
        screen().refreshChapter();
    else
        screen().nextChapter();

    expectTextAndHangUps(reader);
    expectCutLines(log, 1);
    EXPECT_EQ(log.count(LogLevel::Debug, QStringLiteral(" asks for %1 first").arg(asked)), 1);
    EXPECT_EQ(currentReader(), reader);
    EXPECT_EQ(reader->currentChapter() == first, reload);
}

INSTANTIATE_TEST_SUITE_P(
    Asking, ChapterAskedForEndToEndTest,
    ::testing::Values(AskRow {"Reload", Ask::Reload}, AskRow {"NextChapter", Ask::NextChapter},
                      AskRow {"ReloadWhileTheListTrickles", Ask::ReloadWhileTheListTrickles}),
    [](const ::testing::TestParamInfo<AskRow> &info) { return std::string(info.param.name); });

namespace {

// How the reader asks again for a source list that went wrong at the opening, or, with
// AnotherSource, leaves it for the main-service reader.
enum class Then { Reload, ReopenAfterClosing, AnotherSource };

struct MissingListRow
{
    const char *name;
    // The list's endpoint: "/toc" is the smart mode's source list ("/toc?view=summary"; its
    // sites' lists are "/toc/<id>").
    const char *path;
    const char *prefix; // how it goes wrong ("/_drip/60000": headers, then nothing)
    bool fails; // it fails at once; else it stalls or trickles when asked for again
    Then then;
    int cuts; // the cuts the program made: one log line each

    friend void PrintTo(const MissingListRow &row, std::ostream *out) { *out << row.name; }
};

using MissingSourceListEndToEndTest = TricklingTextsTest<MissingListRow>;

} // namespace

// Regression: when a smart-mode book's source list (or the book's sources) failed or
// trickled at the opening, the page spun with no notice, and neither reload nor opening
// the book again asked for that list again once the host was healthy.
TEST_P(MissingSourceListEndToEndTest, TheTextFollowsOnceTheHostIsHealthy)
{
    const MissingListRow &row = GetParam();
    service->setPathPrefix(kLeidianChapterPath, QString());
    service->setPathPrefix(QString::fromLatin1(row.path), QString::fromLatin1(row.prefix));
    // Two secondary sites; the stored position names the smart mode.
    const BookPtr read = storedOn("zhineng", "tw-lantern-ferry", "The Lantern Ferry");
    window->readBook(read);
    if (row.fails) {
        ASSERT_TRUE(TmwTest::waitUntil([&] {
            return screen().loadFailure() == PagorinViewController::LoadFailure::ChapterList;
        })) << "the notice shows";
        EXPECT_EQ(screen().contentController()->contentView()->notice(),
                  PagorinViewController::loadFailureText(
                      PagorinViewController::LoadFailure::ChapterList));
        EXPECT_FALSE(screen().readerView()->progressIndicator()->isAnimating());
    } else {
        ASSERT_TRUE(TmwTest::waitUntil([&] { return service->dripping() == 1; }))
            << "dripping: " << service->dripping();
    }
    service->setPathPrefix(QString::fromLatin1(row.path), QString());
    const TmwTest::LogCapture log;

    if (row.then == Then::Reload) {
        screen().refreshChapter();
    } else if (row.then == Then::AnotherSource) {
        readOnTheMainService(screen());
    } else {
        window->close();
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
        window->readBook(read);
    }

    EXPECT_TRUE(waitForText()) << "the text arrived";
    EXPECT_EQ(screen().loadFailure(), PagorinViewController::LoadFailure::None);
    EXPECT_TRUE(screen().contentController()->contentView()->notice().isEmpty());
    expectCutLines(log, row.cuts);
    if (row.then != Then::AnotherSource) {
        EXPECT_TRUE(std::dynamic_pointer_cast<BookSecondarySourceReader>(currentReader()))
            << "the smart mode reads";
        return;
    }
    // Regression: the smart mode's source list, left behind on its way, trickled on and
    // held one of the host's connections.
    EXPECT_TRUE(TmwTest::waitUntil([&] {
        return service->hangUps() == 1 && service->dripping() == 0;
    })) << "hang-ups: "
        << service->hangUps() << ", dripping: " << service->dripping();
    EXPECT_FALSE(std::dynamic_pointer_cast<BookSecondarySourceReader>(currentReader()));
}

INSTANTIATE_TEST_SUITE_P(
    AskingAgain, MissingSourceListEndToEndTest,
    ::testing::Values(
        MissingListRow {"SummaryFailsThenReload", "/toc", "/_fail/500", true, Then::Reload, 0},
        MissingListRow {"SummaryResetThenReopen", "/toc", "/_reset", true, Then::ReopenAfterClosing,
                        0},
        MissingListRow {"SummaryStallsThenReload", "/toc", "/_drip/60000", false, Then::Reload, 1},
        MissingListRow {"SummaryTricklesThenReload", "/toc", "/_drip/250", false, Then::Reload, 1},
        MissingListRow {"SummaryTricklesThenAnotherSource", "/toc", "/_drip/250", false,
                        Then::AnotherSource, 1},
        MissingListRow {"SourcesStallThenReload", "/aggregation-source/by-book", "/_drip/60000",
                        false, Then::Reload, 1},
        MissingListRow {"SourcesTrickleThenReload", "/aggregation-source/by-book", "/_drip/250",
                        false, Then::Reload, 1}),
    [](const ::testing::TestParamInfo<MissingListRow> &info) {
        return std::string(info.param.name);
    });
