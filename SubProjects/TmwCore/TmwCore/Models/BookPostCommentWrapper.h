#pragma once

#include <TmwCore/Models/BookPostComment.h>

#include <memory>

// Pairs a comment with the height of its row. Holds the comment weakly: the
// comment owns its wrapper, and comment() is null once it is gone.
class BookPostCommentWrapper
{
public:
    explicit BookPostCommentWrapper(const std::weak_ptr<BookPostComment> &comment)
        : m_comment(comment)
    { }

    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    BookPostCommentPtr comment() const { return m_comment.lock(); }
    void setComment(const std::weak_ptr<BookPostComment> &comment) { m_comment = comment; }

private:
    double m_height = 50.0;
    std::weak_ptr<BookPostComment> m_comment;
};
