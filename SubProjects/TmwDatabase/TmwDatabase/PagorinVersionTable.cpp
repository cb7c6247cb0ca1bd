#include <TmwDatabase/PagorinVersionTable.h>

#include <TmwCore/Utils/Logger.h>

PagorinVersionTable::PagorinVersionTable(std::shared_ptr<SqlConnection> db)
    : DBTable(std::move(db))
{
    PagorinVersionTable::createTable();
}

QList<DBTable::ColumnDefinition> PagorinVersionTable::columnDefinitions() const
{
    return {{m_id.name(), ColumnType::Text}, {m_version.name(), ColumnType::Text}};
}

void PagorinVersionTable::save(const PagorinVersion &version)
{
    const SaveOutcome outcome = upsert(m_id, version.id(), {m_version.set(version.version())});
    TMW_LOG_VERBOSE(
        (outcome.updated ? QStringLiteral("update version:") : QStringLiteral("insert version:"))
        + version.version() + QStringLiteral(" count:") + printed(outcome.result));
}

std::optional<PagorinVersion> PagorinVersionTable::query(const SqlRow &row) const
{
    const auto id = row.get(m_id);
    const auto version = row.get(m_version);
    if (!id || !version)
        return std::nullopt;
    PagorinVersion record;
    record.setId(*id);
    record.setVersion(*version);
    return record;
}

QList<PagorinVersion> PagorinVersionTable::queryAll() const
{
    QList<PagorinVersion> versions;
    for (const SqlRow &row : db()->rows(m_table).value_or(QList<SqlRow>())) {
        if (auto version = query(row))
            versions.append(*version);
    }
    return versions;
}

std::optional<PagorinVersion> PagorinVersionTable::query(const QString &id) const
{
    const std::optional<SqlRow> row = db()->first(m_table.filter(m_id.eq(id)));
    if (!row)
        return std::nullopt;
    return query(*row);
}
