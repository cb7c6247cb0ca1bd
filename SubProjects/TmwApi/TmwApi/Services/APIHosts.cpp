/*
 * Resolves the base URL of each host role. On a role's first call, std::call_once reads its
 * environment variable through hostFromEnvironment() and caches the normalized result in one
 * process-wide Hosts record. While a test base set by setTestBase() is non-empty, it overrides
 * every role. The mutex guards only that test base, which host() and setTestBase() share.
 */
#include <TmwApi/Services/APIHosts_p.h>

#include <TmwCore/Utils/BaseUrlSetting.h>

#include <array>
#include <mutex>

namespace {

struct HostRole
{
    APIHosts::Role role;
    const char *variable;
};

// Entries follow the order of APIHosts::Role, because host() indexes this table and the arrays of
// Hosts by the enum's value; reordering one without the other pairs a role with the wrong
// variable.
constexpr std::array<HostRole, 6> kRoles {{
    {APIHosts::Role::Api, "TOMEWICK_API_HOST"},
    {APIHosts::Role::Chapter, "TOMEWICK_CHAPTER_HOST"},
    {APIHosts::Role::Static, "TOMEWICK_STATIC_HOST"},
    {APIHosts::Role::Easou, "TOMEWICK_EASOU_HOST"},
    {APIHosts::Role::Leidian, "TOMEWICK_LEIDIAN_HOST"},
    {APIHosts::Role::Sogou, "TOMEWICK_SOGOU_HOST"},
}};

struct Hosts
{
    // Each configured host is read once, on its own first use.
    std::array<std::once_flag, kRoles.size()> once;
    std::array<QString, kRoles.size()> configured;
    std::mutex testMutex;
    QString testBase;
};

Hosts &hosts()
{
    static Hosts h;
    return h;
}

} // namespace

QString APIHosts::normalizedHost(const QString &configured, const char *variable)
{
    return BaseUrlSetting::normalized(configured, QString::fromLatin1(kDefaultHost), variable);
}

QString APIHosts::hostFromEnvironment(const char *variable)
{
    return normalizedHost(qEnvironmentVariable(variable), variable);
}

QString APIHosts::host(Role role)
{
    Hosts &h = hosts();
    const auto index = static_cast<size_t>(role);
    std::call_once(h.once.at(index), [&h, index] {
        h.configured[index] = hostFromEnvironment(kRoles.at(index).variable);
    });
    std::lock_guard<std::mutex> lock(h.testMutex);
    return h.testBase.isEmpty() ? h.configured[index] : h.testBase;
}

void APIHosts::setTestBase(const QString &base)
{
    // An empty base is stored as empty so host() falls back to the configured hosts; any other
    // text is normalized before the lock is taken.
    const QString normalized
        = base.isEmpty() ? QString() : normalizedHost(base, "setHostsForTesting");
    Hosts &h = hosts();
    std::lock_guard<std::mutex> lock(h.testMutex);
    h.testBase = normalized;
}
