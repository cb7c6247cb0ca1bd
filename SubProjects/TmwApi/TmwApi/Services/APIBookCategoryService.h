#pragma once

// Catalogue requests (ranking genders, categories and a category's books) for the shelf's screens.
// Nothing in the reader calls them; their requests are declared together with the catalogue models
// and request records they build.
class APIBookCategoryService
{
public:
    virtual ~APIBookCategoryService() = default;
};
