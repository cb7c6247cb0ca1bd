#include <Tomewick/SingleInstance.h>

#include <TmwCore/Utils/Logger.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// The whole claim, a holder's answer included: a holder that is itself starting answers
// well within it, and a stuck one does not keep the user waiting.
constexpr int kClaimWaitMs = 5000;
constexpr int kAttemptPauseMs = 100;
// QLockFile's own stale age, for a lock made on another machine; a holder refreshes its
// lock well within it.
constexpr qint64 kForeignLockAgeMs = 30000;
// QLockFile makes the file first and only then locks and writes it: a starting program's
// lock is empty for a moment, and one this start sees unreadable this long has lost its
// maker. Timed here, not by the file's date: a clock ahead or behind (a network home
// folder, a clock set back) or coarse file times would shorten it.
constexpr qint64 kUnreadableLockAgeMs = 2000;
constexpr int kFreshnessIntervalMs = 10000;
// A lock file that could not be made (a full disk) is tried again this often.
constexpr int kLockRetryMs = 3000;
// QLocalServer binds in a temporary folder next to the socket before moving it there.
constexpr qsizetype kSocketPathReserve = 16;
const QByteArray kRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// What a lock file this start could not take says about its holder. QLockFile writes one
// item a line: process id, program name, host name, machine id, boot id.
struct LockHolder
{
    enum class Kind { Unreadable, ThisHost, OtherHost };
    Kind kind = Kind::Unreadable;
    qint64 pid = 0;
    QString host;
    QByteArray boot;
    qint64 ageMs = 0;
    QByteArray contents;
    // The contents and the file they are in: a lock made anew is another lock.
    QByteArray identity;
};

// Nothing when there is no lock file.
std::optional<LockHolder> readHolder(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return std::nullopt;
    LockHolder holder;
    holder.ageMs = std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime()));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return holder;
    holder.contents = file.read(4096);
    struct stat status = {};
    if (::fstat(file.handle(), &status) == 0) {
        holder.identity = QByteArray::number(quint64(status.st_ino)) + ':'
            + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ':';
    }
    holder.identity += holder.contents;
    const QList<QByteArray> lines = holder.contents.split('\n');
    bool isNumber = false;
    holder.pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || holder.pid <= 0 || lines.size() < 2) {
        holder.pid = 0;
        return holder;
    }
    holder.host = QString::fromUtf8(lines.value(2));
    holder.boot = lines.value(4);
    // The machine id, where both sides know one, outranks the host name (as in QLockFile).
    bool sameHost = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    const QByteArray machine = lines.value(3);
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    if (!machine.isEmpty() && !ourMachine.isEmpty())
        sameHost = machine == ourMachine;
    holder.kind = sameHost ? LockHolder::Kind::ThisHost : LockHolder::Kind::OtherHost;
    return holder;
}

// A lock nobody can vouch for. A holder on this host is judged by QLockFile itself (gone:
// taken over; alive: kept); a live holder on another machine keeps its lock young; a lock
// that cannot be read may be one a starting program is still making until this start has
// seen it so for long.
bool mayTakeOver(const LockHolder &holder, qint64 unreadableForMs)
{
    switch (holder.kind) {
    case LockHolder::Kind::Unreadable:
        return unreadableForMs > kUnreadableLockAgeMs;
    case LockHolder::Kind::OtherHost:
        return holder.ageMs > kForeignLockAgeMs;
    case LockHolder::Kind::ThisHost:
        return false;
    }
    return false;
}

// The user's runtime folder when there is one, then the temporary folder. The holder
// listens in both: a start that sees another runtime folder than the holder, or none,
// finds it in the temporary folder.
QStringList socketPaths(const QString &name)
{
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        folders.append(QDir(runtime).absolutePath());
    folders.append(QDir::tempPath());
    QStringList paths;
    for (const QString &folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(name);
        const qsizetype length = QFile::encodeName(path).size() + kSocketPathReserve;
        if (length < qsizetype(sizeof(sockaddr_un::sun_path)) && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

// The name of the program that now runs under the process id, empty when it cannot be known.
QString programOf(qint64 pid)
{
    char target[PATH_MAX];
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = ::readlink(exe.constData(), target, sizeof(target));
    if (length <= 0 || length == ssize_t(sizeof(target)))
        return {};
    QByteArray path(target, length);
    // The program's file was replaced while it runs.
    const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// Why QLockFile took over the lock of a holder on this host, as it judges (another boot,
// then the process id, then the program under it).
QString goneReason(const LockHolder &holder)
{
    if ((holder.boot.isEmpty() || holder.boot == QSysInfo::bootUniqueId())
        && !(::kill(pid_t(holder.pid), 0) == -1 && errno == ESRCH)) {
        const QString program = programOf(holder.pid);
        return program.isEmpty()
            ? QStringLiteral("whose number now belongs to another program")
            : QStringLiteral("whose number now belongs to another program (%1)").arg(program);
    }
    return QStringLiteral("which no longer runs");
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_dataFolder(QDir(dataFolder).absolutePath())
    , m_lock(m_dataFolder + QStringLiteral("/Tomewick.lock"))
{
    // No lock is stale by its age alone: QLockFile takes over one whose process is gone from
    // this host, claim() judges the rest, and a live holder keeps its lock however old.
    m_lock.setStaleLockTime(0);
    connect(&m_freshness, &QTimer::timeout, this, &SingleInstance::keepLockFresh);
    connect(&m_lockRetry, &QTimer::timeout, this, &SingleInstance::retryLock);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    // The folder first: only an existing folder has a canonical path, and every path that
    // leads to the folder (through a symbolic link, say) must give the one socket name.
    QDir().mkpath(m_dataFolder);
    const QString canonical = QDir(m_dataFolder).canonicalPath();
    const QByteArray folderHash
        = QCryptographicHash::hash((canonical.isEmpty() ? m_dataFolder : canonical).toUtf8(),
                                   QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    m_socketPaths = socketPaths(
        QStringLiteral("tomewick-%1-%2").arg(::getuid()).arg(QString::fromLatin1(folderHash)));

    const QDeadlineTimer deadline(kClaimWaitMs);
    const auto handedOver = [this] {
        TMW_LOG_INFO(QStringLiteral("Tomewick already runs on the data folder %1; handed "
                                    "this start over to it")
                         .arg(m_dataFolder));
        return Claim::HandedOver;
    };
    for (;;) {
        // Read first: QLockFile takes over the lock of a holder gone from this host silently.
        const std::optional<LockHolder> before = readHolder(m_lock.fileName());
        if (m_lock.tryLock(0)) {
            // A program that could not make its lock (a full disk then) holds the folder all
            // the same while it answers; whatever else is at its sockets' names holds nothing.
            if (handOver(deadline) == Answer::Taken) {
                m_lock.unlock();
                return handedOver();
            }
            if (before && before->kind == LockHolder::Kind::ThisHost) {
                TMW_LOG_WARNING(
                    QStringLiteral("took over the lock file %1 of process %2, %3")
                        .arg(m_lock.fileName(), QString::number(before->pid), goneReason(*before)));
            }
            return holdLock();
        } else {
            const bool heldElsewhere = m_lock.error() == QLockFile::LockFailedError;
            const Answer answer = handOver(deadline);
            if (answer == Answer::Taken)
                return handedOver();
            if (answer == Answer::Nobody) {
                if (!heldElsewhere) {
                    // A folder where no lock can be made (read-only, full) still gets its
                    // program, whose storage then says what it can do there.
                    TMW_LOG_WARNING(
                        QStringLiteral("cannot make the lock file %1; starting without it")
                            .arg(m_lock.fileName()));
                    return runWithoutLock();
                }
                const std::optional<LockHolder> holder = readHolder(m_lock.fileName());
                if (holder && mayTakeOver(*holder, unreadableForMs(holder->identity))
                    && takeOver(holder->identity))
                    return holdLock();
            }
        }
        if (deadline.hasExpired())
            return Claim::Failed;
        // The holder may still be starting: its listener comes up after its lock.
        QThread::msleep(std::min(kAttemptPauseMs, remainingMs(deadline)));
    }
}

SingleInstance::Claim SingleInstance::holdLock()
{
    // Without a listener the lock still keeps later starts off the folder.
    listen();
    m_freshness.start(kFreshnessIntervalMs);
    return Claim::First;
}

SingleInstance::Claim SingleInstance::runWithoutLock()
{
    // Later starts find the program by its listener until the lock can be made.
    listen();
    m_lockRetry.start(kLockRetryMs);
    return Claim::First;
}

void SingleInstance::retryLock()
{
    if (m_lock.tryLock(0)) {
        m_lockRetry.stop();
        m_freshness.start(kFreshnessIntervalMs);
        TMW_LOG_INFO(QStringLiteral("made the lock file %1").arg(m_lock.fileName()));
        return;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_heldElsewhereTries = 0;
        return;
    }
    // A later start holds the lock for a moment while it asks this program to take over;
    // one that keeps it came before this program listened, and runs beside it.
    if (++m_heldElsewhereTries == 2) {
        TMW_LOG_WARNING(
            QStringLiteral("the lock file %1 is held by another program").arg(m_lock.fileName()));
    }
}

qint64 SingleInstance::unreadableForMs(const QByteArray &identity)
{
    if (!m_unreadableSince.isValid() || identity != m_unreadableSeen) {
        m_unreadableSeen = identity;
        m_unreadableSince.start();
    }
    return m_unreadableSince.elapsed();
}

bool SingleInstance::takeOver(const QByteArray &judged)
{
    // One start at a time removes a lock (QLockFile's own take-over uses the same second
    // lock), and only the lock that was judged: a start that has just made its own keeps it.
    QLockFile removal(m_lock.fileName() + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0))
        return false;
    const std::optional<LockHolder> holder = readHolder(m_lock.fileName());
    if (!holder || holder->identity != judged
        || !mayTakeOver(*holder, unreadableForMs(holder->identity)))
        return false;
    // Fails for a lock file that a live process holds open.
    if (!m_lock.removeStaleLockFile())
        return false;
    // Told by the start that removed it, as a removal: another start may make the lock anew
    // between the removal and this start's own try, and this start then hands over to that one.
    if (holder->kind == LockHolder::Kind::Unreadable) {
        TMW_LOG_WARNING(QStringLiteral("removed the lock file %1, which cannot be read, with "
                                       "no Tomewick answering for the data folder")
                            .arg(m_lock.fileName()));
    } else {
        TMW_LOG_WARNING(QStringLiteral("removed the lock file %1 of process %2 on %3, left "
                                       "%4 s ago, with no Tomewick answering for the data folder")
                            .arg(m_lock.fileName(), QString::number(holder->pid), holder->host,
                                 QString::number(holder->ageMs / 1000)));
    }
    return m_lock.tryLock(0);
}

bool SingleInstance::listen()
{
    if (m_socketPaths.isEmpty()) {
        TMW_LOG_ERROR(QStringLiteral("no folder with a path short enough for a socket to "
                                     "listen for later starts"));
        return false;
    }
    // In every place a later start looks: it may see another runtime folder, or none.
    for (const QString &path : std::as_const(m_socketPaths)) {
        if (isOtherUsers(path)) {
            tellIgnored(path);
            continue;
        }
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // A killed holder leaves its socket file; the lock says it is ours now.
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            TMW_LOG_ERROR(QStringLiteral("cannot listen for later starts on %1: %2")
                              .arg(path, server->errorString()));
            continue;
        }
        QLocalServer *listener = server.get();
        connect(listener, &QLocalServer::newConnection, this,
                [this, listener] { answerRequests(*listener); });
        m_servers.push_back(std::move(server));
    }
    return !m_servers.empty();
}

void SingleInstance::answerRequests(QLocalServer &server)
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() != kRequest)
                return;
            TMW_LOG_INFO(QStringLiteral("another start asked for the window"));
            if (m_handler)
                m_handler();
            socket->write(kAnswer);
            socket->flush();
        });
    }
}

bool SingleInstance::isOtherUsers(const QString &socketPath)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(socketPath).constData(), &status) == 0
        && status.st_uid != ::geteuid();
}

void SingleInstance::tellIgnored(const QString &socketPath)
{
    // Both the hand-over and the listening walk the paths, the hand-over again at each try.
    if (m_otherUsersSockets.contains(socketPath))
        return;
    m_otherUsersSockets.append(socketPath);
    TMW_LOG_WARNING(QStringLiteral("ignoring %1, which belongs to another user").arg(socketPath));
}

SingleInstance::Answer SingleInstance::handOver(const QDeadlineTimer &deadline)
{
    for (const QString &path : std::as_const(m_socketPaths)) {
        if (isOtherUsers(path)) {
            tellIgnored(path);
            continue;
        }
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(remainingMs(deadline))) {
            const QLocalSocket::LocalSocketError error = socket.error();
            if (error == QLocalSocket::ServerNotFoundError
                || error == QLocalSocket::ConnectionRefusedError)
                continue;
            // A listener whose queue is full is a program that takes no connections.
            return Answer::Silent;
        }
        socket.write(kRequest);
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return Answer::Silent;
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(remainingMs(deadline)))
                return Answer::Silent;
        }
        return socket.readLine() == kAnswer ? Answer::Taken : Answer::Silent;
    }
    return Answer::Nobody;
}

void SingleInstance::keepLockFresh()
{
    ::utimensat(AT_FDCWD, QFile::encodeName(m_lock.fileName()).constData(), nullptr, 0);
}
