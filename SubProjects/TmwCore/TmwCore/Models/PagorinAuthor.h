#pragma once

#include <TmwCore/Models/ImageCover.h>

#include <QString>

#include <memory>

// The community member who wrote a post, a comment or a book list. Always
// present on its owner; a member the reply did not describe has empty fields.
class PagorinAuthor
{
public:
    virtual ~PagorinAuthor() = default;

    virtual QString id() const = 0;
    virtual ImageCoverPtr avatar() const = 0;
    virtual QString nickname() const = 0;
    virtual QString type() const = 0;
    virtual qint64 level() const = 0;
    virtual QString gender() const = 0;
    virtual QString created() const = 0;
};

using PagorinAuthorPtr = std::shared_ptr<PagorinAuthor>;
