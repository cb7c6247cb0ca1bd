#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

class APIBookTagRequest;

// Tags by reader gender and the books of a tag. Every call returns at once; its
// callback runs later, once, on the GUI thread.
class APIBookTagService
{
public:
    virtual ~APIBookTagService() = default;

    virtual void requestBookGender(APIGenderTagsCallback callback) = 0;
    virtual void requestFemaleBookTags(APITagsCallback callback) = 0;
    virtual void requestMaleBookTags(APITagsCallback callback) = 0;
    virtual void requestTagBooks(const APIBookTagRequest &request, APIDoneCallback callback) = 0;
};
