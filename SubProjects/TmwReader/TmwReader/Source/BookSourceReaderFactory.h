#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookSource.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QList>

// Makes the readers a book is read with, so their owners know the reader
// interface only: a site reader chosen by a source's kind, the program's own
// readers every book gets, and the placeholder of a book without readers.
class BookSourceReaderFactory final
{
public:
    BookSourceReaderFactory() = delete;

    // The Easou, Leidian or Sogou reader of the source by its kind; null (and a
    // warning) for any other kind.
    static BookSourceReaderPtr create(const BookSourcePtr &source, const BookPtr &book);
    // A new list of the main-service reader, its smart mode, Baidu and Baidu Tieba.
    static QList<BookSourceReaderPtr> defaultReaders(const BookPtr &book);
    // The Sogou reader of the program's own Sogou record of the book.
    static BookSourceReaderPtr sogouReader(const BookPtr &book);
    // A plain reader that lists and fetches nothing.
    static BookSourceReaderPtr placeholder(const BookPtr &book);
};
