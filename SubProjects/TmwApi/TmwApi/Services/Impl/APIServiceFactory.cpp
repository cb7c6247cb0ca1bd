#include <TmwApi/Services/Impl/APIServiceFactory_p.h>

#include <TmwApi/Services/Impl/APILocalService.h>

std::shared_ptr<APIService> createAPIService(const QByteArray &apiXLocal)
{
    // The HTTP service is added with the HTTP client; until then every value
    // selects the service that answers no chapter request.
    Q_UNUSED(apiXLocal);
    return std::make_shared<APILocalService>();
}
