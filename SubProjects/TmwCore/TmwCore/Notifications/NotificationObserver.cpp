/*
 * Registers handlers with the notification center under this object's address as the observer, and
 * removes every registration under that address on removeAll() or destruction.
 */
#include <TmwCore/Notifications/NotificationObserver.h>

NotificationObserver::NotificationObserver(NotificationCenter &center)
    : m_center(center)
{ }

NotificationObserver::~NotificationObserver()
{
    removeAll();
}

void NotificationObserver::observe(const QString &name, NotificationCenter::Handler handler,
                                   const void *sender)
{
    m_center.addObserver(name, this, std::move(handler), sender);
}

void NotificationObserver::removeAll()
{
    m_center.removeObserver(this);
}
