#pragma once

#include <TmwApi/Requests/APIBookSortedRequest.h>
#include <TmwCore/Models/Book.h>

#include <QString>

// One page of a book's posts: the book id and the post kinds ("normal", the
// default, "vote", or "normal,vote" for both).
class APIBookPostsRequest : public APISortedBuilders<APIBookPostsRequest>
{
public:
    QString bookId() const { return m_bookId; }
    virtual void setBookId(const QString &bookId) { m_bookId = bookId; }
    QString type() const { return m_type; }
    virtual void setType(const QString &type) { m_type = type; }

    // The book's id (none for a null book).
    APIBookPostsRequest &book(const BookPtr &book);
    APIBookPostsRequest &book(const QString &bookId);
    APIBookPostsRequest &normal() { return ofType(QStringLiteral("normal")); }
    APIBookPostsRequest &vote() { return ofType(QStringLiteral("vote")); }
    APIBookPostsRequest &all() { return ofType(QStringLiteral("normal,vote")); }
    // Positions of a choice list: 1 normal, 2 vote, anything else both.
    APIBookPostsRequest &fromTypeIndex(qint64 index);
    // 1 created, 2 comment-count, anything else updated.
    APIBookPostsRequest &fromSortIndex(qint64 index);

private:
    APIBookPostsRequest &ofType(const QString &type)
    {
        setType(type);
        return *this;
    }

    QString m_bookId;
    QString m_type = QStringLiteral("normal");
};
