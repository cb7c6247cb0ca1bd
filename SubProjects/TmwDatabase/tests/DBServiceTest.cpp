/*
 * Tests the service that opens the database file, compares the stored schema version with the
 * program's version and owns the books and read-position tables. The tests cover a first start,
 * keeping data when the version is equal, and emptying both tables when the version text differs
 * in any way. They also cover recreating a dropped table, the version record's text and equality,
 * moving a file that is not a database aside, and a path that cannot be opened. The process-wide
 * instance is checked in a child process, where two threads race to make it first.
 */
#include <TmwDatabase/DBService.h>

#include <TmwCore/Services/BookFileService.h>

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using TmwTest::LogCapture;
using TmwTest::StubBook;

namespace {

// Start of the Info line logged when the tables are dropped and recreated; the new and old version
// records follow it.
const QString kResetLine = QStringLiteral("drop tables. cause version not match. current:");

// A position with only id, chapter and index set, enough to show that a row survived.
BookReadRecord record(const QString &id)
{
    BookReadRecord r;
    r.setId(id);
    r.setChapter(QStringLiteral("Chapter 9"));
    r.setChapterIndex(9);
    return r;
}

class DBServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("Pagorin.db")); }

    // Opens the file as a start of the given version would, saving one book and one position.
    void startAndFill(const QString &version)
    {
        // The service is destroyed when the call returns, so the next start finds the file as a
        // finished run left it.
        DBService service(path(), version);
        service.bookTable().save(StubBook::create("b1", "Kept"));
        service.bookRecordTable().save(record("b1"));
    }

    std::shared_ptr<DbTest::StubConverter> m_converter = DbTest::installStubConverter();
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DBServiceTest, FirstStartCreatesTheFileAndRecordsTheVersion)
{
    // A path several folders deep that does not exist yet; the service has to make the folders.
    const QString nested = m_dir.filePath(QStringLiteral("fresh/home/Tomewick/Pagorin.db"));
    LogCapture capture(LogLevel::Info);
    // An empty version is recorded as 1.0, and old:none shows that no version was stored before.
    DBService service(nested, QString());
    EXPECT_EQ(capture.messages(LogLevel::Info),
              QStringList({kResetLine + "PagorinVersion:[id:1,version:1.0] -> old:none"}));

    DbTest::RawDb raw(nested);
    // One version row, with id 1.
    EXPECT_EQ(raw.column("pagorin_version", "id"), QStringList({"1"}));
    EXPECT_EQ(raw.column("pagorin_version", "version"), QStringList({"1.0"}));
    EXPECT_TRUE(raw.hasTable("books"));
    EXPECT_EQ(raw.rowCount("books"), 0);
    EXPECT_EQ(raw.rowCount("book_read_records"), 0);
}

TEST_F(DBServiceTest, SameVersionKeepsTheData)
{
    startAndFill("2.3");
    LogCapture capture(LogLevel::Info);
    DBService again(path(), "2.3");
    // No Info line: an equal version neither resets nor logs.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_TRUE(again.bookTable().query(QStringLiteral("b1")));
    EXPECT_TRUE(again.bookRecordTable().query(QStringLiteral("b1")).has_value());
}

TEST_F(DBServiceTest, AnyOtherVersionEmptiesShelfAndPositions)
{
    startAndFill("1.0");
    // An upgrade, a downgrade and another spelling of the same number all reset.
    const char *steps[][2] = {{"1.1", "1.0"}, {"1.0", "1.1"}, {"1.10", "1.0"}};
    for (const auto &step : steps) {
        const QString now = step[0];
        const QString before = step[1];
        SCOPED_TRACE(now.toStdString());
        LogCapture capture(LogLevel::Info);
        {
            DBService service(path(), now);
            // Both tables come up empty after the reset; the saves that follow give the next step
            // data to lose.
            EXPECT_TRUE(service.bookTable().queryAll().isEmpty());
            EXPECT_TRUE(service.bookRecordTable().queryAll().isEmpty());
            service.bookTable().save(StubBook::create("b1", "Kept"));
            service.bookRecordTable().save(record("b1"));
        }
        EXPECT_EQ(capture.messages(LogLevel::Info),
                  QStringList({kResetLine + "PagorinVersion:[id:1,version:" + now
                               + "] -> old:some(PagorinVersion:[id:1,version:" + before + "])"}));
        // The stored version becomes the new one at each step.
        EXPECT_EQ(DbTest::RawDb(path()).column("pagorin_version", "version"), QStringList({now}));
    }
}

TEST_F(DBServiceTest, DroppedTableIsRecreatedAndTheOtherKeepsItsRows)
{
    startAndFill("1.0");
    // Only the positions table is dropped. A start at the same version recreates it empty and
    // leaves the books alone.
    DbTest::RawDb(path()).exec("DROP TABLE book_read_records");
    DBService again(path(), "1.0");
    EXPECT_FALSE(again.bookRecordTable().query(QStringLiteral("b1")).has_value());
    again.bookRecordTable().save(record("b2"));
    EXPECT_TRUE(again.bookRecordTable().query(QStringLiteral("b2")).has_value());
    EXPECT_TRUE(again.bookTable().query(QStringLiteral("b1")));
}

TEST_F(DBServiceTest, VersionRecordEqualityAndText)
{
    const PagorinVersion current = PagorinVersion::forVersion("2.1");
    EXPECT_EQ(current.description(), QStringLiteral("PagorinVersion:[id:1,version:2.1]"));
    EXPECT_FALSE(current.equals(std::nullopt));
    PagorinVersion otherId = current;
    // Equality compares the id as well as the version, and it fails against an absent record.
    otherId.setId("2");
    EXPECT_FALSE(current.equals(otherId));
    EXPECT_TRUE(current.equals(PagorinVersion::forVersion("2.1")));
    // An empty version falls back to 1.0.
    EXPECT_EQ(PagorinVersion::forVersion("").version(), QStringLiteral("1.0"));
}

// A file that is not a database is kept aside for recovery, never overwritten.
TEST_F(DBServiceTest, BrokenFileIsMovedAsideAndAFreshOneStarted)
{
    // 400 extra positions make the real file larger than 8192 bytes, and its first half becomes
    // the truncated case.
    QByteArray truncated;
    {
        startAndFill("1.0");
        DBService big(path(), "1.0");
        for (int i = 0; i < 400; ++i)
            big.bookRecordTable().save(record(QStringLiteral("padding-%1").arg(i)));
    }
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        truncated = f.readAll();
        ASSERT_GT(truncated.size(), 8192);
        truncated.truncate(truncated.size() / 2);
    }
    // Three cases: plain text, the truncated half of a real database, and the header text alone
    // with nothing after it.
    const QByteArray cases[]
        = {QByteArray("this is a shopping list, not a database\n").repeated(50), truncated,
           QByteArray("SQLite format 3")};
    for (const QByteArray &bytes : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath("Pagorin.db");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        LogCapture capture(LogLevel::Error);
        // The start has to succeed on a fresh file that takes and returns a save.
        DBService service(file, "1.0");
        service.bookRecordTable().save(record("after"));
        EXPECT_TRUE(service.bookRecordTable().query(QStringLiteral("after")).has_value());

        // The damaged bytes are kept, unchanged, in exactly one file with the broken- prefix in
        // its name.
        const QStringList aside
            = QDir(dir.path()).entryList({"Pagorin.db.broken-*"}, QDir::Files, QDir::Name);
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        QFile kept(dir.filePath(aside.at(0)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        const QStringList errors = capture.messages(LogLevel::Error);
        ASSERT_FALSE(errors.isEmpty());
        // The last Error line names both the original path and the place the file was moved to.
        EXPECT_TRUE(errors.last().contains(file));
        EXPECT_TRUE(errors.last().contains(dir.filePath(aside.at(0))));
    }
}

TEST_F(DBServiceTest, UnopenableFileStopsNothing)
{
    // A regular file where a folder should be, so no database can be created under it.
    QFile blocker(m_dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture capture(LogLevel::Warning);
    DBService service(m_dir.filePath("not-a-folder/Pagorin.db"), "1.0");
    service.bookRecordTable().save(record("a"));
    // The save fails without stopping the test, and the read comes back empty.
    EXPECT_FALSE(service.bookRecordTable().query(QStringLiteral("a")).has_value());
    EXPECT_TRUE(capture.contains(LogLevel::Error, "not-a-folder"));
    // The blocking file is left in place as a file.
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

namespace {

// Set in the process of this program that the test below starts for its callers.
const char *const kFirstCallersProcess = "TMW_DB_INSTANCE_FIRST_CALLERS";

} // namespace

// The process's one service is made at its first use, once per process: the callers meet
// it first in a process of their own, however many tests or rounds came before here.
TEST(DBServiceInstance, ConcurrentFirstCallersShareOneService)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                     QString::fromUtf8(info->name()));
    // The outer run only starts the child and checks what it printed; the child sees the variable
    // set and runs the body below.
    if (!qEnvironmentVariableIsSet(kFirstCallersProcess)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This run's own options (rounds, order, a report file) are not the child's.
        for (const QString &key : environment.keys()) {
            if (key.startsWith(QStringLiteral("GTEST_")))
                environment.remove(key);
        }
        environment.insert(QString::fromLatin1(kFirstCallersProcess), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Filtered to this one test, so nothing else in the child calls instance first.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + name});
        // A hung child fails the test instead of hanging it.
        if (!child.waitForFinished(TmwTest::kWaitCapMs)) {
            const std::string why = child.errorString().toStdString();
            child.kill();
            child.waitForFinished(TmwTest::kWaitCapMs);
            FAIL() << "the child did not finish: " << why << "\n" << child.readAll().toStdString();
        }
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The OK line for this test shows that the child ran it and passed, not merely that it
        // exited 0 after running no test.
        EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + name))
            << output.toStdString();
        return;
    }

    // TempHomes moves the data home into a temporary folder, which the path checks below rely on.
    TmwTest::TempHomes homes;
    LogCapture capture(LogLevel::Info);
    DBService *seen[2] = {nullptr, nullptr};
    // Two threads race for the first call of instance.
    std::thread a([&] { seen[0] = &DBService::instance(); });
    std::thread b([&] { seen[1] = &DBService::instance(); });
    a.join();
    b.join();
    // Both threads got the same object and the version reset was logged once, so only one service
    // was built.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(capture.count(LogLevel::Info, "drop tables."), 1);
    EXPECT_EQ(seen[0]->db()->path(), homes.dataHome() + "/Tomewick/Pagorin.db");
    EXPECT_TRUE(QFileInfo::exists(homes.dataHome() + "/Tomewick/Pagorin.db"));
    // The file service reports the same database path as the service.
    EXPECT_EQ(BookFileService::instance().bookDBFile(), seen[0]->db()->path());
}
