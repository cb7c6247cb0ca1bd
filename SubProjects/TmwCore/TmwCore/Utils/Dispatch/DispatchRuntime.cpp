/*
 * Holds the process-wide dispatch state: the main queue and one global pool per class, each made
 * on first request under one mutex and then handed to every caller, plus the timer for delayed
 * work. Because each lookup answers the stored shared pointer, DispatchQueue copies made from
 * separate lookups compare equal.
 */
#include <TmwCore/Utils/Dispatch/DispatchRuntime_p.h>

#include <QThread>

#include <algorithm>

namespace {

// Unspecified and unknown classes share the Default queue.
QosClass globalClass(QosClass qos)
{
    // Folds any class into the key of its global queue, so global(Unspecified), global(Default)
    // and global with an unlisted raw value all answer the same Default pool.
    switch (qos) {
    case QosClass::UserInteractive:
    case QosClass::UserInitiated:
    case QosClass::Utility:
    case QosClass::Background:
        return qos;
    default:
        return QosClass::Default;
    }
}

} // namespace

DispatchRuntime &DispatchRuntime::instance()
{
    // A function-local static is built on the first call; C++ makes that first construction safe
    // when several threads call at once.
    static DispatchRuntime runtime;
    return runtime;
}

DispatchRuntime::~DispatchRuntime()
{
    // Ends the timer thread and drops its pending actions while the queues in m_main and m_globals
    // are still alive, so no scheduled submit can reach a pool being destroyed.
    m_timer.stop();
}

std::shared_ptr<DispatchQueue::Private> DispatchRuntime::mainQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_main)
        m_main = std::make_shared<DispatchQueue::Private>(QStringLiteral("main"), mainQosClass(), 1,
                                                          true);
    return m_main;
}

std::shared_ptr<DispatchQueue::Private> DispatchRuntime::globalQueue(QosClass qos)
{
    const QosClass key = globalClass(qos);
    std::lock_guard lock(m_mutex);
    auto &queue = m_globals[key];
    if (!queue) {
        // Global pools get at least four threads even where Qt reports fewer cores: an ideal count
        // of 2 gives 4, while 16 gives 16.
        const int threads = std::max(4, QThread::idealThreadCount());
        queue = std::make_shared<DispatchQueue::Private>(
            QStringLiteral("global.0x%1").arg(qosClassId(key), 2, 16, QLatin1Char('0')), key,
            threads, false);
    }
    return queue;
}
