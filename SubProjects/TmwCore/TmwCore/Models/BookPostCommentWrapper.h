#pragma once

#include <TmwCore/Models/BookPostComment.h>
#include <TmwCore/Models/BookPostLayoutHolder.h>

// Pairs a comment with the height of its row (50 at first).
class BookPostCommentWrapper final : public BookPostLayoutHolder<BookPostComment>
{
public:
    explicit BookPostCommentWrapper(const std::weak_ptr<BookPostComment> &comment)
        : BookPostLayoutHolder(comment, 50.0)
    { }

    BookPostCommentPtr comment() const { return owner(); }
    void setComment(const std::weak_ptr<BookPostComment> &comment) { setOwner(comment); }
};
