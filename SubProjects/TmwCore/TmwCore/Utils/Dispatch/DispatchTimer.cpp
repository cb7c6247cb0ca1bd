/*
 * Runs actions at their deadlines on one thread started by the first schedule call. schedule
 * inserts into a multimap ordered by deadline and wakes the thread. run sleeps until the earliest
 * entry is due and calls it with the mutex released. stop ends the thread and discards whatever is
 * left.
 */
#include <TmwCore/Utils/Dispatch/DispatchTimer_p.h>

DispatchTimer::~DispatchTimer()
{
    stop();
}

void DispatchTimer::schedule(Clock::time_point deadline, std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    // Once stopped, the timer stays stopped: later schedules are ignored and no new thread is
    // started.
    if (m_stopping)
        return;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_entries.emplace(deadline, std::move(action));
    m_changed.notify_all();
}

void DispatchTimer::stop()
{
    std::thread thread;
    std::multimap<Clock::time_point, std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The thread is taken out under the lock but joined outside it, so run can relock the
        // mutex, see m_stopping and return.
        thread.swap(m_thread);
        // The discarded actions are destroyed when this function returns, after the lock is
        // released, so their captured queues are freed without m_mutex held.
        dropped.swap(m_entries);
        m_changed.notify_all();
    }
    if (thread.joinable())
        thread.join();
}

void DispatchTimer::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_entries.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto first = m_entries.begin();
        // Each wake re-reads the earliest entry, since an earlier deadline may have been inserted
        // or the wait may have ended spuriously.
        if (Clock::now() < first->first) {
            m_changed.wait_until(lock, first->first);
            continue;
        }
        std::function<void()> action = std::move(first->second);
        m_entries.erase(first);
        // Unlocked so an action can call schedule without deadlocking; the action and its captures
        // are destroyed before relocking.
        lock.unlock();
        action();
        action = nullptr;
        lock.lock();
    }
}
