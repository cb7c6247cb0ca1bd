#pragma once

#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APIEasouBookRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookRequest.h>
#include <TmwApi/Services/APIService.h>
#include <TmwApi/Services/Impl/APILocalService.h>

#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

// A chapter service whose answers the test releases, in any order. Every request is
// recorded with its arguments and callback; answer*() calls that callback once
// (synchronously, on the calling thread) and then forgets it, so whatever the
// callback holds (a reader, a chapter) is freed right after the answer. Catalogue
// requests go to a fixture service that never answers.
//
//     auto service = FakeChapterService::install();   // becomes API::instance()
//     reader->loadReaderChapterList(false);
//     service->answerChapterList(service->last(FakeChapterService::Kind::ZarazoBookChapterList),
//                                chapters);
//     FakeChapterService::uninstall();
class FakeChapterService final : public APIService, public APIBookChapterService
{
public:
    enum class Kind {
        BookSources,
        ZarazoBookSources,
        ZarazoSourceChapterList,
        ZarazoBookChapterList,
        ZarazoBookChapter,
        EasouBookChapterList,
        EasouBookChapter,
        LeidianBookChapterList,
        LeidianBookChapter,
        SogouBookChapterList,
        SogouBookChapter,
    };

    struct Request
    {
        Kind kind = Kind::BookSources;
        BookPtr book; // sources, secondary sources, main-service list
        QString sourceId; // one secondary source's list
        BookChapterPtr chapter; // chapter texts: the model the answer fills
        std::optional<APIEasouBookRequest> easouBook;
        std::optional<APIEasouBookChapterRequest> easouChapter;
        std::optional<APILeidianBookRequest> leidianBook;
        std::optional<APILeidianBookChapterRequest> leidianChapter;
        std::optional<APISogouBookRequest> sogouBook;
        std::optional<APISogouBookChapterRequest> sogouChapter;
        SourcesCallback sourcesCallback;
        SecondarySourcesCallback secondarySourcesCallback;
        ChapterListCallback chapterListCallback;
        ChapterCallback chapterCallback;
        bool answered = false;
    };

    FakeChapterService() = default;

    // Makes a new fake the process's API::instance() (uninstall() gives it back).
    static std::shared_ptr<FakeChapterService> install();
    static void uninstall();

    // Requests so far, in the order they were made.
    int count() const { return int(m_requests.size()); }
    int count(Kind kind) const;
    const Request &request(int index) const { return m_requests.at(size_t(index)); }
    // Positions of the requests of that kind (all, or the unanswered ones).
    QList<int> indexes(Kind kind) const;
    QList<int> pending(Kind kind) const;
    QList<int> pending() const;
    // The latest request of that kind; -1 when there is none.
    int last(Kind kind) const;

    // Answers a chapter-list request (a null list is passed on as it is).
    void answerChapterList(int index, const BookChapterListPtr &list);
    // Answers with a plain list holding these chapters.
    void answerChapterList(int index, const QList<BookChapterPtr> &chapters);
    // Answers a chapter-text request: with a text, the chapter model (an API chapter)
    // takes it and becomes loaded; without, it stays as it was (a failed fetch).
    void answerChapter(int index, const std::optional<QString> &content);
    // answered false: the request failed (the sources given are what its reply held).
    void answerSources(int index, const QList<BookSourcePtr> &sources, bool answered = true);
    // answered false: the list could not be loaded.
    void answerSecondarySources(int index, const QList<SecondaryBookSourcePtr> &sources,
                                bool answered = true);
    // Forgets every unanswered callback without calling it (a service that never answers).
    void dropPending();

    APIBookCategoryService &categoryService() override { return m_catalogue; }
    APIBookTagService &tagService() override { return m_catalogue; }
    APIBookTopicService &topicService() override { return m_catalogue; }
    APIBookPostService &postService() override { return m_catalogue; }
    APIBookSearchService &searchService() override { return m_catalogue; }
    APIBookService &bookService() override { return m_catalogue; }
    APIBookChapterService &chapterService() override { return *this; }

    void requestBookSources(const BookPtr &book, SourcesCallback callback) override;
    void requestZarazoBookSources(const BookPtr &book, SecondarySourcesCallback callback) override;
    void requestZarazoSourceChapterList(const QString &sourceId,
                                        ChapterListCallback callback) override;
    void requestZarazoBookChapterList(const BookPtr &book, ChapterListCallback callback) override;
    void requestZarazoBookChapter(const BookChapterPtr &chapter, ChapterCallback callback) override;
    void requestEasouBookChapterList(const APIEasouBookRequest &request,
                                     ChapterListCallback callback) override;
    void requestEasouBookChapter(const APIEasouBookChapterRequest &request,
                                 ChapterCallback callback) override;
    void requestLeidianBookChapterList(const APILeidianBookRequest &request,
                                       ChapterListCallback callback) override;
    void requestLeidianBookChapter(const APILeidianBookChapterRequest &request,
                                   ChapterCallback callback) override;
    void requestSogouBookChapterList(const APISogouBookRequest &request,
                                     ChapterListCallback callback) override;
    void requestSogouBookChapter(const APISogouBookChapterRequest &request,
                                 ChapterCallback callback) override;

private:
    Request &add(Kind kind);
    Request *unanswered(int index);

    APILocalService m_catalogue;
    std::deque<Request> m_requests; // stable references while callbacks add requests
};
