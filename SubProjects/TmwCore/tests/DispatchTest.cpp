// Dispatch helpers with real pool threads and the real GUI event loop.
#include "support/TestSupport.h"

#include <TmwCore/Utils/Dispatch/Apply.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Dispatch/QosClass.h>
#include <TmwCore/Utils/SoftAssert.h>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace TmwTest;

namespace {

// A latch a block can wait on until the test opens it (no sleeps as synchronisation).
class Gate
{
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

struct Step
{
    QString name;
    bool guiThread;
    QString qos;
};

// Steps recorded from whatever thread runs them.
class StepLog
{
public:
    void add(const QString &name)
    {
        std::lock_guard lock(m_mutex);
        m_steps.push_back({name, isGuiThread(), qosClassDescription(currentQosClass())});
    }
    std::vector<Step> steps() const
    {
        std::lock_guard lock(m_mutex);
        return m_steps;
    }
    size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_steps.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Step> m_steps;
};

} // namespace

TEST(Async, BackgroundThenMainRunsContinuationOnGuiThreadAfterTheBlockReturned)
{
    StepLog log;
    std::atomic<bool> backgroundReturned {false};
    Gate gate;
    Async::background([&] {
        log.add("background");
        gate.pass();
        backgroundReturned = true;
    }).thenMain([&] { log.add(backgroundReturned ? "main after background" : "main too early"); });

    // The continuation must wait for the background block, however long it takes.
    ASSERT_TRUE(waitUntil([&] { return log.size() == 1; }));
    spinFor(50);
    EXPECT_EQ(log.size(), 1u);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }));

    const auto steps = log.steps();
    EXPECT_FALSE(steps[0].guiThread);
    EXPECT_EQ(steps[0].qos, "Background");
    EXPECT_EQ(steps[1].name, "main after background");
    EXPECT_TRUE(steps[1].guiThread);
    EXPECT_EQ(steps[1].qos, "Main");
}

TEST(Async, ThreeStepChainRunsStrictlyInOrderEachOnItsQueue)
{
    StepLog log;
    std::atomic<int> running {0};
    std::atomic<bool> overlapped {false};
    auto step = [&](const QString &name) {
        return [&, name] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            log.add(name);
            running.fetch_sub(1);
        };
    };
    Async::utility(step("one")).thenBackground(step("two")).thenMain(step("three"));
    ASSERT_TRUE(waitUntil([&] { return log.size() == 3; }));

    const auto steps = log.steps();
    EXPECT_EQ(steps[0].name, "one");
    EXPECT_EQ(steps[0].qos, "Utility");
    EXPECT_FALSE(steps[0].guiThread);
    EXPECT_EQ(steps[1].name, "two");
    EXPECT_EQ(steps[1].qos, "Background");
    EXPECT_FALSE(steps[1].guiThread);
    EXPECT_EQ(steps[2].name, "three");
    EXPECT_TRUE(steps[2].guiThread);
    EXPECT_FALSE(overlapped);
}

TEST(Async, MainNeverRunsInlineAndKeepsSubmissionOrder)
{
    std::vector<int> order;
    Async::main([&] { order.push_back(1); });
    Async::main([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "main-queue work ran inside the submitting call";
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int> {1, 2}));

    // Also from inside main-queue work: a later turn, not a nested call.
    std::vector<QString> nested;
    Async::main([&] {
        Async::main([&] { nested.push_back("inner"); });
        nested.push_back("outer done");
    });
    ASSERT_TRUE(waitUntil([&] { return nested.size() == 2; }));
    EXPECT_EQ(nested, (std::vector<QString> {"outer done", "inner"}));
}

TEST(Async, ContinuationAddedAfterTheBlockFinishedIsQueuedAtOnce)
{
    Async first = Async::background([] {});
    first.wait();
    ASSERT_TRUE(first.block()->isFinished());
    bool ran = false;
    first.thenMain([&] { ran = true; });
    EXPECT_FALSE(ran); // still queued, not inline
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST(Async, WaitWithoutLimitReturnsOnlyWhenTheBlockHasFinished)
{
    std::atomic<int> value {0};
    Async work = Async::background([&] {
        QThread::msleep(30); // make the wait actually block
        value = 42;
    });
    work.wait();
    EXPECT_EQ(value.load(), 42);
    EXPECT_TRUE(work.block()->isFinished());
}

TEST(Async, WaitWithLimitReturnsWhileTheBlockStillRuns)
{
    Gate gate;
    Async work = Async::background([&] { gate.pass(); });
    QElapsedTimer elapsed;
    elapsed.start();
    work.wait(0.1);
    EXPECT_GE(elapsed.elapsed(), 95); // it did wait (never returns early)
    EXPECT_FALSE(work.block()->isFinished());
    gate.open();
    work.wait();
    EXPECT_TRUE(work.block()->isFinished());
}

TEST(Async, BlockRunsOnceAndCopiesShareIt)
{
    std::atomic<int> runs {0};
    Async work = Async::background([&] { ++runs; });
    const Async copy = work;
    copy.wait();
    work.block()->perform(); // a second run attempt is ignored
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(copy.block(), work.block());
}

// Cancelling a delayed block before its delay has passed: the body never runs, and
// the cancelled block counts as finished so waits return and chains proceed.
class AsyncCancel : public ::testing::TestWithParam<bool>
{
};

TEST_P(AsyncCancel, CancelBeforeTheDelayKeepsTheBodyFromRunning)
{
    const bool onMain = GetParam();
    const DispatchQueue queue = onMain ? DispatchQueue::main() : DispatchQueue::create("serial");
    std::atomic<bool> bodyRan {false};
    std::atomic<bool> chainRan {false};
    std::atomic<bool> sentinelRan {false};

    Async delayed = Async::customQueue(0.2, queue, [&] { bodyRan = true; });
    delayed.thenCustomQueue(queue, [&] { chainRan = true; });
    delayed.cancel();
    delayed.wait(); // returns: cancelled counts as finished
    EXPECT_TRUE(delayed.block()->isCancelled());

    // The same queue runs in order; once a later-due block ran, the cancelled one's
    // turn has come and gone.
    Async::customQueue(0.3, queue, [&] { sentinelRan = true; });
    ASSERT_TRUE(waitUntil([&] { return sentinelRan.load() && chainRan.load(); }));
    EXPECT_FALSE(bodyRan);
}

INSTANTIATE_TEST_SUITE_P(Queues, AsyncCancel, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Main" : "SerialQueue"; });

TEST(Async, DelayedChainStartsCountingWhenThePreviousBlockFinished)
{
    StepLog log;
    Gate gate;
    Async first = Async::background([&] {
        gate.pass();
        log.add("first");
    });
    Async second = first.thenMain(0.05, [&] { log.add("second"); });
    second.thenBackground([&] { log.add("third"); });
    spinFor(150); // longer than the delay: still nothing, the first block is held
    EXPECT_EQ(log.size(), 0u);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return log.size() == 3; }));
    const auto steps = log.steps();
    EXPECT_EQ(steps[1].name, "second");
    EXPECT_TRUE(steps[1].guiThread);
    EXPECT_EQ(steps[2].name, "third");
}

TEST(Apply, ZeroIterationsCallNothing)
{
    std::atomic<int> calls {0};
    Apply::background(0, [&](std::size_t) { ++calls; });
    Apply::customQueue(0, DispatchQueue::create("empty", 2), [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls.load(), 0);
}

TEST(Apply, CallsEveryIndexExactlyOnceOnEveryKindOfQueue)
{
    const std::size_t n = 200;
    const std::vector<std::pair<QString, std::function<void(const Apply::IndexBlock &)>>> cases = {
        {"userInteractive", [&](const auto &b) { Apply::userInteractive(n, b); }},
        {"userInitiated", [&](const auto &b) { Apply::userInitiated(n, b); }},
        {"utility", [&](const auto &b) { Apply::utility(n, b); }},
        {"background", [&](const auto &b) { Apply::background(n, b); }},
        {"custom", [&](const auto &b) { Apply::customQueue(n, DispatchQueue::create("c", 3), b); }},
        {"serial", [&](const auto &b) { Apply::customQueue(n, DispatchQueue::create("s"), b); }},
        {"main", [&](const auto &b) { Apply::customQueue(n, DispatchQueue::main(), b); }},
    };
    for (const auto &[name, run] : cases) {
        std::vector<std::atomic<int>> hits(n);
        run([&](std::size_t i) { hits[i].fetch_add(1); });
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(hits[i].load(), 1) << name.toStdString() << " index " << i;
    }
}

TEST(Apply, NestedInsidePoolThreadsDoesNotDeadlock)
{
    // Every pool thread busy in an outer Apply, each starting an inner one on the same
    // pool: only the callers' own participation can finish them.
    std::atomic<int> calls {0};
    Async outer = Async::background([&] {
        Apply::background(16, [&](std::size_t) {
            Apply::background(16, [&](std::size_t) { calls.fetch_add(1); });
        });
    });
    outer.wait(60);
    ASSERT_TRUE(outer.block()->isFinished()) << "Apply deadlocked on its own pool";
    EXPECT_EQ(calls.load(), 256);
}

TEST(QosClass, DescriptionsAndIds)
{
    const std::vector<std::pair<quint32, QString>> table = {
        {0x21, "Main"}, // the GUI thread's class is tested first
        {0x19, "User Initiated"}, {0x15, "Default"}, {0x11, "Utility"}, {0x09, "Background"},
        {0x00, "Unspecified"},    {0x07, "Unknown"}, {0x22, "Unknown"},
    };
    for (const auto &[raw, text] : table) {
        const QosClass qos = static_cast<QosClass>(raw);
        EXPECT_EQ(qosClassDescription(qos), text) << raw;
        EXPECT_EQ(qosClassId(qos), raw);
        EXPECT_EQ(qosClassFromRaw(raw).has_value(), text != "Unknown") << raw;
    }
    EXPECT_EQ(qosClassDescription(mainQosClass()), "Main");
    EXPECT_EQ(currentQosClass(), mainQosClass()); // tests run on the GUI thread
}
