#include <Tomewick/SingleInstance.h>

#include <TmwCore/Utils/Logger.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int kAttempts = 50;
constexpr int kAttemptPauseMs = 100;
constexpr int kAnswerWaitMs = 3000;
const QByteArray kRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_dataFolder(QDir(dataFolder).absolutePath())
    , m_lock(m_dataFolder + QStringLiteral("/Tomewick.lock"))
{
    // One name per user and folder; sockets live in the temporary folder, whose paths
    // stay short enough for a socket address.
    const QByteArray folderHash
        = QCryptographicHash::hash(m_dataFolder.toUtf8(), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    m_serverName
        = QStringLiteral("tomewick-%1-%2").arg(::getuid()).arg(QString::fromLatin1(folderHash));
    // A holder that died leaves its lock file; QLockFile sees that its process is gone.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_dataFolder);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (m_lock.tryLock(0)) {
            // Without a listener the lock still keeps later starts off the folder.
            listen();
            return Claim::First;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // A folder where no lock can be made (read-only, say) still gets its program,
            // whose storage then says what it can do there.
            TMW_LOG_WARNING(QStringLiteral("cannot make the lock file %1; starting without it")
                                .arg(m_lock.fileName()));
            return Claim::First;
        }
        if (handOver()) {
            TMW_LOG_INFO(QStringLiteral("Tomewick already runs on the data folder %1; handed "
                                        "this start over to it")
                             .arg(m_dataFolder));
            return Claim::HandedOver;
        }
        // The holder may still be starting: its listener comes up after its lock.
        QThread::msleep(kAttemptPauseMs);
    }
    TMW_LOG_ERROR(QStringLiteral("the data folder %1 is held by another Tomewick that does not "
                                 "answer; not starting a second one on it")
                      .arg(m_dataFolder));
    return Claim::Failed;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A killed holder leaves its socket file; the lock says it is ours now.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        TMW_LOG_ERROR(QStringLiteral("cannot listen for later starts on %1: %2")
                          .arg(m_serverName, m_server->errorString()));
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answerRequests);
    return true;
}

void SingleInstance::answerRequests()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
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

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return false;
    }
    return socket.readLine() == kAnswer;
}
