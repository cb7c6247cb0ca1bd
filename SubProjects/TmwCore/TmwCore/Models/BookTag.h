#pragma once

#include <TmwCore/Models/Book.h>

#include <QList>
#include <QString>

#include <memory>

// A tag of the catalogue: its name, how many books the service files under it,
// and the books fetched for it so far (the tag-books request adds to them).
class BookTag
{
public:
    virtual ~BookTag() = default;

    virtual QString id() const = 0;
    virtual qint64 count() const = 0;
    virtual QList<BookPtr> books() const = 0;
    virtual void setBooks(const QList<BookPtr> &books) = 0;
};

using BookTagPtr = std::shared_ptr<BookTag>;
