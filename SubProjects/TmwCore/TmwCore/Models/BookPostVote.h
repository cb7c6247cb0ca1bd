#pragma once

#include <QString>

#include <memory>

// One option of a vote post.
class BookPostVote
{
public:
    virtual ~BookPostVote() = default;

    virtual QString content() const = 0;
    virtual qint64 count() const = 0;
    virtual QString id() const = 0;
};

using BookPostVotePtr = std::shared_ptr<BookPostVote>;
