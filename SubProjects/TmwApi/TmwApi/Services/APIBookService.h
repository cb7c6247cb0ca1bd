#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

// A book's recommendations and details, filled into the book the caller holds.
// Every call returns at once; the optional callback runs later, once, on the GUI thread.
class APIBookService
{
public:
    virtual ~APIBookService() = default;

    virtual void requestRecommendBooks(const BookPtr &book, APIDoneCallback callback) = 0;
    virtual void requestBookDetails(const BookPtr &book, APIDoneCallback callback) = 0;
};
