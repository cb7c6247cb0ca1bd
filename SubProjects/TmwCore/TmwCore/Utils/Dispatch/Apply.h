#pragma once

#include <TmwCore/Utils/Dispatch/DispatchQueue.h>

#include <cstddef>
#include <functional>

// Runs a block once for every index 0 … n-1, concurrently on a queue's threads, and
// returns when every call has returned; the order of calls is not defined. The
// calling thread takes part and the pool's threads only join when idle, so a call
// made from a pool thread (even nested in another Apply) cannot deadlock. On the
// main queue or a serial queue the calls run one after the other on the caller.
class Apply final
{
public:
    using IndexBlock = std::function<void(std::size_t index)>;

    static void userInteractive(std::size_t iterations, const IndexBlock &block);
    static void userInitiated(std::size_t iterations, const IndexBlock &block);
    static void utility(std::size_t iterations, const IndexBlock &block);
    static void background(std::size_t iterations, const IndexBlock &block);
    static void customQueue(std::size_t iterations, const DispatchQueue &queue,
                            const IndexBlock &block);
};
