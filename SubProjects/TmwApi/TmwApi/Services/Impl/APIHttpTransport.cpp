/*
 * Runs capped HTTP GETs for the API service and turns finished replies into JSON. get() wraps
 * getBody() and parses the body with parsed(). getBody() starts the transfer through issue() on
 * the GUI thread, either directly or by queueing onto the application object. issue() starts a
 * WebFetch transfer with the current limits and keeps a weak pointer to it in m_pending. answer()
 * then routes the reply to the handler. shutdown() cancels whatever is still pending and sets
 * m_closed, so later issue() calls fail at once instead of fetching.
 */
#include <TmwApi/Services/Impl/APIHttpTransport_p.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

namespace {

void logTransferFailure(const QString &url, const QString &reason)
{
    TMW_LOG_AT_FUNCTION(LogLevel::Error, "responseJSONObject",
                        QStringLiteral("request error :") + url + QStringLiteral(" \n\t ERROR:")
                            + reason);
}

} // namespace

APIHttpTransport::APIHttpTransport(QString userAgent)
    : m_userAgent(std::move(userAgent))
{ }

APIHttpTransport::~APIHttpTransport()
{
    // Off the GUI thread the transfers run to their end with the application.
    if (isGuiThread())
        shutdown();
}

void APIHttpTransport::get(const QString &url, ReplyHandler handler)
{
    // A null body means the transfer failed and becomes JSON null. The URL is captured only so
    // parsed() can log it.
    getBody(url, [url, handler = std::move(handler)](QByteArray *body, int status, bool cut) {
        if (handler)
            handler(body ? parsed(url, status, *body) : JSON(), cut);
    });
}

void APIHttpTransport::getBody(const QString &url, BodyHandler handler)
{
    if (isGuiThread()) {
        issue(url, std::move(handler));
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    // Without a QCoreApplication there is no loop to queue onto, so the failure is logged and the
    // handler is dropped without being called.
    if (!app) {
        logTransferFailure(url, QStringLiteral("no application event loop to answer on"));
        return;
    }
    // shared_from_this() keeps the transport alive until the queued call runs. For that, the
    // object must already be owned by a std::shared_ptr.
    QMetaObject::invokeMethod(
        app,
        [self = shared_from_this(), url, handler = std::move(handler)]() mutable {
            self->issue(url, std::move(handler));
        },
        Qt::QueuedConnection);
}

void APIHttpTransport::shutdown()
{
    TMW_ASSERT_GUI_THREAD();
    m_closed = true;
    // The loop works on a local copy emptied out of m_pending, so it stays valid if a handler run
    // by cancel() calls back into this object.
    const auto pending = std::exchange(m_pending, {});
    for (const std::weak_ptr<WebFetch::Transfer> &weak : pending) {
        if (const auto transfer = weak.lock())
            transfer->cancel(QStringLiteral("the service was closed"));
    }
}

void APIHttpTransport::issue(const QString &url, BodyHandler handler)
{
    TMW_ASSERT_GUI_THREAD();
    auto answer = [url, handler = std::move(handler)](const WebFetch::Reply &reply) {
        APIHttpTransport::answer(url, reply, handler);
    };
    // WebFetch::fail hands the same answer lambda a failure reply, so a closed transport still
    // answers every handler that reaches issue().
    if (m_closed) {
        WebFetch::fail(QStringLiteral("the service was closed"), std::move(answer));
        return;
    }
    // The limits are read once per transfer, so the setters only affect transfers started after
    // them.
    const WebFetch::Limits limits {m_transferTimeoutMs, m_transferDeadlineMs, m_maximumBodySize};
    // Pruning expired entries on each issue keeps m_pending from growing with finished transfers.
    std::erase_if(m_pending, [](const auto &weak) { return weak.expired(); });
    m_pending.push_back(
        WebFetch::get(QUrl(url, QUrl::StrictMode), m_userAgent, limits, std::move(answer)));
}

void APIHttpTransport::answer(const QString &url, const WebFetch::Reply &reply,
                              const BodyHandler &handler)
{
    if (!reply.failure.isEmpty()) {
        // A cut transfer is not logged here, and the handler gets a null body with status 0.
        if (!reply.cut)
            logTransferFailure(url, reply.failure);
        if (handler)
            handler(nullptr, 0, reply.cut);
        return;
    }
    QByteArray body = reply.body; // shared, not copied: the handler may take it
    if (handler)
        handler(&body, reply.status, reply.cut);
}

JSON APIHttpTransport::parsed(const QString &url, int status, const QByteArray &body)
{
    const JSON value = JSON::parse(body);
    // Logged here because the endpoints' lenient tests would pass these silently.
    if (value.isNull()) {
        TMW_LOG_AT_FUNCTION(LogLevel::Error, "responseJSONObject",
                            QStringLiteral("reply is not JSON :%1 \n\t STATUS:%2 BYTES:%3")
                                .arg(url, QString::number(status), QString::number(body.size())));
    } else {
        logStatus(url, status);
    }
    return value;
}

void APIHttpTransport::logStatus(const QString &url, int status)
{
    // Only statuses of 400 and above are logged, so 2xx and 3xx replies pass silently.
    if (status >= 400) {
        TMW_LOG_AT_FUNCTION(LogLevel::Error, "responseJSONObject",
                            QStringLiteral("reply status error :%1 \n\t STATUS:%2")
                                .arg(url, QString::number(status)));
    }
}
