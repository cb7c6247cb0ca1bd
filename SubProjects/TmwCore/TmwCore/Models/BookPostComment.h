#pragma once

#include <TmwCore/Models/PagorinAuthor.h>
#include <TmwCore/Models/SimpleBookPostComment.h>

#include <QString>

#include <memory>

class BookPostCommentWrapper;

// A comment on a community post; shared by reference. wrapper() is its row
// layout holder, made on first request and kept for the comment's life.
class BookPostComment
{
public:
    virtual ~BookPostComment() = default;

    virtual QString id() const = 0;
    virtual QString content() const = 0;
    virtual qint64 floor() const = 0;
    virtual qint64 likeCount() const = 0;
    virtual QString created() const = 0;
    virtual PagorinAuthorPtr author() const = 0;
    virtual SimpleBookPostCommentPtr replyTo() const = 0;
    virtual std::shared_ptr<BookPostCommentWrapper> wrapper() const = 0;
};

using BookPostCommentPtr = std::shared_ptr<BookPostComment>;
