#pragma once

#include <TmwCore/Models/BookPost.h>

#include <memory>

// Pairs a post with the height of its detail view. Holds the post weakly: the
// post owns its wrapper, and bookPost() is null once it is gone.
class BookPostDetailWrapper
{
public:
    explicit BookPostDetailWrapper(const std::weak_ptr<BookPost> &bookPost)
        : m_bookPost(bookPost)
    { }

    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    BookPostPtr bookPost() const { return m_bookPost.lock(); }
    void setBookPost(const std::weak_ptr<BookPost> &bookPost) { m_bookPost = bookPost; }

private:
    double m_height = 1.0;
    std::weak_ptr<BookPost> m_bookPost;
};
