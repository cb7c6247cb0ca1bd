/*
 * Checks that BookFileService creates its root folder, including missing parents, and derives the
 * database file and the books folder from that root. The shared instance follows the current data
 * home. A plain file already at the root path is logged as an error, while the paths are still
 * derived from it.
 */
#include <TmwCore/Services/BookFileService.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TmwTest::LogCapture;

TEST(BookFileService, InstanceLaysOutTheDataFolderUnderTheDataHome)
{
    // Two rounds with different data homes show that the instance's paths are recomputed rather
    // than fixed at first use.
    for (int round = 0; round < 2; ++round) {
        TmwTest::TempHomes homes; // a new data home each round: the instance follows it
        const QString root = homes.dataHome() + "/Tomewick";
        BookFileService &service = BookFileService::instance();
        EXPECT_EQ(&service, &BookFileService::instance());
        EXPECT_EQ(service.bookRootDocumentDirectory(), root);
        EXPECT_EQ(service.bookDBFile(), root + "/Pagorin.db");
        EXPECT_EQ(service.bookDocumentDirectory(), root + "/Books");
        EXPECT_TRUE(QFileInfo(root).isDir());
        // Only the root is created; the books folder is not made here.
        EXPECT_FALSE(QFileInfo::exists(service.bookDocumentDirectory()));
    }
}

TEST(BookFileService, CreatesTheFolderWithItsParents)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QString root;
    };
    const Case cases[] = {
        {"already there", dir.path()},
        {"one level", dir.filePath("Tomewick")},
        // A fresh account may have no data home yet.
        {"missing parents", dir.filePath("no/data/home/yet/Tomewick")},
        {"trailing separator", dir.filePath("slash") + "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Captured at Verbose level, so a working root must log nothing at all, not merely no
        // errors.
        LogCapture capture(LogLevel::Verbose);
        BookFileService service(c.root);
        EXPECT_TRUE(QFileInfo(c.root).isDir());
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_TRUE(service.bookDBFile().endsWith("/Pagorin.db"));
        // A trailing separator on the root must not leave a doubled slash in the derived path.
        EXPECT_FALSE(service.bookDBFile().contains("//"));
    }
}

TEST(BookFileService, FileInPlaceOfTheFolderIsLogged)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Tomewick");
    QFile file(root);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LogCapture capture(LogLevel::Error);
    BookFileService service(root);
    EXPECT_EQ(capture.messages(LogLevel::Error), QStringList({"create dictory error. " + root}));
    EXPECT_EQ(service.bookDBFile(), root + "/Pagorin.db");
    // The file in the way is left as a file.
    EXPECT_TRUE(QFileInfo(root).isFile());
}
