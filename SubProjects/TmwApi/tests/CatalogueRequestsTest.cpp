/*
 * Drives the catalogue requests of the HTTP API service against a local test server. Request
 * records build query parameters from defaults and chained builders. The service turns a record or
 * model into a URL, percent-escaping each outside value, and sends it. On a reply with ok true it
 * fills the named model or hands a list to the callback, which runs once per request and never
 * inside the call. Failures, missing models and ids that are "." or ".." give a logged line and
 * one callback without touching stored lists. Each test starts and ends with an empty book cache.
 */
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookPostComment.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Requests/APIBookPostCommentRequest.h>
#include <TmwApi/Requests/APIBookPostsRequest.h>
#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Requests/APIBookTagRequest.h>
#include <TmwApi/Requests/APIBookTopicRequest.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using ApiTest::json;
using ApiTest::settlesAt;
using TmwTest::LogCapture;
using TmwTest::Reply;

namespace {

class CatalogueRequests : public ApiTest::HttpServiceTest
{
protected:
    // The cache is reset before the HTTP fixture starts and again after it stops, so the service
    // never sees another test's books.
    void SetUp() override
    {
        ApiTest::resetBookCache();
        HttpServiceTest::SetUp();
    }
    void TearDown() override
    {
        HttpServiceTest::TearDown();
        ApiTest::resetBookCache();
    }

    // The raw target of the one request made since the last call.
    QString lastTarget()
    {
        const auto requests = server.requests();
        server.clearRequests();
        return requests.size() == 1 ? requests.front().target : QStringLiteral("<none>");
    }

    // Replies to every path with the body; each call counts one callback.
    void replyEverywhere(const QByteArray &body)
    {
        // Captures the body by value, since the handler outlives this call.
        server.setHandler([body](const TmwTest::LoggedRequest &) { return Reply::json(body); });
    }

    // Shared counter for done() and the tests' own callbacks; settlesAt checks its running total,
    // so later steps wait for the sum so far.
    int calls = 0;
    APIDoneCallback done()
    {
        // Captures this, so every callback must run before the fixture is torn down.
        return [this] { ++calls; };
    }
};

// A post that already holds comments with ids "0" to n-1; the comment request takes its start
// offset from this count.
APIBookPostPtr postWithComments(const char *id, int comments)
{
    auto post = APIBookPost::create(JSON(QJsonObject {{"_id", QString::fromUtf8(id)}}));
    QList<BookPostCommentPtr> list;
    for (int i = 0; i < comments; ++i)
        list.append(APIBookPostComment::create(JSON(QJsonObject {{"_id", QString::number(i)}})));
    post->setComments(list);
    return post;
}

QStringList ids(const QList<BookPostCommentPtr> &comments)
{
    QStringList result;
    for (const BookPostCommentPtr &c : comments)
        result << c->id();
    return result;
}

QStringList ids(const QList<BookPtr> &books)
{
    QStringList result;
    for (const BookPtr &b : books)
        result << b->id();
    return result;
}

} // namespace

TEST(CatalogueRecords, DefaultsBuildersAndIndexMappers)
{
    APIBookTagRequest tag;
    EXPECT_EQ(tag.start(), 0);
    EXPECT_EQ(tag.count(), 20);
    EXPECT_FALSE(tag.byTags());
    EXPECT_EQ(tag.tag(), nullptr);
    EXPECT_TRUE(tag.serialString().isEmpty());
    // Page builders keep the record's own type, so its builders chain after them.
    tag.count(5).serial().start(40).tags();
    // count and limit are one value: count(5) reads back as limit 5, and limit(30) as count 30.
    EXPECT_EQ(tag.limit(), 5);
    EXPECT_EQ(tag.start(), 40);
    EXPECT_TRUE(tag.byTags());
    // serial() stores the literal filter text that is later sent as a query value.
    EXPECT_EQ(tag.serialString(), QStringLiteral("isSerial=true"));
    tag.limit(30);
    EXPECT_EQ(tag.count(), 30);

    APIBookTopicRequest topic;
    EXPECT_EQ(topic.duration(), QStringLiteral("all"));
    EXPECT_EQ(topic.sort(), QStringLiteral("updated"));
    EXPECT_EQ(topic.start(), 0);
    // Topic builders chain too: limit, sort by collector count, and the last-seven-days duration.
    EXPECT_EQ(topic.limit(25).collectorCount().lastSevenDays().sort(),
              QStringLiteral("collectorCount"));
    EXPECT_EQ(topic.duration(), QStringLiteral("last-seven-days"));

    struct Case
    {
        qint64 index;
        const char *type;
        const char *sort;
        const char *serial;
    };
    // Index 1 gives normal, created and isSerial=true; index 2 gives vote, comment-count and
    // isSerial=false; any other index, negative included, gives normal,vote, updated and no serial
    // filter.
    const Case cases[] = {
        {1, "normal", "created", "isSerial=true"}, {2, "vote", "comment-count", "isSerial=false"},
        {0, "normal,vote", "updated", ""},         {3, "normal,vote", "updated", ""},
        {-1, "normal,vote", "updated", ""},
    };
    for (const Case &c : cases) {
        APIBookPostsRequest posts;
        posts.start(3).fromTypeIndex(c.index).fromSortIndex(c.index);
        EXPECT_EQ(posts.type(), QString::fromLatin1(c.type)) << c.index;
        EXPECT_EQ(posts.sort(), QString::fromLatin1(c.sort)) << c.index;
        EXPECT_EQ(APIBookTagRequest().fromSerialIndex(c.index).serialString(),
                  QString::fromLatin1(c.serial))
            << c.index;
    }

    APIBookSearchRequest search;
    // accurate() alone searches by title. author() and title() each switch to accurate search and
    // set the field, and the last one called wins.
    EXPECT_EQ(search.accurate().type(), QStringLiteral("title"));
    EXPECT_TRUE(APIBookSearchRequest().author().title().accurateSearch());
    EXPECT_EQ(APIBookSearchRequest().author().title().type(), QStringLiteral("title"));

    const auto book = APIBook::create(json(R"({"_id":"b1"})"));
    // Passing the book or its id string gives the same bookId.
    EXPECT_EQ(APIBookPostsRequest().book(book).bookId(), APIBookPostsRequest().book("b1").bookId());

    // bookPost() starts after the comments held; the limit stays.
    APIBookPostCommentRequest comments;
    comments.limit(7);
    // Three held comments give start 3; the limit of 7 set before is kept.
    EXPECT_EQ(comments.bookPost(postWithComments("p", 3)).start(), 3);
    EXPECT_EQ(comments.limit(), 7);
    EXPECT_EQ(comments.bookPost(APIBookPost::create()).start(), 0);
}

TEST_F(CatalogueRequests, UrlsEscapeEveryOutsideValue)
{
    replyEverywhere(R"({"ok":false})");
    LogCapture log(LogLevel::Severe); // the failure lines are not under test here
    const auto slashPost = APIBookPost::create(json(R"({"_id":"p/1"})"));
    const auto tag = APIBookTag::create(json(R"({"name":"slow burn"})"));
    const auto category = APIBookCategory::create(json(R"({"_id":"r/1"})"));
    const auto topic = APIBookTopic::create(json(R"({"_id":"t 1"})"));
    const auto book = APIBook::create(json(R"({"_id":"b/1?x=y"})"));
    struct Case
    {
        const char *name;
        std::function<void()> request;
        const char *target;
    };
    // Each case runs one request and compares the raw target the server saw. Query values are
    // percent-escaped as UTF-8, with "%20" for a space, and "&", "=", "+", "/" and "?" are escaped
    // too.
    const std::vector<Case> cases = {
        {"fuzzy CJK",
         [&] { service->requestSearchBooks(APIBookSearchRequest().search("河流"), {}); },
         "/book/fuzzy-search?query=%E6%B2%B3%E6%B5%81"},
        {"fuzzy A&B", [&] { service->requestSearchBooks(APIBookSearchRequest().text("A&B"), {}); },
         "/book/fuzzy-search?query=A%26B"},
        {"accurate author C++",
         [&] { service->requestSearchBooks(APIBookSearchRequest().author().search("C++"), {}); },
         "/book/accurate-search?author=C%2B%2B"},
        {"fuzzy whatever the type",
         [&] {
             // A type set without accurate() still gives the fuzzy search with the "query" key.
             APIBookSearchRequest r;
             r.setType(QStringLiteral("author"));
             service->requestSearchBooks(r.search("a b"), {});
         },
         "/book/fuzzy-search?query=a%20b"},
        {"odd search field",
         [&] {
             APIBookSearchRequest r;
             // The accurate search uses the type as the query key, escaped like a value, so it
             // cannot add parameters.
             r.setType(QStringLiteral("title&admin=1"));
             service->requestSearchBooks(r.accurate().search("x"), {});
         },
         "/book/accurate-search?title%26admin%3D1=x"},
        {"random", [&] { service->requestRandomBooks({}); }, "/book/mystery-box"},
        {"recommend id with slash", [&] { service->requestRecommendBooks(book, {}); },
         "/book/b%2F1%3Fx%3Dy/recommend"},
        {"details", [&] { service->requestBookDetails(book); }, "/book/b%2F1%3Fx%3Dy"},
        {"posts default", [&] { service->requestBookPosts(APIBookPostsRequest().book("b1"), {}); },
         "/post/by-book?book=b1&sort=updated&type=normal&start=0&limit=20"},
        {"posts all kinds",
         [&] {
             // all() gives "normal,vote", whose comma is sent unescaped; the "&" in the book id is
             // escaped.
             service->requestBookPosts(APIBookPostsRequest().book("b&1").all().commentCount(), {});
         },
         "/post/by-book?book=b%261&sort=comment-count&type=normal,vote&start=0&limit=20"},
        {"post", [&] { service->requestBookPost(slashPost, {}); }, "/post/p%2F1"},
        {"best comments", [&] { service->requestBookPostBestComments(slashPost, {}); },
         "/post/p%2F1/comment/best"},
        {"comments",
         [&] {
             // The path comes from the post's _id; start is 0 because the post holds no comments,
             // and the limit comes from the record.
             service->requestBookPostComments(
                 APIBookPostCommentRequest().bookPost(slashPost).limit(5), {});
         },
         "/post/p%2F1/comment?start=0&limit=5"},
        {"book lists send no limit",
         [&] { service->requestBookTopics(APIBookTopicRequest().start(40).limit(5), {}); },
         "/book-list?duration=all&sort=updated&start=40"},
        {"book lists odd sort",
         [&] {
             // Book lists never send a limit; a sort text set directly is escaped as a value.
             APIBookTopicRequest r;
             r.setSort(QStringLiteral("a b&c"));
             service->requestBookTopics(r.today(), {});
         },
         "/book-list?duration=today&sort=a%20b%26c&start=0"},
        {"book list", [&] { service->requestBookTopic(topic, {}); }, "/book-list/t%201"},
        {"gender", [&] { service->requestBookGender({}); }, "/cats"},
        {"female", [&] { service->requestFemaleBookTags({}); }, "/tag?gender=female"},
        {"male", [&] { service->requestMaleBookTags({}); }, "/tag?gender=male"},
        {"gender text", [&] { service->requestBookTags("x&y=z", {}); }, "/tag?gender=x%26y%3Dz"},
        {"by tag serial",
         [&] { service->requestTagBooks(APIBookTagRequest().bookTag(tag).serial(), {}); },
         "/book/by-tag?tag=slow%20burn&start=0&limit=20&isSerial=true"},
        {"by tags, page size from count",
         [&] {
             // tags() switches the path and key to by-tags/tags; count(10) becomes the limit.
             service->requestTagBooks(APIBookTagRequest().bookTag(tag).tags().start(20).count(10),
                                      {});
         },
         "/book/by-tags?tags=slow%20burn&start=20&limit=10"},
        {"odd serial filter",
         [&] {
             // A serial filter set as raw text is escaped as one value instead of adding query
             // members.
             APIBookTagRequest r;
             r.setSerialString(QStringLiteral("isSerial=true&x=1"));
             service->requestTagBooks(r.bookTag(tag), {});
         },
         "/book/by-tag?tag=slow%20burn&start=0&limit=20&isSerial=true%26x%3D1"},
        {"ranking gender", [&] { service->requestBookRankingGender({}); }, "/ranking/gender"},
        {"rankings", [&] { service->requestBookCategories({}); }, "/ranking"},
        {"ranking books", [&] { service->requestCategoryBooks(category, {}); }, "/ranking/r%2F1"},
    };
    for (const Case &c : cases) {
        c.request();
        // Waits for the request to arrive; lastTarget then clears the log for the next case.
        ASSERT_TRUE(TmwTest::waitUntil([&] { return server.requestCount() >= 1; })) << c.name;
        EXPECT_EQ(lastTarget(), QString::fromUtf8(c.target)) << c.name;
    }
}

TEST_F(CatalogueRequests, BookListsComeFromTheirKeysThroughTheBookCache)
{
    // Random books are taken from each entry's inner "book" object, while search takes the entry
    // itself; the repeated b1 entry checks that the cache gives one object per id.
    const QByteArray reply = R"({"ok":true,"books":[
        {"_id":"b1","book":{"_id":"inner1"}},
        {"_id":"b2","book":{"_id":"inner2"}},
        {"_id":"b1","book":{"_id":"inner1"}}]})";
    replyEverywhere(reply);
    QList<BookPtr> random;
    QList<BookPtr> found;
    // The comma operator stores the list and then counts the call.
    service->requestRandomBooks([&](const QList<BookPtr> &books) { random = books, ++calls; });
    service->requestSearchBooks(APIBookSearchRequest(),
                                [&](const QList<BookPtr> &books) { found = books, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 2));
    EXPECT_EQ(ids(random), (QStringList {"inner1", "inner2", "inner1"}));
    EXPECT_EQ(ids(found), (QStringList {"b1", "b2", "b1"}));
    EXPECT_EQ(found[0], found[2]) << "one id, one object";
    EXPECT_EQ(random[0], random[2]);

    // Failures give empty lists and one line each.
    replyEverywhere(R"({"ok":false})");
    LogCapture log;
    service->requestRandomBooks([&](const QList<BookPtr> &books) { random = books, ++calls; });
    service->requestSearchBooks(APIBookSearchRequest(),
                                [&](const QList<BookPtr> &books) { found = books, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 4));
    EXPECT_TRUE(random.isEmpty());
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("load random book error. \n\t url=")), 1);
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("search book error. \n\t url=")), 1);
}

TEST_F(CatalogueRequests, RecommendationsAndDetailsFillTheBookOnlyFromARealReply)
{
    const auto book = APIBook::create(json(R"({"_id":"b1","title":"Kept","longIntro":"Long"})"));
    const JSON held = book->json();

    // ok false counts as a failure even when books are present, so nothing is loaded.
    server.setReply("/book/b1/recommend", Reply::json(R"({"ok":false,"books":[{"_id":"x"}]})"));
    service->requestRecommendBooks(book, done());
    ASSERT_TRUE(settlesAt(calls, 1));
    EXPECT_FALSE(book->recommendLoaded());
    EXPECT_TRUE(book->recommendBooks().isEmpty());

    server.setReply("/book/b1/recommend",
                    Reply::json(R"({"ok":true,"books":[{"_id":"r2"},{"_id":"r1"}]})"));
    service->requestRecommendBooks(book, done());
    ASSERT_TRUE(settlesAt(calls, 2));
    EXPECT_TRUE(book->recommendLoaded());
    EXPECT_EQ(ids(book->recommendBooks()), (QStringList {"r2", "r1"}));
    const JSON withRecommendations = book->json();

    // A failed transfer, a non-JSON body and an error object keep the book's JSON.
    for (const Reply &reply : {Reply::json("", 500), Reply::json("not json"),
                               Reply::json(R"({"ok":false,"msg":"gone"})", 404)}) {
        server.setReply("/book/b1", reply);
        LogCapture log;
        service->requestBookDetails(book, done());
        ASSERT_TRUE(TmwTest::waitUntil([&] { return calls == 3; }));
        // Rewinds the counter, so each pass waits for the third callback again.
        calls = 2;
        EXPECT_EQ(book->json(), withRecommendations);
        EXPECT_EQ(book->title(), QStringLiteral("Kept"));
        EXPECT_TRUE(log.contains(LogLevel::Warning, QStringLiteral("is not a book")));
    }
    server.setReply("/book/b1", Reply::json(R"({"_id":"b1","title":"New","longIntro":"L2"})"));
    // No callback here, so the wait is on the title changing.
    service->requestBookDetails(book);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return book->title() == QStringLiteral("New"); }));
    EXPECT_EQ(book->longIntro(), QStringLiteral("L2"));
    EXPECT_NE(held, book->json());
}

TEST_F(CatalogueRequests, CommentPagesAppendToThePostTheRequestNamed)
{
    // Twenty held comments make the request start at 20, and the page of five appends to give 25.
    const auto post = postWithComments("p1", 20);
    const QList<BookPostCommentPtr> first = post->comments();
    server.setReply("/post/p1/comment",
                    Reply::json(R"({"ok":true,"comments":[{"_id":"c20"},{"_id":"c21"},{"_id":"c22"},
                        {"_id":"c23"},{"_id":"c24","replyTo":{"_id":"c20","floor":21}}]})"));
    APIBookPostCommentRequest request;
    request.bookPost(post);
    service->requestBookPostComments(request, done());
    ASSERT_TRUE(settlesAt(calls, 1));
    ASSERT_EQ(post->comments().size(), 25);
    EXPECT_EQ(post->comments().mid(0, 20), first);
    EXPECT_EQ(ids(post->comments().mid(20)), (QStringList {"c20", "c21", "c22", "c23", "c24"}));
    EXPECT_FALSE(post->comments()[24]->replyTo()->isEmpty());

    // The record pointed at another post before the reply: the page still goes
    // to the post the URL named.
    const auto other = postWithComments("p2", 0);
    server.clearRequests();
    // The URL is fixed from the record at call time; repointing the record afterwards does not
    // redirect the reply, which appends five more to reach 30.
    service->requestBookPostComments(request.bookPost(post), done());
    request.bookPost(other);
    ASSERT_TRUE(settlesAt(calls, 2));
    EXPECT_EQ(post->comments().size(), 30);
    EXPECT_TRUE(other->comments().isEmpty());

    // An empty page marks loaded; a failure leaves a never-loaded post alone.
    const auto fresh = APIBookPost::create(json(R"({"_id":"p3"})"));
    server.setReply("/post/p3/comment", Reply::json(R"({"ok":false})"));
    server.setReply("/post/p3/comment/best", Reply::json(R"({"ok":true,"comments":[]})"));
    LogCapture log;
    service->requestBookPostComments(APIBookPostCommentRequest().bookPost(fresh), done());
    service->requestBookPostBestComments(fresh, done());
    ASSERT_TRUE(settlesAt(calls, 4));
    EXPECT_FALSE(fresh->commentsLoaded());
    EXPECT_TRUE(fresh->bestCommentsLoaded());
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("request book post comments error.")), 1);

    // Best comments are the whole set: a second request replaces them.
    server.setReply("/post/p3/comment/best",
                    Reply::json(R"({"ok":true,"comments":[{"_id":"b1"},{"_id":"b2"}]})"));
    service->requestBookPostBestComments(fresh, done());
    // Two identical requests in flight; the final set is still b1 and b2 once each.
    service->requestBookPostBestComments(fresh, done());
    ASSERT_TRUE(settlesAt(calls, 6));
    EXPECT_EQ(ids(fresh->bestComments()), (QStringList {"b1", "b2"}));
}

TEST_F(CatalogueRequests, PostsAndBookListsBuildAndRefreshTheirModels)
{
    server.setReply(
        "/post/by-book",
        Reply::json(R"({"ok":true,"posts":[{"_id":"p1","type":"vote"},{"_id":"p2"}]})"));
    QList<BookPostPtr> posts;
    service->requestBookPosts(APIBookPostsRequest().book("b1"),
                              [&](const QList<BookPostPtr> &list) { posts = list, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 1));
    ASSERT_EQ(posts.size(), 2);
    // The type from the list reply is parsed, so the first post is a vote.
    EXPECT_TRUE(posts[0]->isVote());

    server.setReply("/post/p1",
                    Reply::json(R"({"ok":true,"post":{"content":"Body","votes":[{"id":"v"}]}})"));
    // The detail reply has no _id; it runs only the detail stage on the existing post.
    service->requestBookPost(posts[0], {});
    ASSERT_TRUE(TmwTest::waitUntil([&] { return posts[0]->detailLoaded(); }));
    EXPECT_EQ(posts[0]->content(), QStringLiteral("Body"));
    EXPECT_EQ(posts[0]->votes().size(), 1);

    server.setReply(
        "/book-list",
        Reply::json(
            R"({"ok":true,"bookLists":[{"_id":"t1"},{"_id":"t2","desc":""},{"_id":"t3"}]})"));
    QList<BookTopicPtr> topics;
    service->requestBookTopics(APIBookTopicRequest(),
                               [&](const QList<BookTopicPtr> &list) { topics = list, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 2));
    ASSERT_EQ(topics.size(), 3);
    // Only t2 has desc (empty), and any desc runs the detail stage, so only t2 counts as
    // completed.
    EXPECT_FALSE(topics[0]->detailLoadedCompleted());
    EXPECT_TRUE(topics[1]->detailLoadedCompleted());

    server.setReply(
        "/book-list/t1",
        Reply::json(
            R"({"ok":true,"bookList":{"desc":"D","books":[{"book":{"_id":"b1"}},{"book":{"_id":"b2"}}]}})"));
    service->requestBookTopic(topics[0], done());
    // Two identical replies: the second replaces the entries, so 2 remain, not 4.
    service->requestBookTopic(topics[0], done());
    ASSERT_TRUE(settlesAt(calls, 4));
    EXPECT_EQ(topics[0]->books().size(), 2) << "the same list twice holds each entry once";

    server.setReply("/book-list/t1", Reply::json(R"({"ok":false})"));
    LogCapture log;
    service->requestBookTopic(topics[0], done());
    ASSERT_TRUE(settlesAt(calls, 5));
    // A failed refresh keeps the description from the earlier reply.
    EXPECT_EQ(topics[0]->desc(), QStringLiteral("D"));
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("load topic books error. \n\t url=")), 1);
}

TEST_F(CatalogueRequests, TagsAndRankings)
{
    // "male" holds a bare-name tag and an object tag; the reply has no "female".
    server.setReply("/cats",
                    Reply::json(R"({"ok":true,"male":["maps",{"name":"desert","bookCount":4}]})"));
    BookGenderTags gender;
    // A female tag set beforehand is gone afterwards, since the callback's record replaces the
    // whole local one.
    gender.setFemaleBookTags({APIBookTag::create()});
    service->requestBookGender([&](const BookGenderTags &record) { gender = record, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 1));
    ASSERT_EQ(gender.maleBookTags().size(), 2);
    EXPECT_EQ(gender.maleBookTags()[1]->count(), 4);
    EXPECT_TRUE(gender.femaleBookTags().isEmpty());

    // The same page twice appends twice, with the same book objects.
    const auto tag = APIBookTag::create(json(R"({"name":"maps"})"));
    server.setReply("/book/by-tag",
                    Reply::json(R"({"ok":true,"books":[{"_id":"b1"},{"_id":"b2"}]})"));
    service->requestTagBooks(APIBookTagRequest().bookTag(tag), done());
    ASSERT_TRUE(settlesAt(calls, 2));
    // Tag pages append without dropping repeats: the same page twice holds four entries, reusing
    // the two cached books.
    service->requestTagBooks(APIBookTagRequest().bookTag(tag), {});
    ASSERT_TRUE(TmwTest::waitUntil([&] { return tag->books().size() == 4; }));
    EXPECT_EQ(ids(tag->books()), (QStringList {"b1", "b2", "b1", "b2"}));
    EXPECT_EQ(tag->books()[0], tag->books()[2]);

    // A record without a tag: no request, a warning, one callback.
    server.clearRequests();
    {
        LogCapture log;
        // No tag is set, so no request is sent; it still answers once.
        service->requestTagBooks(APIBookTagRequest(), done());
        ASSERT_TRUE(settlesAt(calls, 3));
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_TRUE(log.contains(LogLevel::Warning, QStringLiteral("without a tag")));
    }

    const auto category = APIBookCategory::create(json(R"({"_id":"r1"})"));
    category->setBooks({APIBook::create()});
    // ok false keeps the held book; the ok true reply without "ranking" that follows empties the
    // list.
    server.setReply("/ranking/r1", Reply::json(R"({"ok":false,"ranking":{"books":[]}})"));
    LogCapture log;
    service->requestCategoryBooks(category, done());
    ASSERT_TRUE(settlesAt(calls, 4));
    EXPECT_EQ(category->books().size(), 1);
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("load book categorises error. \n\t url=")),
              1);
    server.setReply("/ranking/r1", Reply::json(R"({"ok":true})"));
    service->requestCategoryBooks(category, done());
    ASSERT_TRUE(settlesAt(calls, 5));
    EXPECT_TRUE(category->books().isEmpty());

    server.setReply(
        "/ranking/gender",
        Reply::json(R"({"ok":true,"male":[{"_id":"m"}],"female":[{"_id":"f1"},{"_id":"f2"}]})"));
    BookRankingGenderCategories ranking;
    service->requestBookRankingGender(
        [&](const BookRankingGenderCategories &r) { ranking = r, ++calls; });
    // Both replies are set before waiting; the counter must reach 7 from the two callbacks.
    server.setReply("/ranking",
                    Reply::json(R"({"ok":true,"rankings":[{"_id":"a"},{"_id":"b"},{"_id":"c"}]})"));
    QList<BookCategoryPtr> categories;
    service->requestBookCategories(
        [&](const QList<BookCategoryPtr> &l) { categories = l, ++calls; });
    ASSERT_TRUE(settlesAt(calls, 7));
    EXPECT_EQ(ranking.maleCategories().size(), 1);
    EXPECT_EQ(ranking.femaleCategories().size(), 2);
    EXPECT_EQ(categories.size(), 3);
}

TEST_F(CatalogueRequests, ForeignOrMissingModelsAreRefusedWithOneCallback)
{
    LogCapture log;
    service->requestBookPost(nullptr, done());
    service->requestBookPostBestComments(nullptr, done());
    // A record with no post counts as a missing model.
    service->requestBookPostComments(APIBookPostCommentRequest(), done());
    service->requestBookTopic(nullptr, done());
    service->requestCategoryBooks(nullptr, done());
    service->requestRecommendBooks(nullptr, done());
    service->requestBookDetails(nullptr, done());
    EXPECT_EQ(calls, 0) << "never during the call";
    ASSERT_TRUE(settlesAt(calls, 7));
    EXPECT_EQ(server.requestCount(), 0);
    // Each of the seven refusals logs one "nothing requested" warning.
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("nothing requested")), 7);
}

TEST_F(CatalogueRequests, DotIdsAreRefusedInsteadOfLeavingTheirPathSegment)
{
    // "/post/../comment/best" reached the server as "/comment/best", "/ranking/.." as "/".
    replyEverywhere(R"({"ok":true,"comments":[{"_id":"c"}]})");
    // "." and ".." are refused by every request that puts an id in the path; each refusal logs the
    // shown warning and answers once.
    for (const char *id : {".", ".."}) {
        SCOPED_TRACE(id);
        const QJsonObject named {{"_id", QString::fromLatin1(id)}};
        const auto book = APIBook::create(JSON(named));
        const auto post = APIBookPost::create(JSON(named));
        LogCapture log;
        calls = 0;
        service->requestRecommendBooks(book, done());
        service->requestBookDetails(book, done());
        service->requestBookPost(post, done());
        service->requestBookPostBestComments(post, done());
        service->requestBookPostComments(APIBookPostCommentRequest().bookPost(post), done());
        service->requestBookTopic(APIBookTopic::create(JSON(named)), done());
        service->requestCategoryBooks(APIBookCategory::create(JSON(named)), done());
        EXPECT_EQ(calls, 0) << "never during the call";
        ASSERT_TRUE(settlesAt(calls, 7));
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_EQ(
            log.count(LogLevel::Warning,
                      QStringLiteral("Id \"%1\" cannot be one path segment; nothing requested")
                          .arg(QString::fromLatin1(id))),
            7);
        // The refused best-comments request leaves the post's list alone, even though the
        // catch-all reply carries a comment.
        EXPECT_TRUE(post->bestComments().isEmpty());
    }
    // Dots inside an id keep it one segment.
    service->requestBookPostBestComments(APIBookPost::create(json(R"({"_id":"..p"})")), done());
    ASSERT_TRUE(settlesAt(calls, 8));
    // "..p" is sent as it is, neither escaped nor refused.
    EXPECT_EQ(lastTarget(), QStringLiteral("/post/..p/comment/best"));
}

TEST_F(CatalogueRequests, AReplyWithoutAListKeepsTheStoredOneAndANonEmptyListReplacesIt)
{
    // A post detail without "votes" dropped its options; best comments answered
    // {"ok":true} dropped the stored ones; a book list without "books" its entries.
    const auto post = APIBookPost::create(json(R"({"_id":"p1"})"));
    const auto topic = APIBookTopic::create(json(R"({"_id":"t1"})"));
    const auto voteIds = [&] {
        QStringList result;
        for (const BookPostVotePtr &vote : post->votes())
            result << vote->id();
        return result;
    };
    const auto entryIds = [&] {
        QStringList result;
        for (const TopicBookPtr &entry : topic->books())
            result << entry->book()->id();
        return result;
    };
    struct Case
    {
        const char *name;
        const char *list; // the list member of every reply, "" for none
        QStringList votes;
        QStringList best;
        QStringList entries;
    };
    const QStringList held {"a1", "a2"};
    // Cases run in order on the same post and topic. The first stores a1 and a2; a missing, empty
    // or non-array list keeps them; a non-empty array replaces them.
    const Case cases[] = {
        {"first lists", R"("L":[{"id":"a1","_id":"a1","book":{"_id":"a1"}},
                               {"id":"a2","_id":"a2","book":{"_id":"a2"}}])",
         held, held, held},
        {"missing", "", held, held, held},
        {"empty", R"("L":[])", held, held, held},
        {"an object is no list", R"("L":{"id":"x","_id":"x","book":{"_id":"x"}})", held, held,
         held},
        {"a new list replaces",
         R"("L":[{"id":"n","_id":"n","book":{"_id":"n"}}])",
         {"n"},
         {"n"},
         {"n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = [&](const char *key, const char *wrap) {
            // Renames the placeholder key "L" to each reply's list member and prefixes a comma, so
            // {"ok":true LIST} becomes {"ok":true ,"comments":[...]}; with no list, the LIST slot
            // becomes empty.
            QByteArray list = QByteArray(c.list).replace("\"L\"", '"' + QByteArray(key) + '"');
            if (!list.isEmpty())
                list.prepend(',');
            return QByteArray(wrap).replace("LIST", list);
        };
        server.setReply("/post/p1",
                        Reply::json(reply("votes", R"({"ok":true,"post":{"content":"C"LIST}})")));
        server.setReply("/post/p1/comment/best",
                        Reply::json(reply("comments", R"({"ok":true LIST})")));
        server.setReply("/book-list/t1",
                        Reply::json(reply("books", R"({"ok":true,"bookList":{"desc":"D"LIST}})")));
        calls = 0;
        service->requestBookPost(post, done());
        service->requestBookPostBestComments(post, done());
        service->requestBookTopic(topic, done());
        ASSERT_TRUE(settlesAt(calls, 3));
        EXPECT_EQ(voteIds(), c.votes);
        EXPECT_EQ(ids(post->bestComments()), c.best);
        // bestCommentsLoaded is true in every case, including those that keep the held list.
        EXPECT_TRUE(post->bestCommentsLoaded());
        EXPECT_EQ(entryIds(), c.entries);
    }
}
