#pragma once

#include <TmwCore/Models/Book.h>

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

// The identity map of books: one Book object per book id, so every reply that
// mentions a book updates and returns the same object. Kept in memory only; the
// first object stored for an id stays. Every operation is guarded by a mutex
// because the fixture service builds books off the GUI thread.
class BookCacheService final
{
public:
    static BookCacheService &instance();

    BookCacheService() = default;
    BookCacheService(const BookCacheService &) = delete;
    BookCacheService &operator=(const BookCacheService &) = delete;

    bool enabled() const;
    // Switching off empties the map (on every assignment of false).
    void setEnabled(bool enabled);

    QHash<QString, BookPtr> cacheBooks() const;
    void setCacheBooks(const QHash<QString, BookPtr> &books);

    // Stores the book under its current id unless that id is already present.
    void cacheBook(const BookPtr &book);
    void cacheBooks(const QList<BookPtr> &books);
    // The book stored under the id, or null.
    BookPtr book(const QString &id) const;
    // Empties the map; each dropped book lets go of the books it links to, so books
    // that recommend each other do not outlive the cache's hold on them.
    void removeBookCaches();

    QString description() const;

private:
    void cacheBookLocked(const BookPtr &book);

    mutable std::mutex m_mutex;
    bool m_enabled = true;
    QHash<QString, BookPtr> m_cacheBooks;
};
