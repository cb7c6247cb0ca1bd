/*
 * Runs an index block over n iterations. The caller and up to maxThreadCount pool helpers all pull
 * indices from one atomic counter in a shared state. Whichever thread finishes the last index
 * wakes the caller, who has been waiting on a condition variable. The state is held by shared_ptr,
 * so a helper that starts after the call has returned finds no index left and exits on memory that
 * is still alive. The public entry points only choose the queue.
 */
#include <TmwCore/Utils/Dispatch/Apply.h>

#include <TmwCore/Utils/Dispatch/GCD_p.h>
#include <TmwCore/Utils/Dispatch/QosClass_p.h>
#include <TmwCore/Utils/Logger.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// Shared by the caller and the helpers; helpers that start after the work is gone
// still hold it, so it outlives the call.
struct ApplyState
{
    ApplyState(std::size_t iterations, Apply::IndexBlock block)
        : iterations(iterations)
        , block(std::move(block))
    { }

    // Takes indices until none are left; answers after the last one taken is done.
    void work()
    {
        for (;;) {
            // Relaxed ordering is enough to claim an index, since fetch_add hands each value out
            // once; the ordering of the finished work is carried by `done`.
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= iterations)
                return;
            runOne(index);
            // Only the thread that completes the final index notifies. Taking the mutex first
            // keeps the wake-up from falling between the waiter's check and its sleep.
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == iterations) {
                std::lock_guard lock(mutex);
                allDone.notify_all();
            }
        }
    }

    void runOne(std::size_t index) const
    {
        // An escaping exception would leave the caller waiting for ever.
        try {
            block(index);
        } catch (const std::exception &e) {
            TMW_LOG_ERROR(QStringLiteral("Apply block threw at index %1: %2")
                              .arg(index)
                              .arg(QString::fromUtf8(e.what())));
        } catch (...) {
            TMW_LOG_ERROR(QStringLiteral("Apply block threw at index %1").arg(index));
        }
    }

    void waitAll()
    {
        std::unique_lock lock(mutex);
        allDone.wait(lock, [this] { return done.load(std::memory_order_acquire) == iterations; });
    }

    const std::size_t iterations;
    const Apply::IndexBlock block;
    std::atomic<std::size_t> next {0};
    std::atomic<std::size_t> done {0};
    std::mutex mutex;
    std::condition_variable allDone;
};

void apply(std::size_t iterations, const DispatchQueue &queue, const Apply::IndexBlock &block)
{
    if (iterations == 0 || !block)
        return;
    auto state = std::make_shared<ApplyState>(iterations, block);
    if (!queue.isMain() && !queue.isSerial()) {
        // The caller takes one share itself, hence iterations − 1: 3 iterations on an 8-thread
        // queue gives 2 helpers, and 1 iteration gives none.
        const std::size_t helpers
            = std::min(iterations - 1, static_cast<std::size_t>(queue.maxThreadCount()));
        for (std::size_t i = 0; i < helpers; ++i) {
            // A refused submission stops the loop; the caller's own work() still takes every index
            // no helper claims.
            if (!queue.trySubmit([state] { state->work(); }))
                break;
        }
    }
    {
        // The caller's share runs at the queue's class too.
        CurrentQosScope scope(queue.qos());
        state->work();
    }
    // Still needed after the caller's loop ends, because helpers may be running indices they took
    // earlier.
    state->waitAll();
}

} // namespace

void Apply::userInteractive(std::size_t iterations, const IndexBlock &block)
{
    apply(iterations, GCD::userInteractiveQueue(), block);
}

void Apply::userInitiated(std::size_t iterations, const IndexBlock &block)
{
    apply(iterations, GCD::userInitiatedQueue(), block);
}

void Apply::utility(std::size_t iterations, const IndexBlock &block)
{
    apply(iterations, GCD::utilityQueue(), block);
}

void Apply::background(std::size_t iterations, const IndexBlock &block)
{
    apply(iterations, GCD::backgroundQueue(), block);
}

void Apply::customQueue(std::size_t iterations, const DispatchQueue &queue, const IndexBlock &block)
{
    apply(iterations, queue, block);
}
