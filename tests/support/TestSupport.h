#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

class QApplication;

// Readable QString values in failed assertions.
void PrintTo(const QString &text, std::ostream *os);

namespace TmwTest {

// The application of every test and benchmark program: offscreen unless another
// platform is set, the program's organisation and application names, and every
// library's translations.
class TestApplication final
{
public:
    TestApplication(int &argc, char **argv);
    ~TestApplication();
    TestApplication(const TestApplication &) = delete;
    TestApplication &operator=(const TestApplication &) = delete;

private:
    std::unique_ptr<QApplication> m_app;
};

// The bound of a wait for something that must happen: only a failing test waits it out
// (a passing wait returns once its condition holds), so it allows for a machine many
// times slower than a developer's (sanitizers, a loaded CI runner, a laptop).
constexpr int kWaitCapMs = 60000;

// Spins the Qt event loop until the predicate holds or the timeout passes;
// answers the predicate's last value.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = kWaitCapMs);

// Spins the event loop for a fixed time, and at least once however late this thread
// runs (for "nothing else happens" checks).
void spinFor(int ms);

// Ends every running request of this process's network managers (those owned by the
// application) whose URL path is `path` as Qt ends a transfer that times out: the reply
// is aborted. Answers how many it ended. A test ends a request it stalls so rather than
// shortening the program's transfer timeout, which a healthy request of a slow machine
// would meet too.
int endStalledRequests(const QString &path);

// Points XDG_DATA_HOME and XDG_CONFIG_HOME (and QSettings) at fresh temporary
// folders for the lifetime of the object; restores the previous values after.
class TempHomes
{
public:
    TempHomes();
    ~TempHomes();
    TempHomes(const TempHomes &) = delete;
    TempHomes &operator=(const TempHomes &) = delete;

    QString dataHome() const;
    QString configHome() const;

private:
    QTemporaryDir m_root;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
    bool m_hadData = false;
    bool m_hadConfig = false;
};

} // namespace TmwTest
