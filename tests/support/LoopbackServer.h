#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace TmwTest {

// One canned reply. delayMs > 0 answers late (or not at all once the client has gone);
// stall = true never answers (for timeout tests): its connection closes once the client
// has gone, the server stops, or after HeldRequests::StallLimit. announcedSize > 0
// announces a body of that many bytes, sends the headers and `body`, then one byte at a
// time until the client hangs up (or the server stops): the client never gets the whole
// body.
struct Reply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    bool stall = false;
    qint64 announcedSize = 0;
    QList<QPair<QByteArray, QByteArray>> headers;

    static Reply json(const QByteArray &body, int status = 200)
    {
        Reply r;
        r.status = status;
        r.body = body;
        return r;
    }

    static Reply redirect(const QByteArray &location, int status = 302)
    {
        Reply r;
        r.status = status;
        r.headers = {{"Location", location}};
        return r;
    }
};

struct LoggedRequest
{
    QString method;
    QString path; // decoded path, no query
    QString target; // raw request target as sent (path + query, still percent-encoded)
    QMap<QString, QString> headers; // header names in lower case
};

// An HTTP server on 127.0.0.1 with an ephemeral port, answering GETs from a table of
// per-path replies (exact decoded path), else from a handler, else 404. Every request
// is logged. Runs on its own thread; stops in the destructor.
class LoopbackServer
{
public:
    using Handler = std::function<std::optional<Reply>(const LoggedRequest &)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void setReply(const QString &path, const Reply &reply);
    void setHandler(Handler handler);

    std::vector<LoggedRequest> requests() const;
    int requestCount() const;
    int requestCount(const QString &path) const;
    void clearRequests();
    // Replies with an announced size whose client hung up before the whole body.
    int hangUps() const;
    // Requests held back now by a stall or a delay.
    int holding() const { return m_holding; }

private:
    std::optional<Reply> replyFor(const LoggedRequest &request) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping {false};
    mutable std::mutex m_mutex;
    QMap<QString, Reply> m_replies;
    Handler m_handler;
    std::vector<LoggedRequest> m_requests;
    std::atomic<int> m_hangUps {0};
    std::atomic<int> m_holding {0};
};

} // namespace TmwTest
