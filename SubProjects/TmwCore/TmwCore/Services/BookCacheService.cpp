/*
 * A process-wide id-to-book map behind one mutex: public calls lock it and work on the map,
 * cacheBook and cacheBooks insert through cacheBookLocked under that lock, and switching the
 * service off empties the map through removeBookCaches.
 */
#include <TmwCore/Services/BookCacheService.h>

BookCacheService &BookCacheService::instance()
{
    static BookCacheService shared;
    return shared;
}

bool BookCacheService::enabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enabled;
}

void BookCacheService::setEnabled(bool enabled)
{
    {
        // The lock ends here because removeBookCaches takes the same non-recursive mutex; still
        // holding it would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = enabled;
    }
    if (!enabled)
        removeBookCaches();
}

QHash<QString, BookPtr> BookCacheService::cacheBooks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cacheBooks;
}

void BookCacheService::setCacheBooks(const QHash<QString, BookPtr> &books)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cacheBooks = books;
}

void BookCacheService::cacheBook(const BookPtr &book)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    cacheBookLocked(book);
}

void BookCacheService::cacheBooks(const QList<BookPtr> &books)
{
    // One lock for the whole list, so no reader sees a batch half stored.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const BookPtr &book : books)
        cacheBookLocked(book);
}

void BookCacheService::cacheBookLocked(const BookPtr &book)
{
    // Null books are skipped, and a later object under a stored id is ignored rather than swapped
    // in.
    if (!book)
        return;
    const QString id = book->id();
    if (!m_cacheBooks.contains(id))
        m_cacheBooks.insert(id, book);
}

BookPtr BookCacheService::book(const QString &id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cacheBooks.value(id);
}

void BookCacheService::removeBookCaches()
{
    QHash<QString, BookPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_cacheBooks);
    }
    // Outside the lock: a book may ask the cache while it lets go.
    for (const BookPtr &book : std::as_const(dropped)) {
        if (book)
            book->releaseLinkedBooks();
    }
}

QString BookCacheService::description() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Three stored books give "BookCacheService: [Book:3]".
    return QStringLiteral("BookCacheService: [Book:%1]").arg(m_cacheBooks.size());
}
