#pragma once

#include <TmwCore/Models/Book.h>

#include <QString>

// Which Sogou book to ask for: by its Sogou id once a table of contents has
// named one (hasSourceBookId()), else by title and author. A value; setters of
// the builder form chain: APISogouBookRequest().book(b).sourceBookId(id).
class APISogouBookRequest
{
public:
    APISogouBookRequest() = default;

    QString sourceBookId() const { return m_sourceBookId; }
    void setSourceBookId(const QString &sourceBookId) { m_sourceBookId = sourceBookId; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString author() const { return m_author; }
    void setAuthor(const QString &author) { m_author = author; }

    // Copies the book's title and author; keeps sourceBookId.
    APISogouBookRequest &book(const Book &book)
    {
        m_title = book.title();
        m_author = book.author();
        return *this;
    }
    APISogouBookRequest &sourceBookId(const QString &sourceBookId)
    {
        m_sourceBookId = sourceBookId;
        return *this;
    }
    APISogouBookRequest &title(const QString &title)
    {
        m_title = title;
        return *this;
    }
    APISogouBookRequest &author(const QString &author)
    {
        m_author = author;
        return *this;
    }

    bool hasSourceBookId() const { return !m_sourceBookId.isEmpty(); }

private:
    QString m_sourceBookId;
    QString m_title;
    QString m_author;
};
