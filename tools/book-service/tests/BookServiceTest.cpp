#include "book-service/BookService.h"
#include "book-service/SampleText.h"

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Long enough for a machine many times slower than usual; the waits end as soon as what
// they wait for has happened.
constexpr int GenerousWaitMs = 60000;

// Sends more held requests (`heldUrl`) than the servers' former pool had threads, each on
// a connection of its own, waits until `held` counts them all, lets their clients go (or
// not), then shows that a healthy request is still answered.
void expectAnswerPastHeldRequests(const QString &heldUrl, const std::function<int()> &held,
                                  bool clientsLeave, const QString &healthyUrl)
{
    constexpr int Count = 12;
    // A manager each: one opens at most six connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (int i = 0; i < Count; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        replies.emplace_back(managers.back()->get(QNetworkRequest(QUrl(heldUrl))));
    }
    EXPECT_TRUE(TmwTest::waitUntil([&] { return held() == Count; }, GenerousWaitMs))
        << held() << " held at once";
    if (clientsLeave) {
        for (const auto &reply : replies)
            reply->abort();
        EXPECT_TRUE(TmwTest::waitUntil([&] { return held() == 0; }, GenerousWaitMs))
            << held() << " still held after their clients left";
    }
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> healthy(manager.get(QNetworkRequest(QUrl(healthyUrl))));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return healthy->isFinished(); }, GenerousWaitMs));
    EXPECT_EQ(healthy->error(), QNetworkReply::NoError);
    EXPECT_EQ(healthy->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(healthy->readAll().isEmpty());
    if (!clientsLeave) {
        for (const auto &reply : replies) {
            EXPECT_FALSE(reply->isFinished());
            EXPECT_EQ(reply->bytesAvailable(), 0);
        }
    }
}

QJsonDocument parse(const BookService::Reply &reply)
{
    return QJsonDocument::fromJson(reply.body);
}

class BookServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(service.load()); }

    BookService::Reply get(const QString &path, const QMultiHash<QString, QString> &query = {})
    {
        return service.handle(path, query);
    }

    BookService service {BookService::Options {}};
};

} // namespace

TEST_F(BookServiceTest, EveryEndpointAnswersInItsSiteFormat)
{
    struct Row
    {
        QString path;
        QMultiHash<QString, QString> query;
        QString arrayPath; // "key" or "outer.key"; "" = top-level array
        int count;
    };
    const Row rows[] = {
        {"/aggregation-source/by-book", {{"book", "tw-lantern-ferry"}, {"v", "2"}}, "sources", 4},
        {"/toc", {{"view", "summary"}, {"book", "tw-lantern-ferry"}}, "", 2},
        {"/toc/sec-lantern-willow", {{"view", "chapters"}}, "chapters", 118},
        {"/mix-toc/tw-salt-cartographer", {}, "mixToc.chapters", 3000},
        {"/api/bookapp/chapter_list.m", {{"gid", "4471"}, {"nid", "9020"}}, "items", 120},
        {"/ebook/detail/index.php", {{"a", "chapterlist"}, {"bid", "ld-0907"}}, "result", 12},
        {"/http_interface/getDirData.php", {{"md", "sg-salt"}}, "chapter", 3000},
        {"/http_interface/getDirData.php",
         {{"bookname", "Quiet Orbit"}, {"author", "Anahit Serrano"}},
         "chapter",
         12},
        // A book the Sogou site does not know by its title.
        {"/http_interface/getDirData.php",
         {{"bookname", "Empty Harbour"}, {"author", "Ilse Marwood"}},
         "chapter",
         0},
        // The catalogue.
        {"/book/mystery-box", {}, "books", service.bookCount()}, // every book
        {"/book/fuzzy-search", {{"query", "the"}}, "books", 2},
        {"/book/fuzzy-search", {{"query", "serrano"}}, "books", 1},
        {"/book/accurate-search", {{"author", "Mira Okonjo"}}, "books", 1},
        {"/book/accurate-search", {{"title", "Quiet"}}, "books", 0},
        {"/book/tw-lantern-ferry/recommend", {}, "books", 2},
        {"/book/by-tag", {{"tag", "maps"}, {"start", "0"}, {"limit", "20"}}, "books", 1},
        {"/book/by-tags", {{"tags", "maps,space"}}, "books", 2},
        {"/post/by-book", {{"book", "tw-lantern-ferry"}, {"type", "normal,vote"}}, "posts", 2},
        {"/post/by-book", {{"book", "tw-lantern-ferry"}, {"type", "vote"}}, "posts", 1},
        {"/post/post-ferry-vote", {}, "post.votes", 2},
        {"/post/post-ferry-dusk/comment", {{"start", "1"}, {"limit", "20"}}, "comments", 2},
        {"/post/post-ferry-dusk/comment/best", {}, "comments", 1},
        {"/book-list", {{"duration", "all"}, {"start", "0"}}, "bookLists", 2},
        {"/book-list/bl-rivers", {}, "bookList.books", 2},
        {"/cats", {}, "male", 3},
        {"/tag", {{"gender", "female"}}, "tags", 3},
        {"/ranking/gender", {}, "female", 2},
        {"/ranking", {}, "rankings", 3},
        {"/ranking/rk-followed", {}, "ranking.books", 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const BookService::Reply reply = get(row.path, row.query);
        EXPECT_EQ(reply.status, 200);
        const QJsonDocument doc = parse(reply);
        QJsonArray array;
        if (row.arrayPath.isEmpty()) {
            array = doc.array();
        } else {
            QJsonObject object = doc.object();
            const QStringList keys = row.arrayPath.split('.');
            for (int i = 0; i + 1 < keys.size(); ++i)
                object = object.value(keys[i]).toObject();
            array = object.value(keys.last()).toArray();
        }
        EXPECT_EQ(array.size(), row.count);
    }
}

TEST_F(BookServiceTest, ChapterTextsDifferBySourceAndFollowTheListedLinks)
{
    const QJsonObject toc = parse(get("/mix-toc/tw-quiet-orbit")).object();
    const QString link = toc["mixToc"]["chapters"][3]["link"].toString();
    const QJsonObject chapter = parse(get("/chapter/" + link)).object();
    EXPECT_TRUE(chapter["ok"].toBool());
    const QString zarazo = chapter["chapter"]["body"].toString();
    EXPECT_EQ(zarazo, BookServiceSample::chapterText("tw-quiet-orbit", "zarazo", 3));

    const QJsonObject leidian
        = parse(get("/index.php", {{"a", "chapterData"}, {"bid", "ld-0907"}, {"idx", "3"}}))
              .object();
    EXPECT_EQ(leidian["err"].toString(), "OK");
    EXPECT_NE(leidian["content"].toString(), zarazo);
    EXPECT_TRUE(leidian["content"].toString().startsWith(
        BookServiceSample::chapterTitle("tw-quiet-orbit", 3)));

    const QJsonObject sogouToc
        = parse(get("/http_interface/getDirData.php", {{"md", "sg-salt"}})).object();
    const QString url = sogouToc["chapter"][5]["url"].toString();
    const QJsonObject sogou
        = parse(get("/http_interface/getContData.php", {{"md", "sg-salt"}, {"url", url}})).object();
    EXPECT_FALSE(sogou["content"][0]["block"].toString().isEmpty());
}

TEST_F(BookServiceTest, UnknownThingsAndInjectedFailuresFailInEachSitesWay)
{
    EXPECT_FALSE(
        parse(get("/aggregation-source/by-book", {{"book", "nope"}})).object()["ok"].toBool(true));
    EXPECT_FALSE(parse(get("/api/bookapp/chapter_list.m", {{"gid", "1"}, {"nid", "2"}}))
                     .object()["success"]
                     .toBool(true));
    EXPECT_EQ(parse(get("/chapter/http://book.tomewick.test/tw-quiet-orbit/mix/99"))
                  .object()["ok"]
                  .toBool(true),
              false);
    EXPECT_EQ(get("/nowhere").status, 404);

    const BookService::Reply failed = get("/_fail/503/mix-toc/tw-quiet-orbit");
    EXPECT_EQ(failed.status, 503);
    EXPECT_FALSE(parse(failed).object()["ok"].toBool(true));
    // The endpoint's own reply under an error status, alone and stacked.
    const QMultiHash<QString, QString> summary {{"view", "summary"}, {"book", "tw-empty-harbour"}};
    const BookService::Reply emptyList = get("/_status/500/toc", summary);
    EXPECT_EQ(emptyList.status, 500);
    EXPECT_EQ(emptyList.body, "[]");
    const BookService::Reply slowList = get("/_slow/1/_status/503/mix-toc/tw-quiet-orbit");
    EXPECT_EQ(slowList.status, 503);
    EXPECT_EQ(slowList.body, get("/mix-toc/tw-quiet-orbit").body);
    EXPECT_EQ(parse(get("/_slow/1/mix-toc/tw-quiet-orbit"))
                  .object()
                  .value("mixToc")
                  .toObject()
                  .value("chapters")
                  .toArray()
                  .size(),
              12);

    BookService failing({QString(TMW_BOOK_SERVICE_DATA_DIR), 0, true});
    ASSERT_TRUE(failing.load());
    EXPECT_EQ(failing.handle("/index.php", {{"a", "chapterData"}, {"bid", "ld-0907"}, {"idx", "1"}})
                  .status,
              500);
    EXPECT_EQ(failing.handle("/mix-toc/tw-quiet-orbit", {}).status, 200);

    BookService missing({"/nonexistent-folder", 0, false});
    QString error;
    EXPECT_FALSE(missing.load(&error));
    EXPECT_TRUE(error.contains("books.json"));
}

TEST_F(BookServiceTest, CoversAreServedFromTheirFolderOnly)
{
    const BookService::Reply cover = get("/covers/lantern-ferry.jpg");
    EXPECT_EQ(cover.status, 200);
    EXPECT_EQ(cover.contentType, "image/jpeg");
    EXPECT_TRUE(cover.body.startsWith("\xFF\xD8")) << "a JPEG";
    for (const char *path :
         {"/covers/glass-orchard.jpg", "/covers/../books.json", "/covers/", "/covers/.hidden"})
        EXPECT_EQ(get(path).status, 404) << path;
}

TEST_F(BookServiceTest, ServesOverLoopback)
{
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(
        service.baseUrl()
        + "/chapter/http%3A%2F%2Fbook.tomewick.test%2Ftw-quiet-orbit%2Fmix%2F2%3Ffrom%3Dtoc")));
    ASSERT_TRUE(TmwTest::waitUntil([reply] { return reply->isFinished(); }));
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    EXPECT_EQ(object["chapter"]["body"].toString(),
              BookServiceSample::chapterText("tw-quiet-orbit", "zarazo", 2));
    reply->deleteLater();
    service.stop();
}

TEST_F(BookServiceTest, FailurePrefixesShapeTheTransferOverLoopback)
{
    ASSERT_GT(service.start(0), 0);
    QNetworkAccessManager manager;
    struct Outcome
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QString contentType;
        QByteArray body;
        int reads = 0;
    };
    const auto fetch = [&](const QString &path) {
        Outcome outcome;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(service.baseUrl() + path)));
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&outcome, reply] {
            outcome.body += reply->readAll();
            ++outcome.reads;
        });
        EXPECT_TRUE(TmwTest::waitUntil([reply] { return reply->isFinished(); }))
            << path.toStdString();
        outcome.body += reply->readAll();
        outcome.error = reply->error();
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        reply->deleteLater();
        return outcome;
    };
    const QByteArray whole = fetch("/mix-toc/tw-quiet-orbit").body;
    ASSERT_FALSE(whole.isEmpty());

    // On a fresh connection: Qt silently resends a request whose kept-alive connection
    // closes early, which would make the outcome depend on timing.
    manager.clearConnectionCache();
    const Outcome reset = fetch("/_reset/mix-toc/tw-quiet-orbit");
    EXPECT_NE(reset.error, QNetworkReply::NoError);
    EXPECT_TRUE(reset.body.isEmpty());

    const Outcome html = fetch("/_html/502/mix-toc/tw-quiet-orbit");
    EXPECT_EQ(html.status, 502);
    EXPECT_TRUE(html.contentType.startsWith("text/html"));
    EXPECT_TRUE(html.body.startsWith("<!DOCTYPE html>"));

    const Outcome drip = fetch("/_drip/1/mix-toc/tw-quiet-orbit");
    EXPECT_EQ(drip.error, QNetworkReply::NoError);
    EXPECT_EQ(drip.body, whole);
    EXPECT_GT(drip.reads, 10) << "the body came in pieces";

    // One endpoint's prefix, until it is taken away again.
    service.setPathPrefix("/mix-toc/tw-quiet-orbit", "/_fail/503");
    EXPECT_EQ(fetch("/mix-toc/tw-quiet-orbit").status, 503);
    EXPECT_EQ(fetch("/toc/sec-lantern-willow").status, 200);
    service.setPathPrefix("/mix-toc/tw-quiet-orbit", QString());
    EXPECT_EQ(fetch("/mix-toc/tw-quiet-orbit").body, whole);

    // A stalled request stays unanswered until the service stops.
    QNetworkReply *stalled
        = manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/_stall/mix-toc/tw-quiet-orbit")));
    TmwTest::spinFor(300);
    EXPECT_FALSE(stalled->isFinished());
    EXPECT_EQ(stalled->bytesAvailable(), 0);
    service.stop();
    EXPECT_TRUE(TmwTest::waitUntil([stalled] { return stalled->isFinished(); }));
    delete stalled;
}

// Regression: a stalled request kept one of the service's eight threads until the service
// stopped, even after its client had gone, so after eight of them no request was answered.
TEST_F(BookServiceTest, HeldRequestsKeepNoOtherRequestWaiting)
{
    const QString book = QStringLiteral("/book/tw-lantern-ferry");
    struct Row
    {
        const char *name;
        QString prefix;
        int (BookService::*held)() const;
        bool clientsLeave;
    };
    const Row rows[] = {
        {"stalls whose clients leave", "/_stall", &BookService::holding, true},
        {"delays whose clients leave", "/_slow/60000", &BookService::holding, true},
        {"drips whose clients leave", "/_drip/60000", &BookService::dripping, true},
        {"stalls whose clients stay", "/_stall", &BookService::holding, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BookService held {BookService::Options {}};
        ASSERT_TRUE(held.load());
        ASSERT_GT(held.start(0), 0);
        expectAnswerPastHeldRequests(
            held.baseUrl() + row.prefix + book, [&] { return (held.*row.held)(); },
            row.clientsLeave, held.baseUrl() + book);
        // The clients have gone: nothing is held any longer, with the service still running.
        EXPECT_TRUE(TmwTest::waitUntil([&] { return (held.*row.held)() == 0; }, GenerousWaitMs));
        held.stop();
    }
}

// Regression: the test server had the same fault as the book service's stalls.
TEST(LoopbackServerTest, HeldRequestsKeepNoOtherRequestWaiting)
{
    TmwTest::Reply stall;
    stall.stall = true;
    TmwTest::Reply late = TmwTest::Reply::json("{}");
    late.delayMs = 600000;
    for (const bool clientsLeave : {true, false}) {
        for (const TmwTest::Reply &reply : {stall, late}) {
            SCOPED_TRACE(std::string(reply.stall ? "stalls" : "delays")
                         + (clientsLeave ? " whose clients leave" : " whose clients stay"));
            TmwTest::LoopbackServer server;
            server.setReply(QStringLiteral("/held"), reply);
            server.setReply(QStringLiteral("/healthy"), TmwTest::Reply::json("{\"ok\":true}"));
            expectAnswerPastHeldRequests(
                server.baseUrl() + "/held", [&] { return server.holding(); }, clientsLeave,
                server.baseUrl() + "/healthy");
            EXPECT_TRUE(TmwTest::waitUntil([&] { return server.holding() == 0; }, GenerousWaitMs));
        }
    }
}
