/*
 * Builds the readers a book is read with, so callers only handle BookSourceReaderPtr. create()
 * chooses a site reader by comparing the source record's kind text with each PagorinSourceType in
 * turn, and the first match wins. sogouReader() does not build a reader itself: it makes a Sogou
 * record and passes it back through create(). defaultReaders() and placeholder() need no source
 * record from the caller.
 */
#include <TmwReader/Source/BookSourceReaderFactory.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/BaiduBookSourceReader.h>
#include <TmwReader/Source/BaiduTiebaBookSourceReader.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/EasouBookSourceReader.h>
#include <TmwReader/Source/LeidianBookSourceReader.h>
#include <TmwReader/Source/PagorinSourceType.h>
#include <TmwReader/Source/SogouBookSourceReader.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

BookSourceReaderPtr BookSourceReaderFactory::create(const BookSourcePtr &source,
                                                    const BookPtr &book)
{
    // A null source is read as an empty kind text instead of being dereferenced.
    const QString kind = source ? source->source() : QString();
    if (pagorinSourceTypeEquals(PagorinSourceType::EASOU, kind))
        return EasouBookSourceReader::create(source, book);
    if (pagorinSourceTypeEquals(PagorinSourceType::LEIDIAN, kind))
        return LeidianBookSourceReader::create(source, book);
    if (pagorinSourceTypeEquals(PagorinSourceType::SOGOU, kind))
        return SogouBookSourceReader::create(source, book);
    // Callers get null for any kind not matched above and must check the result; the warning
    // carries the kind text.
    TMW_LOG_WARNING(QStringLiteral("Create BookChapterReader failure. unknow source: ") + kind);
    return nullptr;
}

QList<BookSourceReaderPtr> BookSourceReaderFactory::defaultReaders(const BookPtr &book)
{
    // Each call makes four new reader objects in this fixed order: main service, its smart mode,
    // Baidu, Baidu Tieba.
    return {ZarazoBookSourceReader::create(book), ZarazoSecondaryBookSourceReader::create(book),
            BaiduBookSourceReader::create(book), BaiduTiebaBookSourceReader::create(book)};
}

BookSourceReaderPtr BookSourceReaderFactory::sogouReader(const BookPtr &book)
{
    // Without a book there is no id for the Sogou record, so the result is null; otherwise the
    // record's Sogou kind steers create().
    return book ? create(CustomReaderBookSource::sogouBookSource(*book), book) : nullptr;
}

BookSourceReaderPtr BookSourceReaderFactory::placeholder(const BookPtr &book)
{
    // The placeholder's record is a fresh CustomReaderBookSource with every field at its default.
    return AbstractBookSourceReader::create(CustomReaderBookSource::create(), book);
}
