#pragma once

#include <QtGlobal>

#include <optional>

// Answer of PvReachability::isConnectedToNetworkOfType().
enum class PvReachabilityType : int {
    Connected = 0,
    NotConnected = 1,
};

std::optional<PvReachabilityType> pvReachabilityTypeFromRaw(int raw);

// A one-shot test of whether the machine has a usable network route. The answer is
// a snapshot; nothing is monitored. Callable from any thread; it blocks for the
// duration of the platform query.
//
// The platform answer is reduced to two flags: a route exists (Reachable) and a
// connection must first be made (ConnectionRequired). Flags come from
// QNetworkInformation when a backend loads and knows the state, otherwise from a
// scan of the network interfaces for one that is up, running and not loopback.
// Neither source knows on-demand links, so ConnectionRequired is never set by them.
class PvReachability final
{
public:
    static constexpr quint32 FlagReachable = 2;
    static constexpr quint32 FlagConnectionRequired = 4;

    // True when a route exists and no connection must be made first.
    static bool isConnectedToNetwork();
    // Connected when a route exists, whether or not a connection must be made first.
    static PvReachabilityType isConnectedToNetworkOfType();

    // The rules on a flags word; no flags (a probe that could not answer) means not
    // connected.
    static bool isConnected(std::optional<quint32> flags);
    static PvReachabilityType connectionType(std::optional<quint32> flags);

    // Asks the platform; nothing when it cannot answer.
    static std::optional<quint32> probeFlags();

private:
    static std::optional<quint32> flagsFromNetworkInformation();
    static std::optional<quint32> flagsFromInterfaces();
};
