#include <TmwCore/Utils/WebFetch.h>

#include <QUrl>

bool WebFetch::isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
