/*
 * Installs a capturing sink on the shared logger for as long as a LogCapture lives, at the level
 * asked for, and restores the earlier level afterwards. The sink records each message with its
 * level and source function under its own mutex. The queries each copy a snapshot first, then
 * filter it without holding the lock.
 */
#include "support/LogCapture.h"

#include <spdlog/sinks/base_sink.h>

namespace TmwTest {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    std::vector<CapturedLine> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return m_lines;
    }
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        m_lines.clear();
    }

protected:
    // spdlog's base_sink calls this with mutex_ already held, so the push takes no lock of its
    // own; a message without a function name gets an empty string.
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        m_lines.push_back(
            {Logger::levelFromSpdlog(msg.level),
             QString::fromUtf8(msg.payload.data(), static_cast<qsizetype>(msg.payload.size())),
             QString::fromUtf8(msg.source.funcname ? msg.source.funcname : "")});
    }
    void flush_() override { }

private:
    std::vector<CapturedLine> m_lines;
};

// The old level is read before setup changes it, so the destructor can put it back.
LogCapture::LogCapture(LogLevel level)
    : m_sink(std::make_shared<CaptureSink>())
    , m_oldLevel(logger().level())
{
    logger().setup(level);
    logger().addSink(m_sink);
}

LogCapture::~LogCapture()
{
    logger().removeSink(m_sink);
    logger().setup(m_oldLevel);
}

std::vector<CapturedLine> LogCapture::lines() const
{
    return m_sink->snapshot();
}

QStringList LogCapture::messages(LogLevel level) const
{
    QStringList out;
    for (const CapturedLine &line : m_sink->snapshot()) {
        if (line.level == level)
            out << line.message;
    }
    return out;
}

int LogCapture::count(LogLevel level, const QString &text) const
{
    int n = 0;
    for (const CapturedLine &line : m_sink->snapshot()) {
        if (line.level == level && line.message.contains(text))
            ++n;
    }
    return n;
}

void LogCapture::clear()
{
    m_sink->reset();
}

} // namespace TmwTest
