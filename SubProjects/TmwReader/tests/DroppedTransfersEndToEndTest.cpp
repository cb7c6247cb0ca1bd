// The readers the screen leaves behind give their connections back, offscreen, over
// loopback HTTP against the local book service: a book whose chapter texts trickle in
// for minutes holds all six connections the host gets; once another book (or another
// source) is read instead, its text arrives and the server sees the left transfers hang
// up, instead of the new requests waiting behind them until they time out.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

using namespace ReaderTest;

namespace {

// Queued requests would fail after 30 s of waiting; what follows a left book takes
// a couple of seconds. The wait leaves room for a loaded sanitizer run on two cores.
constexpr int kArrivalMs = 20000;
constexpr int kTimeoutMs = 30000;
// The chapter texts and preloads one open book has running: all the host's connections.
constexpr int kRunningTexts = 6;
const QString kLeidianChapterPath = QStringLiteral("/index.php");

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

enum class Leave { ForAnotherBook, ByClosingThenAnotherBook, ForAnotherSource };

struct LeaveRow
{
    const char *name;
    Leave leave;

    friend void PrintTo(const LeaveRow &row, std::ostream *out) { *out << row.name; }
};

class DroppedTransfersEndToEndTest : public OnBookService<::testing::TestWithParam<LeaveRow>>
{
protected:
    void SetUp() override
    {
        // One byte of a Leidian chapter text every quarter second: never idle long enough
        // to time out, done only after the two-minute deadline.
        service->setPathPrefix(kLeidianChapterPath, QStringLiteral("/_drip/250"));
        OnBookService::SetUp();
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

    // The current reader's chapter is on the page with its text.
    bool waitForText(int timeoutMs) const
    {
        return TmwTest::waitUntil(
            [&] {
                const auto pages = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(
                    screen().viewManager());
                return pages && pages->sourceReader() == currentReader()
                    && pages->readerChapter()->isLoaded() && pages->pageCount() > 0
                    && !screen().viewTransition()->isTransitioning();
            },
            timeoutMs);
    }
};

} // namespace

TEST_P(DroppedTransfersEndToEndTest, WhatFollowsArrivesAndTheLeftTransfersHangUp)
{
    // Read with its Leidian source: the first chapter and its preloads trickle in, each
    // on a connection of its own (a request may still wait in the client for a while
    // after its chapter says it loads).
    window->readBook(glassOrchard());
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] {
            const BookSourceReaderPtr reader = currentReader();
            return reader && loadingTexts(reader) == kRunningTexts
                && service->dripping() == kRunningTexts;
        },
        kTimeoutMs));
    const BookSourceReaderPtr left = currentReader();
    ASSERT_EQ(left->source()->source(), QStringLiteral("leidian"));

    switch (GetParam().leave) {
    case Leave::ForAnotherBook:
        window->readBook(emptyHarbour());
        break;
    case Leave::ByClosingThenAnotherBook:
        window->close();
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
        window->readBook(emptyHarbour());
        break;
    case Leave::ForAnotherSource: {
        const QList<BookSourceReaderPtr> listed = screen().chapterManager()->bookSourceReaders();
        const auto main = std::find_if(listed.cbegin(), listed.cend(), [](const auto &reader) {
            return reader->source()->source() == QLatin1String("zarazo");
        });
        ASSERT_NE(main, listed.cend());
        screen().chapterManager()->setBookSourceReader(*main);
        // Its list, then its first chapter.
        (*main)->fromRecord(BookReadRecord());
        break;
    }
    }

    EXPECT_TRUE(waitForText(kArrivalMs)) << "the text that follows arrived";
    EXPECT_NE(currentReader(), left);
    EXPECT_EQ(screen().loadFailure(), PagorinViewController::LoadFailure::None);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return service->hangUps() == kRunningTexts; }, kArrivalMs))
        << "hang-ups: " << service->hangUps();
    EXPECT_EQ(loadingTexts(left), 0) << "every left transfer has answered";
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, DroppedTransfersEndToEndTest,
    ::testing::Values(LeaveRow {"ForAnotherBook", Leave::ForAnotherBook},
                      LeaveRow {"ByClosingThenAnotherBook", Leave::ByClosingThenAnotherBook},
                      LeaveRow {"ForAnotherSource", Leave::ForAnotherSource}),
    [](const ::testing::TestParamInfo<LeaveRow> &info) { return std::string(info.param.name); });
