/*
 * Builds one book-list entry, pairing a book with the list author's comment.
 */
#include <TmwApi/Models/APITopicBook.h>

#include <TmwApi/Models/APIBookFactory.h>

// A fresh book exists from construction, so book() is never null before the first parse.
APITopicBook::APITopicBook()
    : m_book(APIBook::create())
{ }

std::shared_ptr<APITopicBook> APITopicBook::create()
{
    return std::make_shared<APITopicBook>();
}

std::shared_ptr<APITopicBook> APITopicBook::create(const JSON &json)
{
    auto entry = create();
    entry->setJson(json);
    return entry;
}

void APITopicBook::fromJSONObject(bool)
{
    const JSON value = json();
    // The factory returns the shared object for the book's id, so the entry and other views hold
    // the same book.
    setBook(APIBookFactory::JSONBook(value[QStringLiteral("book")]));
    setComment(value[QStringLiteral("comment")].stringValue());
}
