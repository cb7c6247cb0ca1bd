#include <TmwShelf/ShelfCoverCache.h>

#include <TmwCore/Services/BookCacher.h>

#include <utility>

ShelfCoverCache::ShelfCoverCache(QString key)
    : m_key(std::move(key))
{ }

QImage ShelfCoverCache::cachedImage()
{
    return BookCacher::instance().bookImage(m_key);
}

void ShelfCoverCache::cacheImage(const QImage &image)
{
    // A failed load is not remembered: the next showing asks again.
    if (!image.isNull())
        BookCacher::instance().saveBookImage(m_key, image);
}
