/*
 * Builds table queries that carry a validity flag: the constructor checks the table name, and
 * filter copies the query, adds one equality condition and clears the flag when that condition's
 * column name is not plain.
 */
#include <TmwDatabase/SqlQuery.h>

SqlQuery::SqlQuery(const QString &tableName)
    : m_tableName(tableName)
    , m_valid(isPlainIdentifier(tableName))
{ }

SqlQuery SqlQuery::filter(const SqlCondition &condition) const
{
    SqlQuery narrowed = *this;
    narrowed.m_conditions.append(condition);
    // Filter can only clear m_valid and never sets it, so a query made invalid stays invalid
    // however many filters follow.
    if (!isPlainIdentifier(condition.column))
        narrowed.m_valid = false;
    return narrowed;
}

bool SqlQuery::isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit passes only after the first character, so "_t1" is plain and "1books" is not;
        // any letter outside ASCII fails.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}
