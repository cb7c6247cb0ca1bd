/*
 * Records each chapter-service call as a Request at the end of a deque and lets a test fire its
 * stored callback later by index. The request overrides go through add() and park the callback in
 * the slot that matches the call. The queries (count, indexes, pending, last) scan the deque in
 * call order. Every answer call first takes the request through unanswered(), which marks it
 * answered. It then moves the callback out, empties the slot and invokes it. A bad index, a second
 * answer or a callback of the wrong kind adds a non-fatal gtest failure and calls nothing.
 */
#include "FakeChapterService.h"

#include <TmwApi/Models/APIBookChapter.h>
#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Services/API.h>

#include <gtest/gtest.h>

// The returned pointer is how the test reaches the recorded requests once the code under test only
// sees the API instance.
std::shared_ptr<FakeChapterService> FakeChapterService::install()
{
    auto service = std::make_shared<FakeChapterService>();
    API::setInstanceForTesting(service);
    return service;
}

void FakeChapterService::uninstall()
{
    API::setInstanceForTesting(nullptr);
}

// A full scan through indexes(); there is no per-kind counter.
int FakeChapterService::count(Kind kind) const
{
    return int(indexes(kind).size());
}

// Positions are deque indices in ascending order. For example, calls BookSources,
// ZarazoBookChapterList, BookSources give {0, 2} for BookSources.
QList<int> FakeChapterService::indexes(Kind kind) const
{
    QList<int> result;
    for (size_t i = 0; i < m_requests.size(); ++i) {
        if (m_requests[i].kind == kind)
            result.append(int(i));
    }
    return result;
}

// A dropped request keeps answered false, so it still shows here after dropPending().
QList<int> FakeChapterService::pending(Kind kind) const
{
    QList<int> result;
    for (int index : indexes(kind)) {
        if (!m_requests[size_t(index)].answered)
            result.append(index);
    }
    return result;
}

QList<int> FakeChapterService::pending() const
{
    QList<int> result;
    for (size_t i = 0; i < m_requests.size(); ++i) {
        if (!m_requests[i].answered)
            result.append(int(i));
    }
    return result;
}

// With the {0, 2} example this returns 2. A -1 passed on to an answer call is rejected by
// unanswered() as "no request #-1".
int FakeChapterService::last(Kind kind) const
{
    const QList<int> all = indexes(kind);
    return all.isEmpty() ? -1 : all.last();
}

// The request is marked answered before the caller checks the callback's kind, so a mismatched
// answer still uses up that index.
FakeChapterService::Request *FakeChapterService::unanswered(int index)
{
    if (index < 0 || size_t(index) >= m_requests.size()) {
        ADD_FAILURE() << "no request #" << index;
        return nullptr;
    }
    Request &request = m_requests[size_t(index)];
    if (request.answered) {
        ADD_FAILURE() << "request #" << index << " was answered already";
        return nullptr;
    }
    request.answered = true;
    return &request;
}

void FakeChapterService::answerChapterList(int index, const BookChapterListPtr &list)
{
    Request *request = unanswered(index);
    if (!request)
        return;
    // Moved out first: the callback may make new requests, and must be freed after.
    ChapterListCallback callback = std::move(request->chapterListCallback);
    // The explicit reset leaves the slot empty whatever state the move left it in, so
    // dropPending() and later answers find nothing to call.
    request->chapterListCallback = nullptr;
    // A request of another kind never had this slot filled, so it ends here.
    if (!callback) {
        ADD_FAILURE() << "request #" << index << " is not a chapter-list request";
        return;
    }
    callback(list);
}

// Wraps the chapters in a fresh APIBookChapterList and goes through the overload above, so the
// same checks apply.
void FakeChapterService::answerChapterList(int index, const QList<BookChapterPtr> &chapters)
{
    auto list = APIBookChapterList::create();
    list->setChapters(chapters);
    answerChapterList(index, BookChapterListPtr(list));
}

void FakeChapterService::answerChapter(int index, const std::optional<QString> &content)
{
    Request *request = unanswered(index);
    if (!request)
        return;
    ChapterCallback callback = std::move(request->chapterCallback);
    request->chapterCallback = nullptr;
    if (!callback) {
        ADD_FAILURE() << "request #" << index << " is not a chapter request";
        return;
    }
    // The text is stored before the callback runs, so the callback already sees a loaded chapter.
    // With no text, or a chapter that is not an APIBookChapter, the callback still runs with the
    // model unchanged.
    if (content) {
        if (auto chapter = std::dynamic_pointer_cast<APIBookChapter>(request->chapter)) {
            chapter->setContent(*content);
            chapter->setContentLoaded(true);
        }
    }
    callback();
}

void FakeChapterService::answerSources(int index, const QList<BookSourcePtr> &sources,
                                       bool answered)
{
    Request *request = unanswered(index);
    if (!request)
        return;
    // Unlike the chapter answers, the callback is called inside the if. The `answered` flag is
    // passed through untouched, so a test can hand over sources and still report failure.
    SourcesCallback callback = std::move(request->sourcesCallback);
    request->sourcesCallback = nullptr;
    if (callback)
        callback(sources, answered);
    else
        ADD_FAILURE() << "request #" << index << " is not a sources request";
}

void FakeChapterService::answerSecondarySources(int index,
                                                const QList<SecondaryBookSourcePtr> &sources,
                                                bool answered)
{
    Request *request = unanswered(index);
    if (!request)
        return;
    SecondarySourcesCallback callback = std::move(request->secondarySourcesCallback);
    request->secondarySourcesCallback = nullptr;
    if (callback)
        callback(sources, answered);
    else
        ADD_FAILURE() << "request #" << index << " is not a secondary-sources request";
}

// Only the callbacks are released, freeing whatever they captured. Kind, arguments and the
// answered flag stay, so request() and pending() still describe these calls.
void FakeChapterService::dropPending()
{
    for (Request &request : m_requests) {
        request.sourcesCallback = nullptr;
        request.secondarySourcesCallback = nullptr;
        request.chapterListCallback = nullptr;
        request.chapterCallback = nullptr;
    }
}

// The new request's index is count() - 1 at the moment it returns, which is the value last(kind)
// gives right after the call.
FakeChapterService::Request &FakeChapterService::add(Kind kind)
{
    Request &request = m_requests.emplace_back();
    request.kind = kind;
    return request;
}

void FakeChapterService::requestBookSources(const BookPtr &book, SourcesCallback callback)
{
    Request &request = add(Kind::BookSources);
    request.book = book;
    request.sourcesCallback = std::move(callback);
}

void FakeChapterService::requestZarazoBookSources(const BookPtr &book,
                                                  SecondarySourcesCallback callback)
{
    Request &request = add(Kind::ZarazoBookSources);
    request.book = book;
    request.secondarySourcesCallback = std::move(callback);
}

void FakeChapterService::requestZarazoSourceChapterList(const QString &sourceId,
                                                        ChapterListCallback callback)
{
    Request &request = add(Kind::ZarazoSourceChapterList);
    request.sourceId = sourceId;
    request.chapterListCallback = std::move(callback);
}

void FakeChapterService::requestZarazoBookChapterList(const BookPtr &book,
                                                      ChapterListCallback callback)
{
    Request &request = add(Kind::ZarazoBookChapterList);
    request.book = book;
    request.chapterListCallback = std::move(callback);
}

void FakeChapterService::requestZarazoBookChapter(const BookChapterPtr &chapter,
                                                  ChapterCallback callback)
{
    Request &request = add(Kind::ZarazoBookChapter);
    request.chapter = chapter;
    request.chapterCallback = std::move(callback);
}

void FakeChapterService::requestEasouBookChapterList(const APIEasouBookRequest &record,
                                                     ChapterListCallback callback)
{
    Request &request = add(Kind::EasouBookChapterList);
    request.easouBook = record;
    request.chapterListCallback = std::move(callback);
}

void FakeChapterService::requestEasouBookChapter(const APIEasouBookChapterRequest &record,
                                                 ChapterCallback callback)
{
    // The chapter is copied out of the record as well, so answerChapter() can fill it the same way
    // as for the Zarazo chapter request.
    Request &request = add(Kind::EasouBookChapter);
    request.easouChapter = record;
    request.chapter = record.chapter();
    request.chapterCallback = std::move(callback);
}

void FakeChapterService::requestLeidianBookChapterList(const APILeidianBookRequest &record,
                                                       ChapterListCallback callback)
{
    Request &request = add(Kind::LeidianBookChapterList);
    request.leidianBook = record;
    request.chapterListCallback = std::move(callback);
}

void FakeChapterService::requestLeidianBookChapter(const APILeidianBookChapterRequest &record,
                                                   ChapterCallback callback)
{
    Request &request = add(Kind::LeidianBookChapter);
    request.leidianChapter = record;
    request.chapter = record.chapter();
    request.chapterCallback = std::move(callback);
}

void FakeChapterService::requestSogouBookChapterList(const APISogouBookRequest &record,
                                                     ChapterListCallback callback)
{
    Request &request = add(Kind::SogouBookChapterList);
    request.sogouBook = record;
    request.chapterListCallback = std::move(callback);
}

void FakeChapterService::requestSogouBookChapter(const APISogouBookChapterRequest &record,
                                                 ChapterCallback callback)
{
    Request &request = add(Kind::SogouBookChapter);
    request.sogouChapter = record;
    request.chapter = record.chapter();
    request.chapterCallback = std::move(callback);
}
