#pragma once

#include <TmwDatabase/DBTable.h>

#include <TmwCore/Models/Book.h>

#include <QList>
#include <QString>

// The books on the user's shelf: one row per book id in "books", holding the
// process-wide converter's bytes for the book as text. Marks the books it stores
// or loads as on the shelf, and the ones it removes as off it, once the database
// has taken the change.
class BookTable final : public DBTable
{
public:
    using TableModel = BookPtr;
    using TableId = QString;

    explicit BookTable(std::shared_ptr<SqlConnection> db);

    // Accepts only a plain identifier (otherwise logged and ignored); the query
    // object follows the name, so every operation targets the same table.
    void setTableName(const QString &tableName);
    SqlQuery table() const override { return m_table; }
    QList<ColumnDefinition> columnDefinitions() const override;

    // Stores the book under its id, replacing an earlier copy. A book the converter
    // turns into empty or non-UTF-8 bytes is not written (a warning is logged), so a
    // good stored copy is never overwritten with nothing.
    void save(const BookPtr &book);
    // Removes the row stored under the book's id.
    void remove(const BookPtr &book);
    // The book stored under the id, or null (also for a row that does not rebuild).
    BookPtr query(const QString &id) const;
    // The book rebuilt from one row, or null when the row does not make a book
    // with an id.
    BookPtr query(const SqlRow &row) const;
    // Every book that rebuilds, in SQLite's order.
    QList<BookPtr> queryAll() const;

private:
    SqlQuery m_table {QStringLiteral("books")};
    const SqlColumn<QString> m_id {QStringLiteral("id")};
    const SqlColumn<QString> m_content {QStringLiteral("content")};
};
