/*
 * Stores and reads the version record through the shared connection: save() upserts it by id, the
 * query functions turn rows into records, and readStored() separates a missing table or row from
 * one that cannot be read, so a damaged file is not taken for a first start.
 */
#include <TmwDatabase/PagorinVersionTable.h>

#include <TmwCore/Utils/Logger.h>

#include <algorithm>

PagorinVersionTable::PagorinVersionTable(std::shared_ptr<SqlConnection> db)
    : DBTable(std::move(db))
{
    // A connection still waiting to be opened gets the table when the service starts.
    if (this->db()->isOpen())
        PagorinVersionTable::createTable();
}

QList<DBTable::ColumnDefinition> PagorinVersionTable::columnDefinitions() const
{
    return {{m_id.name(), ColumnType::Text}, {m_version.name(), ColumnType::Text}};
}

void PagorinVersionTable::save(const PagorinVersion &version)
{
    // The row with this id is updated if present, else inserted; the log line tells which of the
    // two happened.
    const SaveOutcome outcome = upsert(m_id, version.id(), {m_version.set(version.version())});
    TMW_LOG_VERBOSE(
        (outcome.updated ? QStringLiteral("update version:") : QStringLiteral("insert version:"))
        + version.version() + QStringLiteral(" count:") + printed(outcome.result));
}

std::optional<PagorinVersion> PagorinVersionTable::query(const SqlRow &row) const
{
    const auto id = row.get(m_id);
    const auto version = row.get(m_version);
    // A row missing either cell yields no record at all.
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
    // A failed read counts as no rows, so queryAll() cannot tell an error from an empty table.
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

PagorinVersionTable::Stored PagorinVersionTable::readStored(const QString &id) const
{
    Stored stored;
    // Unreadable is the default, so every early return below reports a read it could not make.
    stored.state = Stored::State::Unreadable;
    const auto columns = db()->columns(tableName());
    if (!columns)
        return stored;
    if (columns->isEmpty()) { // no table at all: a first start
        stored.state = Stored::State::Absent;
        return stored;
    }
    // Column names are matched case-insensitively, as SQLite treats identifiers.
    const auto hasColumn = [&](const QString &name) {
        return std::any_of(columns->cbegin(), columns->cend(), [&](const auto &column) {
            return column.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    if (!hasColumn(m_id.name()) || !hasColumn(m_version.name()))
        return stored;
    const auto rows = db()->rows(m_table.filter(m_id.eq(id)));
    if (!rows)
        return stored;
    if (rows->isEmpty()) {
        stored.state = Stored::State::Absent;
        return stored;
    }
    // A row whose cells cannot be read keeps the state Unreadable, not Absent.
    const std::optional<PagorinVersion> version = query(rows->first());
    if (version) {
        stored.state = Stored::State::Found;
        stored.version = *version;
    }
    return stored;
}
