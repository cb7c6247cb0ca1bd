// The reachability rules on the two platform flags, and the live probe.
#include <TmwCore/Services/PvReachability.h>

#include <gtest/gtest.h>

namespace {

struct FlagCase
{
    const char *name;
    std::optional<quint32> flags;
    bool connected;
    PvReachabilityType type;
};

// Short names keep the table rows readable, and combinations are built with bitwise or, as in R |
// C.
constexpr quint32 R = PvReachability::FlagReachable;
constexpr quint32 C = PvReachability::FlagConnectionRequired;

} // namespace

TEST(PvReachability, FlagTable)
{
    // The second row is the one where the two answers differ: isConnected says false because a
    // connection is still required, while connectionType still reports Connected.
    const FlagCase cases[] = {
        {"reachable", R, true, PvReachabilityType::Connected},
        {"reachable, connection required", R | C, false, PvReachabilityType::Connected},
        {"connection required only", C, false, PvReachabilityType::NotConnected},
        {"no flags", 0u, false, PvReachabilityType::NotConnected},
        {"probe could not answer", std::nullopt, false, PvReachabilityType::NotConnected},
        {"other bits do not matter", R | 0x10000u, true, PvReachabilityType::Connected},
    };
    for (const FlagCase &c : cases) {
        EXPECT_EQ(PvReachability::isConnected(c.flags), c.connected) << c.name;
        EXPECT_EQ(PvReachability::connectionType(c.flags), c.type) << c.name;
    }
}

TEST(PvReachability, ProbeAnswersConsistently)
{
    // Whatever this machine's network, the two tests agree: the probes never report
    // an on-demand link.
    const bool connected = PvReachability::isConnectedToNetwork();
    const PvReachabilityType type = PvReachability::isConnectedToNetworkOfType();
    EXPECT_EQ(connected, type == PvReachabilityType::Connected);
    // Checked only when the probe yields flags; with nullopt there are no bits to inspect.
    if (const auto flags = PvReachability::probeFlags()) {
        EXPECT_EQ(*flags & PvReachability::FlagConnectionRequired, 0u);
    }
}

TEST(PvReachability, TypeFromRaw)
{
    // Raw 0 and 1 map to the two types, and any other raw value gives nullopt rather than a
    // default type.
    EXPECT_EQ(pvReachabilityTypeFromRaw(0), PvReachabilityType::Connected);
    EXPECT_EQ(pvReachabilityTypeFromRaw(1), PvReachabilityType::NotConnected);
    EXPECT_EQ(pvReachabilityTypeFromRaw(2), std::nullopt);
}
