#pragma once

// Catalogue requests (community posts, one post and its comments) for the shelf's screens. Nothing
// in the reader calls them; their requests are declared together with the catalogue models and
// request records they build.
class APIBookPostService
{
public:
    virtual ~APIBookPostService() = default;
};
