/*
 * Checks the local book service in two ways. Most tests call handle() in-process and read the JSON
 * that each site format returns, while the loopback tests start the service on a free port and
 * fetch through Qt's network stack to see how failure prefixes shape the transfer.
 * expectAnswerPastHeldRequests is shared by the book service and TmwTest::LoopbackServer. Each
 * caller passes counters for held and let-go requests, so the same sequence of holding, leaving
 * and a final healthy request runs against both servers.
 */
#include "book-service/BookService.h"
#include "book-service/SampleText.h"

#include "SocketClient.h"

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

// Describes how the held requests' clients leave. With Stay nobody leaves, so only the healthy
// answer and the held replies' silence are checked.
enum class Leave {
    Close, // once held
    ResetAtOnce, // right after sending: before the service reads the request
    ResetAfterHeaders, // once held, after reading the reply's headers
    Stay,
};

// Sends more held requests (`heldTarget` on 127.0.0.1:`port`) than the servers' former
// pool had threads, each on a connection of its own, has their clients leave as `leave`
// says (waiting until `held` counts them all first, unless they reset at once) and
// `letGo` count them, then shows that a healthy request is still answered.
void expectAnswerPastHeldRequests(quint16 port, const QByteArray &heldTarget,
                                  const std::function<int()> &held,
                                  const std::function<int()> &letGo, Leave leave,
                                  const QString &healthyUrl)
{
    // Twelve is more than the eight threads of the former pool, so a server still limited to that
    // pool would leave the healthy request unanswered.
    constexpr int Count = 12;
    const QString host = QStringLiteral("127.0.0.1");
    const QUrl heldUrl(QStringLiteral("http://%1:%2").arg(host).arg(port)
                       + QString::fromLatin1(heldTarget));
    // A manager each: one opens at most six connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    // Owns the Qt replies for Close and Stay. Because it is declared after managers, it is
    // destroyed first, so each reply goes before its manager.
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    // Raw socket clients for the two reset modes, which need a connection that can be reset rather
    // than closed.
    std::vector<std::unique_ptr<SocketClient>> resetting;
    for (int i = 0; i < Count; ++i) {
        // Close and Stay go through Qt. The reset modes send with SocketClient instead, and
        // ResetAtOnce resets straight after sending.
        if (leave == Leave::Close || leave == Leave::Stay) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            replies.emplace_back(managers.back()->get(QNetworkRequest(heldUrl)));
            continue;
        }
        resetting.push_back(std::make_unique<SocketClient>(host, port, heldTarget));
        EXPECT_TRUE(resetting.back()->isSent());
        if (leave == Leave::ResetAtOnce)
            resetting.back()->reset();
    }
    // A request reset at once may never be counted as held, so there is nothing to wait for. Every
    // other mode first waits until all twelve are held.
    if (leave != Leave::ResetAtOnce) {
        EXPECT_TRUE(TmwTest::waitUntil([&] { return held() == Count; }, GenerousWaitMs))
            << held() << " held at once";
    }
    // abort closes each Qt connection, and the server must notice that as the client going.
    if (leave == Leave::Close) {
        for (const auto &reply : replies)
            reply->abort();
    }
    for (const auto &client : resetting) {
        // Reading first makes the reset land after the reply's headers, once the drip has begun. A
        // failed read() means no headers arrived.
        if (leave == Leave::ResetAfterHeaders) {
            EXPECT_TRUE(client->read()) << client->received().toStdString();
        }
        client->reset();
    }
    // In every mode but Stay, held must fall to zero and letGo must reach twelve before the
    // healthy request is sent. In Stay the holds remain, and the healthy request has to get past
    // them.
    if (leave != Leave::Stay) {
        EXPECT_TRUE(
            TmwTest::waitUntil([&] { return held() == 0 && letGo() == Count; }, GenerousWaitMs))
            << held() << " still held after their clients left, " << letGo() << " let go";
    }
    // Uses a separate manager, so the healthy request shares no connection with the held ones.
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> healthy(manager.get(QNetworkRequest(QUrl(healthyUrl))));
    // This is an ASSERT because the checks below make no sense on an unfinished reply.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return healthy->isFinished(); }, GenerousWaitMs));
    EXPECT_EQ(healthy->error(), QNetworkReply::NoError);
    EXPECT_EQ(healthy->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(healthy->readAll().isEmpty());
    // The held replies are still open and have received nothing, which shows the healthy answer
    // did not come from ending the holds.
    if (leave == Leave::Stay) {
        for (const auto &reply : replies) {
            EXPECT_FALSE(reply->isFinished());
            EXPECT_EQ(reply->bytesAvailable(), 0);
        }
    }
}

// Bytes that don't parse give a null document whose object() and array() are empty, so a bad body
// shows up as a failed count rather than a crash.
QJsonDocument parse(const BookService::Reply &reply)
{
    return QJsonDocument::fromJson(reply.body);
}

// Each test gets a service with default options, loaded in SetUp. get() calls handle() directly,
// so no socket is involved.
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

// Each row names an endpoint, the place of an array in its JSON, and the number of entries that
// array must hold.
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
            // Every key but the last is read as an object. For example, "mixToc.chapters" reads
            // object["mixToc"] and then takes its "chapters" array.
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
    // Takes chapter 3's link from the mixed TOC and passes it back to /chapter/, so a listed link
    // must resolve to the same book, source and index.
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
    // Another source's text for the same chapter has a different body but starts with the same
    // title, because titles are seeded by book and index only.
    EXPECT_NE(leidian["content"].toString(), zarazo);
    EXPECT_TRUE(leidian["content"].toString().startsWith(
        BookServiceSample::chapterTitle("tw-quiet-orbit", 3)));

    const QJsonObject sogouToc
        = parse(get("/http_interface/getDirData.php", {{"md", "sg-salt"}})).object();
    // The url of the Sogou-style TOC's sixth entry (index 5) is passed back as the url parameter.
    const QString url = sogouToc["chapter"][5]["url"].toString();
    const QJsonObject sogou
        = parse(get("/http_interface/getContData.php", {{"md", "sg-salt"}, {"url", url}})).object();
    EXPECT_FALSE(sogou["content"][0]["block"].toString().isEmpty());
}

TEST_F(BookServiceTest, UnknownThingsAndInjectedFailuresFailInEachSitesWay)
{
    // toBool(true) makes an absent key count as true, so each check passes only when the key is
    // present and false.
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

    // _fail replaces the reply with a failure at the given status. _status, below, keeps the
    // endpoint's own body and changes only the status.
    const BookService::Reply failed = get("/_fail/503/mix-toc/tw-quiet-orbit");
    EXPECT_EQ(failed.status, 503);
    EXPECT_FALSE(parse(failed).object()["ok"].toBool(true));
    // The endpoint's own reply under an error status, alone and stacked.
    const QMultiHash<QString, QString> summary {{"view", "summary"}, {"book", "tw-empty-harbour"}};
    const BookService::Reply emptyList = get("/_status/500/toc", summary);
    EXPECT_EQ(emptyList.status, 500);
    EXPECT_EQ(emptyList.body, "[]");
    // Prefixes stack: _slow/1 together with _status/503 still gives the plain mix-toc body.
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

    // Options are given positionally here. With this service, chapter text fails with 500 while
    // the TOC still answers 200.
    BookService failing({QString(TMW_BOOK_SERVICE_DATA_DIR), 0, true});
    ASSERT_TRUE(failing.load());
    EXPECT_EQ(failing.handle("/index.php", {{"a", "chapterData"}, {"bid", "ld-0907"}, {"idx", "1"}})
                  .status,
              500);
    EXPECT_EQ(failing.handle("/mix-toc/tw-quiet-orbit", {}).status, 200);

    // A data folder with no books.json makes load() fail and name that file in the error.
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
    // A file absent from the folder, a path climbing out of it, an empty name and a dotfile each
    // get 404.
    for (const char *path :
         {"/covers/glass-orchard.jpg", "/covers/../books.json", "/covers/", "/covers/.hidden"})
        EXPECT_EQ(get(path).status, 404) << path;
}

TEST_F(BookServiceTest, ServesOverLoopback)
{
    // Starting on port 0 must still yield a real port above zero.
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    QNetworkAccessManager manager;
    // The chapter link travels percent-encoded in a single path segment, trailing ?from=toc
    // included, and still resolves to chapter 2.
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
    // Fetches one path and collects its body across readyRead signals, counting them so the drip
    // case can show the pieces. Anything left is read after the reply finishes.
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
    // The undisturbed body, which the drip and the removed prefix must reproduce byte for byte.
    const QByteArray whole = fetch("/mix-toc/tw-quiet-orbit").body;
    ASSERT_FALSE(whole.isEmpty());

    // On a fresh connection: Qt silently resends a request whose kept-alive connection
    // closes early, which would make the outcome depend on timing.
    manager.clearConnectionCache();
    // _reset ends the connection without a reply, giving an error and no body.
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
    // More than ten readyRead signals shows the body arrived in many pieces rather than all at
    // once.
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
    // Runs the event loop for 300 ms, giving any reply time to arrive.
    TmwTest::spinFor(300);
    EXPECT_FALSE(stalled->isFinished());
    EXPECT_EQ(stalled->bytesAvailable(), 0);
    // Stopping the service ends the stall, and that finishes the reply.
    service.stop();
    EXPECT_TRUE(TmwTest::waitUntil([stalled] { return stalled->isFinished(); }));
    delete stalled;
}

// Regression: a stalled request kept one of the service's eight threads until the service
// stopped, even after its client had gone, so after eight of them no request was answered.
// Regression: a client that reset its connection was never seen to go. Every hold outlasts
// the waits here, so only the clients' leaving ends them.
TEST_F(BookServiceTest, HeldRequestsKeepNoOtherRequestWaiting)
{
    const QByteArray book = "/book/tw-lantern-ferry";
    struct Row
    {
        const char *name;
        QByteArray prefix;
        int (BookService::*held)() const;
        int (BookService::*letGo)() const;
        Leave leave;
    };
    const Row rows[] = {
        {"stalls whose clients close", "/_stall", &BookService::holding, &BookService::letGo,
         Leave::Close},
        {"delays whose clients close", "/_slow/600000", &BookService::holding, &BookService::letGo,
         Leave::Close},
        {"drips whose clients close", "/_drip/600000", &BookService::dripping,
         &BookService::hangUps, Leave::Close},
        {"stalls whose clients reset before they are read", "/_stall", &BookService::holding,
         &BookService::letGo, Leave::ResetAtOnce},
        {"drips whose clients reset after the headers", "/_drip/600000", &BookService::dripping,
         &BookService::hangUps, Leave::ResetAfterHeaders},
        {"stalls whose clients stay", "/_stall", &BookService::holding, &BookService::letGo,
         Leave::Stay},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BookService held {BookService::Options {}};
        ASSERT_TRUE(held.load());
        const int port = held.start(0);
        ASSERT_GT(port, 0);
        // The counters are member-function pointers called on this row's service.
        expectAnswerPastHeldRequests(
            static_cast<quint16>(port), row.prefix + book, [&] { return (held.*row.held)(); },
            [&] { return (held.*row.letGo)(); }, row.leave,
            held.baseUrl() + QString::fromLatin1(book));
        // The clients have gone: nothing is held any longer, with the service still running.
        EXPECT_TRUE(TmwTest::waitUntil([&] { return (held.*row.held)() == 0; }, GenerousWaitMs));
        held.stop();
    }
}

// Regression: the test server had the same faults as the book service's stalls.
TEST(LoopbackServerTest, HeldRequestsKeepNoOtherRequestWaiting)
{
    // The same sequence runs against the test server with three kinds of reply: a stall, a reply
    // delayed past every wait, and a small JSON reply that announces a size of 1000.
    TmwTest::Reply stall;
    stall.stall = true;
    TmwTest::Reply late = TmwTest::Reply::json("{}");
    late.delayMs = 600000;
    TmwTest::Reply trickle = TmwTest::Reply::json("{}");
    trickle.announcedSize = 1000;
    struct Row
    {
        const char *name;
        TmwTest::Reply reply;
        Leave leave;
    };
    const Row rows[] = {
        {"stalls whose clients close", stall, Leave::Close},
        {"delays whose clients close", late, Leave::Close},
        {"stalls whose clients reset before they are read", stall, Leave::ResetAtOnce},
        {"delays whose clients reset before they are read", late, Leave::ResetAtOnce},
        {"trickles whose clients reset after the headers", trickle, Leave::ResetAfterHeaders},
        {"stalls whose clients stay", stall, Leave::Stay},
        {"delays whose clients stay", late, Leave::Stay},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TmwTest::LoopbackServer server;
        server.setReply(QStringLiteral("/held"), row.reply);
        server.setReply(QStringLiteral("/healthy"), TmwTest::Reply::json("{\"ok\":true}"));
        // A nonzero announcedSize marks a trickle, and that decides which counters apply.
        const bool trickles = row.reply.announcedSize > 0;
        // A trickle is held until its client hangs up.
        const auto held = [&] {
            // For a trickle, held is requests minus hang-ups. For example, twelve /held requests
            // with five hung up leave seven held.
            return trickles ? server.requestCount(QStringLiteral("/held")) - server.hangUps()
                            : server.holding();
        };
        const auto letGo = [&] {
            // For stalls and delays, letGo is the number of /held requests the server counted, so
            // the wait needs all twelve counted and none still holding.
            return trickles ? server.hangUps() : server.requestCount(QStringLiteral("/held"));
        };
        expectAnswerPastHeldRequests(server.port(), "/held", held, letGo, row.leave,
                                     server.baseUrl() + "/healthy");
        EXPECT_TRUE(TmwTest::waitUntil([&] { return held() == 0; }, GenerousWaitMs));
    }
}
