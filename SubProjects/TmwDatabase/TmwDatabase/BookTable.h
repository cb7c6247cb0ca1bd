#pragma once

#include <TmwDatabase/KeepingTable.h>

#include <TmwCore/Models/Book.h>

#include <QList>
#include <QString>

// The books on the user's shelf: one row per book id in "books", holding the
// process-wide converter's bytes for the book as text. Marks the books it stores
// or loads as on the shelf, and the ones it removes as off it, once the database
// has taken the change.
// A book put on the shelf or taken off it, kept until the file has it.
struct BookShelfChange
{
    BookPtr book;
    bool onShelf = true; // false: a removal
};

class BookTable final : public KeepingTable<BookShelfChange>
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
    // good stored copy is never overwritten with nothing. A book that cannot be
    // written (a full disk, say) is kept in memory and logged as an error once, and
    // every later write of the service tries the kept ones again.
    void save(const BookPtr &book);
    // Removes the row stored under the book's id; kept like a save when it fails.
    void remove(const BookPtr &book);
    // The book stored under the id, or null (also for a row that does not rebuild).
    BookPtr query(const QString &id) const;
    // The book rebuilt from one row, or null when the row does not make a book
    // with an id.
    BookPtr query(const SqlRow &row) const;
    // The shelf as this run made it: every book that rebuilds, in SQLite's order, with the
    // changes kept in memory applied (a kept book at the end, a kept removal left out).
    // *read (when given) is false when the stored rows could not be read (the file held by
    // another program, say): then only the kept books are there.
    QList<BookPtr> queryAll(bool *read = nullptr) const;

private:
    enum class Written { Yes, No, Never }; // Never: the converter gave nothing to write
    // Kept by book id: the last change of each book.
    void keepChange(const BookPtr &book, bool onShelf);
    bool writeChange(const QString &key, const BookShelfChange &change) override;
    // The book's shelf mark follows the stored change.
    void committed(const QString &key, const BookShelfChange &change, bool logged) override;
    // "added <id> (<title>)" or "removed <id> (<title>)".
    QString described(const QString &key, const BookShelfChange &change) const override;
    Written write(const BookPtr &book);
    bool removeRow(const BookPtr &book);

    SqlQuery m_table {QStringLiteral("books")};
    const SqlColumn<QString> m_id {QStringLiteral("id")};
    const SqlColumn<QString> m_content {QStringLiteral("content")};
};
