/*
 * Reduces the platform's network state to a flags word and applies two rules to it. probeFlags
 * asks QNetworkInformation first and scans the interfaces only when that gives no answer;
 * isConnected and connectionType then read the word, and the two public checks chain them.
 */
#include <TmwCore/Services/PvReachability.h>

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <mutex>

std::optional<PvReachabilityType> pvReachabilityTypeFromRaw(int raw)
{
    // Raw 0 gives Connected, 1 gives NotConnected, and any other value gives no answer.
    switch (static_cast<PvReachabilityType>(raw)) {
    case PvReachabilityType::Connected:
    case PvReachabilityType::NotConnected:
        return static_cast<PvReachabilityType>(raw);
    }
    return std::nullopt;
}

bool PvReachability::isConnectedToNetwork()
{
    return isConnected(probeFlags());
}

PvReachabilityType PvReachability::isConnectedToNetworkOfType()
{
    return connectionType(probeFlags());
}

bool PvReachability::isConnected(std::optional<quint32> flags)
{
    if (!flags)
        return false;
    // ConnectionRequired must be clear: flags 2 give true, flags 6 give false.
    return (*flags & (FlagReachable | FlagConnectionRequired)) == FlagReachable;
}

PvReachabilityType PvReachability::connectionType(std::optional<quint32> flags)
{
    if (!flags || (*flags & FlagReachable) == 0)
        return PvReachabilityType::NotConnected;
    return PvReachabilityType::Connected;
}

std::optional<quint32> PvReachability::probeFlags()
{
    // A value of 0 (disconnected) is an answer and returns here; only a missing backend or an
    // unknown state reaches the scan.
    if (const auto flags = flagsFromNetworkInformation())
        return flags;
    return flagsFromInterfaces();
}

std::optional<quint32> PvReachability::flagsFromNetworkInformation()
{
    // Loading a backend is process-wide and only worth trying once.
    static std::once_flag once;
    std::call_once(once, [] { QNetworkInformation::loadDefaultBackend(); });
    const QNetworkInformation *info = QNetworkInformation::instance();
    // No backend could be loaded.
    if (!info)
        return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
    // Site and Local also count as a route.
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
        return FlagReachable;
    case QNetworkInformation::Reachability::Disconnected:
        return 0;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    // A backend that does not know yet: fall back to the interfaces.
    return std::nullopt;
}

std::optional<quint32> PvReachability::flagsFromInterfaces()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.isEmpty())
        return std::nullopt;
    const QNetworkInterface::InterfaceFlags wanted
        = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if ((flags & wanted) == wanted && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return FlagReachable;
    }
    // Interfaces exist but none qualifies: a definite "no route", unlike an empty list.
    return 0;
}
