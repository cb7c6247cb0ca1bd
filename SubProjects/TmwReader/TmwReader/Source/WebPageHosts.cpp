/*
 * Gives the web-search and forum base addresses, each taken from an environment variable on first
 * use or else from its default.
 */
#include <TmwReader/Source/WebPageHosts_p.h>

#include <TmwCore/Utils/BaseUrlSetting.h>

const QString &WebPageHosts::webSearch()
{
    // The static is set on the first call only; later changes to the variable are not seen.
    static const QString host = BaseUrlSetting::fromEnvironment(
        "TOMEWICK_WEBSEARCH_HOST", QStringLiteral("https://www.baidu.com"));
    return host;
}

const QString &WebPageHosts::forum()
{
    static const QString host = BaseUrlSetting::fromEnvironment(
        "TOMEWICK_FORUM_HOST", QStringLiteral("https://tieba.baidu.com"));
    return host;
}
