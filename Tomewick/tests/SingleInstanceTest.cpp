// Real program processes on one data folder: only one runs, later starts hand over.
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kStartMs = 20000;

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Starts the program on this test's data folder, offscreen, without a reachable service.
    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOMEWICK_API_HOST"), QStringLiteral("http://127.0.0.1:9"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(TMW_PROGRAM_PATH), {});
        EXPECT_TRUE(process->waitForStarted(kStartMs));
        return process;
    }

    // Whether the process has written the text so far (it keeps running).
    static bool said(QProcess &process, const QString &text, QByteArray &output)
    {
        output += process.readAll();
        return QString::fromUtf8(output).contains(text);
    }

    // Waits until the process holds the data folder's lock (its first line is the holder).
    bool holdsLock(const QProcess &process) const
    {
        return TmwTest::waitUntil(
            [&] {
                QFile lock(m_home.filePath(QStringLiteral("data/Tomewick/Tomewick.lock")));
                return lock.open(QIODevice::ReadOnly)
                    && lock.readLine().trimmed().toLongLong() == process.processId();
            },
            kStartMs);
    }

    // A later start hands over to the running program and exits at once.
    void expectHandOver()
    {
        const auto later = start();
        ASSERT_TRUE(later->waitForFinished(kStartMs));
        const QString output = QString::fromUtf8(later->readAll());
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("handed this start over to it")))
            << output.toStdString();
    }

    static void stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished(kStartMs);
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartHandsOverAndALockLeftByAKilledProgramIsTakenOver)
{
    // Two programs on one data folder salvaged and dropped each other's storage.
    const auto first = start();
    ASSERT_TRUE(holdsLock(*first));
    expectHandOver();
    QByteArray firstOutput;
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] {
            return said(*first, QStringLiteral("another start asked for the window"), firstOutput);
        },
        kStartMs))
        << firstOutput.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    stop(*first);
    // The killed program's lock is taken over: the next start runs, and hands over in turn.
    const auto next = start();
    ASSERT_TRUE(holdsLock(*next)) << next->readAll().toStdString();
    expectHandOver();
    EXPECT_EQ(next->state(), QProcess::Running);
    stop(*next);
}
