#pragma once

// Catalogue requests (book lists and one list's books) for the shelf's screens. Nothing in the
// reader calls them; their requests are declared together with the catalogue
// models and request records they build.
class APIBookTopicService
{
public:
    virtual ~APIBookTopicService() = default;
};
