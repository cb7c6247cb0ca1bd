#include <TmwDatabase/SqlConnection.h>

#include <TmwCore/Utils/Logger.h>

#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace {

// Long enough that a second program holding the file briefly does not fail a save.
constexpr int kBusyTimeoutMs = 5000;

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

void bindValue(SQLite::Statement &statement, int index, const SqlValue &value)
{
    if (const auto *number = std::get_if<qint64>(&value))
        statement.bind(index, static_cast<int64_t>(*number));
    else if (const auto *real = std::get_if<double>(&value))
        statement.bind(index, *real);
    else if (const auto *text = std::get_if<QString>(&value))
        statement.bind(index, utf8(*text));
    else if (const auto *blob = std::get_if<QByteArray>(&value))
        statement.bind(index, blob->constData(), static_cast<int>(blob->size()));
    else
        statement.bind(index);
}

SqlValue cellValue(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromUtf8(column.getText(), column.getBytes());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return SqlValue();
    }
}

bool isDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Write
{
    QString sql;
    QList<SqlValue> values;
};

std::optional<qint64> runWrite(SQLite::Database *db, const QString &path, const SqlQuery &query,
                               const Write &write, const QList<QString> &names,
                               const char *operation, bool answerRowId)
{
    bool plain = query.isValid();
    for (const QString &name : names)
        plain = plain && SqlQuery::isPlainIdentifier(name);
    if (!db || !plain) {
        TMW_LOG_WARNING(QStringLiteral("%1 on %2 not run: %3")
                            .arg(QLatin1String(operation), query.tableName(),
                                 db ? QStringLiteral("not a plain table or column name")
                                    : QStringLiteral("database %1 is not open").arg(path)));
        return std::nullopt;
    }
    try {
        SQLite::Statement statement(*db, utf8(write.sql));
        int index = 1;
        for (const SqlValue &value : write.values)
            bindValue(statement, index++, value);
        const int changes = statement.exec();
        if (answerRowId)
            return static_cast<qint64>(db->getLastInsertRowid());
        return static_cast<qint64>(changes);
    } catch (const SQLite::Exception &e) {
        TMW_LOG_WARNING(
            QStringLiteral("%1 on %2 failed: %3")
                .arg(QLatin1String(operation), query.tableName(), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

} // namespace

SqlConnection::SqlConnection(QString path)
    : m_path(std::move(path))
{ }

SqlConnection::~SqlConnection() = default;

std::shared_ptr<SqlConnection> SqlConnection::closed(const QString &path)
{
    return std::shared_ptr<SqlConnection>(new SqlConnection(path));
}

std::shared_ptr<SqlConnection> SqlConnection::open(const QString &path, OpenResult *result)
{
    std::shared_ptr<SqlConnection> connection = closed(path);
    OpenResult outcome = OpenResult::Opened;
    try {
        auto db = std::make_unique<SQLite::Database>(
            utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
        db->setBusyTimeout(kBusyTimeoutMs);
        // Opening is lazy: a garbage or cut-short file shows only when read.
        SQLite::Statement check(*db, "PRAGMA quick_check");
        const bool sound = check.executeStep() && check.getColumn(0).getString() == "ok";
        if (sound) {
            connection->m_db = std::move(db);
        } else {
            outcome = OpenResult::NotADatabase;
            TMW_LOG_ERROR(QStringLiteral("database file %1 failed its integrity check").arg(path));
        }
    } catch (const SQLite::Exception &e) {
        outcome = isDamageCode(e.getExtendedErrorCode()) ? OpenResult::NotADatabase
                                                         : OpenResult::Failed;
        TMW_LOG_ERROR(QStringLiteral("cannot open database file %1: %2")
                          .arg(path, QString::fromUtf8(e.what())));
    }
    if (result)
        *result = outcome;
    return connection;
}

std::unique_lock<std::recursive_mutex> SqlConnection::lock() const
{
    return std::unique_lock<std::recursive_mutex>(m_mutex);
}

bool SqlConnection::execute(const QString &sql)
{
    const auto guard = lock();
    if (!m_db) {
        TMW_LOG_WARNING(QStringLiteral("database %1 is not open: %2").arg(m_path, sql));
        return false;
    }
    try {
        m_db->exec(utf8(sql));
        return true;
    } catch (const SQLite::Exception &e) {
        TMW_LOG_WARNING(QStringLiteral("sql failed: %1: %2").arg(sql, QString::fromUtf8(e.what())));
        return false;
    }
}

QString SqlConnection::whereClause(const SqlQuery &query) const
{
    if (query.conditions().isEmpty())
        return {};
    QStringList parts;
    for (const SqlCondition &condition : query.conditions())
        parts.append(quoted(condition.column) + QStringLiteral(" = ?"));
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

std::optional<QList<SqlRow>> SqlConnection::select(const SqlQuery &query, const QString &what,
                                                   const QString &tail, const char *operation)
{
    const auto guard = lock();
    if (!m_db || !query.isValid()) {
        TMW_LOG_WARNING(QStringLiteral("%1 on %2 not run: %3")
                            .arg(QLatin1String(operation), query.tableName(),
                                 m_db ? QStringLiteral("not a plain table or column name")
                                      : QStringLiteral("database is not open")));
        return std::nullopt;
    }
    const QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ")
        + quoted(query.tableName()) + whereClause(query) + tail;
    try {
        SQLite::Statement statement(*m_db, utf8(sql));
        int index = 1;
        for (const SqlCondition &condition : query.conditions())
            bindValue(statement, index++, condition.value);
        QList<SqlRow> rows;
        while (statement.executeStep()) {
            SqlRow row;
            for (int i = 0; i < statement.getColumnCount(); ++i)
                row.append(QString::fromUtf8(statement.getColumnName(i)),
                           cellValue(statement.getColumn(i)));
            rows.append(row);
        }
        return rows;
    } catch (const SQLite::Exception &e) {
        TMW_LOG_WARNING(
            QStringLiteral("%1 on %2 failed: %3")
                .arg(QLatin1String(operation), query.tableName(), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

std::optional<qint64> SqlConnection::count(const SqlQuery &query)
{
    const auto rows = select(query, QStringLiteral("count(*)"), {}, "count");
    if (!rows || rows->isEmpty())
        return std::nullopt;
    const SqlValue cell = rows->first().value(QStringLiteral("count(*)"));
    if (const auto *number = std::get_if<qint64>(&cell))
        return *number;
    return std::nullopt;
}

bool SqlConnection::isEmpty(const SqlQuery &query)
{
    return !first(query).has_value();
}

std::optional<SqlRow> SqlConnection::first(const SqlQuery &query)
{
    const auto rows = select(query, QStringLiteral("*"), QStringLiteral(" LIMIT 1"), "first row");
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first();
}

std::optional<QList<SqlRow>> SqlConnection::rows(const SqlQuery &query)
{
    return select(query, QStringLiteral("*"), {}, "select");
}

std::optional<qint64> SqlConnection::insert(const SqlQuery &query, const SqlAssignment &first,
                                            const QList<SqlAssignment> &rest)
{
    const auto guard = lock();
    QList<SqlAssignment> all {first};
    all.append(rest);
    Write write;
    QStringList columns;
    QStringList marks;
    QList<QString> names;
    for (const SqlAssignment &assignment : all) {
        columns.append(quoted(assignment.column));
        marks.append(QStringLiteral("?"));
        names.append(assignment.column);
        write.values.append(assignment.value);
    }
    write.sql = QStringLiteral("INSERT INTO ") + quoted(query.tableName()) + QStringLiteral(" (")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    // An insert goes into the whole table; conditions of the query do not apply.
    return runWrite(m_db.get(), m_path, query, write, names, "insert", true);
}

std::optional<qint64> SqlConnection::update(const SqlQuery &query,
                                            const QList<SqlAssignment> &assignments)
{
    const auto guard = lock();
    if (assignments.isEmpty())
        return qint64(0);
    Write write;
    QStringList sets;
    QList<QString> names;
    for (const SqlAssignment &assignment : assignments) {
        sets.append(quoted(assignment.column) + QStringLiteral(" = ?"));
        names.append(assignment.column);
        write.values.append(assignment.value);
    }
    for (const SqlCondition &condition : query.conditions())
        write.values.append(condition.value);
    write.sql = QStringLiteral("UPDATE ") + quoted(query.tableName()) + QStringLiteral(" SET ")
        + sets.join(QStringLiteral(", ")) + whereClause(query);
    return runWrite(m_db.get(), m_path, query, write, names, "update", false);
}

std::optional<qint64> SqlConnection::remove(const SqlQuery &query)
{
    const auto guard = lock();
    Write write;
    for (const SqlCondition &condition : query.conditions())
        write.values.append(condition.value);
    write.sql = QStringLiteral("DELETE FROM ") + quoted(query.tableName()) + whereClause(query);
    return runWrite(m_db.get(), m_path, query, write, {}, "delete", false);
}
