#pragma once

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/JSON.h>

// Makes and refreshes books through the book identity cache (BookCacheService),
// so every reply that mentions a book updates the one shared object.
class APIBookFactory final
{
public:
    APIBookFactory() = delete;

    // While the cache is enabled and holds an APIBook under the value's "_id",
    // that book takes the value and is returned; otherwise a new book takes it
    // and is offered to the cache. A value without a non-empty "_id" always
    // gives a new book that the cache never sees, so unrelated books cannot
    // merge into one object. Never null.
    static APIBookPtr JSONBook(const JSON &json);
    // As above, but when no cached book is found the given book (if any) takes
    // the value instead of a new one.
    static APIBookPtr JSONBook(const JSON &json, const APIBookPtr &apiBook);
};
