#pragma once

#include <TmwApi/Requests/APIBookPageRequest.h>
#include <TmwCore/Models/BookPost.h>

#include <memory>

class APIBookPost;

// One page of a post's comments. bookPost() sets the post and starts the page
// after the comments the post already holds, so a record made for each page
// asks for the comments that follow those loaded.
class APIBookPostCommentRequest :
    public APIPageBuilders<APIBookPostCommentRequest, APIBookPageRequest>
{
public:
    std::shared_ptr<APIBookPost> bookPost() const { return m_bookPost; }
    virtual void setBookPost(const std::shared_ptr<APIBookPost> &post) { m_bookPost = post; }

    // Only a post of this library is taken: another class (or null) leaves no
    // post, with a warning, and start 0.
    APIBookPostCommentRequest &bookPost(const BookPostPtr &post);

private:
    std::shared_ptr<APIBookPost> m_bookPost;
};
