// Storage against damage a desktop brings: a file cut short, a lost schema version
// and a full disk, on real SQLite files in temporary folders.
#include <TmwDatabase/DBService.h>

#include <TmwCore/Notifications/NotificationObserver.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/StubBook.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

using TmwTest::LogCapture;
using TmwTest::SmallDisk;
using TmwTest::StubBook;

namespace {

constexpr int kRows = 200;

class StorageRecoveryTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Pagorin.db")); }

    // A closed file holding kRows books and a position for each.
    void fill() { fill(path()); }
    static void fill(const QString &file)
    {
        DBService live(file, QStringLiteral("1.0"));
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
        // Each kept place is said once, when kept, not again at every later save.
        EXPECT_EQ(capture.count(LogLevel::Error, "cannot save the reading position of book b3 in "),
                  1);
        EXPECT_EQ(
            capture.count(LogLevel::Error, "cannot save the reading position of book new in "), 1);
        EXPECT_TRUE(errors.join('\n').contains("database or disk is full"))
            << errors.join('\n').toStdString();
        EXPECT_FALSE(capture.messages(LogLevel::Verbose).join('\n').contains("UNIQUE"));
    }
    EXPECT_EQ(positions.query("b3")->chapterIndex(), 3);

    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    {
        LogCapture capture(LogLevel::Info);
        EXPECT_TRUE(positions.save(DbTest::makeRecord("b4", 44)));
        EXPECT_EQ(capture.count(LogLevel::Info, "wrote the reading position of book b3 kept"), 1);
        EXPECT_EQ(capture.count(LogLevel::Info, "wrote the reading position of book new kept"), 1);
        EXPECT_EQ(capture.count(LogLevel::Info, "wrote the reading position of book b4"), 0);
    }
    DbTest::RawDb raw(path());
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'b3'"), 77);
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'new'"), 5);
    EXPECT_EQ(raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'b4'"), 44);
}

TEST_F(StorageRecoveryTest, TheLatestPositionOfABookIsTheKeptOneUntilItIsWritten)
{
    // A book reopened after a failed save went back to the stored place, and its next
    // save replaced the kept one.
    fill();
    DBService service(path(), QStringLiteral("1.0"));
    BookReadRecordTable &positions = service.bookRecordTable();
    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1")));
    EXPECT_FALSE(positions.save(DbTest::makeRecord("b3", 50, QString(20000, 'x'))));
    EXPECT_FALSE(positions.save(DbTest::makeRecord("b3", 51, QString(20000, 'y'))));
    EXPECT_FALSE(positions.save(DbTest::makeRecord("b5", 60, QString(20000, 'z'))));

    EXPECT_EQ(positions.query("b3")->chapterIndex(), 3) << "query reads the file";
    EXPECT_EQ(positions.latest("b3")->chapterIndex(), 51) << "the newest kept place wins";
    EXPECT_EQ(positions.latest("b5")->chapterIndex(), 60);
    EXPECT_EQ(positions.latest("b7")->chapterIndex(), 7) << "nothing kept: the stored place";
    EXPECT_FALSE(positions.latest("never").has_value());

    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    EXPECT_TRUE(positions.save(*positions.latest("b3")));
    EXPECT_EQ(positions.query("b3")->chapterIndex(), 51);
    EXPECT_EQ(positions.query("b5")->chapterIndex(), 60);
    EXPECT_EQ(positions.latest("b3")->chapterIndex(), 51);
}

TEST_F(StorageRecoveryTest, ABookThatCannotBeWrittenIsKeptAndWrittenAtTheNextShelfChange)
{
    // A book put on the shelf while the disk was full was lost with a verbose line.
    fill();
    DBService service(path(), QStringLiteral("1.0"));
    BookTable &shelf = service.bookTable();
    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1")));
    const auto added = StubBook::create("added", QString(20000, 'a'));
    {
        LogCapture capture(LogLevel::Error);
        shelf.save(added);
        EXPECT_FALSE(added->inShelf());
        EXPECT_EQ(capture.count(LogLevel::Error, "cannot save book added"), 1);
        EXPECT_TRUE(
            capture.messages(LogLevel::Error).join('\n').contains("database or disk is full"))
            << capture.messages(LogLevel::Error).join('\n').toStdString();
    }
    EXPECT_EQ(shelf.query("added"), nullptr);

    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    shelf.remove(StubBook::create("b5"));
    EXPECT_TRUE(added->inShelf());
    DbTest::RawDb raw(path());
    EXPECT_EQ(raw.intValue("SELECT count(*) FROM books WHERE id = 'added'"), 1);
    EXPECT_EQ(raw.intValue("SELECT count(*) FROM books WHERE id = 'b5'"), 0);
}

TEST_F(StorageRecoveryTest, AChangeOneTableRefusesHoldsBackNoOtherChange)
{
    // One shelf change the books table refused made every later position save answer
    // false, unstored, for the rest of the run, with the books table's cause in its line;
    // a refused position was not named at quit.
    struct Case
    {
        const char *name;
        const char *refusing;
    };
    const Case cases[] = {
        {"books refuse new rows", "books"},
        {"positions refuse new rows", "book_read_records"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pagorin.db"));
        const bool booksRefuse = QLatin1String(c.refusing) == QLatin1String("books");
        const auto refused = StubBook::create("refused", "Refused");
        LogCapture capture(LogLevel::Info);
        {
            DBService service(file, QStringLiteral("1.0"));
            ASSERT_TRUE(service.db()->execute(
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT "
                               "RAISE(ABORT, 'no new rows in %1'); END")
                    .arg(QLatin1String(c.refusing))));
            if (booksRefuse)
                service.bookTable().save(refused);
            else
                EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("refused", 7)));
            for (int i = 1; i <= 5; ++i) {
                const QString id = QStringLiteral("stored%1").arg(i);
                if (booksRefuse) {
                    EXPECT_TRUE(service.bookRecordTable().save(DbTest::makeRecord(id, i)));
                    const auto stored = service.bookRecordTable().query(id);
                    EXPECT_TRUE(stored && stored->chapterIndex() == i);
                } else {
                    const auto book = StubBook::create(id, "Stored");
                    service.bookTable().save(book);
                    EXPECT_TRUE(book->inShelf());
                    EXPECT_NE(service.bookTable().query(id), nullptr);
                }
            }
            // The refused change's line only, with its own cause.
            const QStringList errors = capture.messages(LogLevel::Error);
            EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
            EXPECT_TRUE(
                errors.join('\n').contains(QStringLiteral("no new rows in %1").arg(c.refusing)));
        }
        const QString lost = capture.messages(LogLevel::Error).filter("quitting with").join('\n');
        EXPECT_TRUE(lost.contains(booksRefuse ? "they are lost: added refused (Refused)"
                                              : "they are lost: reading position of book refused"))
            << lost.toStdString();
        EXPECT_TRUE(lost.contains(QStringLiteral("no new rows in %1").arg(c.refusing)));
    }
}

TEST_F(StorageRecoveryTest, AKeptPlaceIsLetGoOnlyOnceItIsCommitted)
{
    // Written in a caller's transaction, a kept place was let go at the savepoint's
    // release: the caller's rollback took it from the file and from memory.
    DBService service(path(), QStringLiteral("1.0"));
    BookReadRecordTable &positions = service.bookRecordTable();
    ASSERT_TRUE(positions.save(DbTest::makeRecord("a", 1)));
    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1")));
    EXPECT_FALSE(positions.save(DbTest::makeRecord("a", 2, QString(20000, 'x'))));
    ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    service.db()->transaction([&] {
        EXPECT_TRUE(positions.save(DbTest::makeRecord("b", 5)));
        return false;
    });
    EXPECT_EQ(positions.latest("a")->chapterIndex(), 2);
    EXPECT_EQ(positions.query("a")->chapterIndex(), 1);
    EXPECT_TRUE(positions.save(DbTest::makeRecord("c", 3)));
    EXPECT_EQ(positions.query("a")->chapterIndex(), 2);
}

TEST_F(StorageRecoveryTest, ADiskWithNoRoomSaysPlainlyThatStorageIsOff)
{
    // A full disk at start kept nothing of the run, even once room came back, and
    // said "storage is off for this run" while the reader promised the place was kept.
    // With the tables made before the disk filled, the shelf changes kept meanwhile were
    // written only at a later shelf change: positions saved, then quit, lost them.
    // Once room returned, what was kept waited for the next change or quit (a killed
    // program lost it); a quit while still full named only the lost shelf changes.
    // After a long time full, the retry came up to a minute after room returned.
    enum class Then { ShelfChange, PositionSave, Quit, Nothing, QuitWhileFull };
    struct Case
    {
        const char *name;
        bool tablesAtStart;
        Then then;
        bool heldOpen = false; // another connection keeps the file's companions meanwhile
        int fullForMs = 0; // how long the disk stays full after the changes are kept
    };
    const Case cases[] = {
        {"no tables, room returns, then a shelf change", false, Then::ShelfChange},
        {"no tables, room returns, then a position save", false, Then::PositionSave},
        {"tables, room returns, then only position saves", true, Then::PositionSave},
        {"tables, room returns, then quit", true, Then::Quit},
        {"no tables, room returns, then nothing", false, Then::Nothing},
        // Full long enough for a doubling period to grow far past the short one (5 s).
        {"tables, full for long, room returns, then nothing", true, Then::Nothing, false, 16000},
        {"tables, quit while still full", true, Then::QuitWhileFull},
        {"tables held open, room returns, then nothing", true, Then::Nothing, true},
    };
    // The file as the next start would find it holds the run's changes.
    const auto storedIn = [](const QString &file) {
        try {
            DbTest::RawDb raw(file);
            return raw.intValue("SELECT count(*) FROM books WHERE id = 'kept'") == 1
                && raw.intValue("SELECT count(*) FROM books WHERE id IN ('gone', 'dropped')") == 0
                && raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'kept'")
                == 12
                && raw.intValue("SELECT chapter_index FROM book_read_records WHERE id = 'other'")
                == 4;
        } catch (const std::exception &) {
            return false;
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_dir.filePath(QString::fromLatin1(c.name).replace(' ', '-'));
        const QString file = folder + QStringLiteral("/Pagorin.db");
        std::shared_ptr<DbTest::RawDb> keeper;
        const auto shelve = [&] {
            DBService before(file, QStringLiteral("1.0"));
            before.bookTable().save(StubBook::create("shelved", "Shelved"));
            before.bookTable().save(StubBook::create("dropped", "Dropped"));
            if (c.heldOpen) {
                // The file then opens on the full disk, and its first write fails.
                keeper = std::make_shared<DbTest::RawDb>(file);
                keeper->exec("PRAGMA wal_checkpoint(TRUNCATE)");
            }
        };
        SmallDisk disk(folder, c.tablesAtStart ? std::function<void()>(shelve) : nullptr);
        const std::shared_ptr<void> closedBeforeUnmount(nullptr, [&](void *) { keeper.reset(); });
        if (!disk.mounted())
            GTEST_SKIP() << "a small disk needs mount rights";
        {
            LogCapture capture(LogLevel::Info);
            DBService service(file, QStringLiteral("1.0"));
            const QStringList errors = capture.messages(LogLevel::Error);
            const int offLines = c.tablesAtStart ? 0 : 1;
            EXPECT_EQ(capture.count(LogLevel::Error, "storage is off until a write succeeds"),
                      offLines)
                << errors.join('\n').toStdString();
            EXPECT_EQ(capture.count(LogLevel::Error,
                                    "storage is tried again on its own and at the next change"),
                      offLines);
            if (!c.tablesAtStart) {
                EXPECT_TRUE(errors.join('\n').contains("disk is full"))
                    << errors.join('\n').toStdString();
            }

            // The run goes on: the shelf as shown and the places read are kept.
            const auto kept = StubBook::create("kept", "Kept");
            const auto gone = StubBook::create("gone", "Gone");
            const auto dropped = StubBook::create("dropped", "Dropped");
            service.bookTable().save(kept);
            service.bookTable().save(gone);
            service.bookTable().remove(gone);
            service.bookTable().remove(dropped);
            EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("kept", 9)));
            EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("kept", 12)));
            EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("other", 4)));
            EXPECT_EQ(service.bookRecordTable().latest("kept")->chapterIndex(), 12);
            const QStringList keptErrors = capture.messages(LogLevel::Error);
            EXPECT_EQ(
                capture.count(LogLevel::Error, "cannot save the reading position of book kept"), 1)
                << "said once, when kept: " << keptErrors.join('\n').toStdString();
            EXPECT_EQ(capture.count(LogLevel::Error, "cannot save book kept"), 1);
            // The cause: no room for the tables, or none to open the file (its open's own).
            EXPECT_TRUE(keptErrors.join('\n').contains(
                c.tablesAtStart && !c.heldOpen ? "disk I/O error" : "disk is full"))
                << keptErrors.join('\n').toStdString();
            EXPECT_FALSE(keptErrors.join('\n').contains("no such table"))
                << keptErrors.join('\n').toStdString();
            EXPECT_EQ(capture.count(LogLevel::Error, "storage is off"), offLines) << "said once";
            EXPECT_EQ(capture.count(LogLevel::Error, "will not be kept this run"), 0);
            EXPECT_EQ(capture.count(LogLevel::Error,
                                    "positions are kept in memory until it can be written"),
                      c.heldOpen ? 1 : 0)
                << keptErrors.join('\n').toStdString();
            EXPECT_EQ(capture.count(LogLevel::Info, "storage is on again"), 0);

            if (c.then == Then::QuitWhileFull) {
                service.stop();
                const QString lost
                    = capture.messages(LogLevel::Error).filter("quitting with").join('\n');
                for (const char *change :
                     {"added kept (Kept)", "removed dropped (Dropped)",
                      "reading position of book kept at", "reading position of book other at"})
                    EXPECT_TRUE(lost.contains(change)) << change << ": " << lost.toStdString();
                continue;
            }
            TmwTest::spinFor(c.fullForMs);
            ASSERT_TRUE(disk.makeRoom());
            // Stored without another call: what a killed program leaves in the file; after
            // a long time full, still within the retry's short period (5 s) of room returning.
            if (c.then == Then::Nothing) {
                EXPECT_TRUE(TmwTest::waitUntil([&] { return storedIn(file); },
                                               c.fullForMs > 0 ? 9000 : TmwTest::kWaitCapMs));
                EXPECT_EQ(capture.count(LogLevel::Info, "kept in memory to database file"), 1);
            }
            // A file there could not be opened on the full disk: it is opened again at a
            // use after its back-off.
            if (c.then != Then::Quit) {
                EXPECT_TRUE(TmwTest::waitUntil([&] { return service.bookTable().db()->isOpen(); }));
            }
            if (c.then == Then::ShelfChange) {
                service.bookTable().save(StubBook::create("later", "Later"));
            } else if (c.then == Then::PositionSave) {
                EXPECT_TRUE(service.bookRecordTable().save(DbTest::makeRecord("later", 2)));
            }
            if (c.then != Then::Quit) {
                EXPECT_EQ(capture.count(LogLevel::Info, "storage is on again"), offLines);
                EXPECT_TRUE(kept->inShelf());
                EXPECT_FALSE(gone->inShelf());
                EXPECT_EQ(capture.count(LogLevel::Info,
                                        "wrote the reading position of book kept kept in memory"),
                          1);
                service.bookRecordTable().save(DbTest::makeRecord("kept", 13));
                EXPECT_EQ(capture.count(LogLevel::Info, "storage is on again"), offLines)
                    << "said once";
            }
            EXPECT_EQ(capture.count(LogLevel::Error, "storage is off"), offLines);
        }

        LogCapture capture(LogLevel::Info);
        DBService next(file, QStringLiteral("1.0"));
        EXPECT_TRUE(capture.messages(LogLevel::Error).isEmpty())
            << capture.messages(LogLevel::Error).join('\n').toStdString();
        EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 0);
        QStringList shelf;
        for (const BookPtr &book : next.bookTable().queryAll())
            shelf.append(book->id());
        shelf.sort();
        QStringList onScreen {"kept"};
        if (c.then == Then::ShelfChange)
            onScreen.append("later");
        if (c.tablesAtStart)
            onScreen.append("shelved");
        EXPECT_EQ(shelf, onScreen);
        ASSERT_TRUE(next.bookRecordTable().query("kept").has_value());
        EXPECT_EQ(next.bookRecordTable().query("kept")->chapterIndex(),
                  c.then == Then::Quit ? 12 : 13);
        ASSERT_TRUE(next.bookRecordTable().query("other").has_value());
        EXPECT_EQ(next.bookRecordTable().query("other")->chapterIndex(), 4);
        EXPECT_EQ(next.bookRecordTable().query("later").has_value(), c.then == Then::PositionSave);
    }
}

namespace {

// The longest the event loop stood still while it ran for the time.
qint64 longestStallMs(int forMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    while (clock.elapsed() < forMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        QThread::usleep(200);
    }
    return longest;
}

} // namespace

TEST_F(StorageRecoveryTest, AFileAnotherProgramHoldsNeverHoldsTheWindowLong)
{
    // While another program held the file, a save waited out the busy timeout once for the
    // batch and once more for every kept change, and the retry did the same on the
    // window's thread with no user action, again at every try; a file that could not be
    // opened stalled the window at every reopen of the retry, and a save on another thread
    // waiting for the file kept the retry waiting for the connection; every failed try of
    // the retry wrote its warning and error lines again. Held at start, the
    // file was said to keep nothing of the run, while every change was kept.
    enum class Held { Writing, WritingFromStart, Exclusively };
    struct Case
    {
        const char *name;
        Held held;
        int kept; // places kept before the user's save, or for the retry
        bool save; // the user saves one more place while the file is held
        int busyTimeoutMs;
        bool savesElsewhere = false; // another thread saves a book meanwhile
    };
    const Case cases[] = {
        {"held from the start, a save with three places kept", Held::WritingFromStart, 3, true,
         1000},
        {"the retry with two places kept", Held::Writing, 2, false, 5000},
        {"the retry with a file it cannot open yet", Held::Exclusively, 2, false, 5000},
        {"the retry while a save on another thread waits", Held::Writing, 2, false, 5000, true},
    };
    const int defaultWait = SqlConnection::busyTimeoutMs();
    const std::shared_ptr<void> waitRestored(
        nullptr, [&](void *) { SqlConnection::setBusyTimeoutMs(defaultWait); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pagorin.db"));
        DBService(file, QStringLiteral("1.0")).bookRecordTable().save(DbTest::makeRecord("p1", 0));
        std::shared_ptr<DbTest::RawDb> holder = std::make_shared<DbTest::RawDb>(file);
        if (c.held == Held::Exclusively) {
            holder->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
            // The first open waits less; every later one would wait the full timeout.
            SqlConnection::setBusyTimeoutMs(500);
        } else {
            if (c.held == Held::WritingFromStart)
                holder->exec("BEGIN IMMEDIATE");
            SqlConnection::setBusyTimeoutMs(c.busyTimeoutMs);
        }
        LogCapture capture(LogLevel::Warning);
        DBService service(file, QStringLiteral("1.0"));
        BookReadRecordTable &positions = service.bookRecordTable();
        SqlConnection::setBusyTimeoutMs(c.busyTimeoutMs);
        EXPECT_EQ(capture.count(LogLevel::Error, "will not be kept this run"), 0);
        EXPECT_EQ(
            capture.count(LogLevel::Error, "positions are kept in memory until it can be written"),
            c.held == Held::WritingFromStart ? 1 : 0);
        // Kept at once: a file not open, or one with no room (a limit the other connection
        // does not share); else each save waits for the file.
        if (c.held == Held::Writing) {
            ASSERT_TRUE(service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1")));
        }
        for (int i = 1; i <= c.kept; ++i) {
            EXPECT_FALSE(positions.save(
                DbTest::makeRecord(QStringLiteral("p%1").arg(i), i, QString(20000, 'x'))));
        }
        if (c.held == Held::Writing) {
            holder->exec("BEGIN IMMEDIATE");
            ASSERT_TRUE(
                service.db()->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
        }
        // Where the row asks for it, a save on another thread holds the connection while it
        // waits for the file.
        std::atomic<bool> saving {c.savesElsewhere};
        std::thread elsewhere([&] {
            while (saving)
                service.bookTable().save(StubBook::create("elsewhere", "Elsewhere"));
        });
        const int expected = c.kept + (c.save ? 1 : 0);

        if (c.save) {
            capture.clear();
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(positions.save(DbTest::makeRecord("p4", 4)));
            EXPECT_LT(clock.elapsed(), c.busyTimeoutMs + 1000) << "one busy timeout at most";
            // The start found the file held and said so: the save neither waits nor warns.
            EXPECT_EQ(capture.count(LogLevel::Warning, "database is locked"), 0)
                << capture.messages(LogLevel::Warning).join('\n').toStdString();
        } else {
            const auto toldLoudly = [&] {
                return capture.messages(LogLevel::Warning).size()
                    + capture.messages(LogLevel::Error).size();
            };
            const qsizetype toldBefore = toldLoudly();
            // Half the busy timeout: room for a slow machine's own pauses, none for a wait.
            EXPECT_LT(longestStallMs(4000), c.busyTimeoutMs / 2) << "the retry waited for the file";
            if (!c.savesElsewhere) {
                EXPECT_EQ(toldLoudly(), toldBefore) << "the retry's failed tries are told again";
            }
        }
        saving = false;
        elsewhere.join();
        EXPECT_EQ(service.bookRecordTable().keptChanges().size(), expected);
        for (int i = 1; i <= expected; ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            EXPECT_EQ(positions.latest(id)->chapterIndex(), i);
            EXPECT_EQ(capture.count(
                          LogLevel::Error,
                          QStringLiteral("cannot save the reading position of book %1 ").arg(id)),
                      c.save && i <= c.kept ? 0 : 1)
                << "said once, when kept";
        }

        // Once the other program lets go, the next retry stores everything.
        if (c.held != Held::Exclusively)
            holder->exec("COMMIT");
        holder.reset();
        const auto stored = [&] {
            DbTest::RawDb raw(file);
            for (int i = 1; i <= expected; ++i) {
                if (raw.intValue(QStringLiteral("SELECT chapter_index FROM book_read_records "
                                                "WHERE id = 'p%1'")
                                     .arg(i)
                                     .toStdString())
                    != i)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(TmwTest::waitUntil(stored));
        EXPECT_TRUE(service.bookRecordTable().keptChanges().isEmpty());
    }
}

TEST_F(StorageRecoveryTest, ADamagedFileInAFolderThatCannotBeWrittenShowsItsReadableRows)
{
    // The read-only open refused the damaged file, the salvage could not start a fresh
    // one beside it, and the shelf showed empty while the open was retried all run.
    // Where the salvage cannot copy the file into the temporary folder it reads the
    // file's bytes into memory instead; that read left out the -wal beside the file, and
    // no line said so.
    struct Case
    {
        const char *name;
        std::function<int(const QString &file)> damage; // book rows lost; -1: not known
        bool tempWritable = true;
        int placeOfB1 = 1;
        bool logUnread = false; // a -wal is beside the file and cannot be read
    };
    const auto damagedPage
        = [](const QString &file) { return DbTest::damagePageOf(file, QStringLiteral("books")); };
    const auto cutToHalf = [](const QString &file) {
        QFile cut(file);
        return cut.resize(cut.size() / 2) ? -1 : -2;
    };
    // A later place of b1 is in the -wal only, as after a run that was killed; its longer
    // chapter title takes pages past the end of the file.
    const auto damagedPageAndALog = [&](const QString &file) {
        const int lost = damagedPage(file);
        DbTest::RawDb raw(file);
        sqlite3_db_config(raw.database().getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        raw.exec("UPDATE book_read_records SET chapter_index = 78, chapter = 'Chapter 78 ' || "
                 "hex(zeroblob(6000)) WHERE id = 'b1'");
        return lost;
    };
    const auto damagedPageAndNoLog = [&](const QString &file) {
        const int lost = damagedPage(file);
        QFile log(file + QStringLiteral("-wal"));
        return log.open(QIODevice::WriteOnly) && log.write(QByteArray(4096, char(0xab))) == 4096
            ? lost
            : -2;
    };
    const Case cases[] = {
        {"a damaged page of books", damagedPage},
        {"cut to half", cutToHalf},
        {"a damaged page of books, the temporary folder cannot be written", damagedPage, false},
        {"cut to half, the temporary folder cannot be written", cutToHalf, false},
        {"a damaged page of books with a -wal, the temporary folder cannot be written",
         damagedPageAndALog, false, 78},
        {"a damaged page of books with a -wal that is none, the temporary folder cannot be "
         "written",
         damagedPageAndNoLog, false, 1, true},
    };
    const QString temp = DbTest::plainUserTempPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir(temp + QStringLiteral("/tomewick-ro-XXXXXX"));
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Pagorin.db"));
        fill(file);
        const int booksLost = c.damage(file);
        ASSERT_NE(booksLost, -2);
        QFile original(file);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        // What the salvage keeps of the same file where it can start a fresh one.
        qsizetype salvagedBooks = 0;
        qsizetype salvagedPositions = 0;
        {
            QTemporaryDir writable;
            const QString copy = writable.filePath(QStringLiteral("Pagorin.db"));
            ASSERT_TRUE(QFile::copy(file, copy));
            if (QFileInfo::exists(file + QStringLiteral("-wal"))) {
                ASSERT_TRUE(
                    QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
            }
            DBService service(copy, QStringLiteral("1.0"));
            salvagedBooks = service.bookTable().queryAll().size();
            salvagedPositions = service.bookRecordTable().queryAll().size();
        }
        ASSERT_GT(salvagedBooks + salvagedPositions, kRows / 4);
        if (booksLost >= 0) {
            ASSERT_EQ(salvagedBooks, kRows - booksLost);
            ASSERT_EQ(salvagedPositions, kRows);
        }

        const QByteArray fileName = QFile::encodeName(file);
        const QByteArray folderName = QFile::encodeName(dir.path());
        ::chmod(fileName.constData(), 0444);
        ::chmod(folderName.constData(), 0555);
        const std::shared_ptr<void> writableAgain(nullptr, [&](void *) {
            ::chmod(folderName.constData(), 0755);
            ::chmod(fileName.constData(), 0644);
        });
        {
            DbTest::TempFolderForPlainUser scratch(c.tempWritable);
            ASSERT_TRUE(scratch.ok());
            DbTest::AsPlainUser user(dir.path());
            ASSERT_TRUE(user.ok());
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run);
                LogCapture capture(LogLevel::Warning);
                DBService service(file, QStringLiteral("1.0"));
                const qsizetype books = service.bookTable().queryAll().size();
                const qsizetype positions = service.bookRecordTable().queryAll().size();
                EXPECT_EQ(books, salvagedBooks);
                EXPECT_EQ(positions, salvagedPositions);
                const QStringList errors = capture.messages(LogLevel::Error);
                EXPECT_TRUE(capture.contains(
                    LogLevel::Error,
                    QStringLiteral("books %1, book_read_records %2").arg(books).arg(positions)))
                    << errors.join('\n').toStdString();
                EXPECT_EQ(capture.count(LogLevel::Error, "will not be kept this run"), 1)
                    << errors.join('\n').toStdString();
                EXPECT_EQ(capture.count(LogLevel::Error, "trying again"), 0);
                EXPECT_EQ(capture.count(LogLevel::Warning, "what it holds is not salvaged"),
                          c.logUnread ? 1 : 0)
                    << capture.messages(LogLevel::Warning).join('\n').toStdString();
                const auto b1 = service.bookRecordTable().query("b1");
                if (b1) {
                    EXPECT_EQ(b1->chapterIndex(), c.placeOfB1);
                }

                // As in an intact file there, the run's changes are kept in memory only.
                if (run == 1) {
                    EXPECT_FALSE(service.bookRecordTable().save(DbTest::makeRecord("b1", 99)));
                    EXPECT_EQ(service.bookRecordTable().latest("b1")->chapterIndex(), 99);
                    const auto added = StubBook::create("new", "New");
                    service.bookTable().save(added);
                    EXPECT_FALSE(added->inShelf());
                } else {
                    EXPECT_EQ(service.bookTable().query("new"), nullptr);
                }
            }
        }
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == bytes) << "the damaged file stays as it was";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    }
}

namespace {

// Sets the busy timeout of connections opened from now on, and the old one back at the end.
class BusyTimeout
{
public:
    explicit BusyTimeout(int milliseconds)
        : m_old(SqlConnection::busyTimeoutMs())
    {
        SqlConnection::setBusyTimeoutMs(milliseconds);
    }
    ~BusyTimeout() { SqlConnection::setBusyTimeoutMs(m_old); }
    BusyTimeout(const BusyTimeout &) = delete;
    BusyTimeout &operator=(const BusyTimeout &) = delete;

private:
    const int m_old;
};

QStringList shelfIds(const QList<BookPtr> &books)
{
    QStringList ids;
    for (const BookPtr &book : books)
        ids.append(book->id());
    ids.sort();
    return ids;
}

} // namespace

TEST_F(StorageRecoveryTest, AFileUnreadableAtStartKeepsItsStoredPlacesAndShowsItsShelf)
{
    // Held by another program from before the start so that it could not even be read, the
    // file lost a book's stored place to the one the run made from chapter 1 once it was
    // let go, and the shelf showed only the run's own books for the rest of the run. Then
    // the saves after the release were let go for the stored place while answering
    // "stored", and nothing told when the file opened.
    using StoredRead = BookReadRecordTable::StoredRead;
    const BusyTimeout wait(300);
    {
        DBService before(path(), QStringLiteral("1.0"));
        before.bookTable().save(StubBook::create("stored", "Stored"));
        before.bookTable().save(StubBook::create("placeless", "Placeless"));
        before.bookRecordTable().save(DbTest::makeRecord("stored", 100, "stored"));
    }
    auto holder = std::make_shared<DbTest::RawDb>(path());
    holder->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");

    LogCapture capture(LogLevel::Info);
    DBService service(path(), QStringLiteral("1.0"));
    int opened = 0;
    NotificationObserver observer;
    observer.observe(
        DatabaseDidOpenNotification,
        [&](const Notification &) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++opened;
        },
        service.db().get());
    BookTable &shelf = service.bookTable();
    BookReadRecordTable &positions = service.bookRecordTable();
    bool shelfRead = true;
    EXPECT_TRUE(shelf.queryAll(&shelfRead).isEmpty());
    EXPECT_FALSE(shelfRead);
    EXPECT_TRUE(service.db()->lastErrorIsLock()) << service.db()->lastError().toStdString();
    // Both books open without their places; the run reads on in each and adds a third.
    StoredRead read = StoredRead::Read;
    for (const char *id : {"stored", "placeless"}) {
        EXPECT_FALSE(positions.latest(id, &read).has_value());
        EXPECT_EQ(read, StoredRead::Held) << id;
    }
    BookReadRecord made = DbTest::makeRecord("stored", 2, "made");
    made.setSource(QStringLiteral("leidian"));
    EXPECT_FALSE(positions.save(made));
    EXPECT_FALSE(positions.save(DbTest::makeRecord("placeless", 7, "new")));
    shelf.save(StubBook::create("added", "Added"));
    EXPECT_EQ(positions.latest("stored", &read)->chapterIndex(), 2)
        << "while the file cannot be read, the run's own place";
    EXPECT_EQ(read, StoredRead::Held);
    EXPECT_EQ(shelfIds(shelf.queryAll()), QStringList {"added"});
    EXPECT_EQ(opened, 0);

    holder.reset();
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return shelf.keptChanges().isEmpty() && positions.keptChanges().isEmpty(); }));
    EXPECT_TRUE(TmwTest::waitUntil([&] { return opened > 0; }));
    EXPECT_EQ(opened, 1) << "the open is told once";
    {
        DbTest::RawDb raw(path());
        EXPECT_EQ(raw.column("book_read_records", "chapter_index"), (QStringList {"100", "7"}));
        EXPECT_EQ(raw.column("book_read_records", "source"), (QStringList {"zarazo", "zarazo"}));
    }
    EXPECT_EQ(capture.count(LogLevel::Warning,
                            "keeping the stored reading position of book "
                            "stored (zarazo, Chapter stored)"),
              1)
        << capture.messages(LogLevel::Warning).join('\n').toStdString();
    EXPECT_EQ(shelfIds(shelf.queryAll(&shelfRead)), (QStringList {"added", "placeless", "stored"}));
    EXPECT_TRUE(shelfRead);
    EXPECT_TRUE(positions.storedUnread("stored"));
    EXPECT_FALSE(positions.storedUnread("placeless")) << "the run's place is the stored one now";

    // A place made before the stored one is shown never replaces it, and the save says so:
    // it is not stored, it yielded. Once latest() has read the stored place (the book
    // shows it), the places are stored as usual.
    const BookReadRecordTable::Saved later = positions.save(DbTest::makeRecord("stored", 3, "l"));
    EXPECT_FALSE(later.stored);
    EXPECT_TRUE(later.yielded);
    const BookReadRecordTable::Saved newer
        = positions.save(DbTest::makeRecord("placeless", 8, "n"));
    EXPECT_TRUE(newer.stored);
    EXPECT_FALSE(newer.yielded);
    EXPECT_EQ(capture.count(LogLevel::Warning, "keeping the stored reading position"), 2);
    EXPECT_EQ(positions.latest("stored", &read)->chapterIndex(), 100);
    EXPECT_EQ(read, StoredRead::Read);
    EXPECT_FALSE(positions.storedUnread("stored"));
    EXPECT_TRUE(positions.save(DbTest::makeRecord("stored", 101, "next")));
    DbTest::RawDb raw(path());
    EXPECT_EQ(raw.column("book_read_records", "chapter_index"), (QStringList {"101", "8"}));
    EXPECT_EQ(capture.count(LogLevel::Warning, "keeping the stored reading position"), 2);
}

TEST_F(StorageRecoveryTest, QuittingWhileTheFileIsHeldTellsTheLockAndLosesNoStoredPlace)
{
    // The quit's line named the place made while the stored one could not be read as lost,
    // and its cause as "not open", though the stored place stays and the cause is the lock.
    const BusyTimeout wait(200);
    {
        DBService before(path(), QStringLiteral("1.0"));
        before.bookRecordTable().save(DbTest::makeRecord("stored", 100, "stored"));
    }
    DbTest::RawDb holder(path());
    holder.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
    LogCapture capture(LogLevel::Warning);
    {
        DBService service(path(), QStringLiteral("1.0"));
        BookReadRecordTable &positions = service.bookRecordTable();
        EXPECT_FALSE(positions.latest("stored").has_value());
        EXPECT_FALSE(positions.save(DbTest::makeRecord("stored", 2, "blind")));
        // Never asked for: its place is the run's own, and it is lost.
        EXPECT_FALSE(positions.save(DbTest::makeRecord("fresh", 5, "own")));
        service.stop();
    }
    const QStringList errors = capture.messages(LogLevel::Error);
    const QStringList warnings = capture.messages(LogLevel::Warning);
    const auto linesWith = [](const QStringList &lines, const char *text) {
        return lines.filter(QString::fromUtf8(text));
    };
    const QStringList lost = linesWith(errors, "they are lost");
    ASSERT_EQ(lost.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(lost.first().contains("(database is locked)")) << lost.first().toStdString();
    EXPECT_TRUE(lost.first().contains("book fresh")) << lost.first().toStdString();
    EXPECT_FALSE(lost.first().contains("book stored")) << lost.first().toStdString();
    const QStringList kept = linesWith(warnings, "it keeps the reading positions it holds");
    ASSERT_EQ(kept.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(kept.first().contains("(database is locked)")) << kept.first().toStdString();
    EXPECT_TRUE(kept.first().contains("book stored at Chapter blind"))
        << kept.first().toStdString();
    for (const QString &line : errors + warnings)
        EXPECT_FALSE(line.contains("is not open")) << line.toStdString();
}

TEST_F(StorageRecoveryTest, OnceASaveFindsTheFileHeldLaterSavesDoNotWaitForIt)
{
    // While another program held the file's write lock, every save and shelf change waited
    // the whole busy timeout on the window's thread, though the one before was already kept
    // for that cause; the same after a start that found the file held.
    struct Case
    {
        const char *name;
        bool heldFromStart;
    };
    const Case cases[] = {
        {"held after the start: the first save waits once", false},
        {"held from the start: the start waited once", true},
    };
    // Long enough that a save that does not wait for the file, on however slow a machine,
    // takes less than half of it.
    constexpr int kWaitMs = 4000;
    const BusyTimeout wait(kWaitMs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pagorin.db"));
        DBService(file, QStringLiteral("1.0")).bookRecordTable().save(DbTest::makeRecord("p0", 0));
        auto holder = std::make_shared<DbTest::RawDb>(file);
        if (c.heldFromStart)
            holder->exec("BEGIN IMMEDIATE");
        DBService service(file, QStringLiteral("1.0"));
        BookReadRecordTable &positions = service.bookRecordTable();
        if (!c.heldFromStart)
            holder->exec("BEGIN IMMEDIATE");
        LogCapture capture(LogLevel::Warning);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(positions.save(DbTest::makeRecord("p1", 1)));
        if (!c.heldFromStart) {
            EXPECT_GE(clock.elapsed(), kWaitMs / 2)
                << "the first save waits once for the held file";
        }
        for (int i = 2; i <= 4; ++i) {
            clock.restart();
            EXPECT_FALSE(positions.save(DbTest::makeRecord(QStringLiteral("p%1").arg(i), i)));
            EXPECT_LT(clock.elapsed(), kWaitMs / 2) << "save " << i << " waited for the held file";
        }
        clock.restart();
        service.bookTable().save(StubBook::create("shelved", "Shelved"));
        EXPECT_LT(clock.elapsed(), kWaitMs / 2) << "the shelf change waited for the held file";
        EXPECT_LE(capture.count(LogLevel::Warning, "database is locked"), 1)
            << capture.messages(LogLevel::Warning).join('\n').toStdString();
        EXPECT_EQ(capture.count(LogLevel::Error, "cannot save the reading position of book p"), 4)
            << "each kept place is told once";

        holder->exec("COMMIT");
        holder.reset();
        EXPECT_TRUE(TmwTest::waitUntil([&] {
            return positions.keptChanges().isEmpty() && service.bookTable().keptChanges().isEmpty();
        }));
        DbTest::RawDb raw(file);
        EXPECT_EQ(raw.column("book_read_records", "chapter_index"),
                  (QStringList {"0", "1", "2", "3", "4"}));
        EXPECT_EQ(raw.rowCount("books"), 1);
        // The wait comes back with the file: a short hold passes unnoticed again.
        auto brief = std::make_shared<DbTest::RawDb>(file);
        brief->exec("BEGIN IMMEDIATE");
        std::thread letGo([brief] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            brief->exec("COMMIT");
        });
        EXPECT_TRUE(positions.save(DbTest::makeRecord("p5", 5)));
        letGo.join();
    }
}

TEST_F(StorageRecoveryTest, TheRetrysOpenOfAHeldFileEndsInWriteAheadLogMode)
{
    // The retry's open, which waits for nothing, could not switch a file in rollback mode
    // while another program read it, and the run kept that mode: every later save while
    // another program read waited the whole timeout and failed.
    const BusyTimeout wait(300);
    {
        DBService before(path(), QStringLiteral("1.0"));
        before.bookRecordTable().save(DbTest::makeRecord("b1", 1));
    }
    DbTest::RawDb(path()).exec("PRAGMA journal_mode = DELETE");
    auto holder = std::make_shared<DbTest::RawDb>(path());
    holder->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
    LogCapture capture(LogLevel::Debug);
    DBService service(path(), QStringLiteral("1.0"));
    BookReadRecordTable &positions = service.bookRecordTable();
    EXPECT_FALSE(positions.save(DbTest::makeRecord("b2", 2)));
    ASSERT_FALSE(service.db()->isOpen());

    // The holder lets go and a reader takes the file before the retry's next try.
    holder.reset();
    auto reader = std::make_shared<DbTest::RawDb>(path());
    reader->exec("BEGIN");
    EXPECT_EQ(reader->rowCount("book_read_records"), 1);
    capture.clear();
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] { return capture.count(LogLevel::Debug, "not in write-ahead-log mode yet") > 0; }));
    reader->exec("COMMIT");
    reader.reset();
    EXPECT_TRUE(TmwTest::waitUntil([&] { return positions.keptChanges().isEmpty(); }));
    EXPECT_EQ(capture.count(LogLevel::Warning, "keeps its journal mode"), 0);
    EXPECT_TRUE(capture.messages(LogLevel::Error).isEmpty())
        << capture.messages(LogLevel::Error).join('\n').toStdString();
    EXPECT_EQ(DbTest::RawDb(path()).database().execAndGet("PRAGMA journal_mode").getString(),
              "wal");

    SqlConnection::setBusyTimeoutMs(5000);
    auto another = std::make_shared<DbTest::RawDb>(path());
    another->exec("BEGIN");
    EXPECT_EQ(another->rowCount("book_read_records"), 2);
    EXPECT_TRUE(positions.save(DbTest::makeRecord("b3", 3))) << "a reader held back the save";
    another->exec("COMMIT");
}

TEST_F(StorageRecoveryTest, AWorkThatThrowsWithoutWaitingLeavesTheWaitInPlace)
{
    // The wait came back only when the work returned: after a throw every later statement
    // on a held file failed at once, logged at debug level only.
    const BusyTimeout wait(400);
    DBService service(path(), QStringLiteral("1.0"));
    EXPECT_THROW(service.db()->withoutWaiting([] { throw std::runtime_error("work failed"); }),
                 std::runtime_error);
    auto holder = std::make_shared<DbTest::RawDb>(path());
    holder->exec("BEGIN IMMEDIATE");
    LogCapture capture(LogLevel::Debug);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(service.db()->execute(QStringLiteral("CREATE TABLE t (x)")));
    EXPECT_GE(clock.elapsed(), 300) << "the statement did not wait for the held file";
    EXPECT_EQ(capture.count(LogLevel::Warning, "database is locked"), 1);
    holder->exec("COMMIT");
}
