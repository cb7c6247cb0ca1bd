/*
 * Tests how APIBook takes JSON replies and how APIBookFactory shares one book per id through
 * BookCacheService. The BookStages suite feeds each StageCase's replies in turn to one fresh book.
 * It then checks which stages count as loaded (info, detail, recommendations) and which fields
 * carry over to later replies. The BookFactory tests cover field parsing, cover URLs, id-keyed
 * caching, a disabled cache, cycles of recommended books, a foreign cached class and a book that
 * recommends itself. Both fixtures come from ApiTest::BookCacheTest and add nothing to it.
 */
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Services/API.h>
#include <TmwCore/Services/BookCacheService.h>

#include "ApiTestSupport.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

using ApiTest::json;

namespace {

// One row of the stage table: the replies to apply in order and the state expected after the last
// one. Every field defaults to "not loaded, empty", so a case sets only what differs.
struct StageCase
{
    // Printed by PrintTo and returned by the naming lambda of INSTANTIATE_TEST_SUITE_P, so it must
    // be a unique, valid gtest test name.
    const char *name = "";
    std::vector<const char *> replies; // assigned in turn to one book
    bool info = false;
    bool detail = false;
    bool recommend = false;
    const char *title = "";
    const char *site = "";
    const char *longIntro = "";
    // Compared with tags() by list equality, so both order and count matter.
    QStringList tags {};
    // Expected size of recommendBooks() after the last reply.
    int recommended = 0;
    const char *heldRecommendBooks = "[]"; // the held JSON's "recommendBooks", as JSON text
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const StageCase &c, std::ostream *os)
{
    *os << c.name;
}

class BookFactory : public ApiTest::BookCacheTest
{
};

class BookStages : public ApiTest::BookCacheTest, public ::testing::WithParamInterface<StageCase>
{
};

} // namespace

// The flags and fields are checked only after every reply has gone through setJson on the same
// book.
TEST_P(BookStages, StagesRunByTheirKeys)
{
    const StageCase &c = GetParam();
    const APIBookPtr book = APIBook::create();
    // All replies reach one object, so the later rows can see what one reply leaves behind for the
    // next.
    for (const char *reply : c.replies)
        book->setJson(json(reply));

    EXPECT_EQ(book->infoLoaded(), c.info);
    EXPECT_EQ(book->detailLoaded(), c.detail);
    EXPECT_EQ(book->recommendLoaded(), c.recommend);
    EXPECT_EQ(book->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(book->site(), QString::fromUtf8(c.site));
    EXPECT_EQ(book->longIntro(), QString::fromUtf8(c.longIntro));
    EXPECT_EQ(book->tags(), c.tags);
    EXPECT_EQ(book->recommendBooks().size(), c.recommended);
    const JSON held = book->json()[QStringLiteral("recommendBooks")];
    // The held member is compared as text: JSON null becomes "null", and if write() yields nothing
    // the text is "scalar". For example, recommendationsNotAnArray expects "null" and
    // recommendationsNull expects "[]".
    EXPECT_EQ(held.isNull() ? QByteArray("null") : held.write().value_or("scalar"),
              QByteArray(c.heldRecommendBooks));
    // The last reply's own members are what the book holds.
    EXPECT_EQ(book->json()[QStringLiteral("marker")],
              json(c.replies.back())[QStringLiteral("marker")]);
}

// In these rows an _id marks info as loaded and longIntro marks detail. A non-null recommendBooks
// marks recommend, and a null one leaves it false and holds "[]". The reply with neither _id nor
// longIntro loads nothing, and its title is not read.
INSTANTIATE_TEST_SUITE_P(
    APIBook, BookStages,
    ::testing::Values(
        StageCase {.name = "infoOnly",
                   .replies = {R"({"_id":"b1","title":"Dusk","site":"s1","marker":1})"},
                   .info = true,
                   .title = "Dusk",
                   .site = "s1",
                   .heldRecommendBooks = "[]"},
        StageCase {.name = "detail",
                   .replies
                   = {R"({"_id":"b1","title":"Dusk","longIntro":"Long","tags":["a","b","c"]})"},
                   .info = true,
                   .detail = true,
                   .title = "Dusk",
                   .longIntro = "Long",
                   .tags = {"a", "b", "c"},
                   .heldRecommendBooks = "[]"},
        StageCase {.name = "recommendationsPresent",
                   .replies = {R"({"_id":"b1","recommendBooks":[{"_id":"r1"},{"_id":"r2"}]})"},
                   .info = true,
                   .recommend = true,
                   .recommended = 2,
                   .heldRecommendBooks = R"([{"_id":"r1"},{"_id":"r2"}])"},
        StageCase {.name = "recommendationsNull",
                   .replies = {R"({"_id":"b1","recommendBooks":null})"},
                   .info = true,
                   .heldRecommendBooks = "[]"},
        StageCase {.name = "recommendationsNotAnArray",
                   .replies = {R"({"_id":"b1","recommendBooks":{"x":1}})"},
                   .info = true,
                   .recommend = true,
                   .heldRecommendBooks = "null"},
        StageCase {.name = "neitherIdNorDetail",
                   .replies = {R"({"title":"Ignored","marker":2})"},
                   .heldRecommendBooks = "[]"},
        // A list entry after the detail reply: the detail fields and the three
        // kept info fields survive, a missing title resets, the JSON is replaced.
        StageCase {.name = "laterListEntryKeepsFields",
                   .replies
                   = {R"({"_id":"b1","title":"Dusk","site":"s1","longIntro":"Long","tags":["x"],
                        "recommendBooks":[{"_id":"r1"}]})",
                      R"({"_id":"b1","marker":3})"},
                   .info = true,
                   .detail = true,
                   .recommend = true,
                   .site = "s1",
                   .longIntro = "Long",
                   .tags = {"x"},
                   .recommended = 1,
                   .heldRecommendBooks = "[]"},
        StageCase {.name = "detailWithoutTagsEmptiesThem",
                   .replies = {R"({"_id":"b1","longIntro":"Long","tags":["x","y"]})",
                               R"({"_id":"b1","longIntro":"Again"})"},
                   .info = true,
                   .detail = true,
                   .longIntro = "Again",
                   .heldRecommendBooks = "[]"},
        StageCase {.name = "tagsReplacedNotAppended",
                   .replies = {R"({"_id":"b1","longIntro":"L","tags":["old"]})",
                               R"({"_id":"b1","longIntro":"L","tags":["a","b","c"]})"},
                   .info = true,
                   .detail = true,
                   .longIntro = "L",
                   .tags = {"a", "b", "c"},
                   .heldRecommendBooks = "[]"}),
    [](const auto &info) { return std::string(info.param.name); });

// Refreshing an in-shelf book: site, lastChapter and banned keep their old values here, even
// though the new site is null and the new banned is the string "3". Title, shortIntro,
// latelyFollower and retentionRatio fall back to empty or zero.
TEST_F(BookFactory, InfoStageKeepsSiteLastChapterAndBanned)
{
    const APIBookPtr book = APIBook::create(
        json(R"({"_id":"b2","title":"T","shortIntro":"S","site":"s","lastChapter":"c9","banned":2,
                 "latelyFollower":40,"retentionRatio":12.5})"));
    // The shelf flag is not in the JSON; it is set to show that setJson leaves it alone.
    book->setInShelf(true);
    book->setJson(json(R"({"_id":"b2","site":null,"banned":"3"})"));
    EXPECT_EQ(book->site(), QStringLiteral("s"));
    EXPECT_EQ(book->lastChapter(), QStringLiteral("c9"));
    EXPECT_EQ(book->banned(), 2);
    EXPECT_EQ(book->title(), QString());
    EXPECT_EQ(book->shortIntro(), QString());
    EXPECT_EQ(book->latelyFollower(), 0);
    EXPECT_EQ(book->retentionRatio(), 0.0f);
    EXPECT_TRUE(book->inShelf());
}

// A reply with longIntro but no _id is detail-only, so infoLoaded stays false.
TEST_F(BookFactory, DetailStageReadsEveryField)
{
    const APIBookPtr book = APIBook::create(
        json(R"({"longIntro":"L","cat":"Fantasy","postCount":4,"updated":"2020-01-02T03:04:05Z",
                 "isSerial":true,"followerCount":9,"serializeWordCount":100,"wordCount":200,
                 "tags":["t",5,"u"],"gender":["male"]})"));
    EXPECT_FALSE(book->infoLoaded());
    EXPECT_TRUE(book->detailLoaded());
    EXPECT_EQ(book->cat(), QStringLiteral("Fantasy"));
    EXPECT_EQ(book->postCount(), 4);
    EXPECT_EQ(book->updated(), QStringLiteral("2020-01-02T03:04:05Z"));
    EXPECT_TRUE(book->isSerial());
    EXPECT_EQ(book->followerCount(), 9);
    EXPECT_EQ(book->serializeWordCount(), 100);
    EXPECT_EQ(book->wordCount(), 200);
    // The non-string tag 5 becomes an empty string in its own place, so tags keep their positions:
    // t, "", u.
    EXPECT_EQ(book->tags(), QStringList({"t", "", "u"}));
    EXPECT_EQ(book->gender(), QStringList({"male"}));
}

// cover() hands out one ImageCover that setJson refills. A missing, empty, null or numeric cover
// leaves image empty, and smallImage is then just the "-avatars" suffix.
TEST_F(BookFactory, CoverUrlsComeFromTheStaticHost)
{
    const APIBookPtr book = APIBook::create();
    const ImageCoverPtr cover = book->cover();
    EXPECT_EQ(cover->image(), QString());
    EXPECT_EQ(cover->smallImage(), QStringLiteral("-avatars"));

    for (const char *reply : {R"({"_id":"c"})", R"({"_id":"c","cover":""})",
                              R"({"_id":"c","cover":null})", R"({"_id":"c","cover":42})"}) {
        book->setJson(json(reply));
        EXPECT_EQ(cover->image(), QString()) << reply;
        EXPECT_EQ(cover->smallImage(), QStringLiteral("-avatars")) << reply;
    }

    book->setJson(json(R"({"_id":"c","cover":"/agent/c.jpg"})"));
    const QString expected = API::imageURL(QStringLiteral("/agent/c.jpg"));
    // Guards against an empty expected URL, which would let the equality checks below pass on
    // empty strings.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(book->cover(), cover); // refilled in place, never replaced
    // apiCover() carries the same imageURL built from the path "/agent/c.jpg".
    EXPECT_EQ(book->apiCover()->url(), expected);
    EXPECT_EQ(cover->image(), expected);
    EXPECT_EQ(cover->smallImage(), expected + QStringLiteral("-avatars"));
}

// JSONBook returns the cached book for a known _id and refreshes it with the new reply. The second
// call therefore gives the first object, now titled "New", and its shelf flag is kept.
TEST_F(BookFactory, OneObjectPerId)
{
    const APIBookPtr first = APIBookFactory::JSONBook(json(R"({"_id":"same","title":"Old"})"));
    first->setInShelf(true);
    const APIBookPtr second = APIBookFactory::JSONBook(json(R"({"_id":"same","title":"New"})"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->title(), QStringLiteral("New"));
    EXPECT_EQ(first->json()[QStringLiteral("title")].stringValue(), QStringLiteral("New"));
    EXPECT_TRUE(first->inShelf());
    EXPECT_EQ(BookCacheService::instance().book(QStringLiteral("same")), first);

    // Recommended books are the cached objects of their ids, in reply order.
    first->setRecommendBooksJSON(json(R"([{"_id":"r2"},{"_id":"same"}])"));
    ASSERT_EQ(first->recommendBooks().size(), 2);
    // A second JSONBook call for "r2" returns the object already in the list, which shows that
    // setRecommendBooksJSON cached it. "same" resolves to the first book itself.
    EXPECT_EQ(first->recommendBooks().at(0), APIBookFactory::JSONBook(json(R"({"_id":"r2"})")));
    EXPECT_EQ(first->recommendBooks().at(1), first);
    EXPECT_EQ(first->json()[QStringLiteral("recommendBooks")],
              json(R"([{"_id":"r2"},{"_id":"same"}])"));
    EXPECT_TRUE(first->recommendLoaded());
}

TEST_F(BookFactory, BooksWithoutIdNeverMerge)
{
    // Regression: id-less books were all cached under "", so the second refreshed
    // the first and every holder of either saw one merged book.
    const char *const idless[] = {R"({"title":"A"})", R"({"_id":"","title":"B"})",
                                  R"({"_id":7,"title":"C"})", R"({"_id":null,"title":"D"})"};
    QList<APIBookPtr> books;
    for (const char *reply : idless)
        books.append(APIBookFactory::JSONBook(json(reply)));
    books.append(APIBookFactory::JSONBook(JSON()));
    // Every pair is compared, so no two id-less books may be the same object.
    for (qsizetype i = 0; i < books.size(); ++i) {
        for (qsizetype j = i + 1; j < books.size(); ++j)
            EXPECT_NE(books[i], books[j]) << i << " vs " << j;
    }
    // None of the id-less books enters the cache.
    EXPECT_TRUE(BookCacheService::instance().cacheBooks().isEmpty());
    // The first book still holds its own title after the later ones were built.
    EXPECT_EQ(books[0]->json()[QStringLiteral("title")].stringValue(), QStringLiteral("A"));
}

// With the cache off, each call builds a new book, but the entry from the first call is neither
// replaced nor removed.
TEST_F(BookFactory, DisabledCacheMakesNewBooksAndKeepsTheFirst)
{
    BookCacheService::instance().setEnabled(false);
    const APIBookPtr first = APIBookFactory::JSONBook(json(R"({"_id":"d"})"));
    const APIBookPtr second = APIBookFactory::JSONBook(json(R"({"_id":"d"})"));
    EXPECT_NE(first, second);
    EXPECT_EQ(BookCacheService::instance().book(QStringLiteral("d")), first);
    // Turns the shared singleton's cache back on; a failed EXPECT above does not skip this line.
    BookCacheService::instance().setEnabled(true);
}

// Regression: books that recommended each other outlived the cache that dropped them.
TEST_F(BookFactory, BooksRecommendingEachOtherGoWhenTheCacheDropsThem)
{
    // Weak pointers watch the two books' lifetimes without keeping them alive.
    std::weak_ptr<APIBook> first;
    std::weak_ptr<APIBook> second;
    {
        const APIBookPtr a = APIBookFactory::JSONBook(json(R"({"_id":"ca"})"));
        const APIBookPtr b
            = APIBookFactory::JSONBook(json(R"({"_id":"cb","recommendBooks":[{"_id":"ca"}]})"));
        // Refreshes the cached "ca" so it recommends "cb" back, closing a two-book cycle; the
        // result is a itself and is not needed.
        APIBookFactory::JSONBook(json(R"({"_id":"ca","recommendBooks":[{"_id":"cb"}]})"));
        ASSERT_EQ(a->recommendBooks(), QList<BookPtr> {b});
        ASSERT_EQ(b->recommendBooks(), QList<BookPtr> {a});
        first = a;
        second = b;
    }
    // Outside the scope only the cache still owns them.
    EXPECT_FALSE(first.expired()); // the cache still holds both
    BookCacheService::instance().removeBookCaches();
    // Dropping the cache frees both books, so their mutual recommendations do not keep each other
    // alive.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

// An entry of another Book class under "x" counts as a miss. JSONBook builds a new APIBook from
// the reply, and the stub stays in the cache.
TEST_F(BookFactory, CachedBookOfAnotherClassCountsAsNotFound)
{
    const auto stub = TmwTest::StubBook::create(QStringLiteral("x"));
    BookCacheService::instance().cacheBook(stub);
    const APIBookPtr book = APIBookFactory::JSONBook(json(R"({"_id":"x","title":"Real"})"));
    EXPECT_EQ(book->title(), QStringLiteral("Real"));
    EXPECT_EQ(BookCacheService::instance().book(QStringLiteral("x")), stub);
}

TEST_F(BookFactory, GivenBookTakesTheJsonWhenNothingIsCached)
{
    const APIBookPtr given = APIBook::create();
    // With nothing cached under "g", the given book is filled from the JSON, returned and cached.
    EXPECT_EQ(APIBookFactory::JSONBook(json(R"({"_id":"g"})"), given), given);
    EXPECT_EQ(BookCacheService::instance().book(QStringLiteral("g")), given);
    // On the lookup path the given book is ignored.
    EXPECT_EQ(APIBookFactory::JSONBook(json(R"({"_id":"g"})"), APIBook::create()), given);
}

TEST_F(BookFactory, SelfRecommendationDoesNotRewriteTheBookMidParse)
{
    const char *const reply = R"({"_id":"loop","title":"Outer",
        "recommendBooks":[{"_id":"loop","title":"Inner"},{"_id":"other"}]})";
    // Parsing the reply also parses its nested entry with the same _id "loop".
    const APIBookPtr book = APIBookFactory::JSONBook(json(reply));
    // The nested copy was cached first; refreshing must not let it overwrite
    // the book that is parsing.
    const APIBookPtr cached = APIBookFactory::JSONBook(json(reply));
    // After the refresh the book keeps the outer reply's title in both its field and its held
    // JSON, and its first recommendation is itself.
    EXPECT_EQ(cached->title(), QStringLiteral("Outer"));
    EXPECT_EQ(cached->json()[QStringLiteral("title")].stringValue(), QStringLiteral("Outer"));
    ASSERT_EQ(cached->recommendBooks().size(), 2);
    EXPECT_EQ(cached->recommendBooks().at(0), cached);
    EXPECT_EQ(book->title(), QStringLiteral("Outer"));
}
