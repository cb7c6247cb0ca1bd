#pragma once

#include <TmwDatabase/SqlValue.h>

#include <QList>
#include <QString>

// The query over one table's rows, narrowed by equality conditions (all must hold).
// A table name that is not a plain identifier makes an invalid query on which every
// operation fails, so outside text can never reach the SQL.
class SqlQuery final
{
public:
    SqlQuery() = default;
    explicit SqlQuery(const QString &tableName);

    bool isValid() const { return m_valid; }
    const QString &tableName() const { return m_tableName; }
    const QList<SqlCondition> &conditions() const { return m_conditions; }

    // A new query over the rows of this one that also match the condition.
    SqlQuery filter(const SqlCondition &condition) const;

    // Letters, digits and underscores, not starting with a digit.
    static bool isPlainIdentifier(const QString &name);

private:
    QString m_tableName;
    QList<SqlCondition> m_conditions;
    bool m_valid = false;
};
