#pragma once

#include <TmwDatabase/SqlColumn.h>
#include <TmwDatabase/SqlConnection.h>
#include <TmwDatabase/SqlQuery.h>
#include <TmwDatabase/SqlRow.h>

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

// What every table object shares: one SQL table on the service's connection, keyed
// by a text column "id", created and dropped by fixed statements, saved by
// update-else-insert. Tables report no errors to callers; failures show in
// the log. Each table adds its own save and queries for its model.
class DBTable
{
public:
    enum class ColumnType { Text, Integer };
    struct ColumnDefinition
    {
        QString name;
        ColumnType type;
    };

    virtual ~DBTable() = default;
    DBTable(const DBTable &) = delete;
    DBTable &operator=(const DBTable &) = delete;

    QString tableName() const { return table().tableName(); }
    // The query over all rows.
    virtual SqlQuery table() const = 0;
    // The columns in order; the first is the text key.
    virtual QList<ColumnDefinition> columnDefinitions() const = 0;

    // CREATE TABLE IF NOT EXISTS with the columns above; existing rows stay.
    virtual void createTable();
    // DROP TABLE IF EXISTS.
    virtual void dropTable();

    // When the stored table's columns differ from the expected ones (another type,
    // one missing or extra, a constraint), rebuilds it in the expected form, keeping
    // every row whose values convert, and logs an error. Answers whether it rebuilt.
    bool conformColumns();
    // Inserts the rows (read from another form of this table) whose values convert
    // to the expected columns; a missing or NULL cell takes the column's empty
    // value, a row without a key or with a key seen before is left out. Answers how
    // many went in.
    int carryRows(const QList<SqlRow> &rows);

    const std::shared_ptr<SqlConnection> &db() const { return m_db; }

    // Run, with the connection held, after each save or removal of the table's model
    // has been kept in memory: writes what the table keeps and answers whether nothing
    // is kept any more. The service's writer first makes the tables that could not be
    // made at start, then writes what all its tables keep together. Without one, the
    // table writes its own.
    void setKeptWriter(std::function<bool()> writer) { m_keptWriter = std::move(writer); }
    // Writes what the tables (all on one connection) keep in memory: a single change by
    // itself, more in one transaction, all or nothing (a failure, a full disk or a
    // read-only file, is the same for each). False while anything is still kept.
    static bool writeKept(std::initializer_list<DBTable *> tables);

    // How a write's result reads in a log line: "some(<n>)" or "none" for a failure.
    static QString printed(std::optional<qint64> result);

protected:
    explicit DBTable(std::shared_ptr<SqlConnection> db);

    struct SaveOutcome
    {
        bool updated = false; // false: inserted (or tried to)
        std::optional<qint64> result;
    };
    // Updates the row under the key with the assignments, or inserts key +
    // assignments when there is none. Holds the connection throughout, so a save
    // from another thread cannot slip between the update and the insert.
    SaveOutcome upsert(const SqlColumn<QString> &keyColumn, const QString &key,
                       const QList<SqlAssignment> &assignments);
    // Writes the kept changes with the service's writer, else the table's own.
    bool writeKept() { return m_keptWriter ? m_keptWriter() : writeKept({this}); }

    // The changes of the table's model kept in memory while they could not be written,
    // for writeKept(): how many there are; writing every one, stopping at the first
    // failure and keeping them all; and, once that is committed, letting them go.
    virtual qsizetype keptCount() const { return 0; }
    virtual bool writeEveryKept() { return true; }
    virtual void keptCommitted() { }

private:
    std::optional<QString> createStatement() const;
    bool hasExpectedColumns(const QList<SqlConnection::Column> &stored) const;
    static QString describe(const QList<SqlConnection::Column> &columns);

    std::shared_ptr<SqlConnection> m_db;
    std::function<bool()> m_keptWriter;
};
