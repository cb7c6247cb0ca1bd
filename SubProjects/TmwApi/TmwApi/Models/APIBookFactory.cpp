#include <TmwApi/Models/APIBookFactory.h>

#include <TmwCore/Services/BookCacheService.h>
#include <TmwCore/Utils/Logger.h>

APIBookPtr APIBookFactory::JSONBook(const JSON &json)
{
    return JSONBook(json, nullptr);
}

APIBookPtr APIBookFactory::JSONBook(const JSON &json, const APIBookPtr &apiBook)
{
    BookCacheService &cache = BookCacheService::instance();
    const QString id = json[QStringLiteral("_id")].stringValue();
    if (!id.isEmpty() && cache.enabled()) {
        if (auto cached = std::dynamic_pointer_cast<APIBook>(cache.book(id))) {
            // A book whose recommendations name the book itself: refreshing it
            // in the middle of its own parse would swap its JSON underneath it.
            if (!cached->isParsing())
                cached->setJson(json);
            return cached;
        }
    }

    APIBookPtr book = apiBook ? apiBook : APIBook::create();
    book->setJson(json);
    if (!id.isEmpty())
        cache.cacheBook(book);
    else
        TMW_LOG_DEBUG(QStringLiteral("Book JSON without \"_id\": made a book outside the cache"));
    return book;
}
