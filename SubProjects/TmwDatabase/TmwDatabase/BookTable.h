#pragma once

#include <TmwDatabase/DBTable.h>

#include <TmwCore/Models/Book.h>

#include <QHash>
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
    // good stored copy is never overwritten with nothing. A book that cannot be
    // written (a full disk, say) is kept in memory and logged as an error once, and
    // every later write of the service tries the kept ones again.
    void save(const BookPtr &book);
    // Removes the row stored under the book's id; kept like a save when it fails.
    void remove(const BookPtr &book);
    // The kept shelf changes, one "added <id> (<title>)" or "removed <id> (<title>)" each.
    QList<KeptDescription> keptChanges() const override;
    // The book stored under the id, or null (also for a row that does not rebuild).
    BookPtr query(const QString &id) const;
    // The book rebuilt from one row, or null when the row does not make a book
    // with an id.
    BookPtr query(const SqlRow &row) const;
    // Every book that rebuilds, in SQLite's order.
    QList<BookPtr> queryAll() const;

private:
    enum class Written { Yes, No, Never }; // Never: the converter gave nothing to write
    struct ShelfChange
    {
        BookPtr book;
        bool onShelf = true; // false: a removal
    };
    QStringList keptKeys(bool all) const override;
    bool writeKeptChange(const QString &key) override;
    void keptWritten(const QString &key, bool committed) override;
    void keptFailed(const QString &key, const QString &cause) override;
    void keepChange(const BookPtr &book, bool onShelf);
    Written write(const BookPtr &book);
    bool removeRow(const BookPtr &book);

    // By book id: the last change of each book. Under the connection's lock.
    QHash<QString, Kept<ShelfChange>> m_kept;
    SqlQuery m_table {QStringLiteral("books")};
    const SqlColumn<QString> m_id {QStringLiteral("id")};
    const SqlColumn<QString> m_content {QStringLiteral("content")};
};
