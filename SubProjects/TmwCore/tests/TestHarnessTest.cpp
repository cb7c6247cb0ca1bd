// The shared test helpers are what every later test stands on: check them once.
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace TmwTest;

TEST(TestHarness, LoopbackServerAnswersAndLogsRawTargets)
{
    LoopbackServer server;
    // Replies are keyed by the decoded path, while the request log keeps the target exactly as
    // sent, escapes and query included.
    server.setReply("/a b", Reply::json(R"({"ok":true})"));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(server.baseUrl() + "/a%20b?x=%26"));
    request.setRawHeader("User-Agent", "harness");
    QNetworkReply *reply = manager.get(request);
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"ok":true})"));
    reply->deleteLater();

    ASSERT_EQ(server.requestCount("/a b"), 1);
    const LoggedRequest logged = server.requests().front();
    EXPECT_EQ(logged.target, QStringLiteral("/a%20b?x=%26"));
    // Header names are looked up in lower case, whatever case the request used.
    EXPECT_EQ(logged.headers.value("user-agent"), QStringLiteral("harness"));
}

TEST(TestHarness, UnknownPathIs404)
{
    LoopbackServer server;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/nothing")));
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    // A path with no reply set gets status 404.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    reply->deleteLater();
}

// The tests end the requests they stall with it, so it must end them as a transfer
// timeout does, and no other request.
TEST(TestHarness, EndStalledRequestsEndsThoseOfOnePathAsATimeoutDoes)
{
    LoopbackServer server;
    Reply stall;
    stall.stall = true;
    server.setReply("/stalled", stall);
    // Both paths stall, so neither request finishes on its own.
    server.setReply("/other", stall);
    // Owned by the application, as the program's own manager is.
    const std::unique_ptr<QNetworkAccessManager> manager(
        new QNetworkAccessManager(QCoreApplication::instance()));
    const auto get = [&](const QString &path, int transferTimeoutMs = 0) {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        return manager->get(request);
    };
    // The 200 ms transfer timeout ends this request by itself, which gives the timeout error to
    // compare against.
    QNetworkReply *timedOut = get("/stalled", 200); // only the stalled request meets it
    ASSERT_TRUE(waitUntil([&] { return timedOut->isFinished(); }));
    QNetworkReply *stalled = get("/stalled?part=2");
    QNetworkReply *other = get("/other");
    // Waits until the server has seen all three requests, so the stalled ones are there to end.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 3; }));

    // Matching ignores the query, so "/stalled?part=2" is ended by the path "/stalled"; the first
    // request, which has already finished, is not counted.
    EXPECT_EQ(endStalledRequests("/stalled"), 1);
    EXPECT_TRUE(stalled->isFinished());
    EXPECT_EQ(stalled->error(), timedOut->error());
    EXPECT_FALSE(other->isFinished());
    EXPECT_EQ(endStalledRequests("/stalled"), 0) << "an ended request is not ended again";
    EXPECT_EQ(endStalledRequests("/other"), 1);
}

TEST(TestHarness, TempHomesRedirectXdgFolders)
{
    const QString before = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    {
        // While homes exists, the generic data and config locations point into its folders;
        // leaving the scope restores the previous locations.
        TempHomes homes;
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                  homes.dataHome());
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  homes.configHome());
    }
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), before);
}

TEST(TestHarness, WaitUntilSpinsTheEventLoop)
{
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    EXPECT_TRUE(waitUntil([&fired] { return fired; }));
    // A condition that never holds makes waitUntil give up and return false.
    EXPECT_FALSE(waitUntil([] { return false; }, 30));
}
