#pragma once

#include <TmwCore/Models/PagorinAuthor.h>

#include <QString>

#include <memory>

// The short form of the comment that a comment answers. Every comment has one;
// isEmpty() tells that it answers nobody (no id, or floor 0).
class SimpleBookPostComment
{
public:
    virtual ~SimpleBookPostComment() = default;

    virtual QString id() const = 0;
    virtual qint64 floor() const = 0;
    virtual PagorinAuthorPtr author() const = 0;
    virtual bool isEmpty() const = 0;
};

using SimpleBookPostCommentPtr = std::shared_ptr<SimpleBookPostComment>;
