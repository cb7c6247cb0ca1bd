#include <TmwDatabase/DBTable.h>

#include <TmwCore/Utils/Logger.h>

DBTable::DBTable(std::shared_ptr<SqlConnection> db)
    : m_db(std::move(db))
{ }

void DBTable::createTable()
{
    const QString name = tableName();
    if (!SqlQuery::isPlainIdentifier(name)) {
        TMW_LOG_WARNING(QStringLiteral("not creating table with name %1").arg(name));
        return;
    }
    const QList<ColumnDefinition> columns = columnDefinitions();
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name + QStringLiteral(" (");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnDefinition &column = columns.at(i);
        if (!SqlQuery::isPlainIdentifier(column.name)) {
            TMW_LOG_WARNING(
                QStringLiteral("not creating table %1: column %2").arg(name, column.name));
            return;
        }
        sql += SqlColumn<QString>(column.name).sql();
        if (i == 0)
            sql += QStringLiteral(" TEXT PRIMARY KEY");
        else
            sql += column.type == ColumnType::Integer ? QStringLiteral(" INTEGER")
                                                      : QStringLiteral(" TEXT");
        if (i + 1 < columns.size())
            sql += QStringLiteral(", ");
    }
    sql += QStringLiteral(")");
    m_db->execute(sql);
}

void DBTable::dropTable()
{
    const QString name = tableName();
    if (!SqlQuery::isPlainIdentifier(name)) {
        TMW_LOG_WARNING(QStringLiteral("not dropping table with name %1").arg(name));
        return;
    }
    m_db->execute(QStringLiteral("DROP TABLE IF EXISTS ") + name + QStringLiteral(" "));
}

QString DBTable::printed(std::optional<qint64> result)
{
    return result ? QStringLiteral("some(%1)").arg(*result) : QStringLiteral("none");
}

DBTable::SaveOutcome DBTable::upsert(const SqlColumn<QString> &keyColumn, const QString &key,
                                     const QList<SqlAssignment> &assignments)
{
    const auto guard = m_db->lock();
    SaveOutcome outcome;
    // Update first: the per-chapter save almost always finds its row, so it costs
    // one statement. Nothing changed (no row, or a failed update on a missing
    // table) falls through to the insert, which then fails on the key or the
    // table without touching anything stored.
    const std::optional<qint64> changed
        = m_db->update(table().filter(keyColumn.eq(key)), assignments);
    if (changed.value_or(0) != 0) {
        outcome.updated = true;
        outcome.result = changed;
    } else {
        outcome.result = m_db->insert(table(), keyColumn.set(key), assignments);
    }
    return outcome;
}
