#pragma once

#include <TmwApi/Services/APICatalogueCallbacks.h>

class APIBookPostsRequest;
class APIBookPostCommentRequest;

// A book's community posts, one post in detail, its best comments and its
// comments page by page. Every call returns at once; its callback runs later,
// once, on the GUI thread.
class APIBookPostService
{
public:
    virtual ~APIBookPostService() = default;

    virtual void requestBookPosts(const APIBookPostsRequest &request, APIPostsCallback callback)
        = 0;
    virtual void requestBookPost(const BookPostPtr &post, APIDoneCallback callback) = 0;
    virtual void requestBookPostBestComments(const BookPostPtr &post, APIDoneCallback callback) = 0;
    virtual void requestBookPostComments(const APIBookPostCommentRequest &request,
                                         APIDoneCallback callback)
        = 0;
};
