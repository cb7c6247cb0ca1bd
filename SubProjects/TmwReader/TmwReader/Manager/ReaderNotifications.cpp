/*
 * Posts every reader notice on the default center with the typed pointer's address as sender.
 * Matching either compares that address (isFrom) or asks the reader's equals() (isFromEqual).
 */
#include <TmwReader/Manager/ReaderNotifications.h>

#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwReader/Source/BookSourceReader.h>

namespace ReaderNotices {

namespace {

const void *identity(const BookSourceReader *reader)
{
    // Taking the typed base pointer means a derived pointer is converted to its BookSourceReader
    // address first, the same one isFrom compares.
    return reader;
}

const void *identity(const PagorinChapterManager *manager)
{
    return manager;
}

} // namespace

void post(const QString &name, const BookSourceReader *reader, const NotificationUserInfo &userInfo)
{
    NotificationCenter::defaultCenter().post(name, identity(reader), userInfo);
}

void post(const QString &name, const PagorinChapterManager *manager,
          const NotificationUserInfo &userInfo)
{
    NotificationCenter::defaultCenter().post(name, identity(manager), userInfo);
}

bool isFrom(const Notification &notification, const BookSourceReader *reader)
{
    // A null reader never matches, not even a notice posted without a sender.
    return reader && notification.sender == identity(reader);
}

bool isFrom(const Notification &notification, const PagorinChapterManager *manager)
{
    return manager && notification.sender == identity(manager);
}

bool isFromEqual(const Notification &notification, const BookSourceReader *reader)
{
    const BookSourceReader *sender = ReaderNotices::reader(notification);
    return reader && sender && reader->equals(sender);
}

const BookSourceReader *reader(const Notification &notification)
{
    // Valid only when the notice was posted through the reader overload.
    return static_cast<const BookSourceReader *>(notification.sender);
}

} // namespace ReaderNotices
