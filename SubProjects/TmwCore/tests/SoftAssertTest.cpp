/*
 * Checks that TMW_ASSERT stays silent when its condition holds and, when it fails, logs one error
 * naming the function, the condition's text and the file and line, then runs the action it was
 * given. It also checks that the GUI-thread check logs the same kind of error when called from
 * another thread and lets that thread go on.
 */
#include <TmwCore/Utils/SoftAssert.h>

#include "support/LogCapture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using TmwTest::LogCapture;

namespace {

// Counts how far it got: the assertion's action decides whether it goes on.
int guarded(bool condition, int &reached)
{
    // When the condition fails, the second argument runs in place of the rest of the function, so
    // reached is incremented only when the condition holds.
    TMW_ASSERT(condition, return -1);
    return ++reached;
}

} // namespace

TEST(SoftAssert, FailureLogsWhereAndRunsTheAction)
{
    LogCapture capture(LogLevel::Error);
    int reached = 0;
    EXPECT_EQ(guarded(true, reached), 1);
    EXPECT_TRUE(capture.lines().empty());

    EXPECT_EQ(guarded(false, reached), -1);
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(capture.lines().size(), 1u);
    const TmwTest::CapturedLine line = capture.lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.function, "guarded");
    EXPECT_TRUE(line.message.contains("SOFT ASSERT: \"condition\"")) << line.message.toStdString();
    EXPECT_TRUE(line.message.contains("SoftAssertTest.cpp:")) << line.message.toStdString();
}

TEST(SoftAssert, GuiThreadCheckReportsOtherThreadsAndCarriesOn)
{
    EXPECT_TRUE(isGuiThread());
    LogCapture capture(LogLevel::Error);
    TMW_ASSERT_GUI_THREAD();
    EXPECT_TRUE(capture.lines().empty());

    bool onGui = true;
    bool carriedOn = false;
    // The worker records whether it is the GUI thread and whether the code after the check still
    // ran.
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        onGui = isGuiThread();
        TMW_ASSERT_GUI_THREAD();
        carriedOn = true;
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(5000));
    EXPECT_FALSE(onGui);
    EXPECT_TRUE(carriedOn);
    EXPECT_EQ(capture.count(LogLevel::Error, "SOFT ASSERT: \"::isGuiThread()\""), 1);
}
