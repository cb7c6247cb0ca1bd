#pragma once

#include <TmwCore/Models/BookPost.h>
#include <TmwCore/Models/BookPostLayoutHolder.h>

// Pairs a post with the height of its row in a post list (45 at first).
class BookPostWrapper final : public BookPostLayoutHolder<BookPost>
{
public:
    explicit BookPostWrapper(const std::weak_ptr<BookPost> &bookPost)
        : BookPostLayoutHolder(bookPost, 45.0)
    { }

    BookPostPtr bookPost() const { return owner(); }
    void setBookPost(const std::weak_ptr<BookPost> &bookPost) { setOwner(bookPost); }
};
