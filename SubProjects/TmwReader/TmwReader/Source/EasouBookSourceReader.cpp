/*
 * Reads a book's chapters from the Easou site. The constructor splits the source id into a gid and
 * a nid once, and keeps them in one request that both the chapter-list and chapter-text calls
 * reuse. Each load first checks that both ids are non-empty. If either is missing, it logs a
 * warning and completes the callback at once without asking the site. Chapters are wrapped as
 * EasouReaderChapter, so their markup is cleaned when they are read.
 */
#include <TmwReader/Source/EasouBookSourceReader.h>

#include <TmwApi/Models/APIEasouBookChapter.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/EasouReaderChapter.h>
#include <TmwReader/Source/ReaderImages_p.h>

EasouBookSourceReader::EasouBookSourceReader(ConstructionKey key, const BookSourcePtr &source,
                                             const BookPtr &book)
    : AbstractBookSourceReader(key, source, book, "EasouBookSourceReader")
    , m_apiEasouBookRequest(bookRequest(source ? source->sourceId() : QString()))
{
    setSourceType(PagorinSourceType::EASOU);
    setImage(ReaderImages::named(QStringLiteral("mode_easou")));
}

std::shared_ptr<EasouBookSourceReader> EasouBookSourceReader::create(const BookSourcePtr &source,
                                                                     const BookPtr &book)
{
    return std::make_shared<EasouBookSourceReader>(ConstructionKey(), source, book);
}

APIEasouBookRequest EasouBookSourceReader::bookRequest(const QString &sourceId)
{
    // Example: "123:456:7" splits into "123", "456" and "7", giving gid "123" and nid "456". "123"
    // alone splits into one part, so it logs a warning, and value(1) gives an empty nid.
    const QStringList parts = sourceId.split(QLatin1Char(':'));
    if (parts.size() < 2)
        TMW_LOG_WARNING(
            QStringLiteral("Easou source id \"%1\" has no \":\"; its nid is empty").arg(sourceId));
    return APIEasouBookRequest().gid(parts.value(0)).nid(parts.value(1));
}

ReaderChapterPtr EasouBookSourceReader::createReaderChapter(qint64 index,
                                                            const BookChapterPtr &chapter)
{
    return EasouReaderChapter::create(index, chapter);
}

bool EasouBookSourceReader::canAskForChapterList() const
{
    // Both parts must be non-empty. A gid without a nid, as from "123", counts as unable to ask.
    return !m_apiEasouBookRequest.gid().isEmpty() && !m_apiEasouBookRequest.nid().isEmpty();
}

bool EasouBookSourceReader::hasBookIds(const char *what) const
{
    // Shared by both loads, so each missing-id case logs which request it skipped.
    if (canAskForChapterList())
        return true;
    // The site answers an empty gid or nid with an error page: not worth a request.
    const BookSourcePtr record = source();
    TMW_LOG_WARNING(description()
                    + QStringLiteral(": source id \"%1\" is not \"gid:nid\"; %2 not requested")
                          .arg(record ? record->sourceId() : QString(), QLatin1String(what)));
    return false;
}

void EasouBookSourceReader::apiLoadChapterList(ChapterListCompletion callback)
{
    // The list callback gets an empty list with the failure flag set, matching the failed-load
    // case.
    if (!hasBookIds("chapter list")) {
        // Not asked for: the list could not be loaded.
        if (callback)
            callback({}, true);
        return;
    }
    API::instance().chapterService().requestEasouBookChapterList(
        m_apiEasouBookRequest, readerChaptersFrom(std::move(callback)));
}

void EasouBookSourceReader::apiLoadChapter(const ReaderChapterPtr &chapter,
                                           ChapterCompletion callback)
{
    // The chapter callback takes no arguments, so it simply runs once with nothing loaded.
    if (!hasBookIds("chapter text")) {
        if (callback)
            callback();
        return;
    }
    // The lambda receives the chapter's model and the completion, and sends a chapter request
    // built from the book request plus that model.
    loadSiteChapter<APIEasouBookChapter>(
        chapter, std::move(callback), [this](const BookChapterPtr &model, ChapterCompletion done) {
            API::instance().chapterService().requestEasouBookChapter(
                APIEasouBookChapterRequest(m_apiEasouBookRequest, model), std::move(done));
        });
}

QString EasouBookSourceReader::description() const
{
    return sourceDescription(QStringLiteral("EasouBookSourceReader:"));
}
