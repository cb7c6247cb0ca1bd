/*
 * Gives the reader tests one database for the whole run: a global environment points the data home
 * at a temporary folder before any test, and the free functions read, save and count book records
 * through the single DBService instance.
 */
#include "ReaderDatabase.h"

#include <TmwDatabase/DBService.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Points the data home at a temporary folder for the whole run, before any test can
// open the database service.
class ReaderDatabaseEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { m_homes = std::make_unique<TmwTest::TempHomes>(); }
    void TearDown() override { m_homes.reset(); }

private:
    std::unique_ptr<TmwTest::TempHomes> m_homes;
};

// Registered during static initialisation, so the environment's SetUp runs before the first test;
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment *const environment
    = ::testing::AddGlobalTestEnvironment(new ReaderDatabaseEnvironment);

} // namespace

namespace ReaderTest {

QString uniqueBookId(const QString &suffix)
{
    static std::atomic<int> counter {0};
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.')
            + QString::fromUtf8(info->name())
                              : QStringLiteral("outside-test");
    // For example, the fourth id made in the run, asked for in Suite.Case with suffix "x", reads
    // "Suite.Case#3x"; the shared counter keeps ids apart even within one test.
    return QStringLiteral("%1#%2%3").arg(test).arg(counter.fetch_add(1)).arg(suffix);
}

std::optional<BookReadRecord> storedRecord(const QString &bookId)
{
    return DBService::instance().bookRecordTable().query(bookId);
}

void storeRecord(const BookReadRecord &record)
{
    DBService::instance().bookRecordTable().save(record);
}

int storedRowCount(const QString &bookId)
{
    int rows = 0;
    for (const BookReadRecord &record : DBService::instance().bookRecordTable().queryAll())
        rows += record.id() == bookId ? 1 : 0;
    return rows;
}

} // namespace ReaderTest
