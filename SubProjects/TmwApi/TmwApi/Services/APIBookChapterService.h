#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookChapter.h>
#include <TmwCore/Models/BookChapterList.h>
#include <TmwCore/Models/BookSource.h>
#include <TmwCore/Models/SecondaryBookSource.h>

#include <QList>
#include <QString>

#include <functional>

class APIEasouBookRequest;
class APIEasouBookChapterRequest;
class APILeidianBookRequest;
class APILeidianBookChapterRequest;
class APISogouBookRequest;
class APISogouBookChapterRequest;

// The requests the reader makes: a book's sources and secondary sources, the
// tables of contents and chapter texts of the main service and of the Easou,
// Leidian and Sogou sites. Every call returns at once; its callback runs later,
// on the GUI thread, at most once (the HTTP service: exactly once). A chapter list that
// could not be loaded comes empty and not answered (APIBookChapterList::isAnswered());
// so do a book's sources and secondary sources (answered false), apart from a reply
// that lists none.
class APIBookChapterService
{
public:
    using SourcesCallback = std::function<void(const QList<BookSourcePtr> &sources, bool answered)>;
    using SecondarySourcesCallback
        = std::function<void(const QList<SecondaryBookSourcePtr> &sources, bool answered)>;
    using ChapterListCallback = std::function<void(const BookChapterListPtr &)>;
    using ChapterCallback = std::function<void()>;

    virtual ~APIBookChapterService() = default;

    virtual void requestBookSources(const BookPtr &book, SourcesCallback callback) = 0;
    virtual void requestZarazoBookSources(const BookPtr &book, SecondarySourcesCallback callback)
        = 0;
    virtual void requestZarazoSourceChapterList(const QString &sourceId,
                                                ChapterListCallback callback)
        = 0;
    virtual void requestZarazoBookChapterList(const BookPtr &book, ChapterListCallback callback)
        = 0;
    virtual void requestZarazoBookChapter(const BookChapterPtr &chapter, ChapterCallback callback)
        = 0;
    virtual void requestEasouBookChapterList(const APIEasouBookRequest &request,
                                             ChapterListCallback callback)
        = 0;
    virtual void requestEasouBookChapter(const APIEasouBookChapterRequest &request,
                                         ChapterCallback callback)
        = 0;
    virtual void requestLeidianBookChapterList(const APILeidianBookRequest &request,
                                               ChapterListCallback callback)
        = 0;
    virtual void requestLeidianBookChapter(const APILeidianBookChapterRequest &request,
                                           ChapterCallback callback)
        = 0;
    virtual void requestSogouBookChapterList(const APISogouBookRequest &request,
                                             ChapterListCallback callback)
        = 0;
    virtual void requestSogouBookChapter(const APISogouBookChapterRequest &request,
                                         ChapterCallback callback)
        = 0;
};
