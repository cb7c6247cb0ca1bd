#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// One thread that runs short actions (queue submissions) at their deadlines. Its own
// thread, not the GUI loop, so delayed background work fires even while the GUI
// thread is blocked waiting for it.
class DispatchTimer final
{
public:
    using Clock = std::chrono::steady_clock;

    DispatchTimer() = default;
    ~DispatchTimer();
    DispatchTimer(const DispatchTimer &) = delete;
    DispatchTimer &operator=(const DispatchTimer &) = delete;

    // Runs `action` on the timer thread at `deadline` (entries with equal deadlines in
    // the order they were scheduled). The action must be short and must not block.
    void schedule(Clock::time_point deadline, std::function<void()> action);
    // Stops the thread; pending actions are dropped.
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, std::function<void()>> m_entries;
    std::thread m_thread;
    bool m_stopping = false;
};
