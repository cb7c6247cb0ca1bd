#include <TmwCore/Utils/WebFetch.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#ifndef TMW_PROJECT_VERSION
#define TMW_PROJECT_VERSION "0"
#endif

namespace {

// The one manager of the process, living on the GUI thread with the application.
QNetworkAccessManager *network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// Errors that stand for the server's own answer (a status line, maybe a body):
// those replies are read like any other, the rest are failed transfers.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// The group of the innermost open TransferGroup scope (GUI thread only).
WebFetch::TransferGroup *openGroup = nullptr;

QString tooLarge(qint64 limit)
{
    return QStringLiteral("reply body larger than %1 bytes").arg(limit);
}

} // namespace

bool WebFetch::isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString WebFetch::configuredUserAgent()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(TMW_PROJECT_VERSION);
    const QString fallback = QStringLiteral("Tomewick/") + version;
    const QString configured = qEnvironmentVariable("TOMEWICK_USER_AGENT").trimmed();
    if (configured.isEmpty())
        return fallback;
    // A header value must not carry line breaks (they would start new headers).
    if (!isPrintableAscii(configured)) {
        TMW_LOG_WARNING(QStringLiteral("TOMEWICK_USER_AGENT is not printable ASCII; using \"%1\"")
                            .arg(fallback));
        return fallback;
    }
    return configured;
}

QString WebFetch::userAgent()
{
    static const QString agent = configuredUserAgent();
    return agent;
}

std::shared_ptr<WebFetch::Transfer> WebFetch::get(const QUrl &url, const QString &userAgent,
                                                  const Limits &limits, ReplyHandler handler)
{
    TMW_ASSERT_GUI_THREAD();
    auto transfer = std::make_shared<Transfer>(limits, std::move(handler));
    if (TransferGroup *group = TransferGroup::current())
        group->add(transfer);
    if (!isWebUrl(url)) {
        fail(QStringLiteral("not an http(s) URL"),
             [transfer](const Reply &reply) { transfer->answer(reply); });
        return transfer;
    }

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent.toLatin1());
    // Inactivity timeout: a stalled transfer still ends, as a failure.
    request.setTransferTimeout(limits.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);

    QNetworkReply *reply = network()->get(request);
    transfer->m_reply = reply;
    // Overall deadline: a reply that keeps trickling in never trips the inactivity
    // timeout, so it ends here, as a failure like a stall.
    if (limits.transferDeadlineMs > 0) {
        // A child of the reply: it goes with the reply.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
            if (!reply->isFinished())
                transfer->stop(QStringLiteral("no complete reply within %1 ms")
                                   .arg(transfer->m_limits.transferDeadlineMs));
        });
        deadline->start(limits.transferDeadlineMs);
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > transfer->m_limits.maximumBodySize)
            transfer->stop(tooLarge(transfer->m_limits.maximumBodySize));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer] { transfer->readBody(); });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer](const QUrl &to) {
        const bool downgrade = reply->url().scheme() == QLatin1String("https")
            && to.scheme() == QLatin1String("http");
        if (isWebUrl(to) && !downgrade) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        transfer->stop(
            QStringLiteral("redirect to \"%1\" refused").arg(to.toString(QUrl::RemoveUserInfo)));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer] {
        reply->deleteLater();
        transfer->finish();
    });
    return transfer;
}

void WebFetch::fail(const QString &reason, ReplyHandler handler)
{
    // Callers never see their handler run inside the call.
    QTimer::singleShot(0, QCoreApplication::instance(), [reason, handler = std::move(handler)] {
        Reply reply;
        reply.failure = reply.error = reason;
        if (handler)
            handler(reply);
    });
}

WebFetch::Transfer::Transfer(const Limits &limits, ReplyHandler handler)
    : m_limits(limits)
    , m_handler(std::move(handler))
{ }

void WebFetch::Transfer::cancel(const QString &reason)
{
    if (m_reply) {
        stop(reason); // the reply finishes inside abort(), which answers
        return;
    }
    Reply reply;
    reply.failure = reply.error = reason;
    reply.cut = m_cut;
    answer(reply);
}

void WebFetch::Transfer::stop(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    m_body.clear();
    if (m_reply)
        m_reply->abort();
}

void WebFetch::Transfer::readBody()
{
    if (!m_failure.isEmpty() || !m_reply)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > m_limits.maximumBodySize)
        stop(tooLarge(m_limits.maximumBodySize));
}

void WebFetch::Transfer::finish()
{
    QNetworkReply *const reply = m_reply;
    if (!reply)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    QString failure = m_failure;
    if (failure.isEmpty() && error != QNetworkReply::NoError && !isStatusError(error)) {
        failure = error == QNetworkReply::OperationCanceledError
            ? QStringLiteral("no data for %1 ms").arg(m_limits.transferTimeoutMs)
            : reply->errorString();
    }
    if (failure.isEmpty()) {
        m_body += reply->readAll();
        if (m_body.size() > m_limits.maximumBodySize)
            failure = tooLarge(m_limits.maximumBodySize);
    }
    Reply answered;
    answered.failure = failure;
    answered.cut = m_cut;
    if (failure.isEmpty()) {
        answered.body = m_body;
        answered.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error != QNetworkReply::NoError)
            answered.error = reply->errorString();
    } else {
        answered.error = answered.failure;
    }
    answer(answered);
}

void WebFetch::Transfer::answer(const Reply &reply)
{
    // Let go of the handler, and what it holds, as soon as it has been answered.
    ReplyHandler handler = std::exchange(m_handler, {});
    m_reply = nullptr;
    m_body.clear();
    if (handler)
        handler(reply);
}

WebFetch::TransferGroup::Scope::Scope(TransferGroup &group)
    : m_outer(openGroup)
{
    TMW_ASSERT_GUI_THREAD();
    openGroup = &group;
}

WebFetch::TransferGroup::Scope::~Scope()
{
    openGroup = m_outer;
}

WebFetch::TransferGroup *WebFetch::TransferGroup::current()
{
    return isGuiThread() ? openGroup : nullptr;
}

void WebFetch::TransferGroup::add(const std::shared_ptr<Transfer> &transfer)
{
    std::erase_if(m_transfers, [](const auto &weak) { return weak.expired(); });
    m_transfers.push_back(transfer);
}

int WebFetch::TransferGroup::cancel(const QString &reason)
{
    TMW_ASSERT_GUI_THREAD();
    // A handler may start transfers of its own: those are not this call's to end.
    const auto running = std::exchange(m_transfers, {});
    int ended = 0;
    for (const std::weak_ptr<Transfer> &weak : running) {
        const auto transfer = weak.lock();
        // Answered already (the group keeps them until its next change).
        if (!transfer || !transfer->m_handler)
            continue;
        // Unless it has already been stopped for a reason of its own.
        transfer->m_cut = transfer->m_failure.isEmpty();
        transfer->cancel(reason);
        ++ended;
    }
    return ended;
}
