/*
 * Hands out the process-wide API service. A test override set through setInstanceForTesting() wins
 * whenever it is present. Otherwise a service is created once, through std::call_once, from the
 * API_X_LOCAL environment value.
 */
#include <TmwApi/Services/API.h>

#include <TmwApi/Services/APIService.h>
#include <TmwApi/Services/Impl/APIServiceFactory_p.h>

#include <QtGlobal>

#include <mutex>

namespace {

struct InstanceSlot
{
    std::once_flag once;
    std::shared_ptr<APIService> chosen;
    std::mutex overrideMutex;
    std::shared_ptr<APIService> override;
};

InstanceSlot &slot()
{
    static InstanceSlot s;
    return s;
}

} // namespace

APIService &API::instance()
{
    InstanceSlot &s = slot();
    {
        std::lock_guard<std::mutex> lock(s.overrideMutex);
        // The override is checked on every call, so clearing it falls back to the service chosen
        // once from the environment.
        if (s.override)
            return *s.override;
    }
    std::call_once(s.once, [&s] { s.chosen = createAPIService(qgetenv("API_X_LOCAL")); });
    return *s.chosen;
}

void API::setInstanceForTesting(std::shared_ptr<APIService> service)
{
    InstanceSlot &s = slot();
    std::lock_guard<std::mutex> lock(s.overrideMutex);
    s.override = std::move(service);
}
