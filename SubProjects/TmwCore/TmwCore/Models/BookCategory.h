#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/ImageCover.h>

#include <QList>
#include <QString>

#include <memory>

// A ranking category and, once fetched, the books of its ranking.
class BookCategory
{
public:
    virtual ~BookCategory() = default;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual ImageCoverPtr cover() const = 0;
    virtual QList<BookPtr> books() const = 0;
};

using BookCategoryPtr = std::shared_ptr<BookCategory>;
