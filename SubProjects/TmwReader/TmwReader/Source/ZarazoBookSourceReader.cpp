/*
 * Reads a book's chapters through the main book service, in one of two modes fixed at
 * construction. Built from a book alone, it makes a "zarazo" record whose ids are the book's id
 * and asks for the book's chapter list. Built from a secondary source, that source is its record,
 * its kind is ZHINENG, and the list is asked for by the source's id. In both modes, chapter texts
 * are requested by chapter model. Whether m_secondarySource is set decides the name, the equality
 * rule and which list request is sent.
 */
#include <TmwReader/Source/ZarazoBookSourceReader.h>

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/ReaderImages_p.h>

namespace {

// A null book gives a record with an empty sourceId and bookId, still marked as zarazo.
BookSourcePtr bookRecord(const BookPtr &book)
{
    auto record = CustomReaderBookSource::create();
    record->setSource(pagorinSourceTypeRawValue(PagorinSourceType::ZARAZO));
    record->setSourceId(book ? book->id() : QString());
    record->setBookId(book ? book->id() : QString());
    return record;
}

} // namespace

ZarazoBookSourceReader::ZarazoBookSourceReader(ConstructionKey key, const BookPtr &book)
    : AbstractBookSourceReader(key, bookRecord(book), book, "ZarazoBookSourceReader")
{
    setSourceType(PagorinSourceType::ZARAZO);
    setImage(ReaderImages::named(QStringLiteral("mode_juhe")));
}

ZarazoBookSourceReader::ZarazoBookSourceReader(ConstructionKey key,
                                               const SecondaryBookSourcePtr &source,
                                               const BookPtr &book)
    : AbstractBookSourceReader(key, source, book, "ZarazoBookSourceReader")
    , m_secondarySource(source)
{
    // The same class as the book reader, but reported as the ZHINENG kind with its own image.
    setSourceType(PagorinSourceType::ZHINENG);
    setImage(ReaderImages::named(QStringLiteral("mode_zhineng")));
}

std::shared_ptr<ZarazoBookSourceReader> ZarazoBookSourceReader::create(const BookPtr &book)
{
    return std::make_shared<ZarazoBookSourceReader>(ConstructionKey(), book);
}

std::shared_ptr<ZarazoBookSourceReader>
ZarazoBookSourceReader::create(const SecondaryBookSourcePtr &source, const BookPtr &book)
{
    return std::make_shared<ZarazoBookSourceReader>(ConstructionKey(), source, book);
}

bool ZarazoBookSourceReader::isSecondary() const
{
    // Set only by the secondary-source constructor, so this is fixed for the reader's lifetime.
    return m_secondarySource != nullptr;
}

QString ZarazoBookSourceReader::name() const
{
    if (m_secondarySource)
        return m_secondarySource->name();
    return AbstractBookSourceReader::name();
}

bool ZarazoBookSourceReader::equals(const BookSourceReader *other) const
{
    const auto *zarazo = dynamic_cast<const ZarazoBookSourceReader *>(other);
    // Two secondary readers match by source id alone. Against a book-mode reader, theirs is null,
    // so the result is false.
    if (zarazo && m_secondarySource) {
        const SecondaryBookSourcePtr theirs = zarazo->secondarySource();
        return theirs && theirs->id() == m_secondarySource->id();
    }
    return AbstractBookSourceReader::equals(other);
}

void ZarazoBookSourceReader::apiLoadChapterList(ChapterListCompletion callback)
{
    APIBookChapterService &service = API::instance().chapterService();
    // readerChaptersFrom is called in one branch only, so the callback is moved from exactly once.
    if (m_secondarySource)
        service.requestZarazoSourceChapterList(m_secondarySource->id(),
                                               readerChaptersFrom(std::move(callback)));
    else
        service.requestZarazoBookChapterList(book(), readerChaptersFrom(std::move(callback)));
}

void ZarazoBookSourceReader::apiLoadChapter(const ReaderChapterPtr &chapter,
                                            ChapterCompletion callback)
{
    // With no chapter model there is nothing to send, but the callback still runs once.
    if (!chapter || !chapter->chapter()) {
        TMW_LOG_WARNING(description() + QStringLiteral(": no chapter model; nothing requested"));
        if (callback)
            callback();
        return;
    }
    API::instance().chapterService().requestZarazoBookChapter(chapter->chapter(),
                                                              std::move(callback));
}

QString ZarazoBookSourceReader::description() const
{
    return sourceDescription(QStringLiteral("ZarazoBookSourceReader:"));
}
