#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookPostComment.h>
#include <TmwCore/Models/BookPostVote.h>
#include <TmwCore/Models/PagorinAuthor.h>

#include <QList>
#include <QString>

#include <memory>

class BookPostWrapper;
class BookPostDetailWrapper;

// A community post about a book; shared by reference. The detail fields
// (content, stick flag, share link, votes) are filled once detailLoaded() is
// true; the two comment lists once their loaded flags are. The wrappers are the
// post's layout holders, made on first request and kept for the post's life.
class BookPost
{
public:
    virtual ~BookPost() = default;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString type() const = 0;
    virtual qint64 likeCount() const = 0;
    virtual QString block() const = 0;
    virtual QString state() const = 0;
    virtual QString updated() const = 0;
    virtual QString created() const = 0;
    virtual qint64 commentCount() const = 0;
    virtual qint64 voteCount() const = 0;
    virtual PagorinAuthorPtr author() const = 0;
    virtual BookPtr book() const = 0;
    virtual bool detailLoaded() const = 0;
    virtual QString content() const = 0;
    virtual bool isStick() const = 0;
    virtual QString shareLink() const = 0;
    virtual QList<BookPostVotePtr> votes() const = 0;
    virtual bool isVote() const = 0;
    virtual bool isNormal() const = 0;
    virtual bool bestCommentsLoaded() const = 0;
    virtual QList<BookPostCommentPtr> bestComments() const = 0;
    virtual bool commentsLoaded() const = 0;
    virtual QList<BookPostCommentPtr> comments() const = 0;
    virtual std::shared_ptr<BookPostWrapper> wrapper() const = 0;
    virtual std::shared_ptr<BookPostDetailWrapper> detailWrapper() const = 0;
};

using BookPostPtr = std::shared_ptr<BookPost>;
