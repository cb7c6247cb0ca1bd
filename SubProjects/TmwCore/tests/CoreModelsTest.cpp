/*
 * Tests the process-wide converter slot of ModelSerializable, the default state of BookReadRecord,
 * and that Book state is shared through BookPtr copies. It also tests BookCacheService, which
 * keeps the first book stored for each id. The cache is checked with duplicate ids, disabling,
 * null input and concurrent stores from several threads.
 */
#include <TmwCore/Models/BookReadRecord.h>
#include <TmwCore/Models/ModelSerializable.h>
#include <TmwCore/Services/BookCacheService.h>

#include "support/StubBook.h"

#include <gtest/gtest.h>

#include <thread>

using TmwTest::StubBook;

namespace {

// Serializes a book as its id in UTF-8 and rebuilds a stub book from those bytes, so a matching id
// shows this converter was the one called.
class RecordingConverter final : public SerializableConverter
{
public:
    QByteArray serializeBook(const BookPtr &book) override { return book->id().toUtf8(); }
    BookPtr deserializeBook(const QByteArray &data) override
    {
        return StubBook::create(QString::fromUtf8(data));
    }
};

} // namespace

TEST(ModelSerializable, PlaceholderIsStableThenReplaced)
{
    const SerializableConverterPtr first = ModelSerializable::converter();
    ASSERT_TRUE(first);
    // Before any setter runs, repeated calls return the same placeholder object.
    EXPECT_EQ(first, ModelSerializable::converter());

    std::weak_ptr<SerializableConverter> placeholder = first;
    auto installed = std::make_shared<RecordingConverter>();
    ModelSerializable::setConverter(installed);
    EXPECT_EQ(ModelSerializable::converter(), installed);
    EXPECT_EQ(ModelSerializable::converter()->deserializeBook("b1")->id(), QStringLiteral("b1"));

    // A null converter never empties the slot.
    ModelSerializable::setConverter(nullptr);
    EXPECT_EQ(ModelSerializable::converter(), installed);
}

TEST(ModelSerializableDeathTest, PlaceholderStopsInsteadOfFabricatingBytes)
{
    // The threadsafe style re-runs the test binary for the death statement, so the child starts
    // with the placeholder even when other tests in this process have installed a converter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // A fresh process still holds the placeholder.
            ModelSerializable::converter()->serializeBook(StubBook::create("x"));
        },
        "");
}

TEST(BookReadRecord, StartsEmptyAndKeepsValues)
{
    BookReadRecord record;
    EXPECT_TRUE(record.id().isEmpty());
    EXPECT_TRUE(record.chapter().isEmpty());
    EXPECT_TRUE(record.url().isEmpty());
    EXPECT_EQ(record.chapterIndex(), 0);
    EXPECT_TRUE(record.source().isEmpty());
    EXPECT_TRUE(record.sourceId().isEmpty());
    EXPECT_TRUE(record.sourceInfo().isEmpty());
    EXPECT_TRUE(record.readTime().isEmpty());

    record.setChapterIndex(-3);
    // The copy holds its own chapter index: changing it leaves the original at -3.
    BookReadRecord copy = record;
    copy.setChapterIndex(7);
    EXPECT_EQ(record.chapterIndex(), -3);
}

TEST(Book, SharedFlagIsSeenThroughEveryReference)
{
    BookPtr one = StubBook::create("b");
    BookPtr two = one;
    one->setInShelf(true);
    EXPECT_TRUE(two->inShelf());
}

TEST(BookCacheService, FirstObjectPerIdWins)
{
    BookCacheService cache;
    const BookPtr first = StubBook::create("a", "first");
    cache.cacheBook(first);
    cache.cacheBook(StubBook::create("a", "second"));
    EXPECT_EQ(cache.book("a"), first);

    const BookPtr b1 = StubBook::create("b", "one");
    // Duplicates inside one batch also keep the earliest: b1 stays, and the batch adds only b and
    // c, which gives three books together with a.
    cache.cacheBooks({b1, StubBook::create("b", "two"), StubBook::create("c")});
    EXPECT_EQ(cache.book("b"), b1);
    EXPECT_EQ(cache.cacheBooks().size(), 3);
    EXPECT_EQ(cache.book("missing"), nullptr);
    EXPECT_EQ(cache.book("A"), nullptr) << "ids compare case-sensitively";
}

TEST(BookCacheService, DisablingEmptiesButStoringGoesOn)
{
    BookCacheService cache;
    EXPECT_TRUE(cache.enabled());
    EXPECT_EQ(cache.description(), QStringLiteral("BookCacheService: [Book:0]"));
    cache.cacheBook(StubBook::create("a"));
    cache.cacheBook(StubBook::create("b"));
    EXPECT_EQ(cache.description(), QStringLiteral("BookCacheService: [Book:2]"));

    // Turning the cache off drops what it holds, yet later stores are still kept, which is why the
    // second false call below has something to empty.
    cache.setEnabled(false);
    EXPECT_FALSE(cache.enabled());
    EXPECT_EQ(cache.book("a"), nullptr);
    cache.cacheBook(StubBook::create("a"));
    EXPECT_NE(cache.book("a"), nullptr);
    cache.setEnabled(false); // false again still empties
    EXPECT_EQ(cache.book("a"), nullptr);
    // Re-enabling brings back nothing that was cleared.
    cache.setEnabled(true);
    EXPECT_TRUE(cache.cacheBooks().isEmpty());
}

TEST(BookCacheService, NullBookIgnoredAndInstanceShared)
{
    BookCacheService cache;
    cache.cacheBook(nullptr);
    EXPECT_TRUE(cache.cacheBooks().isEmpty());
    EXPECT_EQ(&BookCacheService::instance(), &BookCacheService::instance());
}

TEST(BookCacheService, ConcurrentStoresKeepOneObjectPerId)
{
    BookCacheService cache;
    std::vector<std::thread> threads;
    // Four threads each store 200 books over ids 0 to 49 while reading ids 0 to 6, so they race on
    // the same ids; one object per id must remain, 50 in all.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache] {
            for (int i = 0; i < 200; ++i) {
                cache.cacheBook(StubBook::create(QString::number(i % 50)));
                (void)cache.book(QString::number(i % 7));
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(cache.cacheBooks().size(), 50);
}
