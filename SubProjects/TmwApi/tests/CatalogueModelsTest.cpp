/*
 * Tests the catalogue models built from reply JSON: posts, comments, authors, book lists (topics),
 * tags and ranking categories. setJson runs separate stages keyed on members of the reply. An _id
 * runs the list stage, which rewrites every list field; detail members such as content or desc run
 * the detail stage. Authors, covers and reply targets are created once and refilled in place.
 * Books named inside replies come from the shared book cache, so one id gives one object. The last
 * test checks the API downcasts for these models.
 */
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookPostComment.h>
#include <TmwApi/Models/APIBookPostVote.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/APITopicBook.h>
#include <TmwApi/Services/API.h>
#include <TmwCore/Models/BookGenderTags.h>
#include <TmwCore/Models/BookRankingGenderCategories.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "support/LogCapture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <vector>

using ApiTest::json;

namespace {

// Uses an empty, enabled book cache around each test, so the "one object per book id" checks see
// only this test's books.
class CatalogueModels : public ApiTest::BookCacheTest
{
};

QString image(const char *path)
{
    // Expected addresses come from the same builder the models use, so the tests do not depend on
    // the configured static host.
    return API::imageURL(QString::fromLatin1(path));
}

// Formats each vote as content/count/id. The second vote in the detail reply gives "_id" rather
// than "id", and it shows as "Last/1/".
QStringList voteTexts(const APIBookPost &post)
{
    QStringList texts;
    for (const BookPostVotePtr &vote : post.votes())
        texts << vote->content() + QLatin1Char('/') + QString::number(vote->count())
                + QLatin1Char('/') + vote->id();
    return texts;
}

QStringList entryTexts(const APIBookTopic &topic)
{
    QStringList texts;
    for (const TopicBookPtr &entry : topic.books())
        texts << entry->book()->id() + QLatin1Char(':') + entry->comment();
    return texts;
}

} // namespace

TEST_F(CatalogueModels, PostStagesRunOnTheirOwnKeys)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> replies; // assigned in turn to one post
        const char *id;
        const char *title;
        const char *content;
        bool detailLoaded;
        QStringList votes;
        const char *bookId;
    };
    // A list entry: it has _id, so it runs the list stage, including author and book.
    const char *list = R"({"_id":"p1","title":"Dusk crossings","type":"vote","likeCount":4,
        "commentCount":9,"voteCount":3,"author":{"_id":"a1","nickname":"Wren"},
        "book":{"_id":"tw-lantern-ferry","title":"The Lantern Ferry"}})";
    // Has no _id, so it runs only the detail stage: content, isStick, shareLink and the votes.
    const char *detail = R"({"content":"Which crossing?","isStick":true,"shareLink":"s/p1",
        "votes":[{"content":"First","count":2,"id":"v1"},{"content":"Last","count":1,"_id":"v2"}]})";
    // Each case assigns its replies in turn to one post. A later _id reruns the whole list stage
    // and clears members it lacks; a reply with neither _id nor a detail member, null, or an array
    // changes nothing.
    const Case cases[] = {
        {"list only", {list}, "p1", "Dusk crossings", "", false, {}, "tw-lantern-ferry"},
        {"detail only", {detail}, "", "", "Which crossing?", true, {"First/2/v1", "Last/1/"}, ""},
        {"list then detail",
         {list, detail},
         "p1",
         "Dusk crossings",
         "Which crossing?",
         true,
         {"First/2/v1", "Last/1/"},
         "tw-lantern-ferry"},
        // A refreshed detail replaces the options instead of holding each twice.
        {"detail twice",
         {detail, detail},
         "",
         "",
         "Which crossing?",
         true,
         {"First/2/v1", "Last/1/"},
         ""},
        {"_id without title clears it", {list, R"({"_id":"p1"})"}, "p1", "", "", false, {}, ""},
        {"neither key changes nothing",
         {list, R"({"title":"x","desc":"y"})", "null", "[1]"},
         "p1",
         "Dusk crossings",
         "",
         false,
         {},
         "tw-lantern-ferry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto post = APIBookPost::create();
        for (const char *reply : c.replies)
            post->setJson(JSON::parse(QByteArray(reply)));
        EXPECT_EQ(post->id(), QString::fromUtf8(c.id));
        EXPECT_EQ(post->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(post->content(), QString::fromUtf8(c.content));
        EXPECT_EQ(post->detailLoaded(), c.detailLoaded);
        // isStick comes only with the detail reply, which sets it true, so in these cases it
        // always equals detailLoaded.
        EXPECT_EQ(post->isStick(), c.detailLoaded);
        EXPECT_EQ(voteTexts(*post), c.votes);
        // book() returns an object even before any reply; its id is then empty.
        EXPECT_EQ(post->book()->id(), QString::fromUtf8(c.bookId));
        // Parsing does not keep the reply JSON.
        EXPECT_TRUE(post->json().isNull());
        EXPECT_FALSE(post->commentsLoaded());
        EXPECT_FALSE(post->bestCommentsLoaded());
    }
}

TEST_F(CatalogueModels, PostKeepsItsAuthorAndTakesTheSharedBook)
{
    const auto post = APIBookPost::create();
    // The author object exists before any reply and is refilled, not replaced, by later parses.
    const PagorinAuthorPtr author = post->author();
    post->setJson(json(R"({"_id":"p1","author":{"_id":"a1","lv":3},"book":{"_id":"b1"}})"));
    EXPECT_EQ(post->author(), author);
    EXPECT_EQ(author->id(), QStringLiteral("a1"));
    EXPECT_EQ(author->level(), 3);

    const auto other = APIBookPost::create(json(R"({"_id":"p2","book":{"_id":"b1"}})"));
    EXPECT_EQ(post->book(), other->book()) << "one object per book id";
    // A later list entry without an author empties the same author object.
    post->setJson(json(R"({"_id":"p1"})"));
    EXPECT_EQ(post->author(), author);
    EXPECT_TRUE(author->id().isEmpty());
}

TEST_F(CatalogueModels, TypeTestsCompareExactly)
{
    struct Case
    {
        const char *type;
        bool isVote;
        bool isNormal;
    };
    // isVote and isNormal compare the whole type text, case-sensitive, so a combined or
    // capitalized type is neither.
    const Case cases[] = {
        {"vote", true, false},  {"normal", false, true}, {"normal,vote", false, false},
        {"Vote", false, false}, {"", false, false},
    };
    for (const Case &c : cases) {
        const auto post = APIBookPost::create(
            JSON(QJsonObject {{"_id", "p"}, {"type", QString::fromLatin1(c.type)}}));
        EXPECT_EQ(post->isVote(), c.isVote) << c.type;
        EXPECT_EQ(post->isNormal(), c.isNormal) << c.type;
    }
}

TEST_F(CatalogueModels, WrappersAreKeptAndLetGoOfTheirOwner)
{
    auto post = APIBookPost::create(json(R"({"_id":"p1"})"));
    // Wrappers are built on first request and cached, so repeated calls return the same pointer.
    const std::shared_ptr<BookPostWrapper> row = post->wrapper();
    const std::shared_ptr<BookPostDetailWrapper> detail = post->detailWrapper();
    EXPECT_EQ(post->wrapper(), row);
    EXPECT_EQ(post->detailWrapper(), detail);
    // Default row heights: 45 for a post row, 1 for the detail, 50 for a comment row.
    EXPECT_EQ(row->height(), 45.0);
    EXPECT_EQ(detail->height(), 1.0);
    EXPECT_EQ(row->bookPost(), post);
    EXPECT_EQ(detail->bookPost(), post);
    post->setJson(json(R"({"_id":"p1","content":"again"})"));
    EXPECT_EQ(post->wrapper(), row) << "parsing keeps the wrapper";

    auto comment = APIBookPostComment::create(json(R"({"_id":"c1"})"));
    const std::shared_ptr<BookPostCommentWrapper> commentRow = comment->wrapper();
    EXPECT_EQ(comment->wrapper(), commentRow);
    EXPECT_EQ(commentRow->height(), 50.0);
    EXPECT_EQ(commentRow->comment(), comment);
    // resetWrapper drops the cached comment wrapper; the next call builds a new one.
    comment->resetWrapper();
    EXPECT_NE(comment->wrapper(), commentRow);

    // The wrappers do not keep their owners alive.
    const std::weak_ptr<APIBookPost> postAlive = post;
    post.reset();
    comment.reset();
    EXPECT_TRUE(postAlive.expired());
    // The wrappers hold their owners weakly, so bookPost() and comment() return null once the last
    // strong pointer is gone.
    EXPECT_EQ(row->bookPost(), nullptr);
    EXPECT_EQ(detail->bookPost(), nullptr);
    EXPECT_EQ(commentRow->comment(), nullptr);
}

TEST_F(CatalogueModels, CommentListsAreMarkedLoadedByEveryAssignment)
{
    const auto post = APIBookPost::create();
    // Assigning an empty list still marks comments loaded; the best-comments flag is tracked
    // separately.
    post->setComments({});
    EXPECT_TRUE(post->commentsLoaded());
    EXPECT_FALSE(post->bestCommentsLoaded());
    post->setBestComments({APIBookPostComment::create()});
    EXPECT_TRUE(post->bestCommentsLoaded());
    EXPECT_EQ(post->bestComments().size(), 1);
}

TEST_F(CatalogueModels, CommentsFillEveryFieldAndTheirReplyTarget)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *id;
        qint64 floor;
        const char *replyId;
        qint64 replyFloor;
        bool replyEmpty;
    };
    // replyTo is never null. In these cases isEmpty is false only when the target has both an _id
    // and a non-zero floor: "floor 0" and "without id" both count as empty.
    const Case cases[] = {
        {"no replyTo", R"({"_id":"c1","floor":7})", "c1", 7, "", 0, true},
        {"null replyTo", R"({"_id":"c1","floor":7,"replyTo":null})", "c1", 7, "", 0, true},
        {"replyTo id and floor", R"({"_id":"c2","replyTo":{"_id":"c1","floor":3}})", "c2", 0, "c1",
         3, false},
        {"replyTo floor 0", R"({"replyTo":{"_id":"c1","floor":0}})", "", 0, "c1", 0, true},
        {"replyTo without id", R"({"replyTo":{"floor":3}})", "", 0, "", 3, true},
        {"replyTo without members", R"({"_id":"c3","replyTo":{}})", "c3", 0, "", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto comment = APIBookPostComment::create(json(c.json));
        EXPECT_EQ(comment->id(), QString::fromUtf8(c.id));
        EXPECT_EQ(comment->floor(), c.floor);
        EXPECT_EQ(comment->replyTo()->id(), QString::fromUtf8(c.replyId));
        EXPECT_EQ(comment->replyTo()->floor(), c.replyFloor);
        EXPECT_EQ(comment->replyTo()->isEmpty(), c.replyEmpty);
        // Comments keep no JSON after parsing.
        EXPECT_TRUE(comment->json().isNull());
    }

    const auto full = APIBookPostComment::create(json(
        R"({"content":"Agreed","created":"2026-12-01","likeCount":5,"author":{"nickname":"Ash"},
            "replyTo":{"_id":"c0","floor":2,"author":{"nickname":"Bo"}}})"));
    EXPECT_EQ(full->content(), QStringLiteral("Agreed"));
    EXPECT_EQ(full->created(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(full->likeCount(), 5);
    EXPECT_EQ(full->author()->nickname(), QStringLiteral("Ash"));
    EXPECT_EQ(full->replyTo()->author()->nickname(), QStringLiteral("Bo"));
    // An empty reply target on a later parse keeps the one already held.
    const SimpleBookPostCommentPtr target = full->replyTo();
    // The outer _id changes, but the held target "c0" survives the empty replyTo.
    full->setJson(json(R"({"_id":"c9","replyTo":{}})"));
    EXPECT_EQ(full->replyTo(), target);
    EXPECT_EQ(target->id(), QStringLiteral("c0"));
}

TEST_F(CatalogueModels, AuthorsReadLvAndKeepTheirAvatarObject)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *id;
        qint64 level;
        QString avatar;
    };
    const Case cases[] = {
        {"lv and avatar", R"({"_id":"a1","lv":5,"avatar":"/avatar/a1.png"})", "a1", 5,
         image("/avatar/a1.png")},
        {"level is not lv", R"({"_id":"a1","level":5})", "a1", 0, QString()},
        {"id is not _id", R"({"id":"a1","lv":2})", "", 2, QString()},
        {"empty avatar", R"({"avatar":""})", "", 0, QString()},
        {"not an object", "[]", "", 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto author = APIPagorinAuthor::create();
        // Taken before parsing, to check that the avatar is refilled in place rather than
        // replaced.
        const ImageCoverPtr avatar = author->avatar();
        // A full first parse, so each case shows what the second parse clears.
        author->setJson(json(R"({"_id":"old","lv":9,"nickname":"Old","avatar":"/old.png"})"));
        author->setJson(JSON::parse(QByteArray(c.json)));
        EXPECT_EQ(author->id(), QString::fromUtf8(c.id));
        EXPECT_EQ(author->level(), c.level);
        EXPECT_TRUE(author->nickname().isEmpty()) << "every parse rewrites every field";
        EXPECT_EQ(author->avatar(), avatar) << "the same avatar object";
        EXPECT_EQ(avatar->image(), c.avatar);
        // The small image is the image address plus "-avatars", even when the address is empty,
        // which gives just "-avatars".
        EXPECT_EQ(avatar->smallImage(), c.avatar + QStringLiteral("-avatars"));
    }
}

TEST_F(CatalogueModels, BookListStagesAndDescription)
{
    const auto topic = APIBookTopic::create(
        json(R"({"_id":"t1","title":"Rivers","collectorCount":1200,"cover":"/t1.jpg"})"));
    const ImageCoverPtr cover = topic->cover();
    EXPECT_EQ(cover->image(), image("/t1.jpg"));
    EXPECT_FALSE(topic->detailLoadedCompleted());
    EXPECT_TRUE(topic->books().isEmpty());
    // description prints the cover object's address in hex, so the expected text is built from the
    // same pointer.
    const QString address = QString::number(reinterpret_cast<quintptr>(cover.get()), 16);
    EXPECT_EQ(topic->description(),
              QStringLiteral(
                  "BookTopic: [id=t1, title:Rivers, collectorCount:1200, cover:<APIImageCover: 0x")
                  + address + QStringLiteral(">]"));
    // A topic with no reply still has a cover object, printed with empty fields and a zero count.
    EXPECT_TRUE(APIBookTopic::create()->description().startsWith(
        QStringLiteral("BookTopic: [id=, title:, collectorCount:0, cover:<APIImageCover: 0x")));

    // "desc": null does not run the detail stage, an empty text does.
    topic->setJson(json(R"({"desc":null,"books":[{"book":{"_id":"b1"}}]})"));
    EXPECT_FALSE(topic->detailLoadedCompleted());
    EXPECT_TRUE(topic->books().isEmpty());
    const char *detail = R"({"desc":"","isDistillate":true,"author":{"nickname":"Lu"},
        "books":[{"book":{"_id":"b1"},"comment":"first"},{"book":{"_id":"b2"}},{"book":{"_id":"b1"},"comment":"again"}]})";
    topic->setJson(json(detail));
    EXPECT_TRUE(topic->detailLoadedCompleted());
    EXPECT_TRUE(topic->isDistillate());
    EXPECT_EQ(topic->author()->nickname(), QStringLiteral("Lu"));
    EXPECT_EQ(entryTexts(*topic), (QStringList {"b1:first", "b2:", "b1:again"}));
    EXPECT_EQ(topic->books()[0]->book(), topic->books()[2]->book()) << "one object per book id";
    const BookPtr first = topic->books()[0]->book();

    // A refreshed detail replaces the entries instead of holding each twice.
    topic->setJson(json(detail));
    EXPECT_EQ(entryTexts(*topic), (QStringList {"b1:first", "b2:", "b1:again"}));
    EXPECT_EQ(topic->books()[0]->book(), first);
    EXPECT_EQ(topic->id(), QStringLiteral("t1")) << "the detail stage leaves the list fields";
    EXPECT_EQ(topic->cover(), cover);

    // An _id reruns the list stage, which clears the cover address while keeping the cover object.
    topic->setJson(json(R"({"_id":"t1"})"));
    EXPECT_TRUE(cover->image().isEmpty()) << "an _id without cover clears the address";
    EXPECT_TRUE(topic->json().isNull());
}

TEST_F(CatalogueModels, TagsReadBothForms)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *id;
        qint64 count;
    };
    const Case cases[] = {
        {"string", R"("slow-burn")", "slow-burn", 7},
        {"object", R"({"name":"river","bookCount":12})", "river", 12},
        {"object without count", R"({"name":"river"})", "river", 0},
        {"object without name", R"({"bookCount":3})", "", 3},
        {"null", "null", "", 0},
        {"number", "42", "", 0},
        {"array", R"(["river"])", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tag = APIBookTag::create();
        tag->setCount(7);
        tag->setBooks({APIBook::create()});
        // Wraps the literal in an array and takes element 0, so that bare strings and numbers can
        // reach setJson as JSON values.
        tag->setJson(JSON(QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0)));
        EXPECT_EQ(tag->id(), QString::fromUtf8(c.id));
        EXPECT_EQ(tag->count(), c.count);
        EXPECT_EQ(tag->books().size(), 1) << "parsing keeps the books";
        EXPECT_TRUE(tag->json().isNull());
        EXPECT_EQ(tag->description(),
                  QStringLiteral("APIBookTag: [id=") + QString::fromUtf8(c.id) + "]");
    }
}

TEST_F(CatalogueModels, CategoriesParseEveryFieldOnEveryAssignment)
{
    const auto category = APIBookCategory::create(
        json(R"({"_id":"r1","title":"Most read","cover":"/r1.png","collapse":true})"));
    const ImageCoverPtr cover = category->cover();
    EXPECT_EQ(category->id(), QStringLiteral("r1"));
    EXPECT_TRUE(category->collapse());
    EXPECT_EQ(cover->image(), image("/r1.png"));
    EXPECT_EQ(category->description(),
              QStringLiteral("APIBookCategorise: [id=r1, title:Most read, cover:<APIImageCover: 0x")
                  + QString::number(reinterpret_cast<quintptr>(cover.get()), 16) + ">]");

    category->setBooks({APIBook::create()});
    // A second parse resets title and collapse, and a numeric cover clears the address; the cover
    // object and the books set earlier stay.
    category->setJson(json(R"({"_id":"r1","cover":17})"));
    EXPECT_TRUE(category->title().isEmpty());
    EXPECT_FALSE(category->collapse());
    EXPECT_TRUE(cover->image().isEmpty()) << "a numeric cover gives no address";
    EXPECT_EQ(category->cover(), cover);
    EXPECT_EQ(category->books().size(), 1);

    const auto empty = APIBookCategory::create(json("{}"));
    EXPECT_TRUE(empty->id().isEmpty());
    // An empty cover's small image is just the "-avatars" suffix.
    EXPECT_EQ(empty->cover()->smallImage(), QStringLiteral("-avatars"));
}

TEST_F(CatalogueModels, ContainersStartEmpty)
{
    const BookGenderTags tags;
    EXPECT_TRUE(tags.femaleBookTags().isEmpty());
    EXPECT_TRUE(tags.maleBookTags().isEmpty());
    const BookRankingGenderCategories categories;
    EXPECT_TRUE(categories.femaleCategories().isEmpty());
    EXPECT_TRUE(categories.maleCategories().isEmpty());
}

namespace {

// Catalogue models of another implementation, as a foreign caller might pass them.
class ForeignTag final : public BookTag
{
public:
    // Fixed answers; only the dynamic type matters to the downcasts.
    QString id() const override { return QStringLiteral("f"); }
    qint64 count() const override { return 0; }
    QList<BookPtr> books() const override { return {}; }
    void setBooks(const QList<BookPtr> &) override { }
};

class ForeignCategory final : public BookCategory
{
public:
    // Fixed answers; only the dynamic type matters to the downcasts.
    QString id() const override { return QStringLiteral("f"); }
    QString title() const override { return {}; }
    ImageCoverPtr cover() const override { return nullptr; }
    QList<BookPtr> books() const override { return {}; }
};

} // namespace

TEST_F(CatalogueModels, DowncastsGiveTheSameObjectOrNullWithAWarning)
{
    const auto post = APIBookPost::create();
    const auto topic = APIBookTopic::create();
    const auto tag = APIBookTag::create();
    const auto category = APIBookCategory::create();
    // Each API model converts back to the same pointer without a warning.
    EXPECT_EQ(API::bookPost(BookPostPtr(post)), post);
    EXPECT_EQ(API::bookTopic(BookTopicPtr(topic)), topic);
    EXPECT_EQ(API::bookTag(BookTagPtr(tag)), tag);
    EXPECT_EQ(API::bookCategory(BookCategoryPtr(category)), category);

    TmwTest::LogCapture log;
    // Foreign types log "not a ..." and nulls log "No object to convert", one line per call.
    EXPECT_EQ(API::bookTag(std::make_shared<ForeignTag>()), nullptr);
    EXPECT_EQ(API::bookCategory(std::make_shared<ForeignCategory>()), nullptr);
    EXPECT_EQ(API::bookPost(nullptr), nullptr);
    EXPECT_EQ(API::bookTopic(nullptr), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("not a APIBookTag")), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("not a APIBookCategory")), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("No object to convert")), 2);
}
