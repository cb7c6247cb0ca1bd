// Storage against damage a desktop brings: a file cut short, a lost schema version
// and a full disk, on real SQLite files in temporary folders.
#include <TmwDatabase/DBService.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <memory>

using TmwTest::LogCapture;
using TmwTest::StubBook;

namespace {

constexpr int kRows = 200;

class StorageRecoveryTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Pagorin.db")); }

    // A closed file holding kRows books and a position for each.
    void fill()
    {
        DBService live(path(), QStringLiteral("1.0"));
        live.db()->transaction([&] {
            for (int i = 0; i < kRows; ++i) {
                const QString id = QStringLiteral("b%1").arg(i);
                live.bookTable().save(StubBook::create(id, QStringLiteral("Title %1").arg(i)));
                live.bookRecordTable().save(DbTest::makeRecord(id, i, QString(40, 'p')));
            }
            return true;
        });
    }

    std::shared_ptr<DbTest::StubConverter> m_converter = DbTest::installStubConverter();
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StorageRecoveryTest, AFileCutShortKeepsEveryRowSQLiteCanStillRead)
{
    // Half a file was salvaged as an empty shelf: SQLite refused every table of it.
    fill();
    QFile file(path());
    ASSERT_TRUE(file.resize(file.size() / 2));
    LogCapture capture(LogLevel::Info);
    DBService service(path(), QStringLiteral("1.0"));
    const qsizetype books = service.bookTable().queryAll().size();
    const qsizetype positions = service.bookRecordTable().queryAll().size();
    EXPECT_GT(books + positions, kRows / 4);
    EXPECT_TRUE(capture.contains(
        LogLevel::Error,
        QStringLiteral("books %1, book_read_records %2").arg(books).arg(positions)))
        << capture.messages(LogLevel::Error).join('\n').toStdString();
    EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 0);
    for (const BookReadRecord &record : service.bookRecordTable().queryAll())
        EXPECT_EQ(QStringLiteral("b%1").arg(record.chapterIndex()), record.id());
}

TEST_F(StorageRecoveryTest, ALostVersionWithRowsIsDamageNotAnOlderVersion)
{
    // A missing or emptied version table dropped the whole shelf with one info line.
    struct Case
    {
        const char *name;
        std::string damage;
        bool rowsKept;
    };
    const Case cases[] = {
        {"version table dropped", "DROP TABLE pagorin_version", true},
        {"version table emptied", "DELETE FROM pagorin_version", true},
        {"version dropped, positions of another form",
         "DROP TABLE pagorin_version; ALTER TABLE book_read_records RENAME TO old_form; "
         "CREATE TABLE book_read_records (id TEXT PRIMARY KEY, chapter TEXT, url TEXT, "
         "chapter_index TEXT, source TEXT, source_id TEXT, source_info TEXT, read_time TEXT); "
         "INSERT INTO book_read_records SELECT * FROM old_form; DROP TABLE old_form",
         true},
        {"version emptied, no rows",
         "DELETE FROM pagorin_version; DELETE FROM books; DELETE FROM book_read_records", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        fill();
        DbTest::RawDb(path()).exec(c.damage);
        const int rows = c.rowsKept ? kRows : 0;
        {
            LogCapture capture(LogLevel::Info);
            DBService service(path(), QStringLiteral("1.0"));
            EXPECT_EQ(service.bookTable().queryAll().size(), rows);
            EXPECT_EQ(service.bookRecordTable().queryAll().size(), rows);
            EXPECT_EQ(capture.count(LogLevel::Error, "the schema version of"), c.rowsKept ? 1 : 0);
            EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), c.rowsKept ? 0 : 1);
        }
        LogCapture capture(LogLevel::Info);
        DBService again(path(), QStringLiteral("1.0"));
        EXPECT_TRUE(capture.messages(LogLevel::Error).isEmpty());
        EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 0);
        EXPECT_EQ(again.bookRecordTable().queryAll().size(), rows);
    }
}

TEST_F(StorageRecoveryTest, APositionThatCannotBeWrittenIsKeptAndWrittenAtTheNextSave)
{
    // A full disk lost saves with warnings blaming a UNIQUE constraint.
    fill();
    DBService service(path(), QStringLiteral("1.0"));
    BookReadRecordTable &positions = service.bookRecordTable();
    // SQLite raises a limit below the file's size to that size: the file is full now.
    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1")));
    const BookReadRecord moved = DbTest::makeRecord("b3", 77, QString(20000, 'x'));
    const BookReadRecord added = DbTest::makeRecord("new", 5, QString(20000, 'y'));
    {
        LogCapture capture(LogLevel::Verbose);
        EXPECT_FALSE(positions.save(moved));
        EXPECT_FALSE(positions.save(added));
        const QStringList errors = capture.messages(LogLevel::Error);
        EXPECT_EQ(capture.count(LogLevel::Error, "cannot save the reading position of book b3 in "),
                  2);
        EXPECT_TRUE(errors.join('\n').contains("database or disk is full"))
            << errors.join('\n').toStdString();
        EXPECT_FALSE(capture.messages(LogLevel::Verbose).join('\n').contains("UNIQUE"));
    }
    EXPECT_EQ(positions.query("b3")->chapterIndex(), 3);

    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    EXPECT_TRUE(positions.save(DbTest::makeRecord("b4", 44)));
    DbTest::RawDb raw(path());
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'b3'"), 77);
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'new'"), 5);
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'b4'"), 44);
}

TEST_F(StorageRecoveryTest, ADiskWithNoRoomSaysPlainlyThatStorageIsOff)
{
    // A full disk stored nothing and said only "no such table" on every use.
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small disk needs mount rights";
    const std::shared_ptr<void> unmount(
        nullptr, [&](void *) { ::umount(QFile::encodeName(disk).constData()); });
    {
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    LogCapture capture(LogLevel::Warning);
    {
        DBService service(disk + QStringLiteral("/Pagorin.db"), QStringLiteral("1.0"));
        EXPECT_EQ(capture.count(LogLevel::Error, "storage is off for this run"), 1)
            << capture.messages(LogLevel::Error).join('\n').toStdString();
        EXPECT_TRUE(capture.messages(LogLevel::Error).join('\n').contains("disk is full"))
            << capture.messages(LogLevel::Error).join('\n').toStdString();
        EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("b1")));
    }
}
