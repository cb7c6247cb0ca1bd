/*
 * Forwards observer registration, removal and posting to the default notification centre, keyed by
 * the networking-error name; the class holds no state of its own.
 */
#include <TmwCore/Services/ErrorNoticfication.h>

ErrorNoticfication &ErrorNoticfication::instance()
{
    // Built on first use; C++ makes that first initialisation thread-safe.
    static ErrorNoticfication notifier;
    return notifier;
}

void ErrorNoticfication::removeObserver(const void *observer)
{
    NotificationCenter::defaultCenter().removeObserver(observer);
}

void ErrorNoticfication::addNetworkingObserver(const void *observer,
                                               NotificationCenter::Handler handler)
{
    NotificationCenter::defaultCenter().addObserver(NetworkingErrorNoticfication, observer,
                                                    std::move(handler));
}

void ErrorNoticfication::postNetworkingError(const QString &message)
{
    NotificationCenter::defaultCenter().post(NetworkingErrorNoticfication, nullptr,
                                             {{QString(NetworkingErrorMessageKey), message}});
}
