#pragma once

#include <QString>

// Names of the reader notifications (each text equals its constant's name) and the
// user-info key of the chapter notices. All go through
// NotificationCenter::defaultCenter(), synchronously on the GUI thread.
//
// Senders: the chapter manager posts the three source notices with itself; the
// smart-mode container the three secondary-source notices with itself; a single-site
// reader the five chapter-list and chapter notices with itself as a
// `const BookSourceReader *` (so an observer may cast the sender back to
// BookSourceReader and ask equals()). The chapter notices carry the chapter as
// std::shared_ptr<ReaderChapter> under PagorinManagerChapterKey.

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
// User-info key of the chapter notices.
inline const QString PagorinManagerChapterKey = QStringLiteral("chapter");
