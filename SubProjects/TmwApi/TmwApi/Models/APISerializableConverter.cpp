/*
 * Turns books into stored bytes and back. Writing keeps only books of this library's class.
 * Reading always passes through the book factory, even for bytes that do not parse.
 */
#include <TmwApi/Models/APISerializableConverter.h>

#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Models/ModelCast_p.h>
#include <TmwCore/Utils/Logger.h>

std::shared_ptr<APISerializableConverter> APISerializableConverter::create()
{
    return std::make_shared<APISerializableConverter>();
}

QByteArray APISerializableConverter::serializeBook(const BookPtr &book)
{
    const APIBookPtr apiBook = ModelCast::checked<APIBook>(book, "APIBook");
    // A book of another class has no held JSON to write, so it stores as zero bytes, the same as a
    // book without JSON.
    if (!apiBook)
        return QByteArray();
    const JSON json = apiBook->json();
    if (json.isNull())
        return QByteArray();
    // write() gives nothing for a value that is neither object nor array. That case also becomes
    // zero bytes.
    return json.write().value_or(QByteArray());
}

BookPtr APISerializableConverter::deserializeBook(const QByteArray &data)
{
    const JSON json = JSON::parse(data);
    // A failed parse is logged only when there were bytes. Zero bytes are the stored form of a
    // book without JSON, so they read without a warning.
    if (json.isNull() && !data.isEmpty())
        TMW_LOG_WARNING(QStringLiteral("Stored book is not JSON (%1 bytes); read as an empty book")
                            .arg(data.size()));
    return APIBookFactory::JSONBook(json);
}

std::optional<QString> APISerializableConverter::storedBookId(const QByteArray &data)
{
    // A failed parse gives a null JSON, and a key lookup on anything but an object is null too.
    // The "_id" read therefore never fails.
    return JSON::parse(data)[QStringLiteral("_id")].stringValue();
}
