/*
 * Checks Utils helpers: identity lookup in lists of shared pointers and of strings, fitting an
 * image's aspect into a view with an extra scale rate, and file writing that replaces the old
 * content and logs failures.
 */
#include <TmwCore/Utils/Utils.h>

#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(Utils, IndexOfObjectFindsTheFirstEqualElement)
{
    const auto a = std::make_shared<int>(1);
    const auto b = std::make_shared<int>(1); // equal value, other object
    const QList<std::shared_ptr<int>> objects = {nullptr, a, b, a};
    // Shared pointers are matched by the object they point to, not by value, so a and b get
    // different indices.
    EXPECT_EQ(Utils::indexOfObject(objects, a), 1);
    EXPECT_EQ(Utils::indexOfObject(objects, b), 2);
    EXPECT_EQ(Utils::indexOfObject(objects, std::make_shared<int>(1)), Utils::NotFound);
    // Null elements are never matched.
    EXPECT_EQ(Utils::indexOfObject(objects, std::shared_ptr<int>()), Utils::NotFound);
    EXPECT_TRUE(Utils::containsObject(objects, b));
    EXPECT_FALSE(Utils::containsObject(QList<std::shared_ptr<int>> {}, a));
    EXPECT_EQ(Utils::indexOfObject(QList<std::shared_ptr<int>> {}, a), Utils::NotFound);

    const QStringList texts = {"x", "y", "x"};
    // Strings compare by value, and the first match wins.
    EXPECT_EQ(Utils::indexOfObject(texts, QStringLiteral("x")), 0);
    EXPECT_EQ(Utils::indexOfObject(texts, QStringLiteral("z")), Utils::NotFound);
    // NotFound is the largest qint64.
    EXPECT_EQ(Utils::NotFound, std::numeric_limits<qint64>::max());
}

TEST(Utils, ImageScaleFrameRect)
{
    struct Row
    {
        QSizeF image;
        QSizeF rate;
        QRectF frame;
    };
    const QSizeF view(300, 300);
    // A 200x100 image in a 300x300 view scales by min(300/200, 300/100) = 1.5 to 300x150, centred
    // at y (300-150)/2 = 75. With rate 0.5 the fit halves to 150x75, centred at (75, 112.5). The
    // 600x100 row ends up 600 wide at x -150, outside the view.
    const Row rows[] = {
        {{200, 100}, {0, 0}, {0, 75, 300, 150}}, // wide: full width
        {{100, 200}, {0, 0}, {75, 0, 150, 300}}, // tall: full height
        {{100, 100}, {0, 0}, {0, 0, 300, 300}}, // square: height-bound
        {{0, 0}, {0, 0}, {0, 0, 300, 300}}, // no size: aspect 1
        {{200, 100}, {0.5, 0.5}, {75, 112.5, 150, 75}},
        {{100, 200}, {0.5, 0.5}, {112.5, 75, 75, 150}},
        {{600, 100}, {2, 0}, {-150, 100, 600, 100}}, // not clipped
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.image.width());
        EXPECT_EQ(Utils::imageScaleFrameRect(row.image, view, row.rate), row.frame);
    }
    EXPECT_EQ(Utils::imageScaleFrameRect(QSizeF(200, 100), view), QRectF(0, 75, 300, 150));
    // A zero height is an infinitely wide image: no crash, a flat rectangle.
    const QRectF flat = Utils::imageScaleFrameRect(QSizeF(10, 0), view);
    EXPECT_EQ(flat.width(), 300);
    EXPECT_EQ(flat.height(), 0);
}

TEST(Utils, WriteToFileReplacesTheFileAndReportsFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    EXPECT_TRUE(Utils::writeToFile(path, QByteArray("first version")));
    // The second, shorter write leaves only "second", with none of the longer first content.
    EXPECT_TRUE(Utils::writeToFile(path, QByteArray("second")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    // No side file is left next to the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("data.bin")});

    TmwTest::LogCapture capture;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/data.bin"));
    EXPECT_FALSE(Utils::writeToFile(missing, QByteArray("x")));
    EXPECT_FALSE(QFile::exists(missing));
    // A failed write returns false, creates nothing, and logs a warning naming the path.
    EXPECT_TRUE(capture.contains(LogLevel::Warning, missing));
}
