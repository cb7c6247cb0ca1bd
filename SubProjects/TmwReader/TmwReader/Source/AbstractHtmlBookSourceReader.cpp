/*
 * Builds the readers for web pages about the book. The constructor makes a source record that
 * holds the page address as its link. isHtml() then marks the reader as a page rather than a
 * chapter source.
 */
#include <TmwReader/Source/AbstractHtmlBookSourceReader.h>

#include <TmwReader/Source/CustomReaderBookSource.h>

namespace {

BookSourcePtr pageRecord(const BookPtr &book, const QString &url, PagorinSourceType type)
{
    auto record = CustomReaderBookSource::create();
    record->setId(book ? book->id() : QString());
    record->setSource(pagorinSourceTypeRawValue(type));
    record->setLink(url);
    return record;
}

} // namespace

AbstractHtmlBookSourceReader::AbstractHtmlBookSourceReader(ConstructionKey key, const BookPtr &book,
                                                           const QString &url,
                                                           PagorinSourceType type,
                                                           const char *className)
    : AbstractBookSourceReader(key, pageRecord(book, url, type), book, className)
{
    // The record already carries the kind's text; setting sourceType() as well keeps name() in
    // step with it.
    setSourceType(type);
}

bool AbstractHtmlBookSourceReader::isHtml() const
{
    return true;
}
