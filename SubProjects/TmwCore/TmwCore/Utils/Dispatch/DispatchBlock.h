#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A unit of work that runs at most once and can be cancelled, waited for and
// followed by continuations: the handle Async passes around. A cancelled block
// counts as finished, so waits return and continuations proceed; cancelling a
// block that is already running does not interrupt it. Thread-safe.
class DispatchBlock final
{
public:
    using Body = std::function<void()>;

    static std::shared_ptr<DispatchBlock> create(Body body);

    explicit DispatchBlock(Body body);
    DispatchBlock(const DispatchBlock &) = delete;
    DispatchBlock &operator=(const DispatchBlock &) = delete;

    // Runs the body unless the block already ran or was cancelled, then marks it
    // finished and releases its continuations. Later calls do nothing.
    void perform();

    // A block that has not started will not run its body; it is finished at once.
    void cancel();

    bool isCancelled() const;
    // Ran to its end, or cancelled before it started.
    bool isFinished() const;

    // Blocks until the block has finished or `seconds` have passed; 0 waits for ever,
    // a negative limit returns at once. Answers whether the block has finished.
    // Never wait on the GUI thread for a block that needs the GUI thread to run.
    bool wait(double seconds = 0) const;

    // Runs `continuation` once this block has finished: at once (on the calling
    // thread) when it already has. Continuations usually submit work to a queue.
    void notify(std::function<void()> continuation);

private:
    enum class State { Pending, Running, Finished };

    void finishLocked(std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finished;
    Body m_body;
    State m_state = State::Pending;
    bool m_cancelled = false;
    std::vector<std::function<void()>> m_continuations;
};

using DispatchBlockPtr = std::shared_ptr<DispatchBlock>;
