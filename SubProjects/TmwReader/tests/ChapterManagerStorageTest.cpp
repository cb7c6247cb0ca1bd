// The chapter manager against a database that cannot take a save: a real SQLite file
// whose page limit stands in for a full disk.
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APIBookSource.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/Manager/PagorinChapterManager.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;

namespace {

constexpr int kChapters = 60;
constexpr int kStoredChapter = 10;
constexpr int kKeptChapter = 50;

class ChapterManagerStorageTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        theBook = book(uniqueBookId(), "Salt Road", "I. Marsh");
    }

    // A manager for the book with one Easou source, restored and its list loaded.
    PagorinChapterManagerPtr openBook()
    {
        auto source = APIBookSource::create();
        source->setId("e1");
        source->setSource("easou");
        source->setSourceId("site-e1:n");
        PagorinChapterManagerPtr manager = PagorinChapterManager::create(theBook);
        manager->loadBookSources(false);
        service->answerSources(service->last(Kind::BookSources), {source});
        EXPECT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
        const QList<int> pending = service->pending();
        EXPECT_FALSE(pending.isEmpty()) << "no list request is pending";
        if (!pending.isEmpty())
            service->answerChapterList(pending.last(), chapters());
        return manager;
    }

    // The kept chapter's title is long enough that no free page of the file can take it.
    static QList<BookChapterPtr> chapters()
    {
        QList<BookChapterPtr> models = chapterModels(kChapters);
        models[kKeptChapter] = chapterModel(QString(2000000, QLatin1Char('t')),
                                            QStringLiteral("u/%1").arg(kKeptChapter));
        return models;
    }

    // Index of the chapter the last ChapterRequestLoadingNotification asked for; -1: none.
    static qint64 requestedIndex(const NoticeRecorder &recorder)
    {
        for (auto it = recorder.notices().rbegin(); it != recorder.notices().rend(); ++it) {
            if (it->name == ChapterRequestLoadingNotification)
                return it->chapter ? it->chapter->index() : -2;
        }
        return -1;
    }

    std::shared_ptr<APIBook> theBook;
};

} // namespace

// A place kept in memory after a failed save was lost when the book was opened again in
// the same run: the lookup read only the file, so the book opened at the older place
// and its first save replaced the kept one.
TEST_F(ChapterManagerStorageTest, ABookOpenedAgainAfterAFailedSaveOpensAtTheKeptPlace)
{
    {
        const PagorinChapterManagerPtr first = openBook();
        const BookSourceReaderPtr reader = first->bookSourceReader();
        ASSERT_TRUE(reader);
        reader->requestChapter(kStoredChapter);
        first->saveReadRecord();
        ASSERT_EQ(storedRecord(theBook->id())->chapterIndex(), kStoredChapter);

        const std::shared_ptr<SqlConnection> db = DBService::instance().db();
        // SQLite raises a limit below the file's size to that size: the file is full now.
        ASSERT_TRUE(db->execute(QStringLiteral("PRAGMA max_page_count = 1")));
        const std::shared_ptr<void> roomAgain(nullptr, [db](void *) {
            db->execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        });
        reader->requestChapter(kKeptChapter);
        first->saveReadRecord();
        ASSERT_EQ(storedRecord(theBook->id())->chapterIndex(), kStoredChapter)
            << "the save did not fail: the file had room for it";

        // Opened again while the disk is still full.
        service->dropPending();
        NoticeRecorder recorder;
        const PagorinChapterManagerPtr again = openBook();
        EXPECT_EQ(requestedIndex(recorder), kKeptChapter);
        again->saveReadRecord();
        EXPECT_EQ(storedRecord(theBook->id())->chapterIndex(), kStoredChapter);
        EXPECT_EQ(DBService::instance().bookRecordTable().latest(theBook->id())->chapterIndex(),
                  kKeptChapter);
    }

    // Room again: the next open and save store the kept place.
    service->dropPending();
    NoticeRecorder recorder;
    const PagorinChapterManagerPtr later = openBook();
    EXPECT_EQ(requestedIndex(recorder), kKeptChapter);
    later->saveReadRecord();
    ASSERT_TRUE(storedRecord(theBook->id()));
    EXPECT_EQ(storedRecord(theBook->id())->chapterIndex(), kKeptChapter);
    EXPECT_EQ(storedRowCount(theBook->id()), 1);
}
