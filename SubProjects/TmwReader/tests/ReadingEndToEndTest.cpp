// The whole reading logic without a window, over loopback HTTP against the local
// book service: sources, position restore, chapter lists, chapter texts and saving.
#include "LocalBookService.h"
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Source/EasouBookSourceReader.h>
#include <TmwReader/Source/LeidianBookSourceReader.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ReaderTest;

namespace {

// Stands in for the reader window: shows (loads) every chapter a reader asks to have
// displayed, through the manager's current reader, and remembers the last one loaded.
class Display
{
public:
    explicit Display(const PagorinChapterManagerPtr &manager)
    {
        m_observer.observe(ChapterRequestLoadingNotification,
                           [this, weak = std::weak_ptr(manager)](const Notification &notice) {
                               const PagorinChapterManagerPtr owner = weak.lock();
                               const auto chapter
                                   = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
                               if (owner && owner->bookSourceReader() && chapter)
                                   owner->bookSourceReader()->loadReaderChapter(chapter, false);
                           });
        m_observer.observe(ChapterDidLoadedNotification, [this](const Notification &notice) {
            m_loaded = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
            ++m_loadedCount;
        });
    }

    // Finished chapter loads so far.
    int count() const { return m_loadedCount; }
    // The chapter of the first finished load after `count` loads (a chapter already
    // loaded finishes at once, inside the call that asks for it); null when none came
    // in time.
    ReaderChapterPtr loadedAfter(int count)
    {
        if (!TmwTest::waitUntil([&] { return m_loadedCount > count; }))
            return nullptr;
        return m_loaded;
    }

private:
    ReaderChapterPtr m_loaded;
    int m_loadedCount = 0;
    NotificationObserver m_observer; // last: goes first
};

class ReadingEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override { API::setInstanceForTesting(http); }

    void TearDown() override
    {
        API::setHostsForTesting(QString());
        API::setInstanceForTesting(nullptr);
    }

    // Starts a book service and points every host of the client at it.
    std::unique_ptr<BookService> startService(bool failChapters = false)
    {
        auto service = startBookService(failChapters);
        API::setHostsForTesting(service->baseUrl());
        return service;
    }

    // A manager whose sources are loaded and whose position is restored.
    static PagorinChapterManagerPtr open(const BookPtr &book)
    {
        auto manager = PagorinChapterManager::create(book);
        manager->loadBookSources(false);
        EXPECT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
        return manager;
    }

    const std::shared_ptr<APIHttpService> http = std::make_shared<APIHttpService>();
};

} // namespace

TEST_F(ReadingEndToEndTest, OpenRestoreAndSwitchSource)
{
    const auto service = startService();
    const BookPtr orbit = book("tw-quiet-orbit", "Quiet Orbit", "Anahit Serrano");
    // Another test (or an earlier run of this one) may have read the book.
    forgetRecord(orbit->id());

    // Open: the listed Leidian source becomes a reader and, with nothing stored, the
    // first reader starts at chapter 0; its text arrives and the position is saved.
    PagorinChapterManagerPtr manager = PagorinChapterManager::create(orbit);
    Display display(manager);
    manager->loadBookSources(false);
    const ReaderChapterPtr first = display.loadedAfter(0);
    ASSERT_TRUE(first);
    const BookSourceReaderPtr leidian = manager->bookSourceReader();
    ASSERT_TRUE(std::dynamic_pointer_cast<LeidianBookSourceReader>(leidian));
    EXPECT_EQ(leidian->chapters().size(), 12);
    EXPECT_EQ(first->index(), 0);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_FALSE(first->content().isEmpty());
    std::optional<BookReadRecord> stored = storedRecord(orbit->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source(), "leidian");
    EXPECT_EQ(stored->chapterIndex(), 0);
    EXPECT_EQ(stored->chapter(), first->title());

    const int loads = display.count();
    leidian->requestChapter(4);
    const ReaderChapterPtr fifth = display.loadedAfter(loads);
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->index(), 4);
    EXPECT_EQ(storedRecord(orbit->id())->chapterIndex(), 4);

    // A new manager for the same book comes back to that chapter of that source.
    manager.reset();
    PagorinChapterManagerPtr reopened = PagorinChapterManager::create(orbit);
    Display again(reopened);
    reopened->loadBookSources(false);
    const ReaderChapterPtr restored = again.loadedAfter(0);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(std::dynamic_pointer_cast<LeidianBookSourceReader>(reopened->bookSourceReader()));
    EXPECT_EQ(restored->index(), 4);
    EXPECT_EQ(restored->title(), fifth->title());
    EXPECT_TRUE(restored->isLoaded());

    // Switching to the main service's reader loads its own list and chapter.
    BookSourceReaderPtr zarazo;
    for (const BookSourceReaderPtr &reader : reopened->bookSourceReaders()) {
        if (std::dynamic_pointer_cast<ZarazoBookSourceReader>(reader))
            zarazo = reader;
    }
    ASSERT_TRUE(zarazo);
    reopened->setBookSourceReader(zarazo);
    ASSERT_EQ(reopened->bookSourceReader(), zarazo);
    zarazo->loadReaderChapterList(false);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return zarazo->chapters().size() == 12; }));
    const int loadsBefore = again.count();
    zarazo->requestChapter(7);
    const ReaderChapterPtr eighth = again.loadedAfter(loadsBefore);
    ASSERT_TRUE(eighth);
    EXPECT_EQ(eighth->index(), 7);
    EXPECT_TRUE(eighth->isLoaded());
    EXPECT_FALSE(eighth->content().isEmpty());
    stored = storedRecord(orbit->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source(), "zarazo");
    EXPECT_EQ(stored->chapterIndex(), 7);
    EXPECT_EQ(stored->url(), eighth->url());
    EXPECT_EQ(storedRowCount(orbit->id()), 1);
}

TEST_F(ReadingEndToEndTest, FailedChapterStillSavesThePositionAndStaysUnloaded)
{
    const auto service = startService(/*failChapters=*/true);
    const BookPtr ferry = book("tw-lantern-ferry", "The Lantern Ferry", "Mira Okonjo");
    // Another test may have read the book on another source.
    forgetRecord(ferry->id());

    PagorinChapterManagerPtr manager = PagorinChapterManager::create(ferry);
    Display display(manager);
    manager->loadBookSources(false);
    const ReaderChapterPtr failed = display.loadedAfter(0);
    ASSERT_TRUE(failed);
    const BookSourceReaderPtr current = manager->bookSourceReader();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->chapters().size(), 120);
    EXPECT_FALSE(failed->isLoaded());
    EXPECT_FALSE(failed->isLoading());
    EXPECT_TRUE(failed->content().isEmpty());

    const std::optional<BookReadRecord> stored = storedRecord(ferry->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source(), current->source()->source());
    EXPECT_EQ(stored->chapterIndex(), 0);
    EXPECT_EQ(stored->chapter(), failed->title());
    EXPECT_FALSE(stored->readTime().isEmpty());
}

// Regression: reopened while the sources request failed, the book showed the program's
// own Sogou reader at chapter 0, and moving on there replaced the stored position, so the
// place was lost once the service came back.
TEST_F(ReadingEndToEndTest, StoredPositionSurvivesAFailingSourcesRequest)
{
    const auto service = startService();
    const BookPtr salt = book("tw-salt-cartographer", "The Salt Cartographer", "Dov Hallström");
    forgetRecord(salt->id());
    const QString sources = QStringLiteral("/aggregation-source/by-book");
    const auto storedAt = [&salt](const QString &source, qint64 index) {
        const std::optional<BookReadRecord> stored = storedRecord(salt->id());
        return stored && stored->source() == source && stored->chapterIndex() == index;
    };
    PagorinChapterManagerPtr manager;
    std::unique_ptr<Display> display;
    // Closes the book (a manager still open would save its own place) and opens it
    // again, up to the first chapter shown. A stalled sources request is ended as its
    // timeout would end it: a short timeout would end healthy requests of a slow machine.
    const auto reopen = [&](bool sourcesStall = false) {
        display.reset();
        manager.reset();
        manager = PagorinChapterManager::create(salt);
        display = std::make_unique<Display>(manager);
        manager->loadBookSources(false);
        if (sourcesStall) {
            EXPECT_TRUE(
                TmwTest::waitUntil([&] { return TmwTest::endStalledRequests(sources) > 0; }));
        }
        EXPECT_TRUE(display->loadedAfter(0));
    };
    // Reads the chapter at `index` of the current reader to its end.
    const auto readChapter = [&](qint64 index) {
        const int loads = display->count();
        manager->bookSourceReader()->requestChapter(index);
        const ReaderChapterPtr loaded = display->loadedAfter(loads);
        return loaded && loaded->index() == index;
    };

    // Read on the Easou source up to chapter 38.
    reopen();
    ASSERT_TRUE(std::dynamic_pointer_cast<EasouBookSourceReader>(manager->bookSourceReader()));
    ASSERT_TRUE(readChapter(37));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return storedAt("easou", 37); }));

    // Whatever way the request fails, the book opens on the fallback and reading on
    // there keeps the stored place.
    for (const char *mode : {"/_reset", "/_fail/500", "/_fail/200", "/_html/502", "/_stall"}) {
        SCOPED_TRACE(mode);
        service->setPathPrefix(sources, QString::fromLatin1(mode));
        reopen(QLatin1String(mode) == QLatin1String("/_stall"));
        ASSERT_TRUE(manager->bookSourceReader());
        EXPECT_EQ(manager->bookSourceReader()->source()->source(), "sogou") << "the fallback";
        EXPECT_EQ(manager->bookSourceReader()->chapterIndex(), 0);
        EXPECT_TRUE(manager->keepsStoredPlace());
        EXPECT_TRUE(readChapter(1));
        EXPECT_TRUE(readChapter(2));
        EXPECT_TRUE(storedAt("easou", 37));
    }

    // Healed, the book opens at its place.
    service->setPathPrefix(sources, QString());
    reopen();
    EXPECT_TRUE(std::dynamic_pointer_cast<EasouBookSourceReader>(manager->bookSourceReader()));
    EXPECT_EQ(manager->bookSourceReader()->chapterIndex(), 37);
    EXPECT_FALSE(manager->keepsStoredPlace());

    // Healed while open, the sources asked for again take the book to its place, and
    // from there on reading is stored again.
    service->setPathPrefix(sources, QStringLiteral("/_reset"));
    reopen();
    ASSERT_TRUE(readChapter(1));
    service->setPathPrefix(sources, QString());
    int loads = display->count();
    manager->refreshBookSources();
    const ReaderChapterPtr back = display->loadedAfter(loads);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::dynamic_pointer_cast<EasouBookSourceReader>(manager->bookSourceReader()));
    EXPECT_EQ(back->index(), 37);
    EXPECT_FALSE(manager->keepsStoredPlace());
    ASSERT_TRUE(readChapter(38));
    EXPECT_TRUE(storedAt("easou", 38));

    // A source picked by the user is their new place, even the one shown.
    service->setPathPrefix(sources, QStringLiteral("/_reset"));
    reopen();
    EXPECT_TRUE(storedAt("easou", 38));
    const BookSourceReaderPtr shown = manager->bookSourceReader();
    manager->setBookSourceReader(shown);
    EXPECT_FALSE(manager->keepsStoredPlace());
    loads = display->count();
    shown->loadReaderChapter(shown->chapters().at(0), true);
    ASSERT_TRUE(display->loadedAfter(loads));
    EXPECT_TRUE(storedAt("sogou", 0));

    // Sources that answer without the stored place's source: the first reader's first
    // chapter keeps it, moving on from there is the new place.
    service->setPathPrefix(sources, QString());
    BookReadRecord leidian;
    leidian.setId(salt->id());
    leidian.setSource(QStringLiteral("leidian"));
    leidian.setChapterIndex(5);
    storeRecord(leidian);
    reopen();
    EXPECT_FALSE(manager->keepsStoredPlace());
    EXPECT_EQ(manager->bookSourceReader()->chapterIndex(), 0);
    EXPECT_TRUE(storedAt("leidian", 5));
    ASSERT_TRUE(readChapter(1));
    EXPECT_TRUE(storedAt(manager->bookSourceReader()->source()->source(), 1));
    service->stop();
}
