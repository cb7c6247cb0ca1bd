/*
 * Tests a local API service that answers requests from JSON fixture files. Each test writes
 * fixtures into a temporary folder, issues requests and checks the models that the callbacks
 * receive or that the requests fill in. The FixtureCatalogue fixture builds the service over that
 * folder and counts every callback in one shared counter. Callbacks arrive after the request call
 * returns, so each test first waits with settles until the running total is exactly reached, and
 * only then checks results. The last test uses a default-constructed service and checks the counts
 * and titles its own fixtures give.
 */
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookPostComment.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Requests/APIBookPostCommentRequest.h>
#include <TmwApi/Requests/APIBookPostsRequest.h>
#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Requests/APIBookTagRequest.h>
#include <TmwApi/Requests/APIBookTopicRequest.h>
#include <TmwApi/Services/Impl/APILocalService.h>
#include <TmwCore/Utils/SoftAssert.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using ApiTest::json;
using ApiTest::settlesAt;

namespace {

// Maps books to their ids in the same order, so lists compare as text; duplicates and empty ids
// are kept, which the random-books check relies on.
QStringList ids(const QList<BookPtr> &books)
{
    QStringList result;
    for (const BookPtr &b : books)
        result << b->id();
    return result;
}

// A fixture service over a folder holding just the fixtures a test writes.
class FixtureCatalogue : public ApiTest::BookCacheTest
{
protected:
    // Writes the content to "<name>.json", the file the service reads for the fixture of that
    // name. A failed open ends only this helper, not the calling test, because ASSERT in a void
    // function just returns.
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name + QStringLiteral(".json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Waits for the callbacks counted so far to reach n.
    bool settles(int n) { return settlesAt(calls, n); }
    // For requests whose effect lands on a model passed in, so the callback only has to be
    // counted.
    APIDoneCallback done()
    {
        return [this] { ++calls; };
    }

    // Declared before service on purpose: members are built in declaration order, and service is
    // constructed from folder.path().
    QTemporaryDir folder;
    APILocalService service {folder.path()};
    // A running total across the whole test, so each settles call names the sum so far (4, then 5,
    // then 6), not the count of one step.
    int calls = 0;
};

// A tag of another class that notes where its books were changed.
class WatchedTag final : public BookTag
{
public:
    QString id() const override { return QStringLiteral("watched"); }
    qint64 count() const override { return 0; }
    QList<BookPtr> books() const override { return m_books; }
    // The flag only ever turns true, so one call off the GUI thread is enough to fail the later
    // check.
    void setBooks(const QList<BookPtr> &books) override
    {
        m_books = books;
        changedOffGuiThread = changedOffGuiThread || !isGuiThread();
    }

    bool changedOffGuiThread = false;

private:
    QList<BookPtr> m_books;
};

} // namespace

// Author and plain searches both read fuzzy-search, accurate search reads accurate-search, and
// random books read mystery-box.
TEST_F(FixtureCatalogue, SearchesReadTheirOwnFixtures)
{
    write("fuzzy-search", R"({"ok":false,"books":[{"_id":"f1"},{"_id":"f2"}]})");
    write("accurate-search", R"({"books":[{"_id":"a1"}]})");
    // The second element has no "book", and r1 is repeated, to check what each of those cases
    // gives.
    write("mystery-box",
          R"({"books":[{"book":{"_id":"r1"}},{"title":"no book"},{"book":{"_id":"r1"}}]})");
    QList<BookPtr> byAuthor, fuzzy, accurate, random;
    // Each callback stores into the list by reference; the lists live until the test ends, so they
    // outlive every callback.
    const auto keep = [this](QList<BookPtr> &into) {
        return [this, &into](const QList<BookPtr> &books) { into = books, ++calls; };
    };
    service.requestSearchBooks(APIBookSearchRequest().author().search("x"), keep(byAuthor));
    service.requestSearchBooks(APIBookSearchRequest().search("anything"), keep(fuzzy));
    service.requestAccurateSearchBooks(APIBookSearchRequest().author(), keep(accurate));
    service.requestRandomBooks(keep(random));
    EXPECT_EQ(calls, 0) << "never during the call";
    ASSERT_TRUE(settles(4));
    EXPECT_EQ(ids(byAuthor), (QStringList {"f1", "f2"})) << "\"ok\" is never read";
    EXPECT_EQ(ids(fuzzy), ids(byAuthor));
    EXPECT_EQ(ids(accurate), QStringList {"a1"});
    // Three elements give three books: the repeated r1 is one shared object, and the middle
    // element gives a book whose id is empty.
    ASSERT_EQ(random.size(), 3) << "an element without \"book\" still gives a book";
    EXPECT_EQ(random[0], random[2]);
    EXPECT_TRUE(random[1]->id().isEmpty());
    // Books come from the shared BookCacheService, so a search result is the same object the cache
    // returns for that id.
    EXPECT_EQ(fuzzy[0], BookCacheService::instance().book(QStringLiteral("f1")));

    // The search's result fails only when the fixture cannot be read.
    APIBookSearchService::SearchResult result;
    const auto keepResult
        = [&](const APIBookSearchService::SearchResult &r) { result = r, ++calls; };
    service.requestSearchResult(APIBookSearchRequest().search("anything"), keepResult);
    ASSERT_TRUE(settles(5));
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(ids(result.books), ids(fuzzy));
    // Only after the fixture is removed does the result report failure, with no books; the counter
    // then reaches 6.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("fuzzy-search.json"))));
    service.requestSearchResult(APIBookSearchRequest().search("anything"), keepResult);
    ASSERT_TRUE(settles(6));
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.books.isEmpty());
}

// Each comments request appends the whole fixture again. Best comments keep the held list when
// their fixture is absent, but are still marked loaded.
TEST_F(FixtureCatalogue, CommentsAppendEveryTimeAndMissingBestCommentsKeepTheList)
{
    write("post-comments",
          R"({"comments":[{"_id":"c1"},{"_id":"c2","replyTo":{"_id":"c1","floor":1}}]})");
    const auto post = APIBookPost::create(json(R"({"_id":"p1"})"));
    const BookPostCommentPtr held = APIBookPostComment::create(json(R"({"_id":"b0"})"));
    post->setBestComments({held});
    // The record's page does not matter: the whole fixture comes each time.
    service.requestBookPostComments(APIBookPostCommentRequest().bookPost(post).start(40), done());
    service.requestBookPostComments(APIBookPostCommentRequest().bookPost(post), done());
    service.requestBookPostBestComments(post, done());
    ASSERT_TRUE(settles(3));
    // 2 fixture comments × 2 requests = 4; index 3 is the second copy of c2, whose replyTo is
    // still filled.
    ASSERT_EQ(post->comments().size(), 4);
    EXPECT_EQ(post->comments()[3]->id(), QStringLiteral("c2"));
    EXPECT_FALSE(post->comments()[3]->replyTo()->isEmpty());
    EXPECT_EQ(post->bestComments(), QList<BookPostCommentPtr> {held});
    EXPECT_TRUE(post->bestCommentsLoaded());

    // Once post-best exists, two more requests leave one comment, so that fixture replaces the
    // list rather than appending to it.
    write("post-best", R"({"comments":[{"_id":"b1"}]})");
    service.requestBookPostBestComments(post, done());
    service.requestBookPostBestComments(post, done());
    ASSERT_TRUE(settles(5));
    ASSERT_EQ(post->bestComments().size(), 1) << "the fixture's set replaces the held one";
    EXPECT_EQ(post->bestComments()[0]->id(), QStringLiteral("b1"));
}

// The book-detail fixture overwrites the given book's id, so x1 and x2 both become d1.
TEST_F(FixtureCatalogue, DetailFixturesFillWhateverModelIsGiven)
{
    write("book-detail", R"({"_id":"d1","title":"Detail","longIntro":"Long"})");
    write("post-detail-normal", R"({"post":{"content":"Body","votes":[{"id":"v1"},{"id":"v2"}]}})");
    write("book-list-detail", R"({"bookList":{"desc":"","books":[{"book":{"_id":"b1"}}]}})");
    write("recommend", R"({"books":[{"_id":"r2"},{"_id":"r1"}]})");
    const auto first = APIBook::create(json(R"({"_id":"x1"})"));
    const auto second = APIBook::create(json(R"({"_id":"x2"})"));
    const auto post = APIBookPost::create(json(R"({"_id":"p1"})"));
    const auto topic = APIBookTopic::create(json(R"({"_id":"t1"})"));
    service.requestBookDetails(first, done());
    service.requestBookDetails(second);
    service.requestRecommendBooks(second);
    service.requestBookPost(post, done());
    service.requestBookPost(post, done());
    service.requestBookTopic(topic, done());
    service.requestBookTopic(topic, done());
    // Five callbacks: one for the first book, two for the post and two for the topic. The second
    // book's requests pass none.
    ASSERT_TRUE(settles(5));
    // The second book has no callback to count, so the test waits on its recommend flag instead.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return second->recommendLoaded(); }));
    for (const auto &book : {first, second}) {
        EXPECT_EQ(book->id(), QStringLiteral("d1"));
        EXPECT_EQ(book->longIntro(), QStringLiteral("Long"));
    }
    EXPECT_EQ(ids(second->recommendBooks()), (QStringList {"r2", "r1"}));
    // Two detail requests on the same post still leave two votes.
    EXPECT_EQ(post->votes().size(), 2) << "a second detail holds each option once";
    EXPECT_EQ(topic->books().size(), 1);
    EXPECT_TRUE(topic->detailLoadedCompleted());

    // Without the fixture the book keeps its JSON (and the stored form made from it).
    QFile::remove(folder.filePath("book-detail.json"));
    // The JSON is kept to show that a failed read leaves it unchanged and only logs a warning.
    const JSON held = first->json();
    TmwTest::LogCapture log;
    service.requestBookDetails(first, done());
    ASSERT_TRUE(settles(6));
    EXPECT_EQ(first->json(), held);
    EXPECT_TRUE(log.contains(LogLevel::Warning, QStringLiteral("is not a book")));
}

TEST_F(FixtureCatalogue, TagsAndRankings)
{
    // The male array mixes a plain string and an object; both count as tags, which gives the two
    // male tags checked below.
    write("cats", R"({"male":["maps",{"name":"desert","bookCount":2}]})");
    write("female", R"({"tags":[{"name":"letters"}]})");
    write("ranking", R"({"rankings":[{"_id":"a"},{"_id":"b"},{"_id":"c"}]})");
    write("ranking-gender", R"({"male":[{"_id":"m"}],"female":[{"_id":"f"}]})");
    BookGenderTags gender;
    QList<BookTagPtr> female, male, traversal;
    QList<BookCategoryPtr> categories;
    BookRankingGenderCategories ranking;
    service.requestBookGender([&](const BookGenderTags &r) { gender = r, ++calls; });
    service.requestFemaleBookTags([&](const QList<BookTagPtr> &l) { female = l, ++calls; });
    service.requestMaleBookTags([&](const QList<BookTagPtr> &l) { male = l, ++calls; });
    service.requestBookCategories(
        [&](const QList<BookCategoryPtr> &l) { categories = l, ++calls; });
    service.requestBookRankingGender(
        [&](const BookRankingGenderCategories &r) { ranking = r, ++calls; });
    TmwTest::LogCapture log;
    // A name that climbs out of the folder is refused with one warning, yet its callback still
    // runs, with an empty list.
    service.requestBookTags("../cats", [&](const QList<BookTagPtr> &l) { traversal = l, ++calls; });
    // Five requests plus the refused one make 6.
    ASSERT_TRUE(settles(6));
    EXPECT_EQ(gender.maleBookTags().size(), 2);
    EXPECT_TRUE(gender.femaleBookTags().isEmpty());
    ASSERT_EQ(female.size(), 1);
    EXPECT_EQ(female[0]->id(), QStringLiteral("letters"));
    EXPECT_TRUE(male.isEmpty()) << "no \"male\" fixture here";
    EXPECT_EQ(categories.size(), 3);
    EXPECT_EQ(ranking.femaleCategories().size(), 1);
    EXPECT_TRUE(traversal.isEmpty());
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("Fixture name refused: \"../cats\"")), 1);

    // Without "ranking-books" a category's books are emptied.
    const auto category = APIBookCategory::create(json(R"({"_id":"a"})"));
    // The category starts with one book, so the later empty list shows that it was cleared.
    category->setBooks({APIBook::create()});
    service.requestCategoryBooks(category, done());
    ASSERT_TRUE(settles(7));
    EXPECT_TRUE(category->books().isEmpty());
    write("ranking-books", R"({"ranking":{"books":[{"_id":"k1"}]}})");
    // With an empty callback nothing is counted, so the test polls the category's books instead.
    service.requestCategoryBooks(category, {});
    ASSERT_TRUE(TmwTest::waitUntil([&] { return category->books().size() == 1; }));
}

// Each of the two requests appends both fixture books. The callback sees 2 and then 4, which shows
// that each change is complete before its callback runs.
TEST_F(FixtureCatalogue, ChangesAreCompleteAndOnTheGuiThreadWhenTheCallbackRuns)
{
    write("by-tag", R"({"books":[{"_id":"b1"},{"_id":"b2"}]})");
    const auto tag = std::make_shared<WatchedTag>();
    QList<int> seen;
    const APIBookTagRequest request = APIBookTagRequest().bookTag(tag).tags().serial().start(60);
    for (int i = 0; i < 2; ++i)
        service.requestTagBooks(request, [&] { seen << int(tag->books().size()), ++calls; });
    ASSERT_TRUE(settles(2));
    EXPECT_EQ(seen, (QList<int> {2, 4}));
    EXPECT_FALSE(tag->changedOffGuiThread);
    EXPECT_EQ(ids(tag->books()), (QStringList {"b1", "b2", "b1", "b2"}));
    // Both appended copies of b1 are the same object.
    EXPECT_EQ(tag->books()[0], tag->books()[2]);

    TmwTest::LogCapture log;
    // A default request has no tag: it logs a warning and still calls back exactly once.
    service.requestTagBooks(APIBookTagRequest(), done());
    ASSERT_TRUE(settles(3)) << "a record without a tag still calls back once";
    EXPECT_TRUE(log.contains(LogLevel::Warning, QStringLiteral("without a tag")));
}

// Resets the book cache before and after, so cached objects from other tests neither affect this
// one nor outlive it.
TEST(FixtureCatalogueShipped, EveryFixtureAnswersWithModels)
{
    ApiTest::resetBookCache();
    APILocalService service;
    int calls = 0;
    QList<BookPtr> found, random, tagged;
    QList<BookPostPtr> posts;
    QList<BookTopicPtr> topics;
    QList<BookTagPtr> male;
    QList<BookCategoryPtr> categories;
    BookGenderTags gender;
    BookRankingGenderCategories ranking;
    service.requestSearchBooks(APIBookSearchRequest().search("ferry"),
                               [&](const QList<BookPtr> &l) { found = l, ++calls; });
    service.requestRandomBooks([&](const QList<BookPtr> &l) { random = l, ++calls; });
    service.requestBookPosts(APIBookPostsRequest(),
                             [&](const QList<BookPostPtr> &l) { posts = l, ++calls; });
    service.requestBookTopics(APIBookTopicRequest(),
                              [&](const QList<BookTopicPtr> &l) { topics = l, ++calls; });
    service.requestMaleBookTags([&](const QList<BookTagPtr> &l) { male = l, ++calls; });
    service.requestBookCategories(
        [&](const QList<BookCategoryPtr> &l) { categories = l, ++calls; });
    service.requestBookGender([&](const BookGenderTags &r) { gender = r, ++calls; });
    service.requestBookRankingGender(
        [&](const BookRankingGenderCategories &r) { ranking = r, ++calls; });
    // Eight list requests, one callback each.
    ASSERT_TRUE(settlesAt(calls, 8));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0]->title(), QStringLiteral("The Lantern Ferry"));
    EXPECT_EQ(random.size(), 3);
    // The search and the random books share one cached object for their first id.
    EXPECT_EQ(found[0], random[0]) << "one object per book id";
    ASSERT_EQ(posts.size(), 2);
    ASSERT_EQ(topics.size(), 2);
    EXPECT_EQ(male.size(), 3);
    EXPECT_EQ(categories.size(), 3);
    EXPECT_EQ(gender.femaleBookTags().size(), 3);
    EXPECT_EQ(ranking.maleCategories().size() + ranking.femaleCategories().size(), 3);

    // The follow-up requests take their models from the first round's results.
    const auto tag = male[0];
    service.requestTagBooks(APIBookTagRequest().bookTag(tag), [&] { ++calls; });
    service.requestBookPost(posts[0], [&] { ++calls; });
    service.requestBookPostComments(APIBookPostCommentRequest().bookPost(posts[0]),
                                    [&] { ++calls; });
    service.requestBookPostBestComments(posts[0], [&] { ++calls; });
    service.requestBookTopic(topics[0], [&] { ++calls; });
    service.requestCategoryBooks(categories[0], [&] { ++calls; });
    service.requestBookDetails(found[0], [&] { ++calls; });
    service.requestRecommendBooks(found[0], [&] { ++calls; });
    // 8 from the first round plus 8 follow-ups make 16.
    ASSERT_TRUE(settlesAt(calls, 16));
    EXPECT_FALSE(tag->books().isEmpty());
    EXPECT_TRUE(posts[0]->detailLoaded());
    EXPECT_EQ(posts[0]->comments().size(), 3);
    EXPECT_EQ(posts[0]->bestComments().size(), 1);
    EXPECT_FALSE(topics[0]->books().isEmpty());
    EXPECT_EQ(categories[0]->books().size(), 3);
    EXPECT_TRUE(found[0]->detailLoaded());
    EXPECT_EQ(found[0]->recommendBooks().size(), 2);
    ApiTest::resetBookCache();
}
