#pragma once

#include <TmwCore/Models/BookChapter.h>

#include <QList>

#include <memory>

// A source's chapters in reading order.
class BookChapterList
{
public:
    virtual ~BookChapterList() = default;

    virtual QList<BookChapterPtr> chapters() const = 0;
};

using BookChapterListPtr = std::shared_ptr<BookChapterList>;
