#include <TmwApi/Services/Impl/APIHttpService.h>

#include <TmwApi/Services/Impl/APIHttpTransport_p.h>
#include <TmwCore/Services/ErrorNoticfication.h>
#include <TmwCore/Utils/Async.h>
#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>

#ifndef TMW_PROJECT_VERSION
#define TMW_PROJECT_VERSION "0"
#endif

namespace {

bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

} // namespace

APIHttpService::APIHttpService()
    : m_transport(std::make_shared<APIHttpTransport>(configuredUserAgent()))
{ }

APIHttpService::~APIHttpService() = default;

QString APIHttpService::configuredUserAgent()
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

QString APIHttpService::userAgent() const
{
    return m_transport->userAgent();
}

int APIHttpService::transferTimeout() const
{
    return m_transport->transferTimeout();
}

void APIHttpService::setTransferTimeout(int milliseconds)
{
    m_transport->setTransferTimeout(milliseconds);
}

qint64 APIHttpService::maximumBodySize() const
{
    return m_transport->maximumBodySize();
}

void APIHttpService::setMaximumBodySize(qint64 bytes)
{
    m_transport->setMaximumBodySize(bytes);
}

void APIHttpService::requestJSON(const QString &url, ReplyHandler handler)
{
    m_transport->get(url, std::move(handler));
}

bool APIHttpService::passesStrictOkTest(const JSON &reply)
{
    return reply[QStringLiteral("ok")].boolValue();
}

bool APIHttpService::passesLenientOkTest(const JSON &reply)
{
    const QString ok = QStringLiteral("ok");
    return !(reply.hasKey(ok) && !reply[ok].boolValue());
}

QString APIHttpService::failureMessage(const QString &prefix, const QString &url, const JSON &reply)
{
    const QByteArray text = reply.write().value_or(QByteArrayLiteral("null"));
    return prefix + url + QLatin1Char('\n') + QString::fromUtf8(text);
}

void APIHttpService::reportFailure(const char *function, const QString &prefix, const QString &url,
                                   const JSON &reply, const std::optional<QString> &noticeKey)
{
    if (noticeKey)
        ErrorNoticfication::instance().postNetworkingError(reply[*noticeKey].stringValue());
    TMW_LOG_AT_FUNCTION(LogLevel::Error, function, failureMessage(prefix, url, reply));
}

// The chapter requests answer with their failure values until the endpoints land.
void APIHttpService::requestBookSources(const BookPtr &, SourcesCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestZarazoBookSources(const BookPtr &, SecondarySourcesCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestZarazoSourceChapterList(const QString &, ChapterListCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestZarazoBookChapterList(const BookPtr &, ChapterListCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestZarazoBookChapter(const BookChapterPtr &, ChapterCallback callback)
{
    Async::main([callback] { callback(); });
}

void APIHttpService::requestEasouBookChapterList(const APIEasouBookRequest &,
                                                 ChapterListCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestEasouBookChapter(const APIEasouBookChapterRequest &,
                                             ChapterCallback callback)
{
    Async::main([callback] { callback(); });
}

void APIHttpService::requestLeidianBookChapterList(const APILeidianBookRequest &,
                                                   ChapterListCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestLeidianBookChapter(const APILeidianBookChapterRequest &,
                                               ChapterCallback callback)
{
    Async::main([callback] { callback(); });
}

void APIHttpService::requestSogouBookChapterList(const APISogouBookRequest &,
                                                 ChapterListCallback callback)
{
    Async::main([callback] { callback({}); });
}

void APIHttpService::requestSogouBookChapter(const APISogouBookChapterRequest &,
                                             ChapterCallback callback)
{
    Async::main([callback] { callback(); });
}
