#pragma once

#include <QImage>

// Anything that shows one settable image (a null image shows nothing).
class ImageHolderView
{
public:
    virtual ~ImageHolderView() = default;

    virtual QImage image() const = 0;
    virtual void setImage(const QImage &image) = 0;
};
