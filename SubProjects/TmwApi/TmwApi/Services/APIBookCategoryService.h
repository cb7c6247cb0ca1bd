#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

// Ranking categories (by reader gender and all of them) and a category's books.
// Every call returns at once; its callback runs later, once, on the GUI thread.
class APIBookCategoryService
{
public:
    virtual ~APIBookCategoryService() = default;

    virtual void requestBookRankingGender(APIRankingGenderCallback callback) = 0;
    virtual void requestBookCategories(APICategoriesCallback callback) = 0;
    virtual void requestCategoryBooks(const BookCategoryPtr &category, APIDoneCallback callback)
        = 0;
};
