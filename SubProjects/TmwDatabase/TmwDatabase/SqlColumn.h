#pragma once

#include <TmwDatabase/SqlValue.h>

#include <QString>

#include <type_traits>

// A typed reference to one column (QString or qint64 cells): renders as the quoted
// column name, forms equality conditions and assignments of its type.
template<typename T> class SqlColumn final
{
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, qint64>,
                  "columns hold text or 64-bit integers");

public:
    explicit SqlColumn(QString name)
        : m_name(std::move(name))
    { }

    const QString &name() const { return m_name; }
    // The name as an SQL identifier.
    QString sql() const { return QLatin1Char('"') + m_name + QLatin1Char('"'); }

    SqlCondition eq(const T &value) const { return {m_name, SqlValue(value)}; }
    SqlAssignment set(const T &value) const { return {m_name, SqlValue(value)}; }

private:
    QString m_name;
};
