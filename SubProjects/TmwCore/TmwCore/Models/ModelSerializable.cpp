/*
 * Keeps the process-wide converter in one mutex-guarded slot that starts with a placeholder which
 * aborts when used; converter() hands out the current shared pointer, and setConverter() swaps in
 * a new one.
 */
#include <TmwCore/Models/ModelSerializable.h>

#include <TmwCore/Utils/Logger.h>

#include <cstdlib>
#include <mutex>

namespace {

// Stands in until the application installs its converter. Returning made-up
// bytes or books here could overwrite stored shelf rows, so it stops instead.
class EmptySerializableConverter final : public SerializableConverter
{
public:
    QByteArray serializeBook(const BookPtr &) override { fail("serializeBook"); }
    BookPtr deserializeBook(const QByteArray &) override { fail("deserializeBook"); }

private:
    // Marked noreturn so the overrides need no return value; the message is logged before abort()
    // so the cause is recorded.
    [[noreturn]] static void fail(const char *operation)
    {
        TMW_LOG_SEVERE(QStringLiteral("No book converter installed: %1 called on "
                                      "EmptySerializableConverter before "
                                      "ModelSerializable::setConverter()")
                           .arg(QLatin1String(operation)));
        std::abort();
    }
};

struct Slot
{
    std::mutex mutex;
    SerializableConverterPtr converter = std::make_shared<EmptySerializableConverter>();
};

Slot &slot()
{
    // A function-local static is built on first use, even from several threads at once, so any
    // caller finds the slot ready.
    static Slot s;
    return s;
}

} // namespace

SerializableConverterPtr ModelSerializable::converter()
{
    Slot &s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.converter;
}

void ModelSerializable::setConverter(SerializableConverterPtr converter)
{
    // Null is ignored, so the slot is never empty and converter() never returns null.
    if (!converter)
        return;
    Slot &s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.converter = std::move(converter);
}
