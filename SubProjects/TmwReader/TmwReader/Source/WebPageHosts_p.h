#pragma once

#include <QString>

// Base addresses of the two web-page sources, read once from the environment
// (TOMEWICK_WEBSEARCH_HOST, TOMEWICK_FORUM_HOST; see README).
class WebPageHosts final
{
public:
    WebPageHosts() = delete;

    static const QString &webSearch();
    static const QString &forum();

    // The configured value as "scheme://host[:port]" (trailing "/" dropped) when it is
    // an http(s) URL with a host and nothing after it; else the fallback (a warning
    // for a value that was set but unusable).
    static QString normalized(const QString &configured, const QString &fallback,
                              const char *variable);
};
