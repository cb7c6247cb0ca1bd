#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLocalServer;

// Keeps one program per data folder: the first start holds a lock file in the folder
// (one left by a killed program, or one nobody can vouch for, is taken over) and listens
// for later starts wherever they look; a later start hands its request to the running
// program, which brings its window forward, and then exits. A first start that cannot make
// the lock file (a full disk) still listens and makes it once it can. Everything that
// opens the folder's storage runs after claim().
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First, // this process holds the folder
        HandedOver, // the running program took the request
        Failed, // neither: the folder is held by a program that does not answer
    };

    explicit SingleInstance(const QString &dataFolder);
    ~SingleInstance() override;

    // Called in the holding program for every later start's request.
    void setRequestHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    // Takes the folder or hands the request over, waiting a few seconds in all for a
    // program that is itself starting.
    Claim claim();

private:
    enum class Answer {
        Taken, // a program took the request
        Nobody, // no program listens for this folder
        Silent, // a program listens but did not answer in time
    };

    Claim holdLock();
    Claim runWithoutLock();
    void retryLock();
    // How long this start has seen the lock file unreadable with the same identity.
    qint64 unreadableForMs(const QByteArray &identity);
    bool takeOver(const QByteArray &judged);
    bool listen();
    // A file at a socket's name that another user owns (left there, or put there: the name
    // is easy to know) is neither asked nor replaced.
    static bool isOtherUsers(const QString &socketPath);
    // Warns of such a socket path the first time a walk over the paths skips it.
    void tellIgnored(const QString &socketPath);
    Answer handOver(const QDeadlineTimer &deadline);
    void answerRequests(QLocalServer &server);
    void keepLockFresh();

    QString m_dataFolder;
    QLockFile m_lock;
    // Where a later start looks, in its order: the runtime folder, then the temporary one.
    QStringList m_socketPaths;
    // Listening in each of them.
    std::vector<std::unique_ptr<QLocalServer>> m_servers;
    // The socket paths found to be another user's, each told once.
    QStringList m_otherUsersSockets;
    QTimer m_freshness;
    // Tries again to make a lock file that could not be made.
    QTimer m_lockRetry;
    // Tries in a row that found the lock held by another program.
    int m_heldElsewhereTries = 0;
    // The unreadable lock file this start judges, and since when it has seen it so.
    QByteArray m_unreadableSeen;
    QElapsedTimer m_unreadableSince;
    std::function<void()> m_handler;
};
