#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/TopicBook.h>

#include <QString>

#include <memory>

// One entry of a book list: the book (from the book factory, so the shared
// object of its id) and the list author's "comment", both rewritten on every parse.
class APITopicBook final : public JSONObject, public TopicBook
{
public:
    APITopicBook();

    static std::shared_ptr<APITopicBook> create();
    static std::shared_ptr<APITopicBook> create(const JSON &json);

    BookPtr book() const override { return m_book; }
    void setBook(const BookPtr &book) { m_book = book; }
    QString comment() const override { return m_comment; }
    void setComment(const QString &comment) { m_comment = comment; }

protected:
    void fromJSONObject(bool force) override;

private:
    BookPtr m_book;
    QString m_comment;
};
