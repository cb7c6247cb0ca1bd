#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

#include <QList>

#include <functional>

class APIBookSearchRequest;

// Random books and search, for the shelf's screens. Every call returns at once;
// its callback runs later, once, on the GUI thread.
class APIBookSearchService
{
public:
    // How a search ended. The list alone cannot tell a search that found nothing from
    // one whose request failed (no answer, a server error, a reply that is not the
    // catalogue's): both leave it empty.
    struct SearchResult
    {
        QList<BookPtr> books;
        bool failed = false;
    };
    using SearchResultCallback = std::function<void(const SearchResult &)>;

    virtual ~APIBookSearchService() = default;

    virtual void requestRandomBooks(APIBooksCallback callback) = 0;
    // The books found; an empty list after a failure as well.
    virtual void requestSearchBooks(const APIBookSearchRequest &request, APIBooksCallback callback)
        = 0;
    // The same search, with a failure told apart from an empty result.
    virtual void requestSearchResult(const APIBookSearchRequest &request,
                                     SearchResultCallback callback)
        = 0;
};
