/*
 * Test helpers for the reader tests: factories that build book and chapter models with the given
 * fields, a recorder of reader notifications, and a gtest fixture that installs a fake chapter
 * service. NoticeRecorder subscribes its observer to each name in allNames when constructed and
 * appends one Notice per delivery, and its queries read that list. ServiceTest installs the
 * service in SetUp, then in TearDown uninstalls it and drops its pointer.
 */
#pragma once

#include "FakeChapterService.h"

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIZarazoBookChapter.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Manager/ReaderNotifications.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ReaderTest {

inline std::shared_ptr<APIBook> book(const QString &id, const QString &title = QString(),
                                     const QString &author = QString())
{
    auto made = APIBook::create();
    made->setId(id);
    made->setTitle(title);
    made->setAuthor(author);
    return made;
}

// A chapter model of the main service (title "Chapter <n>", url "<prefix>/<n>").
inline BookChapterPtr chapterModel(const QString &title, const QString &url,
                                   const QString &content = QString(), bool loaded = false)
{
    auto chapter = APIZarazoBookChapter::create();
    chapter->setTitle(title);
    chapter->setUrl(url);
    chapter->setContent(content);
    chapter->setContentLoaded(loaded);
    return chapter;
}

// Builds count chapters numbered from first. For example, count 3, prefix "u" and first 2 give
// "Chapter 2" to "Chapter 4" with urls "u/2" to "u/4". A count of zero or less gives an empty
// list, and every chapter has empty content that is not marked loaded.
inline QList<BookChapterPtr> chapterModels(int count, const QString &prefix = QStringLiteral("u"),
                                           int first = 0)
{
    QList<BookChapterPtr> models;
    for (int i = first; i < first + count; ++i)
        models.append(chapterModel(QStringLiteral("Chapter %1").arg(i),
                                   QStringLiteral("%1/%2").arg(prefix).arg(i)));
    return models;
}

// One received reader notification.
struct Notice
{
    QString name;
    const void *sender = nullptr;
    // The chapter carried under PagorinManagerChapterKey in the notification.
    ReaderChapterPtr chapter;
};

// Records the eleven reader notifications while it lives.
class NoticeRecorder
{
public:
    NoticeRecorder()
    {
        for (const QString &name : allNames()) {
            // Each callback appends as it is delivered, so notices() keeps the order in which the
            // notifications arrived.
            m_observer.observe(name, [this](const Notification &notification) {
                m_notices.push_back(
                    {notification.name, notification.sender,
                     notification.value<ReaderChapterPtr>(PagorinManagerChapterKey)});
            });
        }
    }

    static QStringList allNames()
    {
        return {BookSourcesWillLoadingNotification,
                BookSourcesDidLoadedNotification,
                BookSourceDidChangedNotification,
                SecondaryBookSourcesWillLoadingNotification,
                SecondaryBookSourcesDidLoadedNotification,
                SecondaryBookSourceDidChangedNotification,
                ChapterListWillLoadingNotification,
                ChapterListDidLoadedNotification,
                ChapterWillLoadingNotification,
                ChapterRequestLoadingNotification,
                ChapterDidLoadedNotification};
    }

    const std::vector<Notice> &notices() const { return m_notices; }
    QStringList names() const
    {
        QStringList result;
        for (const Notice &notice : m_notices)
            result.append(notice.name);
        return result;
    }
    // Rebuilds the name list on each call and counts exact matches, so a name that was never
    // recorded gives 0.
    int count(const QString &name) const { return int(names().count(name)); }
    void clear() { m_notices.clear(); }

private:
    std::vector<Notice> m_notices;
    NotificationObserver m_observer; // last: goes first
};

// Installs a fresh fake chapter service for each test.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { service = FakeChapterService::install(); }
    void TearDown() override
    {
        FakeChapterService::uninstall();
        service.reset();
    }

    std::shared_ptr<FakeChapterService> service;
};

} // namespace ReaderTest
