#pragma once

#include <QString>

// The base URLs of the six hosts of the book service client, each read from its
// environment variable on its own first use and kept for the process.
namespace APIHosts {

// Where every host points unless configured: the local book service.
inline constexpr char kDefaultHost[] = "http://127.0.0.1:8680";

enum class Role {
    Api, // TOMEWICK_API_HOST
    Chapter, // TOMEWICK_CHAPTER_HOST
    Static, // TOMEWICK_STATIC_HOST
    Easou, // TOMEWICK_EASOU_HOST
    Leidian, // TOMEWICK_LEIDIAN_HOST
    Sogou, // TOMEWICK_SOGOU_HOST
};

// The role's base URL: the test base when one is set, else the configured host.
QString host(Role role);
// Points every role at one base URL; the empty text gives the configured hosts back.
void setTestBase(const QString &base);

// The base URL configured in the environment variable: an http(s) URL with a
// host, trailing "/" removed. Unset, empty or unusable values give the default
// (unusable ones with a warning).
QString hostFromEnvironment(const char *variable);
// The same check for one configured text.
QString normalizedHost(const QString &configured, const char *variable);

} // namespace APIHosts
