#pragma once

#include <QString>

// A configured base address of an outside service (the book service's hosts, the
// web-page sources): an http(s) URL with a host and nothing after it, trailing "/"
// removed. Unset or empty settings give the fallback; unusable ones too, with a
// warning, so a typo never sends requests somewhere unexpected.
class BaseUrlSetting final
{
public:
    BaseUrlSetting() = delete;

    static QString normalized(const QString &configured, const QString &fallback,
                              const char *variable);
    static QString fromEnvironment(const char *variable, const QString &fallback);
};
