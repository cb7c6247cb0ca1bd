/*
 * Runs this test binary again as a child filtered to one test, passing a database path in an
 * environment variable; the child saves two reading positions for one book, prints a marker and
 * sleeps. The parent reads the child's output until the marker shows, kills it with SIGKILL so no
 * clean close runs, then reopens the file and expects the later position. Without the variable the
 * child test skips itself, so a plain run does only the parent half.
 */
#include <TmwDatabase/DBService.h>

#include "DatabaseTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Set only by the parent; it both names the file and marks the child run.
const char *const kDatabaseVariable = "TMW_KILLED_AFTER_SAVE_DB";
const char *const kSavedMarker = "position-saved";

} // namespace

// The child half of the test below: saves, says so, and waits to be killed.
TEST(KilledAfterSave, ChildSavesThenWaits)
{
    const QString path = qEnvironmentVariable(kDatabaseVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledAfterSave.PositionIsThereOnTheNextStart";
    DBService service(path, QStringLiteral("1.0"));
    service.bookRecordTable().save(DbTest::makeRecord(QStringLiteral("b1"), 41));
    // A second save of the same book, so reading 42 proves the later save replaced the first one.
    service.bookRecordTable().save(DbTest::makeRecord(QStringLiteral("b1"), 42));
    std::printf("%s\n", kSavedMarker);
    // Standard output to a pipe is buffered; without the flush the marker could still sit in the
    // buffer when the child is killed.
    std::fflush(stdout);
    // Longer than the parent's 30 s wait, so the kill always comes before the child ends.
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

// A save that has returned survives the process being killed at once (no clean
// close, no checkpoint).
TEST(KilledAfterSave, PositionIsThereOnTheNextStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Pagorin.db"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDatabaseVariable), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KilledAfterSave.ChildSavesThenWaits")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    // Stops at the marker, at the deadline, or when the child exits early; the assert below then
    // prints what was read.
    while (!output.contains(kSavedMarker) && !deadline.hasExpired()
           && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains(kSavedMarker)) << output.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The save went to the write-ahead log, which the next start reads.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));

    DBService again(path, QStringLiteral("1.0"));
    const auto record = again.bookRecordTable().query(QStringLiteral("b1"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->chapterIndex(), 42);
}
