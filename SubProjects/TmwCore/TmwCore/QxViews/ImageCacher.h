#pragma once

#include <QImage>

// A cache that a caller hands to QxImageView::downloadImage() for one address: the
// view asks it first and tells it the network outcome afterwards. It answers for
// the address it was made for; the view never passes one.
class ImageCacher
{
public:
    virtual ~ImageCacher() = default;

    // The cached image, or a null image when there is none. Called on a background
    // thread, so it must not touch widgets or other GUI-thread state.
    virtual QImage cachedImage() = 0;
    // The outcome of a network load: the loaded image, or a null image after a
    // failure. Called on the GUI thread.
    virtual void cacheImage(const QImage &image) = 0;
};
