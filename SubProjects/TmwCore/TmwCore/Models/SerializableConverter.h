#pragma once

#include <TmwCore/Models/Book.h>

#include <QByteArray>
#include <QString>

#include <optional>

// Turns a book into its stored bytes and back, so the database library can
// store books without knowing the classes that implement them.
class SerializableConverter
{
public:
    virtual ~SerializableConverter() = default;

    // Never null; may be empty.
    virtual QByteArray serializeBook(const BookPtr &book) = 0;
    // Never null.
    virtual BookPtr deserializeBook(const QByteArray &data) = 0;
    // The id of the book the bytes describe, read without building the book (so a
    // book already in memory is not touched); absent when the converter cannot tell.
    virtual std::optional<QString> storedBookId(const QByteArray &data)
    {
        Q_UNUSED(data);
        return std::nullopt;
    }
};

using SerializableConverterPtr = std::shared_ptr<SerializableConverter>;
