#pragma once

#include <TmwCore/Notifications/Notification.h>

#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Named notifications from posters to observers, who need not know each other.
//
// - addObserver(name, owner, handler, sender): calls handler for every post of `name`;
//   with a sender, only for posts from that sender (identity = address). The owner
//   is only a key for removal; it is never dereferenced.
// - removeObserver(owner): drops every registration of the owner, under every name.
//   Call it from the owner's destructor (or hold a NotificationObserver member),
//   so a handler whose object is gone is never called.
// - post(name, sender, userInfo): calls the matching handlers synchronously on the
//   posting thread, in registration order; all have run when post returns.
//
// During a post: observers added do not receive that post; observers removed (or
// destroyed, having removed themselves) are not called any more; handlers may post
// again (nested posts). Thread-safe: a removal from another thread waits until any
// handler of the removed registrations still running on other threads has returned,
// so once removeObserver returns none of them runs (except the caller's own, when
// it removes itself from inside a handler).
class NotificationCenter final
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    void addObserver(const QString &name, const void *owner, Handler handler,
                     const void *sender = nullptr);
    void removeObserver(const void *owner);
    // Drops only the owner's registrations for this name (with any sender filter).
    void removeObserver(const void *owner, const QString &name);

    void post(const QString &name, const void *sender = nullptr,
              const NotificationUserInfo &userInfo = {});
    void post(const Notification &notification);

    // Registrations currently held for the owner (all names).
    int observerCount(const void *owner) const;

private:
    struct Registration;
    using RegistrationPtr = std::shared_ptr<Registration>;

    template<typename Predicate> void removeWhere(Predicate predicate);

    mutable std::mutex m_mutex;
    std::condition_variable m_handlerReturned;
    QHash<QString, QList<RegistrationPtr>> m_registrations;
};
