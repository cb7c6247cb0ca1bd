/*
 * Turns an environment variable into a base URL, falling back to the given default when it is
 * unset, blank or not a bare http(s) origin.
 */
#include <TmwCore/Utils/BaseUrlSetting.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QUrl>

QString BaseUrlSetting::normalized(const QString &configured, const QString &fallback,
                                   const char *variable)
{
    QString text = configured.trimmed();
    if (text.isEmpty())
        return fallback;
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    // Only scheme, host and port may remain once trailing slashes are cut; any path, query,
    // fragment or user info selects the fallback.
    const bool usable = WebFetch::isWebUrl(url) && url.path().isEmpty() && !url.hasQuery()
        && !url.hasFragment() && url.userInfo().isEmpty();
    if (!usable) {
        TMW_LOG_WARNING(QStringLiteral("%1 is not an http(s) base URL (\"%2\"); using %3")
                            .arg(QLatin1String(variable), configured, fallback));
        return fallback;
    }
    return text;
}

QString BaseUrlSetting::fromEnvironment(const char *variable, const QString &fallback)
{
    return normalized(qEnvironmentVariable(variable), fallback, variable);
}
