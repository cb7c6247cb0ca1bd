/*
 * Fills the book field and the choice-list fields of a posts page record; each builder sets one
 * field and returns the same record.
 */
#include <TmwApi/Requests/APIBookPostsRequest.h>

APIBookPostsRequest &APIBookPostsRequest::book(const BookPtr &book)
{
    // A null book clears the id to empty text rather than keeping an earlier one.
    setBookId(book ? book->id() : QString());
    return *this;
}

APIBookPostsRequest &APIBookPostsRequest::book(const QString &bookId)
{
    setBookId(bookId);
    return *this;
}

APIBookPostsRequest &APIBookPostsRequest::fromTypeIndex(qint64 index)
{
    switch (index) {
    case 1:
        return normal();
    case 2:
        return vote();
    default:
        return all();
    }
}

APIBookPostsRequest &APIBookPostsRequest::fromSortIndex(qint64 index)
{
    switch (index) {
    case 1:
        return created();
    case 2:
        return commentCount();
    default:
        return updated();
    }
}
