/*
 * Holds the ZHINENG list of secondary sources for a book, with one ZarazoBookSourceReader per
 * source. Loading asks the service for the book's sources and merges the answer. A source whose id
 * is already held refreshes that reader's record in place, and a new one gets a new reader
 * appended. The container's own record is marked ZHINENG, with the book's id as both its id and
 * its sourceId.
 */
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/ReaderImages_p.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>

ZarazoSecondaryBookSourceReader::ZarazoSecondaryBookSourceReader(ConstructionKey key,
                                                                 const BookPtr &book)
    : BookSecondarySourceReader(key, book, "ZarazoSecondaryBookSourceReader")
{
    setImage(ReaderImages::named(QStringLiteral("mode_zhineng")));
    setSourceType(PagorinSourceType::ZHINENG);
    // The container's own record takes the book's id, or empty ids for a null book.
    const CustomReaderBookSourcePtr own = customSource();
    own->setSource(pagorinSourceTypeRawValue(PagorinSourceType::ZHINENG));
    own->setSourceId(book ? book->id() : QString());
    own->setId(book ? book->id() : QString());
}

std::shared_ptr<ZarazoSecondaryBookSourceReader>
ZarazoSecondaryBookSourceReader::create(const BookPtr &book)
{
    return std::make_shared<ZarazoSecondaryBookSourceReader>(ConstructionKey(), book);
}

void ZarazoSecondaryBookSourceReader::apiLoadSecondaryBookSources(Completion completion)
{
    // The answer holds the container until the service calls back.
    const auto self = std::static_pointer_cast<ZarazoSecondaryBookSourceReader>(shared_from_this());
    API::instance().chapterService().requestZarazoBookSources(
        book(),
        [self, completion = std::move(completion)](const QList<SecondaryBookSourcePtr> &sources,
                                                   bool answered) {
            self->appendSecondaryBookSources(sources);
            // The completion gets true when the service reports that no answer came, and false
            // otherwise.
            if (completion)
                completion(!answered);
        });
}

void ZarazoSecondaryBookSourceReader::appendSecondaryBookSources(
    const QList<SecondaryBookSourcePtr> &sources)
{
    for (const SecondaryBookSourcePtr &source : sources) {
        // Null entries in the answer are skipped with a warning rather than turned into readers.
        if (!source) {
            TMW_LOG_WARNING(QStringLiteral("skipped an empty secondary source entry"));
            continue;
        }
        // Example: if an earlier load gave "a" and a new answer has ids "a" and "b", a's record is
        // refreshed from the new data and only "b" gets a reader. A duplicate id later in the same
        // answer also refreshes instead of appending.
        if (const BookSourceReaderPtr known = findSourceReader(*source)) {
            if (const BookSourcePtr knownSource = known->source())
                knownSource->from(*source);
            continue;
        }
        // The list is copied, extended and set back for each new source, so every addition goes
        // through setBookSourceReaders.
        QList<BookSourceReaderPtr> readers = bookSourceReaders();
        readers.append(ZarazoBookSourceReader::create(source, book()));
        setBookSourceReaders(readers);
    }
}

BookSourceReaderPtr
ZarazoSecondaryBookSourceReader::findSourceReader(const BookSource &source) const
{
    const QString id = source.id();
    for (const BookSourceReaderPtr &reader : bookSourceReaders()) {
        const BookSourcePtr readerSource = reader ? reader->source() : nullptr;
        // Readers without a source are skipped, and the first reader whose source id matches is
        // returned.
        if (readerSource && readerSource->id() == id)
            return reader;
    }
    return nullptr;
}
