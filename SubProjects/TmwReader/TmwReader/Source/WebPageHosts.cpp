#include <TmwReader/Source/WebPageHosts_p.h>

#include <TmwCore/Utils/BaseUrlSetting.h>

namespace {

QString fromEnvironment(const char *variable, const char *fallback)
{
    return WebPageHosts::normalized(qEnvironmentVariable(variable), QString::fromLatin1(fallback),
                                    variable);
}

} // namespace

const QString &WebPageHosts::webSearch()
{
    static const QString host = fromEnvironment("TOMEWICK_WEBSEARCH_HOST", "https://www.baidu.com");
    return host;
}

const QString &WebPageHosts::forum()
{
    static const QString host = fromEnvironment("TOMEWICK_FORUM_HOST", "https://tieba.baidu.com");
    return host;
}

QString WebPageHosts::normalized(const QString &configured, const QString &fallback,
                                 const char *variable)
{
    return BaseUrlSetting::normalized(configured, fallback, variable);
}
