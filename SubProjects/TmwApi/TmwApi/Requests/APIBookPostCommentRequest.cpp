/*
 * Turns a core post into the record's post and sets the comment page that follows.
 */
#include <TmwApi/Requests/APIBookPostCommentRequest.h>

#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Services/API.h>

APIBookPostCommentRequest &APIBookPostCommentRequest::bookPost(const BookPostPtr &post)
{
    const std::shared_ptr<APIBookPost> apiPost = API::bookPost(post);
    setBookPost(apiPost);
    // For example, a post holding 40 comments gives start 40.
    setStart(apiPost ? apiPost->comments().size() : 0);
    return *this;
}
