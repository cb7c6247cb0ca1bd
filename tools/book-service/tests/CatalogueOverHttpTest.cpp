// The HTTP service against the local book service: the sample catalogue's
// replies build the models the shelf's screens use.
#include "book-service/BookService.h"

#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Requests/APIBookPostCommentRequest.h>
#include <TmwApi/Requests/APIBookPostsRequest.h>
#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Requests/APIBookTopicRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Starts the book service on a free port and points the API's hosts at its base URL. TearDown
// clears the hosts and then stops the service.
class CatalogueOverHttp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(books.load());
        ASSERT_GT(books.start(0), 0);
        API::setHostsForTesting(books.baseUrl());
    }
    void TearDown() override
    {
        API::setHostsForTesting(QString());
        books.stop();
    }

    // Runs one request and waits for its callback.
    template<class Start> void await(Start start)
    {
        // start receives a callback that sets done. Because await is a helper, its ASSERT returns
        // only from await: a timeout is reported, but the test body carries on.
        bool done = false;
        start([&done] { done = true; });
        ASSERT_TRUE(TmwTest::waitUntil([&done] { return done; }));
    }

    BookService books {BookService::Options {}};
    APIHttpService service;
};

} // namespace

TEST_F(CatalogueOverHttp, SearchPostsCommentsAndBookLists)
{
    QList<BookPtr> found;
    await([&](auto done) {
        service.requestSearchBooks(APIBookSearchRequest().search("lantern ferry"),
                                   [&, done](const QList<BookPtr> &list) { found = list, done(); });
    });
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->id(), QStringLiteral("tw-lantern-ferry"));
    EXPECT_EQ(found[0]->author(), QStringLiteral("Mira Okonjo"));

    QList<BookPostPtr> posts;
    await([&](auto done) {
        service.requestBookPosts(
            APIBookPostsRequest().book(found[0]).all(),
            [&, done](const QList<BookPostPtr> &list) { posts = list, done(); });
    });
    ASSERT_EQ(posts.size(), 2);
    // The post's book must be the very pointer from the search result, not an equal copy.
    EXPECT_EQ(posts[0]->book(), found[0]) << "the post names the shared book";
    // Posts may arrive in either order, so the dusk post is picked by id.
    const BookPostPtr dusk = posts[0]->id() == "post-ferry-dusk" ? posts[0] : posts[1];
    await([&](auto done) { service.requestBookPost(dusk, done); });
    EXPECT_TRUE(dusk->detailLoaded());
    EXPECT_FALSE(dusk->content().isEmpty());

    // The same request object is used for both calls, first with limit 2. After both calls, the
    // post holds three comments.
    APIBookPostCommentRequest page;
    await([&](auto done) { service.requestBookPostComments(page.bookPost(dusk).limit(2), done); });
    await([&](auto done) { service.requestBookPostComments(page.bookPost(dusk), done); });
    ASSERT_EQ(dusk->comments().size(), 3);
    EXPECT_EQ(dusk->comments()[2]->replyTo()->id(), QStringLiteral("cm-dusk-2"));
    // The third comment's replyTo is a filled-in comment with id cm-dusk-2, not an empty one.
    EXPECT_FALSE(dusk->comments()[2]->replyTo()->isEmpty());
    EXPECT_EQ(dusk->comments()[0]->author()->nickname(), QStringLiteral("Ash"));

    QList<BookTopicPtr> topics;
    await([&](auto done) {
        service.requestBookTopics(
            APIBookTopicRequest().collectorCount(),
            [&, done](const QList<BookTopicPtr> &list) { topics = list, done(); });
    });
    ASSERT_EQ(topics.size(), 2);
    EXPECT_EQ(topics[0]->id(), QStringLiteral("bl-rivers"));
    await([&](auto done) { service.requestBookTopic(topics[0], done); });
    ASSERT_EQ(topics[0]->books().size(), 2);
    // The topic's first entry shares the Book object that the search found.
    EXPECT_EQ(topics[0]->books()[0]->book(), found[0]);
    EXPECT_EQ(topics[0]->author()->level(), 7);
}
