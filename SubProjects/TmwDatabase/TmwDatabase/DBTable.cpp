/*
 * Implements the shared table base: it builds CREATE and DROP statements from the column
 * definitions after checking the names, saves by update-else-insert under the connection's lock,
 * writes the kept changes of several tables together, and rebuilds a table whose stored columns
 * differ from the expected ones. writeKeptChanges drives the virtual hooks in a fixed order:
 * keptKeys, then writeKeptChange, then keptWritten or keptFailed. conformColumns reads the rows,
 * drops the table, recreates it and refills it through carryRows in one transaction, using
 * converted() to fit each cell to its column's type.
 */
#include <TmwDatabase/DBTable.h>

#include <TmwCore/Utils/Logger.h>

#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

namespace {

// A stored cell in the column's type; a missing or NULL cell is the column's empty
// value. Absent when the value has no faithful form in that type.
std::optional<SqlValue> converted(const SqlValue &cell, DBTable::ColumnType type)
{
    // Integer target: NULL becomes 0 and an integer passes. A real passes only when whole, so 3.0
    // gives 3 and 3.5 gives none. Text is trimmed and parsed, so " 42 " gives 42 and "4x" gives
    // none. A blob has no integer form.
    if (type == DBTable::ColumnType::Integer) {
        if (std::holds_alternative<std::monostate>(cell))
            return SqlValue(qint64(0));
        if (std::holds_alternative<qint64>(cell))
            return cell;
        if (const auto *real = std::get_if<double>(&cell)) {
            // The bound keeps the cast inside qint64's range, whose largest value is about
            // 9.22e18; casting a double outside that range is undefined.
            if (std::trunc(*real) == *real && std::abs(*real) < 9.0e18)
                return SqlValue(static_cast<qint64>(*real));
            return std::nullopt;
        }
        if (const auto *text = std::get_if<QString>(&cell)) {
            bool ok = false;
            const qint64 number = text->trimmed().toLongLong(&ok);
            return ok ? std::optional<SqlValue>(SqlValue(number)) : std::nullopt;
        }
        return std::nullopt;
    }
    // Text target: numbers are printed, a blob counts only when it is valid UTF-8, and text passes
    // as it is.
    if (std::holds_alternative<std::monostate>(cell))
        return SqlValue(QString());
    if (const auto *number = std::get_if<qint64>(&cell))
        return SqlValue(QString::number(*number));
    if (const auto *real = std::get_if<double>(&cell))
        return SqlValue(QString::number(*real));
    if (const auto *blob = std::get_if<QByteArray>(&cell)) {
        // A stateless decoder makes hasError() describe this blob alone.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder(*blob);
        return decoder.hasError() ? std::nullopt : std::optional<SqlValue>(SqlValue(text));
    }
    return cell;
}

} // namespace

DBTable::DBTable(std::shared_ptr<SqlConnection> db)
    : m_db(std::move(db))
{ }

void DBTable::createTable()
{
    if (const std::optional<QString> sql = createStatement())
        m_db->execute(*sql);
}

std::optional<QString> DBTable::createStatement() const
{
    const QString name = tableName();
    // The names go straight into the SQL text, so anything but a plain identifier is refused and
    // nothing is created.
    if (!SqlQuery::isPlainIdentifier(name)) {
        TMW_LOG_WARNING(QStringLiteral("not creating table with name %1").arg(name));
        return std::nullopt;
    }
    const QList<ColumnDefinition> columns = columnDefinitions();
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name + QStringLiteral(" (");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnDefinition &column = columns.at(i);
        if (!SqlQuery::isPlainIdentifier(column.name)) {
            TMW_LOG_WARNING(
                QStringLiteral("not creating table %1: column %2").arg(name, column.name));
            return std::nullopt;
        }
        sql += SqlColumn<QString>(column.name).sql();
        // The first column is always the TEXT primary key, whatever its declared type; the others
        // follow their ColumnType. For example, id, title (Text) and page (Integer) give id TEXT
        // PRIMARY KEY, title TEXT, page INTEGER.
        if (i == 0)
            sql += QStringLiteral(" TEXT PRIMARY KEY");
        else
            sql += column.type == ColumnType::Integer ? QStringLiteral(" INTEGER")
                                                      : QStringLiteral(" TEXT");
        if (i + 1 < columns.size())
            sql += QStringLiteral(", ");
    }
    sql += QStringLiteral(")");
    return sql;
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
    // The lock spans both statements, so no other save can come between the update and the insert.
    const auto guard = m_db->lock();
    SaveOutcome outcome;
    // Update first: the per-chapter save almost always finds its row, so it costs
    // one statement. No row changed falls through to the insert; a failed update
    // does not (a full disk would then be reported as a clash of keys).
    const std::optional<qint64> changed
        = m_db->update(table().filter(keyColumn.eq(key)), assignments);
    // none from the update is a failure; it is passed on as it is, without trying the insert.
    if (!changed) {
        outcome.result = changed;
    } else if (*changed != 0) {
        outcome.updated = true;
        outcome.result = changed;
    } else {
        outcome.result = m_db->insert(table(), keyColumn.set(key), assignments);
    }
    return outcome;
}

bool DBTable::keepsChanges() const
{
    const auto guard = m_db->lock();
    return !keptKeys(KeptKeys::All).isEmpty();
}

bool DBTable::writeKeptChanges(std::initializer_list<DBTable *> tables)
{
    // With an empty list there is nothing to write, so the answer is that nothing is kept.
    if (tables.size() == 0)
        return true;
    // All the tables share this connection, so its lock is taken once for the whole batch.
    SqlConnection &db = *(*tables.begin())->m_db;
    const auto guard = db.lock();
    const auto nothingKept = [&tables] {
        for (const DBTable *table : tables) {
            if (table->keepsChanges())
                return false;
        }
        return true;
    };
    if (nothingKept())
        return true;
    // Inside a caller's transaction only what it does not hold yet is written, and all
    // of it stays kept: the caller may still roll back.
    bool nested = false;
    QList<std::pair<DBTable *, QString>> changes;
    const bool together = db.transaction(
        [&] {
            for (DBTable *table : tables) {
                for (const QString &key :
                     table->keptKeys(nested ? KeptKeys::NotInTransaction : KeptKeys::All))
                    changes.append({table, key});
            }
            for (const auto &[table, key] : std::as_const(changes)) {
                if (!table->writeKeptChange(key))
                    return false;
            }
            return true;
        },
        &nested);
    // keptWritten is told committed = !nested, so a change written inside a caller's transaction
    // stays kept.
    if (together) {
        for (const auto &[table, key] : std::as_const(changes))
            table->keptWritten(key, !nested);
    } else {
        // One change its table refuses (a damaged page, a constraint) must not hold back
        // the others: each on its own, with its own cause. Not when the batch was that one
        // change, nor while another program holds the file (from the start or taken
        // meanwhile): that refuses every change alike, and each try would wait for it again.
        bool eachOnItsOwn = changes.size() > 1 && !db.lastErrorIsLock();
        // Each change gets its own transaction, and a refused one gets keptFailed with the last
        // error. Once a lock error shows up, the remaining changes are not tried and are marked
        // failed. For example, with three changes where the second breaks a constraint, the first
        // and third are stored.
        for (const auto &[table, key] : std::as_const(changes)) {
            if (eachOnItsOwn && db.transaction([&] { return table->writeKeptChange(key); })) {
                table->keptWritten(key, !nested);
                continue;
            }
            eachOnItsOwn = eachOnItsOwn && !db.lastErrorIsLock();
            table->keptFailed(key, db.lastError());
        }
    }
    // The answer is checked again from the tables, so changes still kept inside a caller's
    // transaction count as kept.
    return nothingKept();
}

bool DBTable::hasExpectedColumns(const QList<SqlConnection::Column> &stored) const
{
    const QList<ColumnDefinition> expected = columnDefinitions();
    // The count, the names (ignoring case), the declared types, the absence of NOT NULL, and a
    // primary key on the first column alone must all match; any difference means a rebuild.
    if (stored.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const SqlConnection::Column &have = stored.at(i);
        const ColumnDefinition &want = expected.at(i);
        const QString type
            = want.type == ColumnType::Integer ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
        if (have.name.compare(want.name, Qt::CaseInsensitive) != 0
            || have.type.compare(type, Qt::CaseInsensitive) != 0 || have.notNull
            || have.primaryKey != (i == 0))
            return false;
    }
    return true;
}

QString DBTable::describe(const QList<SqlConnection::Column> &columns)
{
    QStringList parts;
    for (const SqlConnection::Column &column : columns) {
        QString part = column.name + QLatin1Char(' ') + column.type;
        if (column.primaryKey)
            part += QStringLiteral(" PRIMARY KEY");
        if (column.notNull)
            part += QStringLiteral(" NOT NULL");
        // Trimming removes the trailing space left when a column's type is empty.
        parts.append(part.trimmed());
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool DBTable::conformColumns()
{
    const std::optional<QList<SqlConnection::Column>> stored = m_db->columns(tableName());
    // A missing table is simply created; unreadable columns leave the table alone.
    if (!stored || stored->isEmpty() || hasExpectedColumns(*stored))
        return false;
    // Without a valid create statement, the table is left as it is instead of being dropped.
    const std::optional<QString> create = createStatement();
    if (!create)
        return false;
    qsizetype total = 0;
    int kept = 0;
    // Reading, dropping, creating and refilling run in one transaction, so a failure at any step
    // rolls back and leaves the old table with its rows.
    const bool rebuilt = m_db->transaction([&] {
        const std::optional<QList<SqlRow>> rows = m_db->rows(table());
        if (!rows)
            return false;
        total = rows->size();
        if (!m_db->execute(QStringLiteral("DROP TABLE ") + tableName()) || !m_db->execute(*create))
            return false;
        // A failed insert in carryRows does not fail the transaction: rows that do not fit are
        // left out, and kept counts those that went in.
        kept = carryRows(*rows);
        return true;
    });
    if (rebuilt)
        TMW_LOG_ERROR(QStringLiteral("table %1 had the columns %2, not the expected ones; rebuilt "
                                     "it and kept %3 of %4 rows")
                          .arg(tableName(), describe(*stored), QString::number(kept),
                               QString::number(total)));
    else
        TMW_LOG_ERROR(QStringLiteral("table %1 has the columns %2, not the expected ones, and "
                                     "could not be rebuilt")
                          .arg(tableName(), describe(*stored)));
    return rebuilt;
}

int DBTable::carryRows(const QList<SqlRow> &rows)
{
    const QList<ColumnDefinition> columns = columnDefinitions();
    QSet<QString> keys;
    int carried = 0;
    for (const SqlRow &row : rows) {
        // The key comes from the first column. A NULL key, or a blob that is not UTF-8, skips the
        // row. Keys are compared after conversion, so integer 7 and text "7" are the same key, and
        // only the first of them is carried.
        const SqlValue key = row.value(columns.first().name);
        const std::optional<SqlValue> keyText = converted(key, ColumnType::Text);
        if (std::holds_alternative<std::monostate>(key) || !keyText)
            continue;
        const QString id = std::get<QString>(*keyText);
        if (keys.contains(id))
            continue;
        QList<SqlAssignment> assignments;
        // One cell without a faithful form drops the whole row; the size check below catches the
        // early break.
        for (qsizetype i = 1; i < columns.size(); ++i) {
            const std::optional<SqlValue> value
                = converted(row.value(columns.at(i).name), columns.at(i).type);
            if (!value)
                break;
            assignments.append({columns.at(i).name, *value});
        }
        if (assignments.size() != columns.size() - 1)
            continue;
        // A key is recorded only after its insert succeeds, so a later row with the same key may
        // still try.
        if (m_db->insert(table(), {columns.first().name, *keyText}, assignments)) {
            keys.insert(id);
            ++carried;
        }
    }
    return carried;
}
