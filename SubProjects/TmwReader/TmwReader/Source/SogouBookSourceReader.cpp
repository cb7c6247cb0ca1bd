/*
 * Reads a book's chapters from the Sogou site. The request starts from the book itself and the
 * source's id. Each chapter-list answer may name the site's book id, which is written back into
 * that request and into a program-made source record. Chapter texts are asked for only once the
 * request has a book id; otherwise the callback completes at once. Chapters are wrapped as
 * SogouReaderChapter, which drops their opening line breaks.
 */
#include <TmwReader/Source/SogouBookSourceReader.h>

#include <TmwApi/Models/APISogouBookChapter.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/ReaderImages_p.h>
#include <TmwReader/Source/SogouReaderChapter.h>

namespace {

// The book is handed to the request first, then the source id is set as the site book id. A null
// book or source leaves those parts unset or empty.
APISogouBookRequest bookRequest(const BookSourcePtr &source, const BookPtr &book)
{
    APISogouBookRequest request;
    if (book)
        request.book(*book);
    return request.sourceBookId(source ? source->sourceId() : QString());
}

} // namespace

SogouBookSourceReader::SogouBookSourceReader(ConstructionKey key, const BookSourcePtr &source,
                                             const BookPtr &book)
    : AbstractBookSourceReader(key, source, book, "SogouBookSourceReader")
    , m_apiSogouBookRequest(bookRequest(source, book))
{
    setSourceType(PagorinSourceType::SOGOU);
    setImage(ReaderImages::named(QStringLiteral("mode_sogou")));
}

std::shared_ptr<SogouBookSourceReader> SogouBookSourceReader::create(const BookSourcePtr &source,
                                                                     const BookPtr &book)
{
    return std::make_shared<SogouBookSourceReader>(ConstructionKey(), source, book);
}

ReaderChapterPtr SogouBookSourceReader::createReaderChapter(qint64 index,
                                                            const BookChapterPtr &chapter)
{
    return SogouReaderChapter::create(index, chapter);
}

void SogouBookSourceReader::apiLoadChapterList(ChapterListCompletion callback)
{
    // shared_from_this needs the reader to be owned by a shared_ptr, as create ensures. Holding
    // self keeps the reader alive until the answer has updated its id.
    const auto self = std::static_pointer_cast<SogouBookSourceReader>(shared_from_this());
    ChapterListAnswer toChapters = readerChaptersFrom(std::move(callback));
    API::instance().chapterService().requestSogouBookChapterList(
        m_apiSogouBookRequest,
        [self, toChapters = std::move(toChapters)](const BookChapterListPtr &answer) {
            // The id is learned before the chapters are handed on, so a chapter load started from
            // the callback already uses it.
            self->learnSourceBookId(answer);
            toChapters(answer);
        });
}

void SogouBookSourceReader::learnSourceBookId(const BookChapterListPtr &answer)
{
    // Only a Sogou list answer carries an id; any other answer type leaves the request untouched.
    const auto sogouList = std::dynamic_pointer_cast<APISogouBookChapterList>(answer);
    if (!sogouList)
        return;
    // A failed answer names no id: the one learned before still holds, or every later
    // chapter request would go out without one until a list succeeds again.
    const QString sourceBookId = sogouList->sourceBookId();
    if (sourceBookId.isEmpty()) {
        TMW_LOG_DEBUG(description() + QStringLiteral(": list answer names no book id; kept \"")
                      + m_apiSogouBookRequest.sourceBookId() + QStringLiteral("\""));
        return;
    }
    // Example: a request built from source id "s0" whose list answer names "b1" sends "b1" on
    // every later chapter request.
    m_apiSogouBookRequest.sourceBookId(sourceBookId);
    // A listed source keeps the service's id; only the program's own record learns.
    if (auto record = std::dynamic_pointer_cast<CustomReaderBookSource>(source()))
        record->setSourceId(sourceBookId);
}

void SogouBookSourceReader::apiLoadChapter(const ReaderChapterPtr &chapter,
                                           ChapterCompletion callback)
{
    // A chapter text is asked for by book id alone (the list may ask by title and author).
    if (!m_apiSogouBookRequest.hasSourceBookId()) {
        // Logged as a warning because the chapter cannot be fetched at all until a list answer
        // supplies an id.
        TMW_LOG_WARNING(description()
                        + QStringLiteral(": no book id \"\"; chapter text not requested"));
        if (callback)
            callback();
        return;
    }
    // The lambda receives the chapter's model and the completion, and sends a text request built
    // from the book request, with its learned id, and that model.
    loadSiteChapter<APISogouBookChapter>(
        chapter, std::move(callback), [this](const BookChapterPtr &model, ChapterCompletion done) {
            API::instance().chapterService().requestSogouBookChapter(
                APISogouBookChapterRequest(m_apiSogouBookRequest, model), std::move(done));
        });
}

QString SogouBookSourceReader::description() const
{
    return sourceDescription(QStringLiteral("SogouBookSourceReader:"));
}
