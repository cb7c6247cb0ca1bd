#pragma once

// Catalogue requests (random books and search) for the shelf's screens. Nothing in the
// reader calls them; their requests are declared together with the catalogue
// models and request records they build.
class APIBookSearchService
{
public:
    virtual ~APIBookSearchService() = default;
};
