#pragma once

#include <TmwCore/Models/Book.h>

#include <QByteArray>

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
};

using SerializableConverterPtr = std::shared_ptr<SerializableConverter>;
