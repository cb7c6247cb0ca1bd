#include <TmwApi/Services/Impl/APIHttpTransport_p.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

struct APIHttpTransport::Transfer
{
    QString url;
    BodyHandler handler;
    qint64 maximumBodySize = 0;
    int timeoutMs = 0;
    QByteArray body;
    // Why the transfer was ended by us; empty while it runs or ended by itself.
    QString failure;
    bool answered = false;
};

namespace {

// Errors that stand for the server's own answer (a status line, maybe a body):
// those replies are read like any other, the rest are failed transfers.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

void logTransferFailure(const QString &url, const QString &reason)
{
    TMW_LOG_AT_FUNCTION(LogLevel::Error, "responseJSONObject",
                        QStringLiteral("request error :") + url + QStringLiteral(" \n\t ERROR:")
                            + reason);
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("reply body larger than %1 bytes").arg(limit);
}

} // namespace

APIHttpTransport::APIHttpTransport(QString userAgent)
    : m_userAgent(std::move(userAgent))
{ }

APIHttpTransport::~APIHttpTransport()
{
    // Off the GUI thread the manager stays with the application, which ends it.
    if (isGuiThread())
        shutdown();
}

void APIHttpTransport::get(const QString &url, ReplyHandler handler)
{
    getBody(url, [url, handler = std::move(handler)](QByteArray *body, int status) {
        if (handler)
            handler(body ? parsed(url, status, *body) : JSON());
    });
}

void APIHttpTransport::getBody(const QString &url, BodyHandler handler)
{
    if (isGuiThread()) {
        issue(url, std::move(handler));
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        logTransferFailure(url, QStringLiteral("no application event loop to answer on"));
        return;
    }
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
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        const auto it = m_pending.constFind(reply);
        if (it == m_pending.constEnd())
            continue;
        if ((*it)->failure.isEmpty())
            (*it)->failure = QStringLiteral("the service was closed");
        reply->abort();
    }
    m_pending.clear();
    delete m_manager.data();
}

QNetworkAccessManager *APIHttpTransport::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
    return m_manager;
}

void APIHttpTransport::fail(const QString &url, const QString &reason, const BodyHandler &handler)
{
    // Answered on a later turn, as a transfer would be: callers never see their
    // callback run inside the call.
    QTimer::singleShot(0, QCoreApplication::instance(), [url, reason, handler] {
        logTransferFailure(url, reason);
        if (handler)
            handler(nullptr, 0);
    });
}

void APIHttpTransport::issue(const QString &url, BodyHandler handler)
{
    TMW_ASSERT_GUI_THREAD();
    if (m_closed) {
        fail(url, QStringLiteral("the service was closed"), handler);
        return;
    }
    const QUrl target(url, QUrl::StrictMode);
    if (!WebFetch::isWebUrl(target)) {
        fail(url, QStringLiteral("not an http(s) URL"), handler);
        return;
    }

    QNetworkRequest request(target);
    request.setRawHeader("User-Agent", m_userAgent.toLatin1());
    // Inactivity timeout: a stalled transfer still ends, as a failure.
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);

    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->handler = std::move(handler);
    transfer->maximumBodySize = m_maximumBodySize;
    transfer->timeoutMs = m_transferTimeoutMs;

    QNetworkReply *reply = manager()->get(request);
    m_pending.insert(reply, transfer);

    const auto stop = [](QNetworkReply *r, Transfer &t, const QString &reason) {
        if (t.failure.isEmpty())
            t.failure = reason;
        t.body.clear();
        r->abort();
    };
    // Overall deadline: a reply that keeps trickling in never trips the inactivity
    // timeout, so it ends here, as a failure like a stall.
    const int deadlineMs = m_transferDeadlineMs;
    if (deadlineMs > 0) {
        // A child of the reply: it goes with the reply, and with it what it holds.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer, stop, deadlineMs] {
            if (!reply->isFinished())
                stop(reply, *transfer,
                     QStringLiteral("no complete reply within %1 ms").arg(deadlineMs));
        });
        deadline->start(deadlineMs);
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > transfer->maximumBodySize)
            stop(reply, *transfer, tooLarge(transfer->maximumBodySize));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, stop] {
        if (!transfer->failure.isEmpty())
            return;
        transfer->body += reply->readAll();
        if (transfer->body.size() > transfer->maximumBodySize)
            stop(reply, *transfer, tooLarge(transfer->maximumBodySize));
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, transfer, stop](const QUrl &to) {
                         const bool downgrade = reply->url().scheme() == QLatin1String("https")
                             && to.scheme() == QLatin1String("http");
                         if (WebFetch::isWebUrl(to) && !downgrade) {
                             Q_EMIT reply->redirectAllowed();
                             return;
                         }
                         stop(reply, *transfer,
                              QStringLiteral("redirect to \"%1\" refused")
                                  .arg(to.toString(QUrl::RemoveUserInfo)));
                     });
    const std::weak_ptr<APIHttpTransport> weak = weak_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, weak] {
        if (const auto self = weak.lock())
            self->m_pending.remove(reply);
        reply->deleteLater();
        responseJSONObject(reply, *transfer);
    });
}

void APIHttpTransport::responseJSONObject(QNetworkReply *reply, Transfer &transfer)
{
    if (transfer.answered)
        return;
    transfer.answered = true;

    const QNetworkReply::NetworkError error = reply->error();
    QString failure = transfer.failure;
    if (failure.isEmpty() && error != QNetworkReply::NoError && !isStatusError(error)) {
        failure = error == QNetworkReply::OperationCanceledError
            ? QStringLiteral("no data for %1 ms").arg(transfer.timeoutMs)
            : reply->errorString();
    }
    if (failure.isEmpty()) {
        transfer.body += reply->readAll();
        if (transfer.body.size() > transfer.maximumBodySize)
            failure = tooLarge(transfer.maximumBodySize);
    }
    if (!failure.isEmpty()) {
        logTransferFailure(transfer.url, failure);
        if (transfer.handler)
            transfer.handler(nullptr, 0);
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (transfer.handler)
        transfer.handler(&transfer.body, status);
}

JSON APIHttpTransport::parsed(const QString &url, int status, const QByteArray &body)
{
    const JSON value = JSON::parse(body);
    // Logged here because the endpoints' lenient tests would pass these silently.
    if (value.isNull()) {
        TMW_LOG_AT_FUNCTION(LogLevel::Error, "responseJSONObject",
                            QStringLiteral("reply is not JSON :%1 \n\t STATUS:%2 BYTES:%3")
                                .arg(url)
                                .arg(status)
                                .arg(body.size()));
    } else {
        logStatus(url, status);
    }
    return value;
}

void APIHttpTransport::logStatus(const QString &url, int status)
{
    if (status >= 400) {
        TMW_LOG_AT_FUNCTION(
            LogLevel::Error, "responseJSONObject",
            QStringLiteral("reply status error :%1 \n\t STATUS:%2").arg(url).arg(status));
    }
}
