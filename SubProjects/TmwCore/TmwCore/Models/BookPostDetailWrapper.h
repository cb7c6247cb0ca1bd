#pragma once

#include <TmwCore/Models/BookPost.h>
#include <TmwCore/Models/BookPostLayoutHolder.h>

// Pairs a post with the height of its detail view (1 at first).
class BookPostDetailWrapper final : public BookPostLayoutHolder<BookPost>
{
public:
    explicit BookPostDetailWrapper(const std::weak_ptr<BookPost> &bookPost)
        : BookPostLayoutHolder(bookPost, 1.0)
    { }

    BookPostPtr bookPost() const { return owner(); }
    void setBookPost(const std::weak_ptr<BookPost> &bookPost) { setOwner(bookPost); }
};
