/*
 * Tests APIHttpService, the JSON-over-HTTP client, against a local test server. The cases cover
 * the host builders, the User-Agent and its environment override, and how replies, redirects, bad
 * bodies, error statuses, stalls, slow drips and oversized bodies each end in one callback. That
 * callback carries JSON or JSON null, with the error lines logged. Further tests cover release of
 * handlers, duplicate requests, shutdown with a request pending, calls from another thread, and
 * the static ok tests and failure reporting. The request helper records for each call how many
 * callbacks came and whether any ran inside requestJSON or off the GUI thread.
 */
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Services/ErrorNoticfication.h>
#include <TmwCore/Utils/SoftAssert.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "book-service/BookService.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using ApiTest::HttpServiceTest;
using ApiTest::settlesAt;
using TmwTest::LogCapture;
using TmwTest::Reply;

namespace {

// What one requestJSON call saw.
struct Outcome
{
    // Number of callbacks received; each case expects exactly one, or two for duplicate requests.
    int calls = 0;
    // True only while requestJSON is running.
    bool inCall = false;
    // Stays true once any callback has run before requestJSON returned.
    bool duringCall = false;
    // Stays false once any callback has run off the GUI thread.
    bool onGuiThread = true;
    // JSON of the latest callback.
    JSON reply;
};

// The outcome is captured by reference, so the caller must keep it alive until the callback has
// run.
void request(APIHttpService &service, const QString &url, Outcome &outcome)
{
    // Raising the flag before the call and clearing it after lets a synchronous callback show up
    // in duringCall.
    outcome.inCall = true;
    service.requestJSON(url, [&outcome](const JSON &reply, bool) {
        ++outcome.calls;
        outcome.duringCall = outcome.duringCall || outcome.inCall;
        outcome.onGuiThread = outcome.onGuiThread && isGuiThread();
        outcome.reply = reply;
    });
    outcome.inCall = false;
}

// A transfer the frame ends itself: one callback with JSON null and one error line,
// "request error :" with the URL and the reason.
void expectTransferFailure(APIHttpService &service, const QString &url, const QString &reason)
{
    // Collects the log lines emitted while this scope is open.
    LogCapture log;
    Outcome outcome;
    request(service, url, outcome);
    ASSERT_TRUE(settlesAt(outcome.calls, 1));
    EXPECT_TRUE(outcome.reply.isNull());
    // Exactly one error line: "request error :", then the URL, " \n\t ERROR:" and the reason.
    EXPECT_EQ(log.messages(LogLevel::Error),
              QStringList {"request error :" + url + " \n\t ERROR:" + reason});
}

} // namespace

// Every host builder maps a path onto the test server's base. An empty path gives an empty string,
// not the bare host.
TEST_F(HttpServiceTest, TestHostsPointEveryBuilderAtOneBase)
{
    const QString base = server.baseUrl();
    EXPECT_EQ(API::apiHost(QStringLiteral("/a")), base + QStringLiteral("/a"));
    EXPECT_EQ(API::chapterHost(QStringLiteral("/c")), base + QStringLiteral("/c"));
    EXPECT_EQ(API::imageURL(QStringLiteral("/i")), base + QStringLiteral("/i"));
    EXPECT_EQ(API::staticURL(QStringLiteral("/s")), base + QStringLiteral("/s"));
    EXPECT_EQ(API::easouHost(QStringLiteral("/e")), base + QStringLiteral("/e"));
    EXPECT_EQ(API::leidianHost(QStringLiteral("/l")), base + QStringLiteral("/l"));
    EXPECT_EQ(API::sogouHost(QStringLiteral("/g")), base + QStringLiteral("/g"));
    EXPECT_EQ(API::apiHost(QString()), QString());

    // A base with a trailing slash still yields base + "/a", without a doubled slash.
    API::setHostsForTesting(base + QStringLiteral("/"));
    EXPECT_EQ(API::apiHost(QStringLiteral("/a")), base + QStringLiteral("/a"));
    // Clearing the test hosts sends apiHost back to hosts other than the test server.
    API::setHostsForTesting(QString());
    EXPECT_FALSE(API::apiHost(QStringLiteral("/a")).startsWith(base));
}

TEST_F(HttpServiceTest, EveryRequestToAnyHostCarriesTheUserAgent)
{
    server.setHandler([](const TmwTest::LoggedRequest &) { return Reply::json("{}"); });
    // "Tomewick/" followed by the application version, or TMW_TEST_PROJECT_VERSION when the
    // application sets none.
    const QString expected = QStringLiteral("Tomewick/")
        + (QCoreApplication::applicationVersion().isEmpty()
               ? QStringLiteral(TMW_TEST_PROJECT_VERSION)
               : QCoreApplication::applicationVersion());
    ASSERT_EQ(service->userAgent(), expected);

    const QStringList urls = {
        API::apiHost(QStringLiteral("/api")),
        API::chapterHost(QStringLiteral("/chapter/x")),
        API::imageURL(QStringLiteral("/cover")),
        API::easouHost(QStringLiteral("/easou")),
        API::leidianHost(QStringLiteral("/leidian")),
        API::sogouHost(QStringLiteral("/sogou")),
    };
    // Sized before any request is made, so the references handed to request stay valid while the
    // callbacks are pending.
    std::vector<Outcome> outcomes(static_cast<size_t>(urls.size()));
    for (qsizetype i = 0; i < urls.size(); ++i)
        request(*service, urls.at(i), outcomes[static_cast<size_t>(i)]);
    // Waits until every one of the six callbacks has run.
    ASSERT_TRUE(TmwTest::waitUntil([&] {
        for (const Outcome &o : outcomes) {
            if (o.calls == 0)
                return false;
        }
        return true;
    }));
    const auto requests = server.requests();
    // Every builder points at the one server, so it must have logged one request per URL.
    ASSERT_EQ(requests.size(), outcomes.size());
    for (const TmwTest::LoggedRequest &r : requests)
        EXPECT_EQ(r.headers.value(QStringLiteral("user-agent")), expected) << r.path.toStdString();
}

// The User-Agent comes from TOMEWICK_USER_AGENT when the service is constructed. A value is used
// trimmed ("  Reader/3  " becomes "Reader/3"). An empty value silently falls back. A value with CR
// LF or with escaped high bytes is refused with a warning.
TEST(HttpServiceUserAgent, ConfigurationIsReadAtConstruction)
{
    struct Case
    {
        const char *configured;
        bool usesConfigured;
    };
    const Case cases[] = {
        {"Reader/2.0 (test)", true},     {"  Reader/3  ", true},         {"", false},
        {"Bad\r\nX-Injected: 1", false}, {"Reader/\xE2\x82\xAC", false},
    };
    // Saved so the variable can be restored after the loop.
    const QByteArray old = qgetenv("TOMEWICK_USER_AGENT");
    qunsetenv("TOMEWICK_USER_AGENT");
    // The fallback is measured with the variable unset.
    const QString fallback = APIHttpService::configuredUserAgent();
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("Tomewick/")));
    for (const Case &c : cases) {
        LogCapture log;
        qputenv("TOMEWICK_USER_AGENT", c.configured);
        // A new service per case, since the variable is read only at construction.
        const APIHttpService service;
        const QString expected
            = c.usesConfigured ? QString::fromUtf8(c.configured).trimmed() : fallback;
        EXPECT_EQ(service.userAgent(), expected) << c.configured;
        // A warning is expected only for a non-empty value that is not used.
        const bool refused = !c.usesConfigured && *c.configured != '\0';
        EXPECT_EQ(log.contains(LogLevel::Warning, QStringLiteral("TOMEWICK_USER_AGENT")), refused)
            << c.configured;
    }
    qputenv("TOMEWICK_USER_AGENT", old);
}

TEST_F(HttpServiceTest, RepliesBecomeOneJSONValueWithLoggedFaults)
{
    QTcpServer closed;
    // Listening and then closing leaves a local port with no listener, so requests to it are
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();

    server.setReply(QStringLiteral("/ok"), Reply::json(R"({"ok":true,"n":1})"));
    server.setReply(QStringLiteral("/empty"), Reply::json(""));
    server.setReply(QStringLiteral("/html"), Reply::json("<html>down</html>"));
    server.setReply(QStringLiteral("/error"), Reply::json(R"({"ok":false,"msg":"busy"})", 500));
    server.setReply(QStringLiteral("/moved"), Reply::redirect("/home"));
    server.setReply(QStringLiteral("/home"), Reply::json(R"({"home":true})"));
    server.setReply(QStringLiteral("/ftp"), Reply::redirect("ftp://127.0.0.1/file"));

    const QString base = server.baseUrl();
    struct Case
    {
        QString url;
        const char *reply; // JSON text, or nullptr for JSON null
        // The start-only form is used when the line ends in a Qt-supplied text.
        QString logLine; // exact error line, or the start of one ending in a Qt text
        bool exact;
    };
    // Worked example: "<html>down</html>" is 6 + 4 + 7 = 17 bytes, hence BYTES:17. A 500 reply
    // with a JSON body still hands that JSON to the handler and logs one status line. A redirect
    // to /home is followed, while a redirect to ftp fails.
    const std::vector<Case> cases = {
        {base + "/ok", R"({"ok":true,"n":1})", {}, true},
        {base + "/empty", nullptr, "reply is not JSON :" + base + "/empty \n\t STATUS:200 BYTES:0",
         true},
        {base + "/html", nullptr, "reply is not JSON :" + base + "/html \n\t STATUS:200 BYTES:17",
         true},
        // Percent-encoded URLs are logged as they are, not filled in as placeholders.
        {base + "/html?from=%3Dtoc", nullptr,
         "reply is not JSON :" + base + "/html?from=%3Dtoc \n\t STATUS:200 BYTES:17", true},
        {base + "/error?q=%2F", R"({"ok":false,"msg":"busy"})",
         "reply status error :" + base + "/error?q=%2F \n\t STATUS:500", true},
        // An error status with a JSON body reaches the handler like any reply.
        {base + "/error", R"({"ok":false,"msg":"busy"})",
         "reply status error :" + base + "/error \n\t STATUS:500", true},
        {base + "/moved", R"({"home":true})", {}, true},
        {base + "/ftp", nullptr, "request error :" + base + "/ftp \n\t ERROR:", false},
        {refusedUrl, nullptr, "request error :" + refusedUrl + " \n\t ERROR:", false},
        {QStringLiteral("not a url"), nullptr,
         "request error :not a url \n\t ERROR:not an http(s) URL", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        LogCapture log;
        Outcome outcome;
        request(*service, c.url, outcome);
        ASSERT_TRUE(settlesAt(outcome.calls, 1));
        // No callback runs inside requestJSON, even for a malformed URL that fails without a
        // transfer.
        EXPECT_FALSE(outcome.duringCall);
        EXPECT_TRUE(outcome.onGuiThread);
        if (c.reply)
            EXPECT_EQ(outcome.reply, ApiTest::json(c.reply));
        else
            EXPECT_TRUE(outcome.reply.isNull());
        const QStringList errors = log.messages(LogLevel::Error);
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
        } else {
            ASSERT_EQ(errors.size(), 1) << errors.join('|').toStdString();
            // The refused, ftp and malformed-URL cases differ only in the reason after "ERROR:",
            // so non-exact ones match by prefix.
            if (c.exact)
                EXPECT_EQ(errors.first(), c.logLine);
            else
                EXPECT_TRUE(errors.first().startsWith(c.logLine)) << errors.first().toStdString();
        }
        // Transfer failures are logged under the function name responseJSONObject.
        if (c.logLine.startsWith(QStringLiteral("request error :"))) {
            EXPECT_EQ(log.lines().back().function, QStringLiteral("responseJSONObject"));
        }
    }
}

// The stalled reply never sends data, so the inactivity timeout (30000 ms by default, lowered to
// 300) is what ends the request.
TEST_F(HttpServiceTest, StalledTransferEndsInOneFailure)
{
    Reply stall;
    stall.stall = true;
    server.setReply(QStringLiteral("/stall"), stall);
    EXPECT_EQ(service->transferTimeout(), 30000);
    service->setTransferTimeout(300);

    expectTransferFailure(*service, server.baseUrl() + QStringLiteral("/stall"),
                          QStringLiteral("no data for 300 ms"));
}

// Regression: a reply dripping in one byte at a time never tripped the inactivity
// timeout, so the request stayed open for as long as the server kept sending.
TEST_F(HttpServiceTest, DrippingReplyEndsAtTheOverallDeadline)
{
    // A separate book service provides the drip route used below.
    BookService books {BookService::Options {}};
    ASSERT_TRUE(books.load());
    ASSERT_GT(books.start(0), 0);
    // Default overall deadline: 2 * 60 * 1000 = 120000 ms, lowered here to 400.
    EXPECT_EQ(service->transferDeadline(), 2 * 60 * 1000);
    service->setTransferDeadline(400);
    // Far longer than the pause between bytes, so only the deadline can end it (also on a
    // loaded machine).
    service->setTransferTimeout(10000);

    expectTransferFailure(
        *service, books.baseUrl() + QStringLiteral("/_drip/20/mix-toc/tw-salt-cartographer"),
        QStringLiteral("no complete reply within 400 ms"));
    books.stop();
}

// Regression: the deadline timer kept every answered request's handler, and all it
// holds (a chapter manager, a reader), alive until the deadline had passed.
TEST_F(HttpServiceTest, AnsweredRequestLetsGoOfItsHandler)
{
    server.setReply(QStringLiteral("/ok"), Reply::json("{}"));
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = held;
    int calls = 0;
    service->requestJSON(server.baseUrl() + QStringLiteral("/ok"),
                         [&calls, held](const JSON &, bool) { ++calls; });
    held.reset();
    ASSERT_TRUE(settlesAt(calls, 1));
    EXPECT_TRUE(TmwTest::waitUntil([&watch] {
        // Runs objects queued with deleteLater inside the wait, so anything freed that way is gone
        // before expiry is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watch.expired();
    }));
}

// The default cap is 8 * 1024 * 1024 = 8388608 bytes.
TEST_F(HttpServiceTest, OversizedBodyFails)
{
    EXPECT_EQ(service->maximumBodySize(), 8 * 1024 * 1024);
    // Valid JSON one byte over the cap: the size alone fails it.
    QByteArray body = "[\"" + QByteArray(8 * 1024 * 1024 - 3, 'x') + "\"]";
    server.setReply(QStringLiteral("/big"), Reply::json(body));
    // Without a length announced, the cap holds while bytes arrive.
    server.setHandler([](const TmwTest::LoggedRequest &) {
        return Reply::json("[\"" + QByteArray(64 * 1024, 'y') + "\"]");
    });

    LogCapture log;
    Outcome big;
    const QString url = server.baseUrl() + QStringLiteral("/big");
    request(*service, url, big);
    ASSERT_TRUE(settlesAt(big.calls, 1));
    EXPECT_TRUE(big.reply.isNull());
    EXPECT_EQ(
        log.messages(LogLevel::Error),
        QStringList {"request error :" + url + " \n\t ERROR:reply body larger than 8388608 bytes"});

    // At a 1024-byte cap, the handler's reply of about 64 KiB on /other fails as it arrives.
    service->setMaximumBodySize(1024);
    Outcome small;
    request(*service, server.baseUrl() + QStringLiteral("/other"), small);
    ASSERT_TRUE(settlesAt(small.calls, 1));
    EXPECT_TRUE(small.reply.isNull());
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("reply body larger than 1024 bytes")), 1);
}

// Equal URLs are not merged: each call sends its own request and gets its own callback.
TEST_F(HttpServiceTest, TwoEqualCallsMakeTwoRequestsAndTwoCallbacks)
{
    server.setReply(QStringLiteral("/same"), Reply::json("{}"));
    int calls = 0;
    const QString url = server.baseUrl() + QStringLiteral("/same");
    service->requestJSON(url, [&calls](const JSON &, bool) { ++calls; });
    service->requestJSON(url, [&calls](const JSON &, bool) { ++calls; });
    ASSERT_TRUE(settlesAt(calls, 2));
    EXPECT_EQ(server.requestCount(QStringLiteral("/same")), 2);
}

// Destroying the service with a request in flight answers that request with JSON null and logs one
// "the service was closed" line.
TEST_F(HttpServiceTest, PendingRequestsAnswerWhenTheServiceEnds)
{
    Reply stall;
    stall.stall = true;
    server.setReply(QStringLiteral("/stall"), stall);
    LogCapture log;
    Outcome outcome;
    request(*service, server.baseUrl() + QStringLiteral("/stall"), outcome);
    // Waits until the server has the request, so it is really in flight when the service goes.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return server.requestCount() == 1; }));
    service.reset();
    // Checked right after reset, without waiting, so the callback must run during destruction.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.reply.isNull());
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("the service was closed")), 1);
}

// requestJSON is called from a worker thread, yet the callback must run on the GUI thread.
TEST_F(HttpServiceTest, RequestFromAnotherThreadIsAnsweredOnTheGuiThread)
{
    server.setReply(QStringLiteral("/t"), Reply::json("{}"));
    Outcome outcome;
    const QString url = server.baseUrl() + QStringLiteral("/t");
    std::unique_ptr<QThread> thread(QThread::create([&] {
        service->requestJSON(url, [&outcome](const JSON &, bool) {
            ++outcome.calls;
            outcome.onGuiThread = isGuiThread();
        });
    }));
    thread->start();
    ASSERT_TRUE(settlesAt(outcome.calls, 1));
    // Joined after the callback so the thread object is not destroyed while running.
    thread->wait();
    EXPECT_TRUE(outcome.onGuiThread);
}

// Strict passes only when ok is true. Lenient fails only when ok is false, so {}, a null ok and
// arrays pass.
TEST(HttpServiceReplyTests, StrictAndLenientOk)
{
    struct Case
    {
        const char *reply;
        bool strict;
        bool lenient;
    };
    const Case cases[] = {
        {"{}", false, true},
        {R"({"ok":null})", false, true},
        {R"({"ok":false})", false, false},
        {R"({"ok":true})", true, true},
        {"[]", false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(APIHttpService::passesStrictOkTest(ApiTest::json(c.reply)), c.strict) << c.reply;
        EXPECT_EQ(APIHttpService::passesLenientOkTest(ApiTest::json(c.reply)), c.lenient)
            << c.reply;
    }
    // The JSON null of a failed transfer.
    EXPECT_FALSE(APIHttpService::passesStrictOkTest(JSON()));
    EXPECT_TRUE(APIHttpService::passesLenientOkTest(JSON()));
}

// The notice for a failure is posted before its log line, as the logged counts of 0 and 1 show. A
// missing code gives an empty message. The third call, with no key and JSON null, posts no notice
// but still logs "null".
TEST(HttpServiceReplyTests, FailureIsNoticeThenLogLine)
{
    LogCapture log;
    std::vector<QString> events;
    // The token's address identifies this observer when it is removed.
    int token = 0;
    ErrorNoticfication::instance().addNetworkingObserver(&token, [&](const Notification &n) {
        events.push_back(
            QStringLiteral("notice:") + n.value<QString>(QString(NetworkingErrorMessageKey))
            + QStringLiteral(" logged:") + QString::number(log.messages(LogLevel::Error).size()));
    });
    const QString prefix = QStringLiteral("load book chapter list error. \n\t url=");
    const QString url = QStringLiteral("http://api.test/mix-toc/b1");

    APIHttpService::reportFailure("requestZarazoBookChapterList", prefix, url,
                                  ApiTest::json(R"({"ok":false,"code":"NOT_FOUND"})"),
                                  QStringLiteral("code"), false);
    APIHttpService::reportFailure("requestZarazoBookChapterList", prefix, url,
                                  ApiTest::json(R"({"ok":false})"), QStringLiteral("code"), false);
    APIHttpService::reportFailure("requestBookSources", prefix, url, JSON(), std::nullopt, false);
    ErrorNoticfication::instance().removeObserver(&token);

    EXPECT_EQ(events,
              (std::vector<QString> {QStringLiteral("notice:NOT_FOUND logged:0"),
                                     QStringLiteral("notice: logged:1")}));
    EXPECT_EQ(log.messages(LogLevel::Error),
              (QStringList {prefix + url + "\n" + R"({"code":"NOT_FOUND","ok":false})",
                            prefix + url + "\n" + R"({"ok":false})", prefix + url + "\nnull"}));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    // Each line is logged under the function name passed as the first argument.
    EXPECT_EQ(lines[0].function, QStringLiteral("requestZarazoBookChapterList"));
    EXPECT_EQ(lines[2].function, QStringLiteral("requestBookSources"));
}
