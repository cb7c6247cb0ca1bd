/*
 * Damages a filled database file in one of many ways and checks that the next start keeps what it
 * can of the shelf and positions. That start must report the damage in exactly one line, and the
 * start after it must run with no errors. Each DamageCase has a damage function that changes the
 * closed file and returns a Damage, carrying counts of lost rows and a holder that keeps a lock or
 * permission change alive during the damaged start. A second suite puts the file in a read-only
 * folder, where it cannot be moved aside. A forked child checks that a damaged file larger than
 * the memory left is refused.
 */
#include <TmwDatabase/DBService.h>
#include <TmwDatabase/SqlConnection.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using TmwTest::LogCapture;
using TmwTest::StubBook;

namespace {

// Rows written by fill; the rows a damage loses are subtracted from these totals.
constexpr int kBooks = 200;
constexpr int kPositions = 200;

QString bookId(int i)
{
    return QStringLiteral("b%1").arg(i);
}

// What a damage did to the file; `holder` lives while the damaged start runs.
struct Damage
{
    // Rows on the damaged page, which can no longer be read back.
    int booksLost = 0;
    int positionsLost = 0;
    // Its deleter undoes the damage, so resetting it releases a lock or restores a mode.
    std::shared_ptr<void> holder;
};

struct DamageCase
{
    const char *name;
    std::function<Damage(const QString &path)> damage;
    // The level at which logLine is counted; most cases report at Error.
    LogLevel level = LogLevel::Error;
    const char *logLine = ""; // the one line at `level` the start logs about it
    // The file should be renamed to a broken- name with its damaged bytes intact.
    bool movedAside = false;
    bool retries = false; // the file comes back at a later use
    bool writable = true; // saves of the damaged run are kept
};

// Test listings show the case name, not the bytes of the case.
void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs raw statements on the closed file outside the service; no rows count as lost.
Damage sql(const QString &path, const std::string &statements)
{
    DbTest::RawDb(path).exec(statements);
    return {};
}

// Rebuilds a table by hand in another form, copying the rows with `select`.
Damage reshaped(const QString &path, const std::string &table, const std::string &create,
                const std::string &select)
{
    // Renames the table, creates the new form under the old name, copies the rows over and drops
    // the old table, all in one exec.
    return sql(path,
               "ALTER TABLE " + table + " RENAME TO old_form; " + create + "; INSERT INTO " + table
                   + " " + select + " FROM old_form; DROP TABLE old_form;");
}

Damage pageOf(const QString &path, const QString &table)
{
    // damagePageOf returns how many rows the damaged page held; they are charged to books or to
    // positions, and damage to any other table loses none from either total.
    const int rows = DbTest::damagePageOf(path, table);
    Damage d;
    if (table == QLatin1String("books"))
        d.booksLost = rows;
    else if (table == QLatin1String("book_read_records"))
        d.positionsLost = rows;
    return d;
}

Damage readOnly(const QString &path, const QString &target, mode_t mode)
{
    const QByteArray name = QFile::encodeName(target);
    // The old mode is read first, so the holder's deleter can put it back.
    struct stat before = {};
    ::stat(name.constData(), &before);
    ::chmod(name.constData(), mode);
    // The start then runs as the plain user, so the mode bits apply to it.
    auto user = std::make_shared<DbTest::AsPlainUser>(QFileInfo(path).absolutePath());
    EXPECT_TRUE(user->ok());
    Damage d;
    // A null pointer with a deleter: reset gives up the plain user first, then restores the saved
    // mode.
    d.holder = std::shared_ptr<void>(nullptr, [user, name, before](void *) mutable {
        user.reset();
        ::chmod(name.constData(), before.st_mode);
    });
    return d;
}

// Every case reopens the filled file at version 1.0, so none of them may look like a version
// change.
const DamageCase kCases[] = {
    {.name = "NullVersion",
     .damage = [](const QString &p) { return sql(p, "UPDATE pagorin_version SET version = NULL"); },
     .logLine = "cannot read the schema version"},
    {.name = "VersionTableWithoutItsColumn",
     .damage =
         [](const QString &p) {
             // The version table keeps its id row but loses the version column.
             return sql(p,
                        "DROP TABLE pagorin_version; CREATE TABLE pagorin_version (id TEXT "
                        "PRIMARY KEY); INSERT INTO pagorin_version VALUES ('1')");
         },
     .logLine = "cannot read the schema version"},
    {.name = "DamagedPageOfBooks",
     .damage = [](const QString &p) { return pageOf(p, "books"); },
     .logLine = "moved it aside",
     .movedAside = true},
    {.name = "DamagedPageOfPositions",
     .damage = [](const QString &p) { return pageOf(p, "book_read_records"); },
     .logLine = "moved it aside",
     .movedAside = true},
    {.name = "DamagedPageOfVersion",
     .damage = [](const QString &p) { return pageOf(p, "pagorin_version"); },
     .logLine = "moved it aside",
     .movedAside = true},
    {.name = "PositionIndexDeclaredAsText",
     .damage =
         [](const QString &p) {
             // Same columns, but chapter_index is declared TEXT; the logLine must report the
             // table's actual columns.
             return reshaped(p, "book_read_records",
                             "CREATE TABLE book_read_records (id TEXT PRIMARY KEY, chapter TEXT, "
                             "url TEXT, chapter_index TEXT, source TEXT, source_id TEXT, "
                             "source_info TEXT, read_time TEXT)",
                             "SELECT *");
         },
     .logLine = "table book_read_records had the columns"},
    {.name = "PositionColumnMissing",
     .damage =
         [](const QString &p) {
             // Drops source_info and copies the other seven columns.
             return reshaped(p, "book_read_records",
                             "CREATE TABLE book_read_records (id TEXT PRIMARY KEY, chapter TEXT, "
                             "url TEXT, chapter_index INTEGER, source TEXT, source_id TEXT, "
                             "read_time TEXT)",
                             "SELECT id, chapter, url, chapter_index, source, source_id, "
                             "read_time");
         },
     .logLine = "table book_read_records had the columns"},
    {.name = "ExtraNotNullColumn",
     .damage =
         [](const QString &p) {
             // Adds a pinned column that may not be NULL, filling it with 1 for the copied rows.
             return reshaped(
                 p, "books",
                 "CREATE TABLE books (id TEXT PRIMARY KEY, content TEXT, pinned INTEGER NOT NULL)",
                 "SELECT id, content, 1");
         },
     .logLine = "table books had the columns"},
    {.name = "ColumnNamedLikeAPlaceholder",
     .damage =
         [](const QString &p) {
             // A column name containing %3, which is a QString::arg placeholder; the log line must
             // show it as written, not filled in.
             return reshaped(p, "books",
                             "CREATE TABLE books (id TEXT PRIMARY KEY, content TEXT, \"c%3\" TEXT)",
                             "SELECT id, content, 'x'");
         },
     .logLine = "table books had the columns (id TEXT PRIMARY KEY, content TEXT, c%3 TEXT)"},
    {.name = "RowHoldingAnotherBook",
     .damage
     = [](const QString &p) { return sql(p, "INSERT INTO books VALUES ('x', 'b1\nImpostor')"); },
     .level = LogLevel::Warning,
     .logLine = "skipping book row x: it holds book b1"},
    {.name = "LockedPastTheBusyTimeout",
     .damage =
         [](const QString &p) {
             // A 100 ms busy timeout makes the start give up quickly; the old value is kept so the
             // holder can restore it.
             const int oldTimeout = SqlConnection::busyTimeoutMs();
             SqlConnection::setBusyTimeoutMs(100);
             // A second connection holds an exclusive transaction until the holder is reset.
             auto locker = std::make_shared<DbTest::RawDb>(p);
             // Exclusive locking mode: in write-ahead-log mode readers are locked out too.
             locker->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
             Damage d;
             // Rolling back and closing release the lock before the old timeout is restored.
             d.holder = std::shared_ptr<void>(nullptr, [locker, oldTimeout](void *) mutable {
                 locker->exec("ROLLBACK");
                 locker.reset();
                 SqlConnection::setBusyTimeoutMs(oldTimeout);
             });
             return d;
         },
     .logLine = "is not available; trying again",
     .retries = true},
    {.name = "ReadOnlyFile",
     .damage = [](const QString &p) { return readOnly(p, p, 0444); },
     .logLine = "cannot be written",
     .writable = false},
    {.name = "ReadOnlyFolder",
     .damage = [](const QString &p) { return readOnly(p, QFileInfo(p).absolutePath(), 0555); },
     .logLine = "cannot be written",
     .writable = false},
};

class DamagedDatabaseTest : public ::testing::TestWithParam<DamageCase>
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Pagorin.db")); }

    // A live run: a full shelf, a position per book.
    void fill()
    {
        DBService live(path(), QStringLiteral("1.0"));
        // Every fill save runs inside one transaction call on the service's connection.
        live.db()->transaction([&] {
            for (int i = 0; i < kBooks; ++i)
                live.bookTable().save(StubBook::create(
                    bookId(i), QStringLiteral("Title %1 ").arg(i) + QString(60, QLatin1Char('~'))));
            for (int i = 0; i < kPositions; ++i)
                live.bookRecordTable().save(DbTest::makeRecord(bookId(i), i, QString::number(i)));
            return true;
        });
    }

    std::shared_ptr<DbTest::StubConverter> m_converter = DbTest::installStubConverter();
    // The read-only cases open the file as the plain user.
    QTemporaryDir m_dir {DbTest::plainUserTempPath() + QStringLiteral("/tomewick-db-XXXXXX")};
};

} // namespace

TEST_P(DamagedDatabaseTest, ShelfAndPositionsOutliveTheDamage)
{
    const DamageCase &c = GetParam();
    fill();
    // The damage is applied after the live service has closed, and the holder keeps any lock or
    // mode change in place until it is reset.
    Damage damage = c.damage(path());
    QByteArray damagedBytes;
    // The file is read after the damage, so the moved-aside copy can be compared with exactly
    // these bytes.
    if (c.movedAside) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        damagedBytes = f.readAll();
    }
    // Say a damaged page of positions held 12 rows: positions = 200 - 12 = 188, while books stays
    // 200.
    const int books = kBooks - damage.booksLost;
    const int positions = kPositions - damage.positionsLost;
    {
        LogCapture capture(LogLevel::Warning);
        DBService service(path(), QStringLiteral("1.0"));
        // A reset here would empty both tables, so it must not happen.
        EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 0);
        // The damage ends once the start is over, so the retry case finds the file free at a later
        // use.
        damage.holder.reset();
        // The wait runs well past the 100 ms timeout before the first use retries.
        if (c.retries)
            std::this_thread::sleep_for(std::chrono::milliseconds(600));

        EXPECT_EQ(service.bookTable().queryAll().size(), books);
        EXPECT_EQ(service.bookRecordTable().queryAll().size(), positions);
        // b7 is checked only when no positions were lost, because the damaged page may have held
        // it.
        if (damage.positionsLost == 0) {
            const auto b7 = service.bookRecordTable().query(bookId(7));
            ASSERT_TRUE(b7.has_value());
            EXPECT_EQ(b7->chapterIndex(), 7);
        }
        // b1 may have been on a lost page, so its title is checked only if the book came back.
        if (const BookPtr b1 = service.bookTable().query(bookId(1))) {
            EXPECT_TRUE(b1->title().startsWith("Title 1 "));
        }
        // The impostor row's text was not handed to the converter to rebuild.
        EXPECT_EQ(m_converter->rebuildCount("b1\nImpostor"), 0);
        // One line at the case's level, so the damage is reported once and not at every use.
        EXPECT_EQ(capture.count(c.level, QString::fromLatin1(c.logLine)), 1)
            << capture.messages(c.level).join('\n').toStdString();
        if (!c.writable) {
            // An unwritable file gives exactly one Error line in all.
            EXPECT_EQ(capture.messages(LogLevel::Error).size(), 1);
        }
        if (c.movedAside) {
            // The move-aside line gives the rows rescued per table, the counts worked out above.
            EXPECT_TRUE(
                capture.contains(LogLevel::Error,
                                 QStringLiteral("books %1, book_read_records %2, pagorin_version")
                                     .arg(books)
                                     .arg(positions)));
        }
        // Only writable cases save a new position, which the next start must find.
        if (c.writable)
            service.bookRecordTable().save(DbTest::makeRecord(QStringLiteral("after")));
    }

    LogCapture capture(LogLevel::Info);
    // A second start on the same path must be clean: no Error line and no reset.
    DBService again(path(), QStringLiteral("1.0"));
    EXPECT_TRUE(capture.messages(LogLevel::Error).isEmpty())
        << capture.messages(LogLevel::Error).join('\n').toStdString();
    EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 0);
    EXPECT_EQ(again.bookTable().queryAll().size(), books);
    // One more position when the after record was saved.
    EXPECT_EQ(again.bookRecordTable().queryAll().size(), positions + (c.writable ? 1 : 0));
    EXPECT_EQ(again.bookRecordTable().query(QStringLiteral("after")).has_value(), c.writable);

    const QStringList aside
        = QDir(m_dir.path()).entryList({"Pagorin.db.broken-*"}, QDir::Files, QDir::Name);
    // Only moved-aside cases leave a broken- copy, and only one.
    ASSERT_EQ(aside.size(), c.movedAside ? 1 : 0) << aside.join(' ').toStdString();
    if (c.movedAside) {
        QFile kept(m_dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == damagedBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedDatabaseTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// The read-only folder damage, for the cases below.
Damage readOnlyFolder(const QString &path)
{
    return readOnly(path, QFileInfo(path).absolutePath(), 0555);
}

const DamageCase kReadOnlyFolderCases[] = {
    {.name = "IntactFile", .damage = readOnlyFolder},
    {.name = "DamagedFile",
     .damage =
         [](const QString &p) {
             // The page is damaged first, while the folder can still be written, and the folder is
             // locked after; the count of lost books carries over.
             const Damage page = pageOf(p, "books");
             Damage d = readOnlyFolder(p);
             d.booksLost = page.booksLost;
             return d;
         }},
};

// Same fixture and start as DamagedDatabaseTest, run with the read-only folder cases.
class ReadOnlyFolderTest : public DamagedDatabaseTest
{
};

} // namespace

// The rows of a damaged file that could not be moved aside were read into memory, and
// every save then answered true: the reader never said that places could not be saved,
// and the run's places and shelf changes were gone at exit without a word.
TEST_P(ReadOnlyFolderTest, ASaveAnswersFalseAndTheRunKeepsItInMemory)
{
    const DamageCase &c = GetParam();
    fill();
    Damage damage = c.damage(path());
    // The bytes and the folder listing are taken before the start, to show later that the run
    // wrote to neither.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    LogCapture capture(LogLevel::Info);
    {
        DBService service(path(), QStringLiteral("1.0"));
        EXPECT_EQ(service.bookTable().queryAll().size(), kBooks - damage.booksLost);
        // One Error says that the run's changes will not be kept.
        EXPECT_EQ(capture.count(LogLevel::Error, "will not be kept this run"), 1);

        // The reader posts its notice when a save answers false.
        BookReadRecordTable &positions = service.bookRecordTable();
        // Both saves answer false, yet latest holds the newest place in memory while query still
        // reads the stored one.
        EXPECT_FALSE(positions.save(DbTest::makeRecord(bookId(1), 500)));
        EXPECT_FALSE(positions.save(DbTest::makeRecord(bookId(1), 501)));
        EXPECT_EQ(positions.latest(bookId(1))->chapterIndex(), 501);
        EXPECT_EQ(positions.query(bookId(1))->chapterIndex(), 1) << "the stored place";
        // Two failed saves of b1 give one Error, not one per save.
        EXPECT_EQ(capture.count(LogLevel::Error, "cannot save the reading position of book b1 "), 1)
            << capture.messages(LogLevel::Error).join('\n').toStdString();

        const auto added = StubBook::create("added", "Added");
        service.bookTable().save(added);
        // A book added in this run is not shelved and cannot be read from the store.
        EXPECT_FALSE(added->inShelf());
        EXPECT_EQ(service.bookTable().query("added"), nullptr);
    }
    // Quit: what the shelf loses is said by book.
    EXPECT_EQ(capture.count(LogLevel::Error, "they are lost: added added (Added)"), 1)
        << capture.messages(LogLevel::Error).join('\n').toStdString();
    // The mode is restored before the file is read back.
    damage.holder.reset();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file and the folder are as they were before the start: no new entry appeared.
    EXPECT_TRUE(file.readAll() == bytes) << "the file stays as it was";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyFolderTest, ::testing::ValuesIn(kReadOnlyFolderCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// AddressSanitizer reserves terabytes of address space at start, far past any limit set here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Checked through __has_feature when __SANITIZE_ADDRESS__ is not defined.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The address space this process takes up now, in bytes.
qint64 addressSpaceInUse()
{
    // The first field of statm is the total program size in pages, and multiplying by the page
    // size gives bytes; the answer is -1 if the file cannot be read.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

// A damaged file larger than the memory left ended the start in std::terminate: its bytes
// were read whole before being copied once more, and the failed allocation threw out of
// the storage classes. A child process runs with little address space to spare.
TEST(DamagedFileInMemory, NoMemoryForItsBytesIsARefusal)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit set here";
    // A 700 MiB file against 256 MiB of headroom, too big to fit in the room left.
    constexpr qint64 kFileBytes = qint64(700) << 20;
    constexpr qint64 kRoom = qint64(256) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pagorin.db"));
    QFile file(path);
    // Sparse: the file takes no room on the disk.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kFileBytes));
    file.close();
    // The limit is set relative to current use, so the child has 256 MiB to spare whatever the
    // runner already holds.
    const qint64 inUse = addressSpaceInUse();
    ASSERT_GT(inUse, 0);
    // The child's answer comes back through a pipe, since the child has its own memory.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test runner, whatever happens here.
        ::close(channel[0]);
        // RLIMIT_AS caps the address space, so an allocation past the cap fails inside the child.
        const rlimit limit {rlim_t(inUse + kRoom), rlim_t(inUse + kRoom)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        QByteArray answer;
        try {
            QString error;
            // Under the cap the call must come back with a connection that is not open and an
            // error text.
            const bool open = SqlConnection::openDamagedInMemory(path, &error)->isOpen();
            answer = open ? QByteArray("open") : "not open: " + error.toUtf8();
        } catch (const std::exception &e) {
            answer = QByteArray("an exception left the call: ") + e.what();
        }
        // Exit code 0 only when the whole answer went into the pipe, 3 otherwise.
        const bool told = ::write(channel[1], answer.constData(), size_t(answer.size()))
            == ssize_t(answer.size());
        ::_exit(told ? 0 : 3);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[256];
    // Reads until the child's end closes as it exits.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    // Reaps the child and collects its exit status.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status)));
    // 734003200 is 700 << 20, the file size, named in the refusal.
    EXPECT_EQ(answer, "not open: no memory for its 734003200 bytes");
}
