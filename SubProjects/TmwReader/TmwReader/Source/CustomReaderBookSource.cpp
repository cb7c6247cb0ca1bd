/*
 * Makes the library's own source records and copies another record into one. sogouBookSource()
 * fills only the kind and the book id of a fresh record. from() overwrites six fields from any
 * BookSource.
 */
#include <TmwReader/Source/CustomReaderBookSource.h>

#include <TmwReader/Source/PagorinSourceType.h>

std::shared_ptr<CustomReaderBookSource> CustomReaderBookSource::create()
{
    return std::make_shared<CustomReaderBookSource>();
}

std::shared_ptr<CustomReaderBookSource> CustomReaderBookSource::sogouBookSource(const Book &book)
{
    // Only source and bookId are set here; id, sourceId and the other fields keep their defaults.
    auto record = create();
    record->setSource(pagorinSourceTypeRawValue(PagorinSourceType::SOGOU));
    record->setBookId(book.id());
    return record;
}

void CustomReaderBookSource::from(const BookSource &other)
{
    // Read everything first: `other` may be this record.
    const QString source = other.source();
    const QString sourceId = other.sourceId();
    const bool priority = other.priority();
    const qint64 chapterCount = other.chapterCount();
    const QString lastChapter = other.lastChapter();
    const QString updated = other.updated();
    setSource(source);
    setSourceId(sourceId);
    setPriority(priority);
    setChapterCount(chapterCount);
    setLastChapter(lastChapter);
    setUpdated(updated);
}
