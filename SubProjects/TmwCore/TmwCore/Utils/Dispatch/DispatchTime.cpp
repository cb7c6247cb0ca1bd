/*
 * Converts a delay in seconds into an absolute steady-clock deadline, guarding the
 * double-to-integer conversion and the time-point addition against overflow.
 */
#include <TmwCore/Utils/Dispatch/DispatchTime_p.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<std::chrono::steady_clock::time_point> DispatchTime::deadline(double seconds)
{
    const auto now = std::chrono::steady_clock::now();
    // NaN fails every comparison, so it is tested on its own; NaN, zero and negative delays all
    // answer now, which callers treat as already due.
    if (std::isnan(seconds) || seconds <= 0)
        return now;
    const double nanoseconds = seconds * 1e9;
    // Converting a double beyond the int64 range is undefined; also keep `now + delay` in range.
    const auto headroom = std::chrono::steady_clock::time_point::max() - now;
    const double limit
        = std::min(static_cast<double>(std::numeric_limits<qint64>::max()),
                   static_cast<double>(
                       std::chrono::duration_cast<std::chrono::nanoseconds>(headroom).count()));
    // Written as a negated less-than so that +inf also fails: a delay of 1e300 seconds answers
    // nullopt.
    if (!(nanoseconds < limit))
        return std::nullopt;
    return now + std::chrono::nanoseconds(static_cast<qint64>(nanoseconds));
}
