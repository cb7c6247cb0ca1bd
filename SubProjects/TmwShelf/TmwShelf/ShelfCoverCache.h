#pragma once

#include <TmwCore/QxViews/ImageCacher.h>

#include <QString>

// The cover cache for one book's cover: the stored cover image of the book id, and a
// successfully loaded cover stored under it. An id that cannot be a cache key reads as
// absent and stores nothing (the cache's own rule).
class ShelfCoverCache final : public ImageCacher
{
public:
    explicit ShelfCoverCache(QString key);

    QImage cachedImage() override;
    void cacheImage(const QImage &image) override;

private:
    const QString m_key;
};
