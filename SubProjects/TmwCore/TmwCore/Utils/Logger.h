#pragma once

#include <QString>

#include <memory>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
} // namespace spdlog

// Levels from least to most severe; raw values are the order used for filtering.
enum class LogLevel : int {
    Verbose = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Severe = 5,
};

// The one process-wide levelled logger all libraries write to (spdlog's default
// logger underneath). Use the TMW_LOG_* macros: they capture function, file and
// line and build the message only when its level is enabled.
class Logger final
{
public:
    static Logger &instance();

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // Sets the minimum level; lines below it are dropped.
    void setup(LogLevel minimum);
    LogLevel level() const;
    bool isEnabled(LogLevel level) const;

    bool isVerboseEnabled() const { return isEnabled(LogLevel::Verbose); }
    bool isInfoEnabled() const { return isEnabled(LogLevel::Info); }
    bool isDebugEnabled() const { return isEnabled(LogLevel::Debug); }
    bool isWarningEnabled() const { return isEnabled(LogLevel::Warning); }
    bool isSevereEnabled() const { return isEnabled(LogLevel::Severe); }
    bool isErrorEnabled() const { return isEnabled(LogLevel::Error); }

    void log(LogLevel level, const QString &message, const char *function, const char *file,
             int line);
    void verbose(const QString &message, const char *function, const char *file, int line);
    void debug(const QString &message, const char *function, const char *file, int line);
    void info(const QString &message, const char *function, const char *file, int line);
    void warning(const QString &message, const char *function, const char *file, int line);
    void error(const QString &message, const char *function, const char *file, int line);
    void severe(const QString &message, const char *function, const char *file, int line);

    // Extra outputs (tests capture lines through these); thread-safe.
    void addSink(const std::shared_ptr<spdlog::sinks::sink> &sink);
    void removeSink(const std::shared_ptr<spdlog::sinks::sink> &sink);

    static const char *levelName(LogLevel level);
    // Our level for one of spdlog's (for sinks that see spdlog's records).
    static LogLevel levelFromSpdlog(int spdlogLevel);

private:
    Logger();
    struct Private;
    std::unique_ptr<Private> d;
};

// The shared logger, created on first use.
Logger &logger();

#define TMW_LOG_AT(lvl, message)                                                                   \
    do {                                                                                           \
        Logger &tmwLogger_ = ::logger();                                                           \
        if (tmwLogger_.isEnabled(lvl))                                                             \
            tmwLogger_.log((lvl), (message), static_cast<const char *>(__func__), __FILE__,        \
                           __LINE__);                                                              \
    } while (false)

// For lines written on behalf of another function (a reply handler logging as the
// request that issued it): the given name replaces the enclosing one.
#define TMW_LOG_AT_FUNCTION(lvl, function, message)                                                \
    do {                                                                                           \
        Logger &tmwLogger_ = ::logger();                                                           \
        if (tmwLogger_.isEnabled(lvl))                                                             \
            tmwLogger_.log((lvl), (message), (function), __FILE__, __LINE__);                      \
    } while (false)

#define TMW_LOG_VERBOSE(message) TMW_LOG_AT(LogLevel::Verbose, message)
#define TMW_LOG_DEBUG(message) TMW_LOG_AT(LogLevel::Debug, message)
#define TMW_LOG_INFO(message) TMW_LOG_AT(LogLevel::Info, message)
#define TMW_LOG_WARNING(message) TMW_LOG_AT(LogLevel::Warning, message)
#define TMW_LOG_ERROR(message) TMW_LOG_AT(LogLevel::Error, message)
#define TMW_LOG_SEVERE(message) TMW_LOG_AT(LogLevel::Severe, message)
