/*
 * Tests the read-position table against a real SQLite file in a temporary folder. Checks cover
 * exact round trips of every field, insert or update on save and its verbose log lines, create and
 * drop, failed writes, rows holding NULL, and concurrent use of one shared connection. They also
 * cover the SQL layer's identifier rule and a connection that never opened. Each test gets its own
 * folder, connection and freshly created table, and DbTest::RawDb reads the file directly to show
 * what reached it.
 */
#include <TmwDatabase/BookReadRecordTable.h>
#include <TmwDatabase/SqlConnection.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using DbTest::makeRecord;
using TmwTest::LogCapture;

namespace {

// Compares all eight fields one at a time, so a failure names the field that differs.
void expectSame(const BookReadRecord &a, const BookReadRecord &b)
{
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.chapter(), b.chapter());
    EXPECT_EQ(a.url(), b.url());
    EXPECT_EQ(a.chapterIndex(), b.chapterIndex());
    EXPECT_EQ(a.source(), b.source());
    EXPECT_EQ(a.sourceId(), b.sourceId());
    EXPECT_EQ(a.sourceInfo(), b.sourceInfo());
    EXPECT_EQ(a.readTime(), b.readTime());
}

class BookReadRecordTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_table.createTable();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("records.db")); }

    // Declared first because members are built in declaration order and m_db's initialiser already
    // calls path(), which needs this folder.
    QTemporaryDir m_dir;
    std::shared_ptr<SqlConnection> m_db = SqlConnection::open(path());
    BookReadRecordTable m_table {m_db};
};

} // namespace

TEST_F(BookReadRecordTableTest, RoundTripsEveryFieldExactly)
{
    BookReadRecord empty;
    empty.setId(QStringLiteral("empty"));
    struct Case
    {
        const char *what;
        BookReadRecord record;
    };
    // Each case probes one edge: empty texts, a negative index, the 64-bit extremes, quotes and
    // multi-byte text, an id that would break SQL built by pasting, and the empty string as a key.
    const Case cases[] = {
        {"empty texts and index 0", empty},
        {"negative index", makeRecord("neg", -1)},
        {"large index", makeRecord("big", qint64(1) << 40)},
        {"extreme index", makeRecord("max", std::numeric_limits<qint64>::max())},
        {"quotes and non-ASCII",
         makeRecord("q", 7, QStringLiteral("\"quoted\" it's 第一章 – ünïcødé 😀"))},
        {"key that looks like SQL", makeRecord("x'); DROP TABLE book_read_records; --")},
        {"empty key", makeRecord("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_table.save(c.record);
        const std::optional<BookReadRecord> back = m_table.query(c.record.id());
        ASSERT_TRUE(back.has_value());
        expectSame(*back, c.record);
    }
    // One row per case, seven in all, shows that no save replaced another, so the empty id is a
    // key of its own.
    EXPECT_EQ(m_table.queryAll().size(), std::size(cases));
    // Empty texts are stored as text, never NULL.
    EXPECT_EQ(DbTest::RawDb(path()).rowCount("book_read_records"), int(std::size(cases)));
}

TEST_F(BookReadRecordTableTest, SecondSaveUpdatesInPlaceAndLogsOnlyWhenVerbose)
{
    {
        // At Info level the verbose insert line is filtered out, so nothing is captured.
        LogCapture quiet(LogLevel::Info);
        m_table.save(makeRecord("b1", 1, "first"));
        EXPECT_TRUE(quiet.lines().empty());
    }
    LogCapture verbose(LogLevel::Verbose);
    m_table.save(makeRecord("b1", 2, "second"));
    m_table.save(makeRecord("b2", 5));
    // The first save of an id logs insert and a save of a stored id logs update; count:none would
    // mark a failed write, as the failed-insert test shows.
    EXPECT_EQ(verbose.messages(LogLevel::Verbose),
              QStringList(
                  {"update read record:b1 count:some(1)", "insert read record:b2 count:some(2)"}));
    // The function field of the first captured line is the writer's own name.
    EXPECT_EQ(verbose.lines().front().function, QStringLiteral("write"));

    DbTest::RawDb raw(path());
    // Two rows remain, so the second save of b1 replaced its row instead of adding one.
    EXPECT_EQ(raw.column("book_read_records", "id"), QStringList({"b1", "b2"}));
    expectSame(*m_table.query(QStringLiteral("b1")), makeRecord("b1", 2, "second"));
}

TEST_F(BookReadRecordTableTest, CreateKeepsRowsAndDropEmptiesTheTable)
{
    EXPECT_TRUE(m_table.queryAll().isEmpty());
    for (const char *id : {"a", "b", "c"})
        m_table.save(makeRecord(id));
    // Creating an existing table keeps its three rows, so a second create costs no data.
    m_table.createTable();
    EXPECT_EQ(m_table.queryAll().size(), 3);

    m_table.dropTable();
    m_table.dropTable(); // a missing table is fine
    m_table.createTable();
    EXPECT_FALSE(m_table.query(QStringLiteral("a")).has_value());
    EXPECT_TRUE(m_table.queryAll().isEmpty());
    EXPECT_FALSE(m_table.query(QStringLiteral("never saved")).has_value());
}

TEST_F(BookReadRecordTableTest, FailedInsertShowsAsNoneAndChangesNothing)
{
    // With the table gone the insert fails: the verbose line still appears with count:none, and a
    // warning names the table.
    m_table.dropTable();
    LogCapture capture(LogLevel::Verbose);
    m_table.save(makeRecord("lost"));
    EXPECT_EQ(capture.messages(LogLevel::Verbose),
              QStringList({"insert read record:lost count:none"}));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "book_read_records"));
    EXPECT_FALSE(m_table.query(QStringLiteral("lost")).has_value());
    EXPECT_TRUE(m_table.queryAll().isEmpty());
}

TEST_F(BookReadRecordTableTest, RowWithNullCellReadsAsAbsent)
{
    m_table.save(makeRecord("good"));
    // A row written past the table code, with NULL in chapter and no other field set.
    DbTest::RawDb(path()).exec("INSERT INTO book_read_records (id, chapter) VALUES ('odd', NULL)");
    LogCapture capture(LogLevel::Warning);
    // The odd row is not returned half-filled: query answers nothing for it, queryAll skips it,
    // and a warning names its id.
    EXPECT_FALSE(m_table.query(QStringLiteral("odd")).has_value());
    const QList<BookReadRecord> all = m_table.queryAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front().id(), QStringLiteral("good"));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "odd"));
}

// Saves on one thread and lookups on another share the connection: every lookup
// sees a whole record, and two threads saving the same new keys never collide
// between the count and the insert.
TEST_F(BookReadRecordTableTest, ConcurrentLookupsAndSavesStayConsistent)
{
    // Two savers write the same 150 keys at once while a reader cycles through them three times; a
    // found record whose index or chapter does not match its key counts as torn.
    constexpr int kKeys = 150;
    LogCapture capture(LogLevel::Warning);
    std::atomic<bool> torn {false};
    std::atomic<int> found {0};
    auto saver = [this] {
        for (int i = 0; i < kKeys; ++i)
            m_table.save(makeRecord(QStringLiteral("k%1").arg(i), i, QString::number(i)));
    };
    std::thread a(saver);
    std::thread b(saver);
    std::thread reader([&] {
        for (int round = 0; round < 3 * kKeys; ++round) {
            const int i = round % kKeys;
            if (const auto record = m_table.query(QStringLiteral("k%1").arg(i))) {
                ++found;
                if (record->chapterIndex() != i
                    || record->chapter() != QStringLiteral("Chapter %1").arg(i))
                    torn = true;
            }
        }
    });
    a.join();
    b.join();
    reader.join();
    EXPECT_FALSE(torn.load());
    // Any warning fails the test; front() is read only on failure, when the list is not empty.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().message.toStdString();
    // Exactly kKeys rows: the two threads' saves of the same keys added no duplicates.
    EXPECT_EQ(m_table.queryAll().size(), kKeys);
}

TEST(SqlLayer, OnlyPlainIdentifiersNameTablesAndColumns)
{
    struct Case
    {
        const char *name;
        bool plain;
    };
    // The plain cases cover a leading underscore and inner digits; the others cover empty, a
    // leading digit, punctuation, a quote, a non-ASCII letter and a space.
    const Case cases[] = {
        {"books", true},    {"_t1", true},     {"Book_Read2", true},
        {"", false},        {"1books", false}, {"books; DROP TABLE x", false},
        {"bo\"oks", false}, {"bücher", false}, {"a b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlQuery::isPlainIdentifier(QString::fromUtf8(c.name)), c.plain) << c.name;

    QTemporaryDir dir;
    auto db = SqlConnection::open(dir.filePath("t.db"));
    ASSERT_TRUE(db->execute("CREATE TABLE t (id TEXT)"));
    LogCapture capture(LogLevel::Warning);
    // The bad table name yields an invalid query, and count and insert on it refuse without
    // touching the file.
    const SqlQuery bad = db->table("t; DROP TABLE t");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(db->count(bad).has_value());
    EXPECT_FALSE(db->insert(bad, SqlColumn<QString>("id").set("x")).has_value());
    // A valid table with a bad column name is refused as well, which makes three refusals, each
    // logged once as not run.
    EXPECT_FALSE(db->insert(db->table("t"), SqlColumn<QString>("id\"); --").set("x")).has_value());
    EXPECT_EQ(capture.count(LogLevel::Warning, "not run"), 3);
    // Table t is still there and empty, so none of the refused statements ran.
    EXPECT_EQ(db->count(db->table("t")), 0);
}

TEST(SqlLayer, ClosedConnectionAnswersNoResult)
{
    LogCapture capture(LogLevel::Warning);
    // A connection that never opened: every call still returns, with empty results and warnings
    // saying the database is not open.
    BookReadRecordTable table(SqlConnection::closed("/nowhere/x.db"));
    table.createTable();
    table.save(makeRecord("a"));
    EXPECT_FALSE(table.query(QStringLiteral("a")).has_value());
    EXPECT_TRUE(table.queryAll().isEmpty());
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "not open"));
}
