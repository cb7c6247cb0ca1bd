#pragma once

#include <atomic>
#include <chrono>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

// For loopback servers that hold requests back on purpose (stalls, delays, dripped
// bodies): a held request must never keep another one waiting, and must let go of its
// thread once its client has gone.
namespace HeldRequests {

// The longest a stall keeps a client that never gives up: far beyond any client's own
// timeout and any test run, so a stall never looks like an answer.
inline constexpr std::chrono::minutes StallLimit {10};

// How long a thread the server added for a burst of connections waits for another one.
inline constexpr std::chrono::seconds IdleThreadLimit {5};

// Gives every connection of `server` a thread of its own (idle ones are reused) in place
// of the fixed pool, where as many held requests as threads kept every other request
// waiting. Threads beyond the pool's former few end once idle for `idleLimit`. Call
// before the server listens.
void threadPerConnection(httplib::Server &server,
                         std::chrono::milliseconds idleLimit = IdleThreadLimit);

// The connection a request came on, seen from its handler and its content provider
// (which run while the server still holds the connection open). Make it at the
// handler's start, before anything is written or waited for: a client that has reset
// its connection by then can no longer be told from the others, and counts as gone.
class Client
{
public:
    explicit Client(const httplib::Request &request);

    // The client closed or reset its end.
    bool gone() const;
    // Ends the connection without a reply: whatever the handler then answers is dropped
    // (the server's writes fail; httplib's server ignores SIGPIPE).
    void hangUp() const;

private:
    static constexpr int Gone = -1; // reset before it was looked for (no socket found)
    static constexpr int Unknown = -2; // could not be looked for: never gone

    int m_socket;
};

enum class HoldEnd { Reached, ClientGone, Stopping };

// Waits until `until`, the client goes away (when one is given) or `stopping` is set.
HoldEnd hold(std::chrono::steady_clock::time_point until, const std::atomic<bool> &stopping,
             const Client *client);

} // namespace HeldRequests
