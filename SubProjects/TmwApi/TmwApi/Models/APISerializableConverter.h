#pragma once

#include <TmwCore/Models/SerializableConverter.h>

#include <memory>

// The stored book format: a book's bytes are the UTF-8 JSON text of its held
// JSON (as the main service last described it, unknown members included, with
// "recommendBooks" always present), or zero bytes for a book without JSON.
// Reading goes through the book factory, so a book already in memory is
// refreshed from its stored form and returned as the same object.
class APISerializableConverter final : public SerializableConverter
{
public:
    APISerializableConverter() = default;

    static std::shared_ptr<APISerializableConverter> create();

    // Empty for a book without JSON and (with a warning) for a book of another class.
    QByteArray serializeBook(const BookPtr &book) override;
    // Bytes that are not JSON give an empty book outside the cache.
    BookPtr deserializeBook(const QByteArray &data) override;
    // The stored "_id" text ("" for bytes that are not a JSON object).
    std::optional<QString> storedBookId(const QByteArray &data) override;
};
