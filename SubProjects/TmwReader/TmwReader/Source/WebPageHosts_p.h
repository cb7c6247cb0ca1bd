#pragma once

#include <QString>

// Base addresses of the two web-page sources, read once from the environment
// (TOMEWICK_WEBSEARCH_HOST, TOMEWICK_FORUM_HOST; see README) and checked by
// BaseUrlSetting.
class WebPageHosts final
{
public:
    WebPageHosts() = delete;

    static const QString &webSearch();
    static const QString &forum();
};
