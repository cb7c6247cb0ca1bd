// One program per data folder, with real program processes: later starts hand over, a
// stuck program is reported, and locks nobody can vouch for are taken over.
#include "ProgramEnvironment.h"

#include <Tomewick/AppDelegate.h>
#include <Tomewick/SingleInstance.h>
#include <Tomewick/Tomewick.h>

#include <TmwApi/Models/APIBookFactory.h>
#include <TmwCore/QxViews/QxTrafficButton.h>
#include <TmwDatabase/SqlConnection.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwShelf/ShelfWindowController.h>

#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

namespace {

// The program's own windows, in this process, need its data home and book service.
[[maybe_unused]] const bool kEnvironment = (ProgramEnvironment::install(), true);

// A start of the program, or its end, on however slow a machine.
constexpr int kStartMs = TmwTest::kWaitCapMs;
// Far above the few seconds a later start waits in all: only a start that hangs misses it.
constexpr int kGiveUpMs = TmwTest::kWaitCapMs;
const QString kHandedOver = QStringLiteral("handed this start over to it");
const QString kNotAnswering = QStringLiteral("is already running on the data folder");
// Said by a start that holds a lock whose holder is gone from this host.
const QString kTookOver = QStringLiteral("took over the lock file");
// Said by a start that removed a lock nobody vouches for (it may then hand over to another).
const QString kRemoved = QStringLiteral("removed the lock file");
// How long a lock file that cannot be read is left to the program making it.
constexpr int kMakingAgeMs = 2000;
// Another user: nobody.
constexpr uid_t kNobody = 65534;

// Everything one data folder's programs see, inside one temporary folder: the data and
// settings homes, the runtime folder and the temporary folder. A killed program leaves its
// socket file, which goes with the folder.
class Homes
{
public:
    Homes()
    {
        for (const char *name : {"data", "config", "run", "tmp"})
            QDir(m_root.path()).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &name) const { return m_root.filePath(name); }
    QString dataHome() const { return path(QStringLiteral("data")); }
    // The program's data folder under a data home.
    static QString dataFolder(const QString &dataHome)
    {
        return dataHome + QStringLiteral("/Tomewick");
    }
    QString dataFolder() const { return dataFolder(dataHome()); }
    QString lockFile() const { return dataFolder() + QStringLiteral("/Tomewick.lock"); }
    QString runtime() const { return path(QStringLiteral("run")); }
    QString temp() const { return path(QStringLiteral("tmp")); }

    static QStringList sockets(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("tomewick-*")},
                                      QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QByteArray lockContents() const
    {
        QFile lock(lockFile());
        return lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray();
    }

    // The holder's process id, the first line of the lock file.
    qint64 lockHolder() const { return lockContents().split('\n').value(0).toLongLong(); }

private:
    QTemporaryDir m_root;
};

// Points this process's runtime and temporary folders at those of the homes while it lives,
// for the single-instance objects the tests make here.
class ProcessFolders
{
public:
    ProcessFolders(const Homes &homes, bool withRuntime)
        : m_runtime(saved("XDG_RUNTIME_DIR"))
        , m_temp(saved("TMPDIR"))
    {
        if (withRuntime)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(homes.runtime()));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(homes.temp()));
    }
    ~ProcessFolders()
    {
        restore("XDG_RUNTIME_DIR", m_runtime);
        restore("TMPDIR", m_temp);
    }
    ProcessFolders(const ProcessFolders &) = delete;
    ProcessFolders &operator=(const ProcessFolders &) = delete;

private:
    static std::optional<QByteArray> saved(const char *name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    std::optional<QByteArray> m_runtime;
    std::optional<QByteArray> m_temp;
};

struct StartOptions
{
    QString dataHome; // the homes' when empty
    bool withRuntime = true;
    QString runtime = {}; // the homes' when empty
    // For a program the test stops. Stopped in this process's group, it is sent SIGHUP and
    // ends when the group loses its last parent outside it: a test run started in the
    // background by a shell that has ended since.
    bool ownProcessGroup = false;
};

// Starts the program on the homes' data folder, offscreen, without a reachable service.
std::unique_ptr<QProcess> start(const Homes &homes, const StartOptions &options = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"),
               options.dataHome.isEmpty() ? homes.dataHome() : options.dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homes.path(QStringLiteral("config")));
    if (options.withRuntime)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                   options.runtime.isEmpty() ? homes.runtime() : options.runtime);
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), homes.temp());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOMEWICK_API_HOST"), QStringLiteral("http://127.0.0.1:9"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (options.ownProcessGroup)
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start(QStringLiteral(TMW_PROGRAM_PATH), {});
    EXPECT_TRUE(process->waitForStarted(kStartMs));
    return process;
}

// Whether the process has written the text so far (it may keep running).
bool said(QProcess &process, const QString &text, QByteArray &output)
{
    output += process.readAll();
    return QString::fromUtf8(output).contains(text);
}

// Waits until the process holds the data folder's lock (its first line is the holder).
bool holdsLock(const Homes &homes, qint64 pid)
{
    return TmwTest::waitUntil([&] { return homes.lockHolder() == pid; }, kStartMs);
}

// A later start hands over to the running program and exits at once. The event loop turns
// meanwhile, so a holder in this process answers too.
void expectHandOver(const Homes &homes, const StartOptions &options = {})
{
    const auto later = start(homes, options);
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return later->state() == QProcess::NotRunning; }, kStartMs));
    const QString output = QString::fromUtf8(later->readAll());
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(kHandedOver)) << output.toStdString();
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(kStartMs);
}

// The lines QLockFile writes: process id, program name, host name, machine id, boot id.
QByteArray lockLines(qint64 pid, const QByteArray &host, const QByteArray &machine)
{
    return QByteArray::number(pid) + "\ntomewick\n" + host + '\n' + machine + '\n'
        + QSysInfo::bootUniqueId() + '\n';
}

void writeLock(const Homes &homes, const QByteArray &contents, const QDateTime &modified)
{
    QDir().mkpath(homes.dataFolder());
    QFile lock(homes.lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.flush();
    ASSERT_TRUE(lock.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForStarted(kStartMs));
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished(kStartMs));
    return pid;
}

// Where a holder of the homes' data folder listens in the folder (the runtime or the temporary
// one), found by holding the folder once.
QString listenPath(const Homes &homes, const QString &folder)
{
    const ProcessFolders folders(homes, true);
    SingleInstance probe(homes.dataFolder());
    EXPECT_EQ(probe.claim(), SingleInstance::Claim::First);
    return QDir(folder).filePath(Homes::sockets(folder).value(0));
}

// This process taking the data folder as QLockFile does, caught in the middle: the lock file
// made (empty, unlocked), and only a second later written, locked and listened on. Its
// thread answers one later start.
class LockMaker
{
public:
    LockMaker(const Homes &homes, const QString &socketPath)
    {
        // The lines QLockFile writes for this process.
        const QTemporaryDir scratch;
        QLockFile own(scratch.filePath(QStringLiteral("own.lock")));
        EXPECT_TRUE(own.tryLock(0));
        QFile ownFile(own.fileName());
        EXPECT_TRUE(ownFile.open(QIODevice::ReadOnly));
        m_contents = ownFile.readAll();

        m_fd = ::open(QFile::encodeName(homes.lockFile()).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        EXPECT_GE(m_fd, 0);
        m_thread.reset(QThread::create([this, socketPath] { finish(socketPath); }));
        m_thread->start();
    }
    ~LockMaker()
    {
        m_thread->wait();
        ::close(m_fd);
    }
    LockMaker(const LockMaker &) = delete;
    LockMaker &operator=(const LockMaker &) = delete;

    const QByteArray &contents() const { return m_contents; }

private:
    void finish(const QString &socketPath)
    {
        QThread::msleep(1000);
        if (::write(m_fd, m_contents.constData(), size_t(m_contents.size())) != m_contents.size()
            || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            return;
        QLocalServer server;
        if (!server.listen(socketPath) || !server.waitForNewConnection(kStartMs))
            return;
        QLocalSocket *socket = server.nextPendingConnection();
        while (!socket->canReadLine()) {
            if (!socket->waitForReadyRead(kStartMs))
                return;
        }
        if (socket->readLine() != "show\n")
            return;
        socket->write("ok\n");
        socket->waitForBytesWritten(kStartMs);
        socket->waitForDisconnected(kStartMs);
    }

    QByteArray m_contents;
    int m_fd = -1;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

TEST(SingleInstanceTest, ALaterStartHandsOverAndALockLeftByAKilledProgramIsTakenOver)
{
    // Two programs on one data folder salvaged and dropped each other's storage.
    const Homes homes;
    const auto first = start(homes);
    ASSERT_TRUE(holdsLock(homes, first->processId()));
    expectHandOver(homes);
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
    const auto next = start(homes);
    ASSERT_TRUE(holdsLock(homes, next->processId())) << next->readAll().toStdString();
    expectHandOver(homes);
    EXPECT_EQ(next->state(), QProcess::Running);
    stop(*next);
    EXPECT_TRUE(QString::fromUtf8(next->readAll()).contains(kTookOver));
}

// A later start left the running program's minimised window minimised: nothing showed.
// The holder runs in this process and answers as the program's main does.
TEST(SingleInstanceTest, ALaterStartBringsBackTheMinimisedWindowAsItWas)
{
    struct Case
    {
        const char *name;
        bool reader; // else the shelf, shown at start
        bool maximised;
    };
    const Case cases[] = {
        {.name = "shelf minimised by the window manager", .reader = false, .maximised = false},
        {.name = "reader maximised and minimised by its own buttons",
         .reader = true,
         .maximised = true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Homes homes;
        const ProcessFolders folders(homes, true);
        AppDelegate delegate;
        delegate.setNetworkCheck([] { return true; });
        delegate.applicationDidFinishLaunching();
        Tomewick *tomewick = delegate.pagorin();
        ASSERT_NE(tomewick, nullptr);
        SingleInstance holder(homes.dataFolder());
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);
        holder.setRequestHandler([tomewick] { tomewick->displayCurrentWindow(); });

        QWidget *shelf = tomewick->shelfContoller()->window();
        QWidget *reader = tomewick->readerController()->window();
        QWidget *window = c.reader ? reader : shelf;
        if (c.reader) {
            tomewick->readBook(APIBookFactory::JSONBook(JSON(
                QJsonObject {{QStringLiteral("_id"), QStringLiteral("si-lantern-ferry")},
                             {QStringLiteral("title"), QStringLiteral("The Lantern Ferry")}})));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (c.reader) {
            const auto button = [reader](QxTrafficButton::Kind kind) {
                for (QxTrafficButton *found : reader->findChildren<QxTrafficButton *>()) {
                    if (found->kind() == kind)
                        return found;
                }
                return static_cast<QxTrafficButton *>(nullptr);
            };
            QxTrafficButton *zoom = button(QxTrafficButton::Kind::Zoom);
            QxTrafficButton *minimise = button(QxTrafficButton::Kind::Minimize);
            ASSERT_TRUE(zoom && minimise);
            if (c.maximised)
                zoom->click();
            minimise->click();
        } else {
            // What the window manager's minimise leaves the window in.
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        }
        ASSERT_TRUE(window->isMinimized());
        ASSERT_EQ(window->isMaximized(), c.maximised);

        const TmwTest::LogCapture log;
        expectHandOver(homes);
        EXPECT_EQ(log.count(LogLevel::Info, QStringLiteral("another start asked for the window")),
                  1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_EQ(window->isMaximized(), c.maximised);
        EXPECT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == window; }));
        // Only the current window comes.
        EXPECT_FALSE((c.reader ? shelf : reader)->isVisible());
        window->close();
    }
}

// A program that takes the hand-over connection but never answers (stopped, or stuck): a
// later start gives up after a few seconds, says so in a box and in the log, and runs no
// second program. The stopped program once ended on SIGHUP, sent because the test run's
// process group lost its launching shell meanwhile, and the later start then rightly took
// over its lock.
TEST(SingleInstanceTest, ALaterStartGivesUpOnAProgramThatDoesNotAnswerAndSaysSoInABox)
{
    const Homes homes;
    const auto first = start(homes, {.dataHome = {}, .ownProcessGroup = true});
    ASSERT_TRUE(holdsLock(homes, first->processId()));
    // Stopped once it answers: it listens, and takes a connection, but answers no more.
    expectHandOver(homes);
    const auto firstPid = static_cast<pid_t>(first->processId());
    // Zero once it has ended, and kill(0, ...) would stop this whole process group.
    ASSERT_GT(firstPid, 0) << first->readAll().toStdString();
    ASSERT_EQ(::kill(firstPid, SIGSTOP), 0);

    QElapsedTimer clock;
    clock.start();
    const auto later = start(homes);
    QByteArray output;
    const bool gaveUp = TmwTest::waitUntil(
        [&] { return said(*later, kNotAnswering, output) || later->state() != QProcess::Running; },
        kGiveUpMs);
    const qint64 givenUpMs = clock.elapsed();
    ::kill(firstPid, SIGCONT);
    ASSERT_TRUE(gaveUp && said(*later, kNotAnswering, output))
        << output.toStdString() << "\nthe stopped program "
        << (first->state() == QProcess::Running
                ? std::string("runs")
                : "ended, exit code or signal " + std::to_string(first->exitCode()));
    std::cout << "[ measured ] a later start gave up on a stopped program after " << givenUpMs
              << " ms (from its start to the log line)" << std::endl;
    RecordProperty("giveUpMs", static_cast<int>(givenUpMs));
    EXPECT_TRUE(output.contains((QStringLiteral("data folder ") + homes.dataFolder()
                                 + QStringLiteral(" and does not answer."))
                                    .toUtf8()))
        << output.toStdString();

    // The box waits for the user; the start is ended instead.
    TmwTest::spinFor(300);
    EXPECT_EQ(later->state(), QProcess::Running) << output.toStdString();
    // Only while it runs: an ended process's id is zero, and kill(0, ...) ends this whole group.
    later->terminate();
    ASSERT_TRUE(later->waitForFinished(kStartMs));
    said(*later, kNotAnswering, output);
    const QString text = QString::fromUtf8(output);
    EXPECT_EQ(text.count(kNotAnswering), 1) << output.toStdString();
    EXPECT_FALSE(text.contains(kHandedOver)) << output.toStdString();
    EXPECT_FALSE(text.contains(kTookOver)) << output.toStdString();
    EXPECT_FALSE(text.contains(kRemoved)) << output.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("starting without it"))) << output.toStdString();
    // The folder is still the stopped program's alone.
    EXPECT_EQ(homes.lockHolder(), first->processId());
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

// A lock file whose holder cannot be known or is gone, with no program answering for the
// folder, is taken over with one warning that says what was found: one that cannot be read
// once this start has seen it so for longer than its making takes, whatever its date; one
// made on another machine once it is old; a live holder's never, nor one whose maker writes
// it and answers. With no lock at all, a socket of the folder's name holds nothing unless a
// program answers there: one that never answers, or another user's (told once, never asked).
TEST(SingleInstanceTest, ALockNobodyCanVouchForIsTakenOverAndALiveHoldersIsNot)
{
    // A listener takes connections in this process and never answers them.
    enum class Holder { None, LiveProgram, Maker, SilentListener, OtherUsersListener };
    struct Case
    {
        const char *name;
        Holder holder;
        std::function<QByteArray()> contents; // only without a holder
        qint64 ageSeconds; // below zero: dated ahead of this machine's clock
        SingleInstance::Claim claim;
        const char *warning; // what the start warns of
        int notBeforeMs; // the least time this start waits before the take-over
        // How its line begins: a lock nobody vouches for is told as removed, by the start
        // that removed it, which may yet hand over to another start that made the lock anew.
        QString told = kTookOver;
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray machine = QSysInfo::machineUniqueId();
    // A live process of this machine that is no program of ours.
    QProcess otherProgram;
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(otherProgram.waitForStarted(kStartMs));
    const char *unreadable = "which cannot be read";
    constexpr qint64 kDay = 24 * 3600;
    const Case cases[] = {
        {"empty, just made and left alone", Holder::None, [] { return QByteArray(); }, 0,
         SingleInstance::Claim::First, unreadable, kMakingAgeMs, kRemoved},
        // A clock ahead (a network home folder's server) does not make a lock old.
        {"empty, dated a minute ahead and left alone", Holder::None, [] { return QByteArray(); },
         -60, SingleInstance::Claim::First, unreadable, kMakingAgeMs, kRemoved},
        {"garbage, just made", Holder::None,
         [] { return QByteArrayLiteral("\x01zq\nnot a lock\n"); }, 0, SingleInstance::Claim::First,
         unreadable, kMakingAgeMs, kRemoved},
        {"empty, just made by a program that writes it a second later and answers", Holder::Maker,
         nullptr, 0, SingleInstance::Claim::HandedOver, "", 0},
        {"another machine, two days old", Holder::None,
         [] { return lockLines(4242, "elsewhere", "0123456789abcdef0123456789abcdef"); }, 2 * kDay,
         SingleInstance::Claim::First, " on elsewhere, left ", 0, kRemoved},
        {"another machine, just made", Holder::None,
         [] { return lockLines(4242, "elsewhere", "0123456789abcdef0123456789abcdef"); }, 0,
         SingleInstance::Claim::Failed, "", 0},
        {"an ended process of this machine", Holder::None,
         [&] { return lockLines(endedProcessId(), host, machine); }, 0,
         SingleInstance::Claim::First, "which no longer runs", 0},
        {"a process number of this machine now used by another program", Holder::None,
         [&] { return lockLines(otherProgram.processId(), host, machine); }, 0,
         SingleInstance::Claim::First, "whose number now belongs to another program (sleep)", 0},
        {"a live program that answers", Holder::LiveProgram, nullptr, 0,
         SingleInstance::Claim::HandedOver, "", 0},
        // A start that got the lock gave up on these as on a running program that does not
        // answer, and ran nothing.
        {"no lock, a listener in the temporary folder that never answers", Holder::SilentListener,
         nullptr, 0, SingleInstance::Claim::First, "", 0},
        {"no lock, another user's listener in the temporary folder", Holder::OtherUsersListener,
         nullptr, 0, SingleInstance::Claim::First, "which belongs to another user", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Homes homes;
        const ProcessFolders folders(homes, true);
        std::unique_ptr<QProcess> program;
        std::unique_ptr<LockMaker> maker;
        std::unique_ptr<QLocalServer> listener;
        if (c.holder == Holder::SilentListener || c.holder == Holder::OtherUsersListener) {
            listener = std::make_unique<QLocalServer>();
            ASSERT_TRUE(listener->listen(listenPath(homes, homes.temp())));
            const QByteArray file = QFile::encodeName(listener->fullServerName());
            if (c.holder == Holder::OtherUsersListener
                && ::chown(file.constData(), kNobody, kNobody) != 0) {
                std::cout << "[ skipped  ] " << c.name << ": cannot give the socket to another "
                          << "user (" << ::strerror(errno) << ")" << std::endl;
                continue;
            }
        } else if (c.holder == Holder::LiveProgram) {
            program = start(homes);
            ASSERT_TRUE(holdsLock(homes, program->processId()));
            // Past its start-up: the hand-over below is the usual one.
            expectHandOver(homes);
        } else if (c.holder == Holder::Maker) {
            const QString socketPath = listenPath(homes, homes.runtime());
            maker = std::make_unique<LockMaker>(homes, socketPath);
        } else {
            writeLock(homes, c.contents(), QDateTime::currentDateTime().addSecs(-c.ageSeconds));
        }
        // What the lock says when nobody takes it over.
        const QByteArray before = maker ? maker->contents() : homes.lockContents();

        TmwTest::LogCapture log;
        auto instance = std::make_unique<SingleInstance>(homes.dataFolder());
        QElapsedTimer clock;
        clock.start();
        const SingleInstance::Claim claim = instance->claim();
        const qint64 claimMs = clock.elapsed();
        EXPECT_EQ(claim, c.claim);
        const bool takenOver = claim == SingleInstance::Claim::First;
        for (const QString &told : {kTookOver, kRemoved}) {
            EXPECT_EQ(log.count(LogLevel::Warning, told),
                      takenOver && c.holder == Holder::None && told == c.told ? 1 : 0)
                << log.messages(LogLevel::Warning).join(u'\n').toStdString();
        }
        if (takenOver) {
            if (*c.warning) {
                EXPECT_EQ(log.count(LogLevel::Warning, QString::fromUtf8(c.warning)), 1)
                    << log.messages(LogLevel::Warning).join(u'\n').toStdString();
            }
            // Named once, though both the hand-over and the listening find it.
            if (c.holder == Holder::OtherUsersListener) {
                EXPECT_EQ(log.count(LogLevel::Warning, listener->fullServerName()), 1);
            }
            EXPECT_GE(claimMs, c.notBeforeMs);
            EXPECT_EQ(homes.lockHolder(), QCoreApplication::applicationPid());
            // The new holder answers later starts.
            expectHandOver(homes);
        } else {
            EXPECT_EQ(homes.lockContents(), before);
        }
        std::cout << "[ measured ] " << c.name << ": the claim took " << claimMs << " ms"
                  << std::endl;
        instance.reset();
        maker.reset();
        listener.reset();
        if (program) {
            stop(*program);
        } else {
            EXPECT_EQ(Homes::sockets(homes.runtime()), QStringList());
            EXPECT_EQ(Homes::sockets(homes.temp()), QStringList());
        }
    }
    stop(otherProgram);
}

// Two starts at once on a lock that cannot be read: one takes it over, the other hands over.
// The removal is told once, by the start that removed the lock, and as a removal: the other
// may make the lock anew first and win, and no line claims a take-over.
TEST(SingleInstanceTest, TwoStartsAtOnceOnALockNobodyCanVouchForEndWithOneProgram)
{
    const Homes homes;
    writeLock(homes, QByteArrayLiteral("garbage"), QDateTime::currentDateTime());
    const std::unique_ptr<QProcess> starts[] = {start(homes), start(homes)};
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] {
            return starts[0]->state() == QProcess::NotRunning
                || starts[1]->state() == QProcess::NotRunning;
        },
        kStartMs));
    const int ended = starts[0]->state() == QProcess::NotRunning ? 0 : 1;
    QProcess &loser = *starts[ended];
    QProcess &winner = *starts[1 - ended];
    const QString loserOutput = QString::fromUtf8(loser.readAll());
    EXPECT_EQ(loser.exitCode(), 0) << loserOutput.toStdString();
    EXPECT_TRUE(loserOutput.contains(kHandedOver)) << loserOutput.toStdString();
    EXPECT_EQ(winner.state(), QProcess::Running);
    EXPECT_EQ(homes.lockHolder(), winner.processId());
    stop(winner);
    const QString winnerOutput = QString::fromUtf8(winner.readAll());
    EXPECT_EQ(winnerOutput.count(kRemoved) + loserOutput.count(kRemoved), 1)
        << winnerOutput.toStdString() << "\n"
        << loserOutput.toStdString();
    EXPECT_FALSE(winnerOutput.contains(kTookOver) || loserOutput.contains(kTookOver))
        << winnerOutput.toStdString() << "\n"
        << loserOutput.toStdString();
}

// The holder listens in its runtime folder when it has one and in the temporary folder: a
// later start finds it there whichever runtime folder it sees, or none. A holder that could
// not make its lock file (a full disk) listens all the same, and makes it once there is
// room; a later start hands over to it meanwhile, lock or no lock. No socket is left.
TEST(SingleInstanceTest, TheHolderListensWhereverALaterStartLooks)
{
    enum class Runtime { None, Same, Other };
    struct Case
    {
        bool holderRuntime;
        Runtime later;
        bool fullDisk = false;
    };
    const Case cases[] = {
        {.holderRuntime = true, .later = Runtime::Same},
        {.holderRuntime = false, .later = Runtime::Same},
        {.holderRuntime = false, .later = Runtime::None},
        {.holderRuntime = true, .later = Runtime::None},
        {.holderRuntime = true, .later = Runtime::Other},
        {.holderRuntime = true, .later = Runtime::Same, .fullDisk = true},
        {.holderRuntime = false, .later = Runtime::None, .fullDisk = true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "holder with a runtime folder: " << c.holderRuntime
                     << ", later start's: " << int(c.later) << ", full disk: " << c.fullDisk);
        const Homes homes;
        const QString otherRuntime = homes.path(QStringLiteral("other-run"));
        ASSERT_TRUE(QDir().mkpath(otherRuntime));
        const ProcessFolders folders(homes, c.holderRuntime);
        std::unique_ptr<TmwTest::SmallDisk> disk;
        if (c.fullDisk) {
            disk = std::make_unique<TmwTest::SmallDisk>(homes.dataFolder());
            if (!disk->mounted())
                GTEST_SKIP() << "a small disk needs mount rights";
        }
        const TmwTest::LogCapture log;
        auto holder = std::make_unique<SingleInstance>(homes.dataFolder());
        ASSERT_EQ(holder->claim(), SingleInstance::Claim::First);
        EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("starting without it")),
                  c.fullDisk ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(homes.lockFile()), !c.fullDisk);
        EXPECT_EQ(Homes::sockets(homes.runtime()).size(), c.holderRuntime ? 1 : 0);
        EXPECT_EQ(Homes::sockets(homes.temp()).size(), 1);
        const StartOptions later {.dataHome = {},
                                  .withRuntime = c.later != Runtime::None,
                                  .runtime = c.later == Runtime::Other ? otherRuntime : QString()};
        expectHandOver(homes, later);
        if (disk) {
            ASSERT_TRUE(disk->makeRoom());
            // At once, before the holder tries its lock again (or just after).
            expectHandOver(homes, later);
            EXPECT_TRUE(TmwTest::waitUntil(
                [&] { return homes.lockHolder() == QCoreApplication::applicationPid(); },
                kStartMs));
            expectHandOver(homes, later);
        }
        holder.reset();
        EXPECT_FALSE(QFileInfo::exists(homes.lockFile()));
        for (const QString &folder : {homes.runtime(), homes.temp(), otherRuntime})
            EXPECT_EQ(Homes::sockets(folder), QStringList()) << folder.toStdString();
    }
}

// The data folder reached through a symbolic link is the same folder, made by whichever
// start comes first.
TEST(SingleInstanceTest, TheDataFolderThroughASymbolicLinkIsHandedOver)
{
    for (const bool holderThroughLink : {true, false}) {
        SCOPED_TRACE(holderThroughLink ? "holder through the link" : "later start through it");
        const Homes homes;
        const QString link = homes.path(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(homes.dataHome(), link));
        ASSERT_FALSE(QFileInfo::exists(homes.dataFolder()));
        const ProcessFolders folders(homes, true);
        SingleInstance holder(Homes::dataFolder(holderThroughLink ? link : homes.dataHome()));
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);
        expectHandOver(homes, {.dataHome = holderThroughLink ? homes.dataHome() : link});
    }
}

// A lock made on another machine is taken over once it is old, so a live holder keeps its
// lock file young.
TEST(SingleInstanceTest, TheHolderKeepsItsLockFileYoung)
{
    const Homes homes;
    const ProcessFolders folders(homes, true);
    SingleInstance holder(homes.dataFolder());
    ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    {
        QFile lock(homes.lockFile());
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        ASSERT_TRUE(lock.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(TmwTest::waitUntil(
        [&] {
            return QFileInfo(homes.lockFile()).lastModified().secsTo(QDateTime::currentDateTime())
                < 60;
        },
        kStartMs));
    EXPECT_EQ(homes.lockHolder(), QCoreApplication::applicationPid());
}

// SIGTERM (a desktop session ending, kill) and SIGINT (Ctrl-C) quit the program as its
// window's close does: storage gets its last try, and the lock file and both sockets go. A
// second quit signal, of either kind, ends a quit that hangs at once.
TEST(SingleInstanceTest, SigtermAndSigintQuitAsTheWindowsCloseDoes)
{
    struct Case
    {
        const char *name;
        int signal;
        // The program starts on a full disk (without its lock, its tables kept for later)
        // and room returns just before the signal.
        bool fullDisk;
        // Sent while the quit's last storage try waits on a database file another program
        // keeps busy (no second signal when zero).
        int second = 0;
    };
    const Case cases[] = {
        {"SIGTERM, room returned", SIGTERM, true},
        {"SIGINT", SIGINT, false},
        // A SIGINT after a SIGTERM was swallowed: only the same signal again ended the quit.
        {"SIGTERM, then SIGINT while the quit waits", SIGTERM, false, SIGINT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Homes homes;
        std::unique_ptr<TmwTest::SmallDisk> disk;
        if (c.fullDisk) {
            disk = std::make_unique<TmwTest::SmallDisk>(homes.dataFolder());
            if (!disk->mounted())
                GTEST_SKIP() << "a small disk needs mount rights";
        }
        std::shared_ptr<SqlConnection> busy;
        if (c.second) {
            ASSERT_TRUE(QDir().mkpath(homes.dataFolder()));
            busy = SqlConnection::open(homes.dataFolder() + QStringLiteral("/Pagorin.db"));
            ASSERT_TRUE(busy->execute(QStringLiteral("BEGIN IMMEDIATE")));
        }
        const auto program = start(homes);
        QByteArray output;
        const auto running = [&] {
            if (Homes::sockets(homes.runtime()).size() != 1
                || Homes::sockets(homes.temp()).size() != 1)
                return false;
            // Its tables are kept for later.
            return c.fullDisk || busy
                ? said(*program, QStringLiteral("storage is off until a write succeeds"), output)
                : homes.lockHolder() == program->processId();
        };
        ASSERT_TRUE(TmwTest::waitUntil(running, kStartMs)) << output.toStdString();
        if (disk) {
            ASSERT_TRUE(disk->makeRoom());
        }

        const auto pid = static_cast<pid_t>(program->processId());
        // Zero once it has ended, and kill(0, ...) would signal this whole process group.
        ASSERT_GT(pid, 0) << output.toStdString();
        ASSERT_EQ(::kill(pid, c.signal), 0);
        if (c.second) {
            ASSERT_TRUE(TmwTest::waitUntil(
                [&] { return said(*program, QStringLiteral("quitting on SIGTERM"), output); },
                kStartMs))
                << output.toStdString();
            ASSERT_EQ(::kill(pid, c.second), 0);
        }
        QElapsedTimer clock;
        clock.start();
        const bool finished = program->waitForFinished(kStartMs);
        said(*program, QString(), output);
        ASSERT_TRUE(finished) << output.toStdString();
        if (c.second) {
            std::cout << "[ measured ] " << c.name << ": ended " << clock.elapsed()
                      << " ms after the second signal" << std::endl;
            EXPECT_EQ(program->exitStatus(), QProcess::CrashExit) << output.toStdString();
            EXPECT_EQ(program->exitCode(), c.second) << output.toStdString();
            continue;
        }
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program->exitCode(), 0) << output.toStdString();
        if (c.fullDisk) {
            // What the program could not store at its start is there.
            const auto stored
                = SqlConnection::open(homes.dataFolder() + QStringLiteral("/Pagorin.db"));
            ASSERT_TRUE(stored->isOpen()) << output.toStdString();
            EXPECT_EQ(stored->count(stored->table(QStringLiteral("pagorin_version"))), 1)
                << output.toStdString();
            EXPECT_FALSE(stored->columns(QStringLiteral("books"))
                             .value_or(QList<SqlConnection::Column>())
                             .isEmpty())
                << output.toStdString();
        }
        EXPECT_EQ(Homes::sockets(homes.runtime()), QStringList());
        EXPECT_EQ(Homes::sockets(homes.temp()), QStringList());
        EXPECT_FALSE(QFileInfo::exists(homes.lockFile()));
    }
}
