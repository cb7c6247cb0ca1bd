#pragma once

#include <QString>

// Which Leidian book to ask for: its id on the site (the source's sourceId).
// A value; setters of the builder form return the record so calls chain:
// APILeidianBookRequest().bookId(id).
class APILeidianBookRequest
{
public:
    APILeidianBookRequest() = default;

    QString bookId() const { return m_bookId; }
    void setBookId(const QString &bookId) { m_bookId = bookId; }
    APILeidianBookRequest &bookId(const QString &bookId)
    {
        m_bookId = bookId;
        return *this;
    }

private:
    QString m_bookId;
};
