/*
 * Exercises BookCacher, which stores one cover image per key as a TIFF file at covers/<key>/<key>
 * beneath its root and reads it back as a QImage. The tests write real files in temporary folders
 * and then compare the whole folder tree, so any stray folder or empty file shows up. They cover
 * first-save-wins with forced replacement, covers that do not decode, a save that runs out of disk
 * space, refusal of keys that are not plain path components, and the shared instance.
 */
#include <TmwCore/Services/BookCacher.h>

#include "support/LogCapture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TmwTest::LogCapture;

namespace {

// A small opaque image whose corner pixel differs from the fill, so a round trip that moved or
// lost pixels would not compare equal.
QImage sampleImage(QRgb colour)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgba(1, 2, 3, 255));
    return image;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A path that cannot be opened yields an empty array, which the byte comparisons then treat
    // like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesBelow(const QString &root)
{
    QStringList entries;
    // Hidden entries and subfolders are included, and the relative paths are sorted, so
    // comparisons see every leftover and do not depend on iteration order.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

} // namespace

TEST(BookCacher, SavesOneTiffPerKeyAndKeepsTheFirst)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Books");
    const BookCacher cacher(root);
    EXPECT_EQ(cacher.bookCoverDictionary(), root + "/covers");

    // Reading an unknown key and saving nothing leave the disk untouched.
    EXPECT_TRUE(cacher.bookImage("57a1b2").isNull());
    // A null image is not written at all: not even the root folder appears.
    cacher.saveBookImage("57a1b2", QImage());
    EXPECT_TRUE(entriesBelow(dir.path()).isEmpty());

    const QImage first = sampleImage(qRgba(200, 10, 10, 255));
    cacher.saveBookImage("57a1b2", first);
    const QString file = root + "/covers/57a1b2/57a1b2";
    EXPECT_EQ(entriesBelow(dir.path()),
              (QStringList {"Books", "Books/covers", "Books/covers/57a1b2",
                            file.mid(dir.path().size() + 1)}));
    const QByteArray firstBytes = readAll(file);
    EXPECT_TRUE(firstBytes.startsWith("II*") || firstBytes.startsWith("MM")) << "not a TIFF file";
    // The decoded image may come back in another pixel format, so it is converted before the
    // equality check.
    EXPECT_EQ(cacher.bookImage("57a1b2").convertToFormat(QImage::Format_ARGB32), first);

    // Without force the first file stays byte for byte; with force it is replaced.
    const QImage second = sampleImage(qRgba(10, 200, 10, 255));
    cacher.saveBookImage("57a1b2", second);
    EXPECT_EQ(readAll(file), firstBytes);
    cacher.saveBookImage("57a1b2", second, true);
    EXPECT_NE(readAll(file), firstBytes);
    EXPECT_EQ(cacher.bookImage("57a1b2").convertToFormat(QImage::Format_ARGB32), second);

    // Another root shares nothing.
    const BookCacher other(dir.filePath("Other"));
    EXPECT_TRUE(other.bookImage("57a1b2").isNull());
}

TEST(BookCacher, UnreadableCoversReadAsAbsent)
{
    QTemporaryDir dir;
    const BookCacher cacher(dir.path());
    QDir().mkpath(dir.filePath("covers/broken"));
    QFile broken(dir.filePath("covers/broken/broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture at all");
    broken.close();
    QDir().mkpath(dir.filePath("covers/folder/folder")); // a folder where the file should be

    LogCapture capture(LogLevel::Warning);
    EXPECT_TRUE(cacher.bookImage("broken").isNull());
    EXPECT_TRUE(cacher.bookImage("folder").isNull());
    // Only the garbage file counts as not decoding; the folder in the file's place reads as absent
    // without that warning, so the count is one.
    EXPECT_EQ(capture.count(LogLevel::Warning, "does not decode"), 1);
}

TEST(BookCacher, ACoverSavedOnAFullDiskLeavesNoFile)
{
    // The save left an empty file under the key, which then kept every later save out:
    // the cover was fetched again at every showing.
    struct Case
    {
        const char *name;
        QSize size;
    };
    const Case cases[] = {
        {"a small cover", QSize(6, 4)},
        {"a cover larger than the write buffer", QSize(120, 160)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("Books");
        TmwTest::SmallDisk disk(root);
        // Mounting the small disk needs privileges; without them the case is skipped rather than
        // failed.
        if (!disk.mounted())
            GTEST_SKIP() << "a small disk needs mount rights";
        const BookCacher cacher(root);
        const QImage image = sampleImage(qRgba(200, 10, 10, 255)).scaled(c.size);
        {
            LogCapture capture(LogLevel::Warning);
            cacher.saveBookImage("57a1b2", image);
            // A failed save gives exactly one "Cannot write" warning; the joined messages are
            // printed when the count is off.
            EXPECT_EQ(capture.count(LogLevel::Warning, "Cannot write"), 1)
                << capture.messages(LogLevel::Warning).join('\n').toStdString();
        }
        // Only the key's folder remains next to the filler that takes up the disk: no partial or
        // empty cover file is left behind.
        EXPECT_EQ(entriesBelow(root).join(' ').toStdString(), "covers covers/57a1b2 filler");
        EXPECT_TRUE(cacher.bookImage("57a1b2").isNull());

        // Room again: the next fetch is stored.
        ASSERT_TRUE(disk.makeRoom());
        cacher.saveBookImage("57a1b2", image);
        EXPECT_EQ(cacher.bookImage("57a1b2").convertToFormat(QImage::Format_ARGB32), image);
    }
}

TEST(BookCacher, AFileThatDoesNotDecodeIsReplacedByTheNextSave)
{
    // Such a file read as no cover, yet kept the key's first save out for good.
    const QImage image = sampleImage(qRgba(10, 10, 200, 255));
    // A complete TIFF comes from a real save in a throwaway folder; half of its bytes then stands
    // in for a file cut short.
    QByteArray tiff;
    {
        QTemporaryDir dir;
        const BookCacher cacher(dir.path());
        cacher.saveBookImage("whole", image);
        tiff = readAll(dir.filePath("covers/whole/whole"));
        ASSERT_FALSE(tiff.isEmpty());
    }
    const QPair<const char *, QByteArray> leftovers[] = {
        {"empty", QByteArray()},
        {"not a picture", QByteArray("this is no picture at all")},
        {"a TIFF cut short", tiff.left(tiff.size() / 2)},
    };
    for (const auto &[name, bytes] : leftovers) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const BookCacher cacher(dir.path());
        QDir().mkpath(dir.filePath("covers/57a1b2"));
        QFile file(dir.filePath("covers/57a1b2/57a1b2"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Each leftover reads as no cover before the save.
        EXPECT_TRUE(cacher.bookImage("57a1b2").isNull());

        cacher.saveBookImage("57a1b2", image);
        EXPECT_EQ(cacher.bookImage("57a1b2").convertToFormat(QImage::Format_ARGB32), image);
        // The replacement leaves exactly one file for the key, with nothing beside it.
        EXPECT_EQ(entriesBelow(dir.path()).join(' ').toStdString(),
                  "covers covers/57a1b2 covers/57a1b2/57a1b2");
    }
}

TEST(BookCacher, KeysArePlainPathComponents)
{
    // 128 characters is the longest accepted key; the same key with one more character is refused
    // below.
    const QString longest(128, QLatin1Char('k'));
    for (const QString &key : {QStringLiteral("5f3c9a"), QStringLiteral("book_1.v2-A"), longest}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(BookCacher::isUsableKey(key));
    }

    QTemporaryDir dir;
    const QString root = dir.filePath("inner/Books");
    const BookCacher cacher(root);
    const QImage image = sampleImage(qRgba(9, 9, 9, 255));
    // A traversal key would put the file outside the cache (or read one there).
    const QString outside = dir.filePath("inner/Books/covers/../../x");
    QDir().mkpath(QFileInfo(outside).path());
    ASSERT_TRUE(image.save(outside + ".png"));
    const QString keys[] = {
        "",
        ".",
        "..",
        "../x",
        "../../x.png",
        "a/b",
        "/abs",
        dir.filePath("abs"),
        "a\\b",
        "sp ace",
        QString::fromUtf8("\xc3\xa9"),
        longest + "k",
        QString::fromLatin1("x\0y", 3),
    };
    // The tree is snapshotted after the planting, so the final comparison shows the forced saves
    // added or removed nothing anywhere.
    const QStringList before = entriesBelow(dir.path());
    LogCapture capture(LogLevel::Warning);
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(BookCacher::isUsableKey(key));
        EXPECT_TRUE(cacher.bookImage(key).isNull());
        cacher.saveBookImage(key, image, true);
    }
    EXPECT_EQ(entriesBelow(dir.path()), before);
    // Each refused key gives exactly two refusal warnings over its three checks.
    EXPECT_EQ(capture.count(LogLevel::Warning, "cover key refused"), 2 * int(std::size(keys)));
}

TEST(BookCacher, InstanceLivesUnderTheBooksFolder)
{
    BookCacher &cacher = BookCacher::instance();
    EXPECT_EQ(&cacher, &BookCacher::instance());
    // Only the endings of the shared instance's folders are compared, since their prefix is the
    // data location of the running account.
    EXPECT_TRUE(cacher.bookRootDictionary().endsWith("/Tomewick/Books"));
    EXPECT_TRUE(cacher.bookCoverDictionary().endsWith("/Tomewick/Books/covers"));
}
