#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The transfer side of the HTTP service: the capped GET every web fetch shares (its
// "User-Agent" header, inactivity timeout, overall deadline, body cap and redirect check)
// with this service's limits, and the turn of a finished reply into one JSON value. Every
// get() ends in exactly one call of its handler, on the GUI thread, on a later turn of
// the event loop.
class APIHttpTransport final : public std::enable_shared_from_this<APIHttpTransport>
{
public:
    // cut: its owner ended the transfer on purpose (WebFetch::Reply::cut); the reply is
    // then JSON null (or a null body), no failure to report: the owner logs the cut once.
    using ReplyHandler = std::function<void(const JSON &reply, bool cut)>;
    // The body of a finished transfer (the handler may take it) and its HTTP status;
    // null when the transfer failed (logged unless cut).
    using BodyHandler = std::function<void(QByteArray *body, int status, bool cut)>;

    static constexpr int kDefaultTransferTimeoutMs = WebFetch::TransferTimeoutMs;
    static constexpr int kDefaultTransferDeadlineMs = WebFetch::TransferDeadlineMs;
    static constexpr qint64 kDefaultMaximumBodySize = WebFetch::MaximumBodySize;

    explicit APIHttpTransport(QString userAgent);
    ~APIHttpTransport();
    APIHttpTransport(const APIHttpTransport &) = delete;
    APIHttpTransport &operator=(const APIHttpTransport &) = delete;

    QString userAgent() const { return m_userAgent; }
    // Milliseconds without a byte after which a transfer is given up.
    int transferTimeout() const { return m_transferTimeoutMs; }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    // Milliseconds from the start after which a transfer is given up, however steadily
    // its bytes arrive; 0 or less: no deadline.
    int transferDeadline() const { return m_transferDeadlineMs; }
    void setTransferDeadline(int milliseconds) { m_transferDeadlineMs = milliseconds; }
    // Largest reply body accepted; a larger one fails the transfer.
    qint64 maximumBodySize() const { return m_maximumBodySize; }
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }

    // GET of the URL text. From another thread the transfer is started on the GUI
    // thread. The handler receives the parsed body, or JSON null when the transfer
    // failed or the body is not JSON (both logged, a cut transfer not).
    void get(const QString &url, ReplyHandler handler);
    // The same transfer, handing over the body unparsed, for replies read without a
    // Qt JSON tree; parsed() then reads a body the way get() does.
    void getBody(const QString &url, BodyHandler handler);
    // The body as one JSON value, with get()'s log lines: "reply is not JSON" for
    // anything but a JSON object or array, "reply status error" from status 400 on.
    static JSON parsed(const QString &url, int status, const QByteArray &body);
    // The line parsed() writes for a status of 400 and above of a JSON body.
    static void logStatus(const QString &url, int status);

    // Ends every pending transfer (its handler runs at once with JSON null) and
    // refuses later ones. GUI thread.
    void shutdown();

private:
    void issue(const QString &url, BodyHandler handler);
    static void answer(const QString &url, const WebFetch::Reply &reply,
                       const BodyHandler &handler);

    const QString m_userAgent;
    std::atomic<int> m_transferTimeoutMs {kDefaultTransferTimeoutMs};
    std::atomic<int> m_transferDeadlineMs {kDefaultTransferDeadlineMs};
    std::atomic<qint64> m_maximumBodySize {kDefaultMaximumBodySize};
    // The transfers not yet known to be over (each lives as long as its reply).
    std::vector<std::weak_ptr<WebFetch::Transfer>> m_pending;
    bool m_closed = false;
};
