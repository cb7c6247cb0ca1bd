/*
 * Reads a book's chapters from the Leidian site. The source's id is used unchanged as the book id
 * in one request, kept for both the chapter-list and chapter-text calls. No check runs before
 * asking, so an empty id is still sent. Chapters are wrapped as LeidianReaderChapter, so their
 * markup is cleaned when read.
 */
#include <TmwReader/Source/LeidianBookSourceReader.h>

#include <TmwApi/Models/APILeidianBookChapter.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/LeidianReaderChapter.h>
#include <TmwReader/Source/ReaderImages_p.h>

LeidianBookSourceReader::LeidianBookSourceReader(ConstructionKey key, const BookSourcePtr &source,
                                                 const BookPtr &book)
    : AbstractBookSourceReader(key, source, book, "LeidianBookSourceReader")
    , m_apiLeidianBookRequest(
          APILeidianBookRequest().bookId(source ? source->sourceId() : QString()))
{
    setSourceType(PagorinSourceType::LEIDIAN);
    setImage(ReaderImages::named(QStringLiteral("mode_leidian")));
}

std::shared_ptr<LeidianBookSourceReader>
LeidianBookSourceReader::create(const BookSourcePtr &source, const BookPtr &book)
{
    return std::make_shared<LeidianBookSourceReader>(ConstructionKey(), source, book);
}

ReaderChapterPtr LeidianBookSourceReader::createReaderChapter(qint64 index,
                                                              const BookChapterPtr &chapter)
{
    return LeidianReaderChapter::create(index, chapter);
}

void LeidianBookSourceReader::apiLoadChapterList(ChapterListCompletion callback)
{
    // readerChaptersFrom wraps the callback into the handler that the service calls with its
    // chapter-list answer.
    API::instance().chapterService().requestLeidianBookChapterList(
        m_apiLeidianBookRequest, readerChaptersFrom(std::move(callback)));
}

void LeidianBookSourceReader::apiLoadChapter(const ReaderChapterPtr &chapter,
                                             ChapterCompletion callback)
{
    // The lambda receives the chapter's model and the completion, and sends a text request
    // combining the book request with that model.
    loadSiteChapter<APILeidianBookChapter>(
        chapter, std::move(callback), [this](const BookChapterPtr &model, ChapterCompletion done) {
            API::instance().chapterService().requestLeidianBookChapter(
                APILeidianBookChapterRequest(m_apiLeidianBookRequest, model), std::move(done));
        });
}

QString LeidianBookSourceReader::description() const
{
    return sourceDescription(QStringLiteral("LeidianBookSourceReader:"));
}
