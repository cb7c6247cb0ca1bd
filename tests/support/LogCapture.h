#pragma once

#include <TmwCore/Utils/Logger.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace TmwTest {

struct CapturedLine
{
    LogLevel level;
    QString message;
    QString function;
};

class CaptureSink;

// Captures every line written through the shared logger while it lives, and
// lowers the logger's level to `level` (restoring the old one afterwards).
class LogCapture
{
public:
    explicit LogCapture(LogLevel level = LogLevel::Verbose);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<CapturedLine> lines() const;
    // Messages at exactly this level, in order.
    QStringList messages(LogLevel level) const;
    // Number of lines at this level whose message contains the text.
    int count(LogLevel level, const QString &contains) const;
    bool contains(LogLevel level, const QString &text) const { return count(level, text) > 0; }
    void clear();

private:
    std::shared_ptr<CaptureSink> m_sink;
    LogLevel m_oldLevel;
};

} // namespace TmwTest
