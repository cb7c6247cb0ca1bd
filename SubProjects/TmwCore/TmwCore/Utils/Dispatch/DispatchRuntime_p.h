#pragma once

#include <TmwCore/Utils/Dispatch/DispatchQueue.h>
#include <TmwCore/Utils/Dispatch/DispatchTimer_p.h>

#include <QThreadPool>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

// What a dispatch queue is made of: a label, a class and, except for the main
// queue, a thread pool.
struct DispatchQueue::Private
{
    Private(QString label, QosClass qos, int maxThreadCount, bool main);
    ~Private();
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    // Runs one piece of work as the queue's: the thread takes the queue's class for its
    // duration. Drops the work and the queue reference before returning, still marked
    // as running on the queue, so a queue released by its own work is detected.
    static void runWork(std::shared_ptr<Private> queue, Work work);

    const QString label;
    const QosClass qos;
    const int maxThreadCount;
    const bool main;
    std::unique_ptr<QThreadPool> pool;
    // Main queue only: work waiting for its turn of the GUI loop, oldest first.
    std::mutex mainMutex;
    std::deque<Work> mainPending;
};

// The process-wide dispatch state: the global queues and the timer thread for
// delayed work. Lives until the process ends; at exit it stops the timer first, so
// no delayed submission can reach a pool that is being torn down.
class DispatchRuntime final
{
public:
    static DispatchRuntime &instance();

    DispatchRuntime() = default;
    ~DispatchRuntime();
    DispatchRuntime(const DispatchRuntime &) = delete;
    DispatchRuntime &operator=(const DispatchRuntime &) = delete;

    std::shared_ptr<DispatchQueue::Private> mainQueue();
    std::shared_ptr<DispatchQueue::Private> globalQueue(QosClass qos);
    DispatchTimer &timer() { return m_timer; }

private:
    std::mutex m_mutex;
    std::shared_ptr<DispatchQueue::Private> m_main;
    std::map<QosClass, std::shared_ptr<DispatchQueue::Private>> m_globals;
    DispatchTimer m_timer;
};
