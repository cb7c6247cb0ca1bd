/*
 * Tests the process-wide Logger reached through logger() or Logger::instance(). It covers the
 * minimum level, the per-level enabled queries, the TMW_LOG_* macros, routing of Qt warnings into
 * the log, and concurrent writes. A LogCapture sets a level while it lives and collects the lines
 * written, so each test reads back exactly what the logger emitted.
 */
#include <TmwCore/Utils/Logger.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using TmwTest::LogCapture;

TEST(Logger, SharedInstance)
{
    EXPECT_EQ(&logger(), &logger());
    EXPECT_EQ(&logger(), &Logger::instance());
}

TEST(Logger, LevelQueriesFollowMinimumLevel)
{
    struct Row
    {
        LogLevel minimum;
        // Each minimum enables itself and every level above it, so Severe stays on at every
        // minimum in the table.
        bool verbose, debug, info, warning, error, severe;
    };
    const Row rows[] = {
        {LogLevel::Verbose, true, true, true, true, true, true},
        {LogLevel::Debug, false, true, true, true, true, true},
        {LogLevel::Info, false, false, true, true, true, true},
        {LogLevel::Warning, false, false, false, true, true, true},
        {LogLevel::Error, false, false, false, false, true, true},
        {LogLevel::Severe, false, false, false, false, false, true},
    };
    LogCapture capture; // restores the level afterwards
    for (const Row &row : rows) {
        SCOPED_TRACE(Logger::levelName(row.minimum));
        logger().setup(row.minimum);
        EXPECT_EQ(logger().level(), row.minimum);
        EXPECT_EQ(logger().isVerboseEnabled(), row.verbose);
        EXPECT_EQ(logger().isDebugEnabled(), row.debug);
        EXPECT_EQ(logger().isInfoEnabled(), row.info);
        EXPECT_EQ(logger().isWarningEnabled(), row.warning);
        EXPECT_EQ(logger().isErrorEnabled(), row.error);
        EXPECT_EQ(logger().isSevereEnabled(), row.severe);
    }
}

TEST(Logger, MacrosSkipDisabledLevelsWithoutBuildingTheMessage)
{
    LogCapture capture(LogLevel::Info);
    int built = 0;
    auto expensive = [&built] {
        ++built;
        return QStringLiteral("expensive");
    };
    // The macros check the level before evaluating their argument, so expensive() runs only for
    // the Info call.
    TMW_LOG_VERBOSE(expensive());
    TMW_LOG_DEBUG(expensive());
    EXPECT_EQ(built, 0);
    TMW_LOG_INFO(expensive());
    TMW_LOG_WARNING(QStringLiteral("ünïcode ✓"));
    EXPECT_EQ(built, 1);

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].message, QStringLiteral("expensive"));
    EXPECT_EQ(lines[1].message, QStringLiteral("ünïcode ✓"));
    // The recorded function is the gtest body that invoked the macro, so the call site is captured
    // where the macro is used.
    EXPECT_TRUE(lines[1].function.contains(QStringLiteral("TestBody")));
}

TEST(Logger, QtMessagesAreRoutedIntoTheLogger)
{
    LogCapture capture(LogLevel::Verbose);
    qWarning("routed %d", 42);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, QStringLiteral("routed 42")));
}

TEST(Logger, ConcurrentWritersAllArrive)
{
    LogCapture capture(LogLevel::Debug);
    std::vector<std::thread> threads;
    // 4 threads × 100 lines = 400 Debug entries; a lost write would show as a smaller count.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                TMW_LOG_DEBUG(QStringLiteral("line"));
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(capture.count(LogLevel::Debug, QStringLiteral("line")), 400);
}
