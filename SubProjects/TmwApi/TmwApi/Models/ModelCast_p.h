#pragma once

#include <TmwCore/Utils/Logger.h>

#include <memory>

namespace ModelCast {

// The same object typed as one of this library's classes. A null pointer or an
// object of another class gives null and a warning: callers hand back objects
// this library made, so anything else is a caller fault to report, not to trust.
template<class Target, class Source>
std::shared_ptr<Target> checked(const std::shared_ptr<Source> &object, const char *target)
{
    if (!object) {
        TMW_LOG_WARNING(QStringLiteral("No object to convert to %1").arg(QLatin1String(target)));
        return nullptr;
    }
    auto result = std::dynamic_pointer_cast<Target>(object);
    if (!result)
        TMW_LOG_WARNING(QStringLiteral("Object of another class is not a %1; ignored")
                            .arg(QLatin1String(target)));
    return result;
}

} // namespace ModelCast
