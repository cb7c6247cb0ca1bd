#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>

namespace TmwTest {

// Spins the Qt event loop until the predicate holds or the timeout passes;
// answers the predicate's last value.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 5000);

// Spins the event loop for a fixed time (for "nothing else happens" checks).
void spinFor(int ms);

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
