#pragma once

#include <TmwCore/Notifications/NotificationCenter.h>

// Registrations that end with their holder: observe() registers under this object's
// identity and the destructor removes them all. Declare it as the last member of the
// observing class, so it goes first and no handler runs on a half-destroyed object.
class NotificationObserver final
{
public:
    explicit NotificationObserver(NotificationCenter &center = NotificationCenter::defaultCenter());
    ~NotificationObserver();
    NotificationObserver(const NotificationObserver &) = delete;
    NotificationObserver &operator=(const NotificationObserver &) = delete;

    void observe(const QString &name, NotificationCenter::Handler handler,
                 const void *sender = nullptr);
    void removeAll();

private:
    NotificationCenter &m_center;
};
