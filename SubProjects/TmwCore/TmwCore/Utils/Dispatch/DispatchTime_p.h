#pragma once

#include <chrono>
#include <optional>

// Turns a delay or wait limit in seconds into a steady-clock deadline counted from
// now. Values too large (or +inf) for a 64-bit nanosecond count answer no deadline
// (never); NaN and negative values answer a deadline already passed.
class DispatchTime final
{
public:
    static std::optional<std::chrono::steady_clock::time_point> deadline(double seconds);
};
