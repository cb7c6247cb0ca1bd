#pragma once

#include <QImage>
#include <QString>

// The on-disk store of book cover images: one TIFF file per key at
// <root>/covers/<key>/<key>. The first image stored for a key stays until a
// forced save replaces it. Works synchronously on the calling thread (any
// thread) and holds no image in memory.
//
// A key is a path component, so only keys of 1 to 128 characters from
// A–Z, a–z, 0–9, ".", "_" and "-" (and neither "." nor "..") are used; any other
// key reads as absent and is never written.
class BookCacher final
{
public:
    // The store under the books folder of the user's data folder, made on first use.
    static BookCacher &instance();

    // A store over any root; the folder is neither made nor examined here.
    explicit BookCacher(const QString &rootDirectory);
    BookCacher(const BookCacher &) = delete;
    BookCacher &operator=(const BookCacher &) = delete;

    QString bookRootDictionary() const { return m_bookRootDictionary; }
    // bookRootDictionary + "/covers".
    QString bookCoverDictionary() const;

    // The image stored for the key; null when there is none or the file does not
    // decode. Creates nothing.
    QImage bookImage(const QString &key) const;
    // Stores the image as TIFF, atomically (a reader sees the old file or the new
    // one). A null image writes nothing; without force an existing file that decodes
    // stays. A save that fails (a full disk) leaves no file.
    void saveBookImage(const QString &key, const QImage &image, bool force = false) const;

    static bool isUsableKey(const QString &key);

private:
    QString m_bookRootDictionary;
};
