/*
 * Builds a destruction line: the name, ".deinit", the separator and the count held before this
 * call.
 */
#include <TmwCore/Utils/DeinitCounter.h>

QString DeinitCounter::count(const QString &className)
{
    // fetch_add returns the old value, so a counter made with first 0 writes "Foo.deinit=0" for
    // its first destruction.
    return className + QStringLiteral(".deinit") + QLatin1Char(static_cast<char>(m_separator))
        + QString::number(m_next.fetch_add(1));
}
