#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

class APIBookSearchRequest;

// Random books and search, for the shelf's screens. Every call returns at once;
// its callback runs later, once, on the GUI thread.
class APIBookSearchService
{
public:
    virtual ~APIBookSearchService() = default;

    virtual void requestRandomBooks(APIBooksCallback callback) = 0;
    virtual void requestSearchBooks(const APIBookSearchRequest &request, APIBooksCallback callback)
        = 0;
};
