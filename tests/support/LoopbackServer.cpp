#include "support/LoopbackServer.h"

#include "book-service/HeldRequests.h"

#include <httplib.h>

#include <chrono>

namespace TmwTest {

LoopbackServer::LoopbackServer()
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection: stopping never waits on an idle keep-alive peer.
    m_server->set_keep_alive_max_count(1);
    HeldRequests::threadPerConnection(*m_server);
    m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        LoggedRequest logged;
        logged.method = QString::fromStdString(req.method);
        logged.path = QString::fromStdString(req.path);
        logged.target = QString::fromStdString(req.target);
        for (const auto &[name, value] : req.headers)
            logged.headers.insert(QString::fromStdString(name).toLower(),
                                  QString::fromStdString(value));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(logged);
        }
        const std::optional<Reply> reply = replyFor(logged);
        if (!reply) {
            res.status = 404;
            res.set_content("{\"ok\":false}", "application/json");
            return;
        }
        const HeldRequests::Client client(req);
        const auto now = std::chrono::steady_clock::now();
        // m_holding counts the requests waiting right now, for holding(); it goes back down
        // whichever way hold ends.
        ++m_holding;
        const HeldRequests::HoldEnd held
            = HeldRequests::hold(reply->stall ? now + HeldRequests::StallLimit
                                              : now + std::chrono::milliseconds(reply->delayMs),
                                 m_stopping, &client);
        --m_holding;
        // A stall hangs up however the hold ended; a delayed reply is still sent unless hold
        // reports that the client is gone.
        if (reply->stall || held == HeldRequests::HoldEnd::ClientGone) {
            // The client has given up, the server is stopping or the stall reached its
            // limit: no reply.
            client.hangUp();
            return;
        }
        res.status = reply->status;
        for (const auto &[name, value] : reply->headers)
            res.set_header(name.toStdString(), value.toStdString());
        // With no announced size, the whole body goes out at once as an ordinary response.
        if (reply->announcedSize <= 0) {
            res.set_content(reply->body.toStdString(), reply->contentType.toStdString());
            return;
        }
        // Qt ignores SIGPIPE in the process: a write to a client that has hung up fails.
        const std::string start = reply->body.left(reply->announcedSize - 1).toStdString();
        auto trickle = [this, start](size_t offset, size_t, httplib::DataSink &sink) {
            if (m_stopping)
                return false;
            const bool first = offset == 0 && !start.empty();
            if (!first)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Writing one byte from "" sends the literal's terminating zero byte.
            const bool written = first ? sink.write(start.data(), start.size()) : sink.write("", 1);
            // A failed write means the client hung up: it is counted for hangUps(), and returning
            // false ends the provider.
            if (!written)
                ++m_hangUps;
            return written;
        };
        res.set_content_provider(static_cast<size_t>(reply->announcedSize),
                                 reply->contentType.constData(), trickle);
    });
    // Binding before the thread starts makes the port known as soon as the constructor returns.
    m_port = static_cast<quint16>(m_server->bind_to_any_port("127.0.0.1"));
    // loopEnded is shared with the thread, so the wait below also ends if the loop finishes
    // without ever reporting that it runs; the shared_ptr keeps the flag alive for both.
    auto loopEnded = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([this, loopEnded] {
        m_server->listen_after_bind();
        *loopEnded = true;
    });
    // Bound already: early connections wait in the backlog until the loop runs. But
    // stop() is ignored until the loop runs, so a server destroyed at once would
    // never stop: wait for the loop to start (or to have ended).
    while (m_port > 0 && !m_server->is_running() && !*loopEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    // Set first, so held requests and trickling providers give up before stop() ends the loop;
    // join then waits for the listen thread.
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LoopbackServer::setReply(const QString &path, const Reply &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.insert(path, reply);
}

void LoopbackServer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

// A table entry beats the handler. The handler is copied under the lock and run outside it, so a
// slow handler, or one that calls setReply, does not block other requests on m_mutex.
std::optional<Reply> LoopbackServer::replyFor(const LoggedRequest &request) const
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_replies.constFind(request.path);
        if (it != m_replies.constEnd())
            return *it;
        handler = m_handler;
    }
    if (handler)
        return handler(request);
    return std::nullopt;
}

std::vector<LoggedRequest> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LoopbackServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

// Matches the decoded path without its query, as it was logged.
int LoopbackServer::requestCount(const QString &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const LoggedRequest &r : m_requests) {
        if (r.path == path)
            ++n;
    }
    return n;
}

int LoopbackServer::hangUps() const
{
    return m_hangUps;
}

// Forgets the logged requests only; the replies, the handler and the hang-up count stay.
void LoopbackServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

} // namespace TmwTest
