#pragma once

// Catalogue requests (a book's recommendations and details) for the shelf's screens. Nothing in the
// reader calls them; their requests are declared together with the catalogue
// models and request records they build.
class APIBookService
{
public:
    virtual ~APIBookService() = default;
};
