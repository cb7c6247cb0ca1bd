/*
 * Tests the books table, which stores each book as text made by a stub converter and rebuilds
 * books from that text when reading. Checks cover the in-shelf flag that a successful save sets
 * and a successful remove clears, stored bytes reaching the converter unchanged, refusal of empty
 * or non-UTF-8 converter output, skipping of rows that do not rebuild, verbose log lines, and the
 * plain-identifier rule for the table name. Each test gets its own folder and a freshly created
 * table.
 */
#include <TmwDatabase/BookTable.h>
#include <TmwDatabase/SqlConnection.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using TmwTest::LogCapture;
using TmwTest::StubBook;

namespace {

class BookTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_table.createTable();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("books.db")); }
    QStringList storedContent() { return DbTest::RawDb(path()).column("books", "content"); }

    std::shared_ptr<DbTest::StubConverter> m_converter = DbTest::installStubConverter();
    // Declared before m_table because members are built in declaration order and the table's
    // initialiser calls path(), which needs this folder.
    QTemporaryDir m_dir;
    BookTable m_table {SqlConnection::open(path())};
};

} // namespace

TEST_F(BookTableTest, SaveStoresOneRowPerBookAndMarksItOnTheShelf)
{
    auto book = StubBook::create("b1", "First title");
    m_table.save(book);
    EXPECT_TRUE(book->inShelf());

    const BookPtr back = m_table.query(QStringLiteral("b1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), QStringLiteral("First title"));
    EXPECT_TRUE(back->inShelf());

    m_table.save(StubBook::create("b1", "Second title"));
    // The stub's stored text is the id, a line break and the title, so a single row holding the
    // second title shows the save replaced the first.
    EXPECT_EQ(storedContent(), QStringList({"b1\nSecond title"}));
    EXPECT_EQ(m_table.queryAll().size(), 1);
}

TEST_F(BookTableTest, StoredBytesReachTheConverterUnchanged)
{
    // Quotes, escapes, CJK text and an emoji make any re-encoding between the converter and SQLite
    // show up as a byte difference.
    const QString title
        = QStringLiteral("{\"title\":\"It's \\\"quoted\\\"\",\"名\":\"斗破苍穹\"} 😀");
    auto book = StubBook::create("u1", title);
    const QByteArray written = m_converter->serializeBook(book);
    m_table.save(book);
    ASSERT_TRUE(m_table.query(QStringLiteral("u1")));
    // lastRead holds the bytes the converter was asked to rebuild from, compared here with what it
    // produced for the save.
    EXPECT_EQ(m_converter->lastRead(), written);
}

TEST_F(BookTableTest, DeleteTakesTheBookOffTheShelf)
{
    auto kept = StubBook::create("keep", "Kept");
    auto gone = StubBook::create("gone", "Gone");
    m_table.save(kept);
    m_table.save(gone);
    m_table.remove(gone);
    EXPECT_FALSE(gone->inShelf());
    EXPECT_FALSE(m_table.query(QStringLiteral("gone")));

    auto never = StubBook::create("never", "Never saved");
    never->setInShelf(true);
    // Removing a book that was never stored still clears its flag.
    m_table.remove(never);
    EXPECT_FALSE(never->inShelf());

    const QList<BookPtr> all = m_table.queryAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front()->id(), QStringLiteral("keep"));
    EXPECT_TRUE(all.front()->inShelf());
}

// Empty or non-UTF-8 converter output used to overwrite a good stored copy with
// an empty one.
TEST_F(BookTableTest, UnusableConverterBytesWriteNothing)
{
    m_table.save(StubBook::create("b1", "Good copy"));
    // An empty result, and bytes that are not valid UTF-8.
    const QByteArray cases[] = {QByteArray(), QByteArray("\xff\xfe broken", 9)};
    for (const QByteArray &bytes : cases) {
        m_converter->force("b1", bytes);
        m_converter->force("new", bytes);
        LogCapture capture(LogLevel::Warning);
        auto stored = StubBook::create("b1", "Good copy");
        auto fresh = StubBook::create("new", "New book");
        m_table.save(stored);
        m_table.save(fresh);
        // Neither book is shelved, each save logs one warning, and the stored copy of b1 keeps its
        // old text.
        EXPECT_FALSE(fresh->inShelf());
        EXPECT_FALSE(stored->inShelf());
        EXPECT_EQ(capture.count(LogLevel::Warning, "not saving book"), 2);
        EXPECT_EQ(storedContent(), QStringList({"b1\nGood copy"}));
    }
}

TEST_F(BookTableTest, RowsThatDoNotRebuildAreSkipped)
{
    m_table.save(StubBook::create("ok", "Fine"));
    DbTest::RawDb raw(path());
    // One row whose text has no line break and one with NULL content, so neither rebuilds.
    raw.exec("INSERT INTO books (id, content) VALUES ('noid', 'no line break'), ('null', NULL)");
    LogCapture capture(LogLevel::Warning);
    EXPECT_FALSE(m_table.query(QStringLiteral("noid")));
    EXPECT_FALSE(m_table.query(QStringLiteral("null")));
    const QList<BookPtr> all = m_table.queryAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front()->id(), QStringLiteral("ok"));
    // Two warnings per bad row: one from query and one from queryAll.
    EXPECT_EQ(capture.count(LogLevel::Warning, "noid"), 2);
    EXPECT_EQ(capture.count(LogLevel::Warning, "null"), 2);
}

TEST_F(BookTableTest, FailedWriteLeavesTheShelfFlagAlone)
{
    // With the table dropped every write fails.
    m_table.dropTable();
    LogCapture capture(LogLevel::Verbose);
    auto book = StubBook::create("b1", "Lost");
    m_table.save(book);
    EXPECT_FALSE(book->inShelf());
    EXPECT_EQ(capture.messages(LogLevel::Verbose), QStringList({"insert book:Lost count:none"}));

    book->setInShelf(true);
    m_table.remove(book);
    // The failed remove leaves the flag set, just as the failed save left it clear.
    EXPECT_TRUE(book->inShelf());
    EXPECT_TRUE(m_table.queryAll().isEmpty());
}

TEST_F(BookTableTest, VerboseLinesCarryTheTitleOnlyWhenEnabled)
{
    {
        LogCapture quiet(LogLevel::Info);
        m_table.save(StubBook::create("b0", "Quiet"));
        EXPECT_TRUE(quiet.lines().empty());
    }
    LogCapture capture(LogLevel::Verbose);
    auto book = StubBook::create("b1", "Title One");
    m_table.save(book);
    // The second save of the same book is an update; remove logs no verbose line, so only two
    // lines appear.
    m_table.save(book);
    m_table.remove(book);
    EXPECT_EQ(capture.messages(LogLevel::Verbose),
              QStringList(
                  {"insert book:Title One count:some(2)", "update book:Title One count:some(1)"}));
    // The line names the function that writes, not a made-up one.
    EXPECT_EQ(capture.lines().front().function, QStringLiteral("write"));
}

TEST_F(BookTableTest, TableNameMustBeAPlainIdentifier)
{
    LogCapture capture(LogLevel::Warning);
    m_table.setTableName(QStringLiteral("books; DROP TABLE books"));
    // The unsafe name is refused with a warning and the table keeps the name books.
    EXPECT_EQ(m_table.tableName(), QStringLiteral("books"));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "ignoring book table name"));

    m_table.setTableName(QStringLiteral("shelf_two"));
    m_table.createTable();
    m_table.save(StubBook::create("b1", "Elsewhere"));
    DbTest::RawDb raw(path());
    // After a valid rename, create and save reach shelf_two and leave books empty.
    EXPECT_EQ(raw.rowCount("shelf_two"), 1);
    EXPECT_EQ(raw.rowCount("books"), 0);
}
