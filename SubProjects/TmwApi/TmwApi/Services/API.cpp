#include <TmwApi/Services/API.h>

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookChapter.h>
#include <TmwApi/Models/ModelCast_p.h>
#include <TmwApi/Services/APIHosts_p.h>
#include <TmwCore/Utils/Logger.h>

#include <QUrl>

#include <mutex>

namespace {

struct HostOverride
{
    std::mutex mutex;
    QString base;
};

HostOverride &hostOverride()
{
    static HostOverride o;
    return o;
}

// The test base when one is set, else the configured host.
QString effectiveHost(const QString &configured)
{
    HostOverride &o = hostOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    return o.base.isEmpty() ? configured : o.base;
}

QString joined(const QString &host, const QString &path)
{
    if (path.isEmpty())
        return QString();
    return host + path;
}

QString joined(const QString &host, const std::optional<QString> &path)
{
    return path ? joined(host, *path) : QString();
}

} // namespace

QString APIHosts::normalizedHost(const QString &configured, const char *variable)
{
    const QString fallback = QString::fromLatin1(kDefaultHost);
    QString text = configured.trimmed();
    if (text.isEmpty())
        return fallback;
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const bool usable = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
    if (!usable) {
        TMW_LOG_WARNING(QStringLiteral("%1 is not an http(s) base URL (\"%2\"); using %3")
                            .arg(QLatin1String(variable), configured, fallback));
        return fallback;
    }
    return text;
}

QString APIHosts::hostFromEnvironment(const char *variable)
{
    return normalizedHost(qEnvironmentVariable(variable), variable);
}

QString API::HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_API_HOST");
    return effectiveHost(host);
}

QString API::CHAPTER_HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_CHAPTER_HOST");
    return effectiveHost(host);
}

QString API::STATIC_HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_STATIC_HOST");
    return effectiveHost(host);
}

QString API::EASOU_HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_EASOU_HOST");
    return effectiveHost(host);
}

QString API::LEIDIAN_HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_LEIDIAN_HOST");
    return effectiveHost(host);
}

QString API::SOGOU_HOST()
{
    static const QString host = APIHosts::hostFromEnvironment("TOMEWICK_SOGOU_HOST");
    return effectiveHost(host);
}

void API::setHostsForTesting(const QString &base)
{
    const QString normalized
        = base.isEmpty() ? QString() : APIHosts::normalizedHost(base, "setHostsForTesting");
    HostOverride &o = hostOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.base = normalized;
}

QString API::apiHost(const QString &path)
{
    return joined(HOST(), path);
}

QString API::easouHost(const QString &path)
{
    return joined(EASOU_HOST(), path);
}

QString API::leidianHost(const QString &path)
{
    return joined(LEIDIAN_HOST(), path);
}

QString API::sogouHost(const QString &path)
{
    return joined(SOGOU_HOST(), path);
}

QString API::chapterHost(const std::optional<QString> &path)
{
    return joined(CHAPTER_HOST(), path);
}

QString API::imageURL(const std::optional<QString> &path)
{
    return joined(STATIC_HOST(), path);
}

QString API::staticURL(const std::optional<QString> &path)
{
    return imageURL(path);
}

std::shared_ptr<APIBook> API::book(const BookPtr &book)
{
    return ModelCast::checked<APIBook>(book, "APIBook");
}

std::shared_ptr<APIBookChapter> API::apiBookChapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APIBookChapter>(chapter, "APIBookChapter");
}
