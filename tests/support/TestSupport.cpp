#include "support/TestSupport.h"

#include <TmwCore/Utils/Translations.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QThread>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace TmwTest {

namespace {

// Before the application exists: the platform plugin is chosen when it is made.
int &withOffscreenDefault(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

} // namespace

TestApplication::TestApplication(int &argc, char **argv)
    : m_app(std::make_unique<QApplication>(withOffscreenDefault(argc), argv))
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tomewick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tomewick"));
    Translations::installAll();
}

TestApplication::~TestApplication()
{
    // Lets work the last test left behind end before the application goes: replies
    // aborted at the very end still have queued calls and deferred deletes pending, and
    // what is still queued when the application is destroyed is never freed.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
}

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        QThread::usleep(200);
    }
    return true;
}

void spinFor(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    } while (!deadline.hasExpired());
}

int endStalledRequests(const QString &path)
{
    // An ended reply's handler may start or end others: hold each one weakly.
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply *reply : QCoreApplication::instance()->findChildren<QNetworkReply *>())
        replies.append(reply);
    int ended = 0;
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply && reply->isRunning() && reply->url().path() == path) {
            reply->abort();
            ++ended;
        }
    }
    return ended;
}

TempHomes::TempHomes()
{
    m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    QDir(m_root.path()).mkpath(QStringLiteral("data"));
    QDir(m_root.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    // QSettings caches its user path: point it at the new home explicitly.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome());
}

TempHomes::~TempHomes()
{
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempHomes::dataHome() const
{
    return m_root.path() + QStringLiteral("/data");
}

QString TempHomes::configHome() const
{
    return m_root.path() + QStringLiteral("/config");
}

} // namespace TmwTest
