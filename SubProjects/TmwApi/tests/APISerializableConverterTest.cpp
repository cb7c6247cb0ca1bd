/*
 * Tests how APISerializableConverter turns an APIBook into stored bytes and back. Serializing
 * writes the book's JSON, with a recommendBooks array added. Deserializing parses the bytes,
 * reuses the cached book for the stored id, reassigns its JSON and marks the stages that JSON
 * covers as loaded. Empty or unparsable bytes give a fresh, uncached empty book. A book that is
 * not an APIBook serializes to zero bytes with a warning. Each test starts and ends with an empty,
 * enabled book cache through BookCacheTest.
 */
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwCore/Services/BookCacheService.h>

#include "ApiTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

using ApiTest::json;

namespace {

// Mixes known fields with an unknown nested member and an extra boolean, showing that the stored
// JSON is the received JSON and is not rebuilt from the model's fields.
const char *const kDetailed = R"({"_id":"s1","title":"Ember","site":"zh","longIntro":"Long",
    "isSerial":true,"tags":["a"],"x-unknown":{"deep":[1,2.5,"t",null]},"flag":false})";

class StoredBook : public ApiTest::BookCacheTest
{
protected:
    APISerializableConverter converter;
};

} // namespace

TEST_F(StoredBook, BookWithoutJsonIsZeroBytes)
{
    // A new book has no JSON, so it stores as zero bytes; zero bytes read back as a new empty
    // APIBook with no stage loaded.
    EXPECT_TRUE(converter.serializeBook(APIBook::create()).isEmpty());
    const BookPtr read = converter.deserializeBook(QByteArray());
    ASSERT_TRUE(std::dynamic_pointer_cast<APIBook>(read));
    EXPECT_TRUE(read->id().isEmpty());
    EXPECT_FALSE(read->infoLoaded() || read->detailLoaded() || read->recommendLoaded());
}

TEST_F(StoredBook, RoundTripKeepsFlagsAndUnknownMembers)
{
    const QByteArray stored = converter.serializeBook(APIBookFactory::JSONBook(json(kDetailed)));
    JSON expected = json(kDetailed);
    // The stored form is the received JSON plus an empty recommendBooks array, even though this
    // book never received recommendations.
    expected.set(QStringLiteral("recommendBooks"), JSON(QJsonArray()));
    EXPECT_EQ(JSON::parse(stored), expected);

    ApiTest::resetBookCache(); // as in a fresh process
    const BookPtr read = converter.deserializeBook(stored);
    EXPECT_EQ(read->id(), QStringLiteral("s1"));
    EXPECT_EQ(read->title(), QStringLiteral("Ember"));
    EXPECT_EQ(read->site(), QStringLiteral("zh"));
    EXPECT_TRUE(read->isSerial());
    EXPECT_TRUE(read->infoLoaded());
    EXPECT_TRUE(read->detailLoaded());
    EXPECT_TRUE(read->recommendLoaded()); // the stored array counts as received
    EXPECT_TRUE(read->recommendBooks().isEmpty());
    // Serializing the read book gives the same bytes, so a store-then-load cycle is stable.
    EXPECT_EQ(converter.serializeBook(read), stored);
}

TEST_F(StoredBook, StoredListEntryLacksFieldsAnEarlierReplySet)
{
    const APIBookPtr book = APIBookFactory::JSONBook(json(kDetailed));
    // setJson with a shorter list entry replaces the whole JSON, so site and longIntro from the
    // detail reply are not stored.
    book->setJson(json(R"({"_id":"s1","title":"Ember"})"));
    const QByteArray stored = converter.serializeBook(book);
    EXPECT_EQ(JSON::parse(stored), json(R"({"_id":"s1","title":"Ember","recommendBooks":[]})"));

    ApiTest::resetBookCache();
    const BookPtr read = converter.deserializeBook(stored);
    EXPECT_EQ(read->site(), QString());
    EXPECT_FALSE(read->detailLoaded());
}

TEST_F(StoredBook, ReadingRefreshesTheCachedObject)
{
    const APIBookPtr book = APIBookFactory::JSONBook(json(R"({"_id":"s2","title":"Stored"})"));
    const QByteArray stored = converter.serializeBook(book);
    // Changing the in-memory book after storing shows that reading overwrites it with the stored
    // JSON, recommendations included.
    book->setJson(json(R"({"_id":"s2","title":"Newer","recommendBooks":[{"_id":"r"}]})"));

    // Peeking at the stored id leaves the book in memory alone.
    EXPECT_EQ(converter.storedBookId(stored), QStringLiteral("s2"));
    EXPECT_EQ(book->title(), QStringLiteral("Newer"));
    const BookPtr read = converter.deserializeBook(stored);
    // The same object comes back because the cache is keyed by the stored id "s2".
    EXPECT_EQ(read, book);
    EXPECT_EQ(book->title(), QStringLiteral("Stored"));
    EXPECT_EQ(book->json()[QStringLiteral("recommendBooks")], JSON(QJsonArray()));
    EXPECT_TRUE(book->recommendBooks().isEmpty());

    BookCacheService::instance().setEnabled(false);
    // With the cache disabled, each read builds its own object.
    EXPECT_NE(converter.deserializeBook(stored), converter.deserializeBook(stored));
    BookCacheService::instance().setEnabled(true);
}

TEST_F(StoredBook, InvalidBytesGiveAnEmptyBookOutsideTheCache)
{
    TmwTest::LogCapture log(LogLevel::Warning);
    // Truncated JSON, non-UTF-8 bytes, a bare JSON string, 100000 nested brackets and a member
    // without a value; each gives an empty, uncached book and one warning.
    const QByteArray inputs[]
        = {QByteArray("{"), QByteArray("\xff\xfe\x00{", 4), QByteArray("\"just text\""),
           QByteArray(100000, '['), QByteArray("{\"_id\":")};
    BookPtr previous;
    for (const QByteArray &bytes : inputs) {
        EXPECT_EQ(converter.storedBookId(bytes), QString());
        const BookPtr read = converter.deserializeBook(bytes);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->id().isEmpty());
        EXPECT_FALSE(read->infoLoaded());
        // Each invalid read gives a distinct object, not a shared empty book.
        EXPECT_NE(read, previous);
        EXPECT_TRUE(converter.serializeBook(read).isEmpty());
        previous = read;
    }
    EXPECT_TRUE(BookCacheService::instance().cacheBooks().isEmpty());
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("Stored book is not JSON")),
              static_cast<int>(std::size(inputs)));
}

TEST_F(StoredBook, BookOfAnotherClassIsZeroBytesWithAWarning)
{
    TmwTest::LogCapture log(LogLevel::Warning);
    EXPECT_TRUE(converter.serializeBook(TmwTest::StubBook::create(QStringLiteral("x"))).isEmpty());
    EXPECT_TRUE(converter.serializeBook(nullptr).isEmpty());
    // A foreign book and nullptr each log one warning containing "APIBook".
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("APIBook")), 2);
}
