#include <TmwApi/Services/Impl/APIServiceFactory_p.h>

#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwApi/Services/Impl/APILocalService.h>

std::shared_ptr<APIService> createAPIService(const QByteArray &apiXLocal)
{
    // Exactly "1": no trimming, so " 1" or "true" still talk to the network.
    if (apiXLocal == QByteArrayLiteral("1"))
        return std::make_shared<APILocalService>();
    return std::make_shared<APIHttpService>();
}
