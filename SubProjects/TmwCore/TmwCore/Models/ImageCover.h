#pragma once

#include <QString>

#include <memory>

// The addresses of a cover or avatar image.
class ImageCover
{
public:
    virtual ~ImageCover() = default;

    virtual QString image() const = 0;
    virtual QString smallImage() const = 0;
};

using ImageCoverPtr = std::shared_ptr<ImageCover>;
