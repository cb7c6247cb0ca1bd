#pragma once

#include <QDeadlineTimer>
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
// program, which brings its window forward, and then exits. Everything that opens the
// folder's storage runs after claim().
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
    bool takeOver(const QByteArray &judged);
    bool listen();
    Answer handOver(const QDeadlineTimer &deadline);
    void answerRequests(QLocalServer &server);
    void keepLockFresh();

    QString m_dataFolder;
    QLockFile m_lock;
    // Where a later start looks, in its order: the runtime folder, then the temporary one.
    QStringList m_socketPaths;
    // Listening in each of them.
    std::vector<std::unique_ptr<QLocalServer>> m_servers;
    QTimer m_freshness;
    std::function<void()> m_handler;
};
