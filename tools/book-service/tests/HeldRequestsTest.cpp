// Held requests let go of their connection and thread however their client leaves, over
// IPv4 and IPv6 loopback, on a bare server; the threads added for them end once idle.
#include "book-service/HeldRequests.h"

#include "SocketClient.h"

#include "support/TestSupport.h"

#include <QDir>

#include <httplib.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using HeldRequests::HoldEnd;

// A server on `host` whose every request is held for the stall limit, counting how the
// holds end. "/stall" holds before the reply, "/gated" too but only once the test opens
// the gate, "/body/<n>" after the headers and n bytes of a longer body.
class HoldingServer
{
public:
    explicit HoldingServer(const QString &host,
                           std::chrono::milliseconds idleLimit = HeldRequests::IdleThreadLimit)
    {
        m_server.set_keep_alive_max_count(1);
        HeldRequests::threadPerConnection(m_server, idleLimit);
        m_server.Get("/stall", [this](const httplib::Request &request, httplib::Response &) {
            hold(HeldRequests::Client(request));
        });
        m_server.Get("/gated", [this](const httplib::Request &request, httplib::Response &) {
            ++m_entered;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_gateOpened.wait(lock, [this] { return m_gateOpen || m_stopping; });
            }
            hold(HeldRequests::Client(request));
        });
        m_server.Get(R"(/body/(\d+))",
                     [this](const httplib::Request &request, httplib::Response &response) {
                         const auto client = std::make_shared<const HeldRequests::Client>(request);
                         const size_t sent = std::stoul(request.matches[1]);
                         response.set_content_provider(
                             sent + 1, "text/plain",
                             [this, client, sent](size_t offset, size_t, httplib::DataSink &sink) {
                                 if (offset < sent)
                                     return sink.write(std::string(sent - offset, 'x').data(),
                                                       sent - offset);
                                 hold(*client);
                                 return false;
                             });
                     });
        m_server.Get("/healthy", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("healthy", "text/plain");
        });
        m_port = static_cast<quint16>(m_server.bind_to_any_port(host.toStdString()));
        if (m_port > 0) {
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
            // stop() is ignored until the loop runs.
            while (!m_server.is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~HoldingServer() { stop(); }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_gateOpened.notify_all();
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void openGate()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_gateOpen = true;
        }
        m_gateOpened.notify_all();
    }

    quint16 port() const { return m_port; }
    int entered() const { return m_entered; }
    int holding() const { return m_holding; }
    // Holds that ended since their client had gone.
    int letGo() const { return m_letGo; }

private:
    void hold(const HeldRequests::Client &client)
    {
        ++m_holding;
        const HoldEnd end = HeldRequests::hold(
            std::chrono::steady_clock::now() + HeldRequests::StallLimit, m_stopping, &client);
        --m_holding;
        if (end == HoldEnd::ClientGone)
            ++m_letGo;
        client.hangUp();
    }

    httplib::Server m_server;
    std::thread m_thread;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_gateOpened;
    bool m_gateOpen = false;
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_entered {0};
    std::atomic<int> m_holding {0};
    std::atomic<int> m_letGo {0};
};

enum class Leave {
    Closes, // once held
    ResetsAtOnce, // right after sending: before the server reads the request
    ResetsBeforeTheLook, // once the handler runs, before it looks for its client
    Resets, // once held (for /body/<n>: once the headers and n bytes came)
    Stays,
};

struct LeaveCase
{
    const char *name;
    const char *target;
    Leave leave;
    int bodyBytes = 0; // read before leaving
};

const LeaveCase kLeaveCases[] = {
    {"ClosesWhileHeld", "/stall", Leave::Closes},
    {"ResetsBeforeItsRequestIsRead", "/stall", Leave::ResetsAtOnce},
    {"ResetsBeforeTheHandlerLooks", "/gated", Leave::ResetsBeforeTheLook},
    {"ResetsWhileHeld", "/stall", Leave::Resets},
    {"ResetsAfterTheHeaders", "/body/0", Leave::Resets},
    {"ResetsInTheMiddleOfTheBody", "/body/1", Leave::Resets, 1},
    {"ClosesInTheMiddleOfTheBody", "/body/1", Leave::Closes, 1},
    {"Stays", "/stall", Leave::Stays},
};

using LeaveParam = std::tuple<const char *, LeaveCase>;

class HeldRequestsTest : public ::testing::TestWithParam<LeaveParam>
{
};

// The healthy request's answer, on a connection of its own.
QByteArray healthy(const QString &host, quint16 port)
{
    SocketClient client(host, port, "/healthy");
    return client.read(7) ? client.received() : QByteArray();
}

} // namespace

// Regression: a client that reset its connection (rather than closing it) was never seen
// to go, so its request stayed held for the stall limit.
TEST_P(HeldRequestsTest, HeldUntilTheClientLeaves)
{
    constexpr int Count = 4;
    const QString host = QString::fromLatin1(std::get<0>(GetParam()));
    const LeaveCase &c = std::get<1>(GetParam());
    HoldingServer server(host);
    if (server.port() <= 0 && host.contains(u':'))
        GTEST_SKIP() << "this machine has no IPv6 loopback to listen on";
    ASSERT_GT(server.port(), 0) << "listening on " << host.toStdString();

    std::vector<std::unique_ptr<SocketClient>> clients;
    for (int i = 0; i < Count; ++i) {
        clients.push_back(std::make_unique<SocketClient>(host, server.port(), c.target));
        ASSERT_TRUE(clients.back()->isSent());
        if (c.leave == Leave::ResetsAtOnce)
            clients.back()->reset();
    }
    if (c.leave == Leave::ResetsBeforeTheLook) {
        ASSERT_TRUE(TmwTest::waitUntil([&] { return server.entered() == Count; }));
        for (const auto &client : clients)
            client->reset();
        server.openGate();
    } else if (c.leave != Leave::ResetsAtOnce) {
        ASSERT_TRUE(TmwTest::waitUntil([&] { return server.holding() == Count; }))
            << server.holding() << " held";
        for (const auto &client : clients) {
            if (QByteArray(c.target).startsWith("/body/")) {
                ASSERT_TRUE(client->read(c.bodyBytes)) << client->received().toStdString();
            }
            if (c.leave == Leave::Closes)
                client->close();
            else if (c.leave == Leave::Resets)
                client->reset();
        }
    }

    if (c.leave == Leave::Stays) {
        EXPECT_TRUE(healthy(host, server.port()).endsWith("healthy"));
        EXPECT_EQ(server.holding(), Count);
        EXPECT_EQ(server.letGo(), 0);
        for (const auto &client : clients)
            client->close();
    }
    EXPECT_TRUE(TmwTest::waitUntil([&] { return server.letGo() == Count; }))
        << Count - server.letGo() << " still held after their clients left";
    EXPECT_EQ(server.holding(), 0);
    EXPECT_TRUE(healthy(host, server.port()).endsWith("healthy"));
}

INSTANTIATE_TEST_SUITE_P(Leaving, HeldRequestsTest,
                         ::testing::Combine(::testing::Values("127.0.0.1", "::1"),
                                            ::testing::ValuesIn(kLeaveCases)),
                         [](const ::testing::TestParamInfo<LeaveParam> &info) {
                             return std::string(std::get<1>(info.param).name)
                                 + (QByteArray(std::get<0>(info.param)).contains(':') ? "OverIPv6"
                                                                                      : "OverIPv4");
                         });

namespace {

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// Held, one after another: httplib's server lets only a few connections wait to be
// accepted, and one more would wait for a second (its connect tried again).
std::vector<std::unique_ptr<SocketClient>> holdEach(const HoldingServer &server, int count)
{
    std::vector<std::unique_ptr<SocketClient>> clients;
    for (int i = 1; i <= count; ++i) {
        clients.push_back(
            std::make_unique<SocketClient>(QStringLiteral("127.0.0.1"), server.port(), "/stall"));
        EXPECT_TRUE(TmwTest::waitUntil([&] { return server.holding() == i; }))
            << server.holding() << " of " << i << " held";
    }
    return clients;
}

} // namespace

// Regression: every thread added for a held request stayed for the life of the server.
TEST(HeldRequestsThreads, AddedOnesEndOnceIdle)
{
    constexpr int Count = 24;
    constexpr int Kept = 8; // as httplib's own pool
    const int before = threadCount();
    HoldingServer server(QStringLiteral("127.0.0.1"), std::chrono::milliseconds(100));
    ASSERT_GT(server.port(), 0);
    // Twice: the second round gets its threads after the first round's have ended.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        holdEach(server, Count).clear();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return server.letGo() == round * Count; }));
        // The server's own loop, and the kept ones.
        EXPECT_TRUE(TmwTest::waitUntil([&] { return threadCount() <= before + 1 + Kept; }))
            << threadCount() - before << " threads more than before the server";
    }
    // Stopping while added threads end.
    holdEach(server, Count).clear();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return server.letGo() == 3 * Count; }));
    // About when the added threads reach their idle limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
}
