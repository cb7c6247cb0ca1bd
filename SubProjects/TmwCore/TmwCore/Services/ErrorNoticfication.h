#pragma once

#include <TmwCore/Notifications/NotificationCenter.h>

#include <QLatin1StringView>
#include <QString>

// Name of the networking-error notice.
inline constexpr QLatin1StringView NetworkingErrorNoticfication("NetworkingErrorNoticfication");
// User-info key under which the notice carries the reported text (a QString).
inline constexpr QLatin1StringView NetworkingErrorMessageKey("message");

// Announces networking failures to whoever wants to show them, through the default
// notification centre. The HTTP client reports each failed reply's reason; observers
// register with addNetworkingObserver and must call removeObserver before they go.
// The notice has no sender; its text travels under NetworkingErrorMessageKey.
class ErrorNoticfication final
{
public:
    static ErrorNoticfication &instance();

    ErrorNoticfication(const ErrorNoticfication &) = delete;
    ErrorNoticfication &operator=(const ErrorNoticfication &) = delete;

    // Removes every registration the observer holds on the default centre, for every
    // name, not only this notice's.
    void removeObserver(const void *observer);
    // Calls the handler for each notice posted from now on, from any sender.
    void addNetworkingObserver(const void *observer, NotificationCenter::Handler handler);
    // Posts the notice synchronously on the calling thread.
    void postNetworkingError(const QString &message);

private:
    ErrorNoticfication() = default;
};
