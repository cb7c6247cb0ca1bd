#pragma once

#include <QString>

namespace APIHosts {

// Where every host points unless configured: the local book service.
inline constexpr char kDefaultHost[] = "http://127.0.0.1:8680";

// The base URL configured in the environment variable: an http(s) URL with a
// host, trailing "/" removed. Unset, empty or unusable values give the default
// (unusable ones with a warning).
QString hostFromEnvironment(const char *variable);
// The same check for one configured text.
QString normalizedHost(const QString &configured, const char *variable);

} // namespace APIHosts
