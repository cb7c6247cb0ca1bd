#pragma once

#include <TmwCore/Notifications/Notification.h>

#include <QString>

class BookSourceReader;
class PagorinChapterManager;

// Names of the reader notifications (each text equals its constant's name) and the
// user-info key of the chapter notices. All go through
// NotificationCenter::defaultCenter(), synchronously on the GUI thread.
//
// Senders: the chapter manager posts the three source notices with itself; the
// smart-mode container the three secondary-source notices with itself; a single-site
// reader the five chapter-list and chapter notices with itself. Post and match only
// through ReaderNotices below: a reader's (or container's) sender identity is its
// `const BookSourceReader *` base, a manager's its own address. The chapter notices
// carry the chapter as std::shared_ptr<ReaderChapter> under PagorinManagerChapterKey.

inline const QString BookSourcesWillLoadingNotification
    = QStringLiteral("BookSourcesWillLoadingNotification");
inline const QString BookSourcesDidLoadedNotification
    = QStringLiteral("BookSourcesDidLoadedNotification");
inline const QString BookSourceDidChangedNotification
    = QStringLiteral("BookSourceDidChangedNotification");
inline const QString SecondaryBookSourcesWillLoadingNotification
    = QStringLiteral("SecondaryBookSourcesWillLoadingNotification");
inline const QString SecondaryBookSourcesDidLoadedNotification
    = QStringLiteral("SecondaryBookSourcesDidLoadedNotification");
inline const QString SecondaryBookSourceDidChangedNotification
    = QStringLiteral("SecondaryBookSourceDidChangedNotification");
inline const QString ChapterListWillLoadingNotification
    = QStringLiteral("ChapterListWillLoadingNotification");
inline const QString ChapterListDidLoadedNotification
    = QStringLiteral("ChapterListDidLoadedNotification");
inline const QString ChapterWillLoadingNotification
    = QStringLiteral("ChapterWillLoadingNotification");
inline const QString ChapterRequestLoadingNotification
    = QStringLiteral("ChapterRequestLoadingNotification");
inline const QString ChapterDidLoadedNotification = QStringLiteral("ChapterDidLoadedNotification");

// Posted by the chapter manager (sender: itself) when a reading position could not be
// written; the storage's reason is under ReadRecordSaveErrorKey as a QString.
inline const QString ReadRecordSaveFailedNotification
    = QStringLiteral("ReadRecordSaveFailedNotification");
inline const QString ReadRecordSaveErrorKey = QStringLiteral("error");
// Under it, a bool: the reason is another program holding the data file.
inline const QString ReadRecordSaveHeldKey = QStringLiteral("held");
// Posted by the chapter manager (sender: itself) when the book's stored position, which its
// restore could not read, reads now: the position on screen is not the stored one.
inline const QString StoredReadRecordReadableNotification
    = QStringLiteral("StoredReadRecordReadableNotification");
// Posted by the chapter manager (sender: itself) when keepsStoredPlace() changes: its
// stored position waits for sources that failed, or no longer does.
inline const QString StoredPlaceKeptChangedNotification
    = QStringLiteral("StoredPlaceKeptChangedNotification");
// User-info key of the chapter notices.
inline const QString PagorinManagerChapterKey = QStringLiteral("chapter");

// The one way to post reader notices and to ask who posted one. Taking typed pointers
// means a poster holding any derived pointer still posts the identity handlers match.
namespace ReaderNotices {

void post(const QString &name, const BookSourceReader *reader,
          const NotificationUserInfo &userInfo = {});
void post(const QString &name, const PagorinChapterManager *manager,
          const NotificationUserInfo &userInfo = {});

// Whether the notice was posted by exactly this reader, container or manager.
bool isFrom(const Notification &notification, const BookSourceReader *reader);
bool isFrom(const Notification &notification, const PagorinChapterManager *manager);
// Whether the notice was posted by a reader equal to `reader` (same source of the same
// book; a smart-mode container equals none of its inner readers).
bool isFromEqual(const Notification &notification, const BookSourceReader *reader);
// The posting reader of a reader notice (null when it has no sender). Only for notices
// that readers or containers post.
const BookSourceReader *reader(const Notification &notification);

} // namespace ReaderNotices
