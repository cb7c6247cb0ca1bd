// The shared test helpers are what every later test stands on: check them once.
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace TmwTest;

TEST(TestHarness, LoopbackServerAnswersAndLogsRawTargets)
{
    LoopbackServer server;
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
    EXPECT_EQ(logged.headers.value("user-agent"), QStringLiteral("harness"));
}

TEST(TestHarness, UnknownPathIs404)
{
    LoopbackServer server;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/nothing")));
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    reply->deleteLater();
}

TEST(TestHarness, TempHomesRedirectXdgFolders)
{
    const QString before = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    {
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
    EXPECT_TRUE(waitUntil([&fired] { return fired; }, 2000));
    EXPECT_FALSE(waitUntil([] { return false; }, 30));
}
