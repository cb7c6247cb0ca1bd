#pragma once

#include <TmwCore/Utils/Logger.h>

#include <QString>

#include <atomic>

// Numbers the destroyed instances of one class (or class family) for the process's life,
// for the verbose line its destructor writes: the class name, ".deinit=" (or ".deinit:")
// and the count before this destruction raises it. Declare one per class at namespace
// scope (constinit) and write the line with TMW_LOG_DEINIT in the destructor.
class DeinitCounter final
{
public:
    enum class Separator : char { Equals = '=', Colon = ':' };

    constexpr DeinitCounter(const char *className, Separator separator, qint64 first = 0)
        : m_className(className)
        , m_separator(separator)
        , m_next(first)
    { }
    DeinitCounter(const DeinitCounter &) = delete;
    DeinitCounter &operator=(const DeinitCounter &) = delete;

    // The number the next destruction writes.
    qint64 value() const { return m_next.load(); }

    // Raises the count and answers the line of this destruction, named after the
    // counter's class or, for a family, after the object's own class.
    QString count() { return count(QLatin1String(m_className)); }
    QString count(const QString &className);

private:
    const char *const m_className;
    const Separator m_separator;
    std::atomic<qint64> m_next;
};

// Counts one destruction and writes its line at verbose level as the function "deinit".
// The count is raised whatever the logger's level, so the numbers never depend on it.
#define TMW_LOG_DEINIT(counter, ...)                                                               \
    do {                                                                                           \
        const QString tmwDeinitLine_ = (counter).count(__VA_ARGS__);                               \
        TMW_LOG_AT_FUNCTION(LogLevel::Verbose, "deinit", tmwDeinitLine_);                          \
    } while (false)
