/*
 * Keeps registrations per name as shared records and delivers posts synchronously. post()
 * snapshots the matching records under the mutex, then calls each handler with the mutex released,
 * listing the calling thread in the record's runningOn for the call's duration. Removal clears
 * active, takes the record out of the table, and waits on m_handlerReturned until only the
 * removing thread still appears in the runningOn of any removed record. Because records are shared
 * pointers, a snapshot stays usable after its records are removed.
 */
#include <TmwCore/Notifications/NotificationCenter.h>

#include <TmwCore/Utils/Logger.h>

#include <algorithm>
#include <exception>

// runningOn may hold the same thread id twice when a handler posts again and this record runs in
// the nested post; each call adds and removes one entry.
struct NotificationCenter::Registration
{
    QString name;
    const void *owner = nullptr;
    const void *sender = nullptr;
    Handler handler;
    // Guarded by the centre's mutex.
    bool active = true;
    QList<std::thread::id> runningOn;
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QString &name, const void *owner, Handler handler,
                                     const void *sender)
{
    // An empty handler is dropped without registering, so post() never calls an empty
    // std::function.
    if (!handler)
        return;
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->owner = owner;
    registration->sender = sender;
    registration->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    m_registrations[name].append(std::move(registration));
}

void NotificationCenter::removeObserver(const void *owner)
{
    removeWhere([owner](const Registration &r) { return r.owner == owner; });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name)
{
    removeWhere(
        [owner, &name](const Registration &r) { return r.owner == owner && r.name == name; });
}

template<typename Predicate> void NotificationCenter::removeWhere(Predicate predicate)
{
    QList<RegistrationPtr> removed;
    std::unique_lock lock(m_mutex);
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        QList<RegistrationPtr> &list = it.value();
        // Walks backwards so takeAt(i) does not shift entries still to be checked.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (predicate(*list.at(i))) {
                list.at(i)->active = false;
                removed.append(list.takeAt(i));
            }
        }
        // Names left without registrations are erased, so post() returns early for them.
        it = list.isEmpty() ? m_registrations.erase(it) : std::next(it);
    }
    // A handler already running elsewhere may still use the owner: wait for it.
    const std::thread::id self = std::this_thread::get_id();
    // Example: a handler on thread A removes its own owner; runningOn is [A], so the wait passes
    // at once; if thread B is also inside that handler, A waits until B's call returns.
    m_handlerReturned.wait(lock, [&removed, self] {
        return std::all_of(removed.cbegin(), removed.cend(), [self](const RegistrationPtr &r) {
            return std::all_of(r->runningOn.cbegin(), r->runningOn.cend(),
                               [self](std::thread::id id) { return id == self; });
        });
    });
    lock.unlock();
    // Handlers (and what they capture) are released outside the lock.
    removed.clear();
}

void NotificationCenter::post(const QString &name, const void *sender,
                              const NotificationUserInfo &userInfo)
{
    post(Notification {name, sender, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    QList<RegistrationPtr> targets;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_registrations.constFind(notification.name);
        if (it == m_registrations.constEnd())
            return;
        for (const RegistrationPtr &r : it.value()) {
            if (!r->sender || r->sender == notification.sender)
                targets.append(r);
        }
    }
    const std::thread::id self = std::this_thread::get_id();
    for (const RegistrationPtr &r : targets) {
        {
            std::lock_guard lock(m_mutex);
            // Removed since the snapshot (perhaps by an earlier handler of this post).
            if (!r->active)
                continue;
            r->runningOn.append(self);
        }
        // Exceptions are caught and logged, so one failing handler neither stops the rest nor
        // leaves this thread in runningOn, where it would block removers forever.
        try {
            r->handler(notification);
        } catch (const std::exception &e) {
            TMW_LOG_ERROR(QStringLiteral("Observer of %1 threw: %2")
                              .arg(notification.name, QString::fromUtf8(e.what())));
        } catch (...) {
            TMW_LOG_ERROR(QStringLiteral("Observer of %1 threw").arg(notification.name));
        }
        std::lock_guard lock(m_mutex);
        r->runningOn.removeOne(self);
        m_handlerReturned.notify_all();
    }
}

int NotificationCenter::observerCount(const void *owner) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto &list : m_registrations) {
        count += static_cast<int>(
            std::count_if(list.cbegin(), list.cend(),
                          [owner](const RegistrationPtr &r) { return r->owner == owner; }));
    }
    return count;
}
