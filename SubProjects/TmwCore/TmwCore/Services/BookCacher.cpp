/*
 * Maps each cover key to <root>/covers/<key>/<key>, checking the key with isUsableKey before it
 * becomes a path component. Reads decode through QImageReader; saves make the key's folder, keep a
 * decodable file unless forced, encode the image to TIFF in memory and hand the bytes to
 * Utils::writeToFile.
 */
#include <TmwCore/Services/BookCacher.h>

#include <TmwCore/Services/BookFileService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/Utils.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace {

constexpr qsizetype kMaximumKeyLength = 128;

bool isKeyCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII letters, digits, '.', '_' and '-' only, so no separator reaches a path: "ab/c" and any
    // non-ASCII letter are refused.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'.' || u == u'_' || u == u'-';
}

QString joined(const QString &folder, const QString &component)
{
    return QDir(folder).filePath(component);
}

bool acceptKey(const QString &key)
{
    if (BookCacher::isUsableKey(key))
        return true;
    // The logged key is cut to 128 characters so a long key cannot flood the log.
    TMW_LOG_WARNING(QStringLiteral("cover key refused: \"%1\"").arg(key.left(kMaximumKeyLength)));
    return false;
}

} // namespace

BookCacher &BookCacher::instance()
{
    // The root is read once, on the first call, from the book folder of BookFileService.
    static BookCacher shared(BookFileService::instance().bookDocumentDirectory());
    return shared;
}

BookCacher::BookCacher(const QString &rootDirectory)
    : m_bookRootDictionary(rootDirectory)
{ }

QString BookCacher::bookCoverDictionary() const
{
    return joined(m_bookRootDictionary, QStringLiteral("covers"));
}

bool BookCacher::isUsableKey(const QString &key)
{
    if (key.isEmpty() || key.size() > kMaximumKeyLength)
        return false;
    // "." and ".." would name the covers folder or its parent; "a..b" still passes.
    if (key == QLatin1String(".") || key == QLatin1String(".."))
        return false;
    return std::all_of(key.begin(), key.end(), isKeyCharacter);
}

QImage BookCacher::bookImage(const QString &key) const
{
    if (!acceptKey(key))
        return QImage();
    const QString path = joined(joined(bookCoverDictionary(), key), key);
    // A missing path, or a folder at that path, reads as no cover without a warning.
    if (!QFileInfo(path).isFile())
        return QImage();
    // The reader keeps Qt's allocation limit, so a hostile file cannot ask for a
    // huge buffer.
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        TMW_LOG_WARNING(
            QStringLiteral("cover %1 does not decode: %2").arg(path, reader.errorString()));
    return image;
}

void BookCacher::saveBookImage(const QString &key, const QImage &image, bool force) const
{
    if (image.isNull() || !acceptKey(key))
        return;
    const QString folder = joined(bookCoverDictionary(), key);
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    const QString path = joined(folder, key);
    // A file that does not decode (empty, cut short) is no cover: it is replaced.
    if (!force && QFileInfo::exists(path) && !QImageReader(path).read().isNull())
        return;

    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // On a failed encode nothing is written and any older file stays.
    if (!writer.write(image)) {
        TMW_LOG_WARNING(QStringLiteral("cover %1 not encoded: %2").arg(key, writer.errorString()));
        return;
    }
    Utils::writeToFile(path, tiff);
}
