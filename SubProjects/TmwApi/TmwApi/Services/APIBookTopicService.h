#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

class APIBookTopicRequest;

// Pages of book lists and one list's detail. Every call returns at once; its
// callback runs later, once, on the GUI thread.
class APIBookTopicService
{
public:
    virtual ~APIBookTopicService() = default;

    virtual void requestBookTopics(const APIBookTopicRequest &request, APITopicsCallback callback)
        = 0;
    virtual void requestBookTopic(const BookTopicPtr &topic, APIDoneCallback callback) = 0;
};
