/*
 * Forwards each host getter to APIHosts by its role and builds each URL by plain concatenation of
 * that host and a path; the test hook hands its base to APIHosts as well.
 */
#include <TmwApi/Services/API.h>

#include <TmwApi/Services/APIHosts_p.h>
#include <TmwCore/Utils/Logger.h>

namespace {

QString joined(const QString &host, const QString &path)
{
    // For example, host "H/" and path "a" give "H/a", while "H" and "a" give "Ha", so the slash
    // must come from one of the two.
    if (path.isEmpty())
        return QString();
    return host + path;
}

QString joined(const QString &host, const std::optional<QString> &path)
{
    // An absent optional is treated like an empty path.
    return path ? joined(host, *path) : QString();
}

} // namespace

QString API::HOST()
{
    return APIHosts::host(APIHosts::Role::Api);
}

QString API::CHAPTER_HOST()
{
    return APIHosts::host(APIHosts::Role::Chapter);
}

QString API::STATIC_HOST()
{
    return APIHosts::host(APIHosts::Role::Static);
}

QString API::EASOU_HOST()
{
    return APIHosts::host(APIHosts::Role::Easou);
}

QString API::LEIDIAN_HOST()
{
    return APIHosts::host(APIHosts::Role::Leidian);
}

QString API::SOGOU_HOST()
{
    return APIHosts::host(APIHosts::Role::Sogou);
}

void API::setHostsForTesting(const QString &base)
{
    APIHosts::setTestBase(base);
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

// staticURL gives the same URL as imageURL, since both join onto the static host.
QString API::staticURL(const std::optional<QString> &path)
{
    return imageURL(path);
}
