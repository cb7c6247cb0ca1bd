#pragma once

// Catalogue requests (gender tags, female and male tags and a tag's books) for the shelf's screens.
// Nothing in the reader calls them; their requests are declared together with the catalogue models
// and request records they build.
class APIBookTagService
{
public:
    virtual ~APIBookTagService() = default;
};
