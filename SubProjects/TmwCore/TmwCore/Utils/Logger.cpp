/*
 * Builds the process-wide logger on spdlog. A single logger named "tomewick" writes through a
 * distributing sink, so addSink and removeSink can change outputs after creation, with coloured
 * stderr always added first. Levels translate both ways between LogLevel and spdlog, and a custom
 * '*' flag prints our level names. The constructor makes it spdlog's default logger and routes
 * Qt's own messages into it, so qDebug and related calls obey the same minimum level. Each level
 * method ends in log(), which converts the text to UTF-8 and attaches the caller's source
 * location.
 */
#include <TmwCore/Utils/Logger.h>

#include <QtGlobal>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <array>

namespace {

spdlog::level::level_enum toSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Verbose:
        return spdlog::level::trace;
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    case LogLevel::Severe:
        return spdlog::level::critical;
    }
    // Reached only for a value outside the enum; it falls back to info.
    return spdlog::level::info;
}

} // namespace

LogLevel Logger::levelFromSpdlog(int spdlogLevel)
{
    switch (static_cast<spdlog::level::level_enum>(spdlogLevel)) {
    case spdlog::level::trace:
        return LogLevel::Verbose;
    case spdlog::level::debug:
        return LogLevel::Debug;
    case spdlog::level::info:
        return LogLevel::Info;
    case spdlog::level::warn:
        return LogLevel::Warning;
    case spdlog::level::err:
        return LogLevel::Error;
    // spdlog's critical, its off level and any unknown value all map to Severe.
    default:
        return LogLevel::Severe;
    }
}

namespace {

// Prints our level names (verbose/severe) instead of spdlog's trace/critical.
class LevelFlag final : public spdlog::custom_flag_formatter
{
public:
    void format(const spdlog::details::log_msg &msg, const std::tm &,
                spdlog::memory_buf_t &dest) override
    {
        // msg.level is spdlog's level, mapped back so trace prints as verbose and critical as
        // severe.
        const std::string_view name = Logger::levelName(Logger::levelFromSpdlog(msg.level));
        dest.append(name.data(), name.data() + name.size());
    }
    // Needed so the pattern formatter can copy its flags; LevelFlag holds no state, so a new
    // instance is equivalent.
    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<LevelFlag>();
    }
};

void routeQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt's critical maps to Error and fatal to Severe.
    LogLevel level = LogLevel::Debug;
    switch (type) {
    case QtDebugMsg:
        level = LogLevel::Debug;
        break;
    case QtInfoMsg:
        level = LogLevel::Info;
        break;
    case QtWarningMsg:
        level = LogLevel::Warning;
        break;
    case QtCriticalMsg:
        level = LogLevel::Error;
        break;
    case QtFatalMsg:
        level = LogLevel::Severe;
        break;
    }
    Logger &log = logger();
    // Checked first so disabled Qt messages skip the UTF-8 conversion; when Qt gives no context,
    // the function and file show as "qt".
    if (log.isEnabled(level))
        log.log(level, message, context.function ? context.function : "qt",
                context.file ? context.file : "qt", context.line);
}

} // namespace

struct Logger::Private
{
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks;
    std::shared_ptr<spdlog::logger> spd;
};

Logger::Logger()
    : d(std::make_unique<Private>())
{
    d->sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    d->sinks->add_sink(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    d->spd = std::make_shared<spdlog::logger>("tomewick", d->sinks);
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // '*' is filled by LevelFlag, %^ and %$ bracket the coloured range, and %! %s:%# add the
    // function, short file name and line from the source location.
    formatter->add_flag<LevelFlag>('*').set_pattern(
        "%Y-%m-%d %H:%M:%S.%e %^%*%$ [%t] %v (%! %s:%#)");
    d->spd->set_formatter(std::move(formatter));
    // The minimum stays at info until setup() changes it; warnings and above are flushed at once.
    d->spd->set_level(spdlog::level::info);
    d->spd->flush_on(spdlog::level::warn);
    // As spdlog's default, calls to spdlog's free functions reach the same sinks.
    spdlog::set_default_logger(d->spd);
    // The Qt handler is installed once, when instance() first creates the logger.
    qInstallMessageHandler(routeQtMessage);
}

Logger &Logger::instance()
{
    static Logger *shared = new Logger; // never destroyed: background threads may log at exit
    return *shared;
}

Logger &logger()
{
    return Logger::instance();
}

void Logger::setup(LogLevel minimum)
{
    d->spd->set_level(toSpd(minimum));
}

LogLevel Logger::level() const
{
    return levelFromSpdlog(d->spd->level());
}

bool Logger::isEnabled(LogLevel level) const
{
    // should_log compares against the minimum set by setup().
    return d->spd->should_log(toSpd(level));
}

void Logger::log(LogLevel level, const QString &message, const char *function, const char *file,
                 int line)
{
    // The string_view below points into this buffer, so it must live until the call returns.
    const QByteArray utf8 = message.toUtf8();
    d->spd->log(spdlog::source_loc {file, line, function}, toSpd(level),
                std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void Logger::verbose(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Verbose, message, function, file, line);
}

void Logger::debug(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Debug, message, function, file, line);
}

void Logger::info(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Info, message, function, file, line);
}

void Logger::warning(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Warning, message, function, file, line);
}

void Logger::error(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Error, message, function, file, line);
}

void Logger::severe(const QString &message, const char *function, const char *file, int line)
{
    log(LogLevel::Severe, message, function, file, line);
}

void Logger::addSink(const std::shared_ptr<spdlog::sinks::sink> &sink)
{
    d->sinks->add_sink(sink);
}

void Logger::removeSink(const std::shared_ptr<spdlog::sinks::sink> &sink)
{
    d->sinks->remove_sink(sink);
}

const char *Logger::levelName(LogLevel level)
{
    static constexpr std::array<const char *, 6> names {"verbose", "debug", "info",
                                                        "warning", "error", "severe"};
    // at() throws for a raw value outside 0 to 5 instead of reading past the array.
    return names.at(static_cast<size_t>(level));
}
