#include <TmwCore/Utils/Dispatch/DispatchQueue.h>

#include <TmwCore/Utils/Dispatch/DispatchRuntime_p.h>
#include <TmwCore/Utils/Dispatch/DispatchTime_p.h>
#include <TmwCore/Utils/Dispatch/QosClass_p.h>
#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// The queue whose work the calling thread is running, if any.
thread_local const DispatchQueue::Private *t_runningQueue = nullptr;

QThread::Priority threadPriority(QosClass qos)
{
    // Never IdlePriority: on Linux that is SCHED_IDLE, which starves on a busy machine.
    switch (qos) {
    case QosClass::UserInteractive:
        return QThread::HighPriority;
    case QosClass::Utility:
    case QosClass::Background:
        return QThread::LowPriority;
    default:
        return QThread::NormalPriority;
    }
}

int poolPriority(QosClass qos)
{
    return static_cast<int>(qos);
}

// Qt hands work to its threads under its own locks, which ThreadSanitizer cannot see
// (Qt is not built with it). Every hand-over also passes this mutex, so the order is
// visible and sanitizer reports point at real races only. It is held for no work.
std::mutex s_handOver;

void markHandOver()
{
    std::lock_guard lock(s_handOver);
}

// One piece of work for a pool; the pool deletes it after running it.
class QueueRunnable final : public QRunnable
{
public:
    QueueRunnable(std::shared_ptr<DispatchQueue::Private> queue, DispatchQueue::Work work)
        : m_queue(std::move(queue))
        , m_work(std::move(work))
    {
        setAutoDelete(true);
    }

    void run() override
    {
        markHandOver();
        DispatchQueue::Private::runWork(std::move(m_queue), std::move(m_work));
    }

private:
    std::shared_ptr<DispatchQueue::Private> m_queue;
    DispatchQueue::Work m_work;
};

void runNextMainWork()
{
    std::shared_ptr<DispatchQueue::Private> queue = DispatchRuntime::instance().mainQueue();
    DispatchQueue::Work work;
    {
        std::lock_guard lock(queue->mainMutex);
        if (queue->mainPending.empty())
            return;
        work = std::move(queue->mainPending.front());
        queue->mainPending.pop_front();
    }
    DispatchQueue::Private::runWork(std::move(queue), std::move(work));
}

} // namespace

DispatchQueue::Private::Private(QString label, QosClass qos, int maxThreadCount, bool main)
    : label(std::move(label))
    , qos(qos)
    , maxThreadCount(main ? 1 : std::max(1, maxThreadCount))
    , main(main)
{
    if (main)
        return;
    pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(this->maxThreadCount);
    pool->setThreadPriority(threadPriority(qos));
    // Idle threads stay: a hop to a queue that was quiet for a while would otherwise
    // pay for starting a thread.
    pool->setExpiryTimeout(-1);
}

DispatchQueue::Private::~Private()
{
    if (!pool || t_runningQueue != this)
        return; // the pool's destructor waits for the work still queued or running
    // Dropped by its own work: waiting here would wait for ourselves. Let a helper
    // thread wait for the pool and destroy it.
    std::shared_ptr<QThreadPool> orphan(pool.release());
    std::thread([orphan = std::move(orphan)] {}).detach();
}

void DispatchQueue::Private::runWork(std::shared_ptr<Private> queue, Work work)
{
    const DispatchQueue::Private *previous = t_runningQueue;
    t_runningQueue = queue.get();
    {
        CurrentQosScope scope(queue->qos);
        work();
        work = nullptr;
        queue.reset();
    }
    t_runningQueue = previous;
}

DispatchQueue::DispatchQueue(std::shared_ptr<Private> d)
    : d(std::move(d))
{ }

DispatchQueue DispatchQueue::main()
{
    return DispatchQueue(DispatchRuntime::instance().mainQueue());
}

DispatchQueue DispatchQueue::global(QosClass qos)
{
    return DispatchQueue(DispatchRuntime::instance().globalQueue(qos));
}

DispatchQueue DispatchQueue::create(const QString &label, int maxThreadCount, QosClass qos)
{
    return DispatchQueue(std::make_shared<Private>(label, qos, maxThreadCount, false));
}

QString DispatchQueue::label() const
{
    return d->label;
}

QosClass DispatchQueue::qos() const
{
    return d->qos;
}

bool DispatchQueue::isMain() const
{
    return d->main;
}

bool DispatchQueue::isSerial() const
{
    return d->maxThreadCount == 1;
}

int DispatchQueue::maxThreadCount() const
{
    return d->maxThreadCount;
}

void DispatchQueue::submit(Work work) const
{
    if (!work)
        return;
    if (d->main) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            TMW_LOG_WARNING(QStringLiteral("No application event loop: main-queue work dropped"));
            return;
        }
        // Always queued: the work runs on a later turn of the GUI loop, never inline.
        // The posted call carries nothing; it takes the oldest work from the list, so
        // the list's mutex orders the hand-over (see s_handOver).
        {
            std::lock_guard lock(d->mainMutex);
            d->mainPending.push_back(std::move(work));
        }
        QMetaObject::invokeMethod(
            app, [] { runNextMainWork(); }, Qt::QueuedConnection);
        return;
    }
    auto runnable = std::make_unique<QueueRunnable>(d, std::move(work));
    markHandOver();
    d->pool->start(runnable.release(), poolPriority(d->qos));
}

void DispatchQueue::submitAfter(double seconds, Work work) const
{
    if (!work)
        return;
    const auto deadline = DispatchTime::deadline(seconds);
    if (!deadline)
        return; // a delay beyond any clock: the work would never be due
    if (*deadline <= std::chrono::steady_clock::now()) {
        submit(std::move(work));
        return;
    }
    DispatchRuntime::instance().timer().schedule(
        *deadline,
        [queue = *this, work = std::move(work)]() mutable { queue.submit(std::move(work)); });
}

bool DispatchQueue::trySubmit(Work work) const
{
    if (!work || d->main)
        return false;
    auto runnable = std::make_unique<QueueRunnable>(d, std::move(work));
    markHandOver();
    if (!d->pool->tryStart(runnable.get()))
        return false;
    runnable.release(); // the pool owns it now
    return true;
}
