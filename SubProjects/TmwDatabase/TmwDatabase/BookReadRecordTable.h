#pragma once

#include <TmwDatabase/KeepingTable.h>

#include <TmwCore/Models/BookReadRecord.h>

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

// Where the user stopped reading each book: one row per book id in
// "book_read_records". Saved on the GUI thread after every loaded chapter, looked
// up from a background thread when a book opens.
class BookReadRecordTable final : public KeepingTable<BookReadRecord>
{
public:
    using TableModel = BookReadRecord;
    using TableId = QString;

    explicit BookReadRecordTable(std::shared_ptr<SqlConnection> db);

    SqlQuery table() const override { return m_table; }
    QList<ColumnDefinition> columnDefinitions() const override;

    // What save() did with a position.
    struct Saved
    {
        bool stored = false; // written (in a caller's transaction: there)
        // Let go unstored for the book's stored position, which latest() could not read and
        // which reads now: the run has not shown that place yet.
        bool yielded = false;
        explicit operator bool() const { return stored; }
    };
    // Stores the record under its id, replacing the book's earlier position. A position
    // that cannot be written (a full disk, say) is kept in memory, logged as an error
    // with its cause once (a newer place of the same book replaces it quietly), and every
    // later write of the service tries the kept ones again.
    // A book whose stored position latest() could not read keeps that stored one: the
    // run's positions of it are written only where the file holds none (each one let go
    // is logged, and answered as yielded), until latest() reads the stored one.
    Saved save(const BookReadRecord &record);
    // Saves begun so far: a position read before the count changed may be out of date.
    quint64 saveCount() const { return m_saveCount.load(); }
    // The position stored under the book id, or absent.
    std::optional<BookReadRecord> query(const QString &id) const;
    // How latest() found the book's stored position.
    enum class StoredRead {
        Read, // read (or there is none)
        Held, // not read: another program holds the file
        Failed, // not read for another cause
    };
    // Where the book was last read: the position kept in memory when one could not be
    // written, else the stored one. *read (when given) tells whether the stored position
    // could be read: when not, the answer is only what this run kept, if anything, and that
    // never replaces the stored one. Once it is read, such a kept position is let go for
    // the stored one (logged).
    std::optional<BookReadRecord> latest(const QString &id, StoredRead *read = nullptr);
    // Whether the book's stored position has not been read since latest() could not read
    // it: the run's positions of it do not replace it. Never waits for the connection.
    bool storedUnread(const QString &id) const;
    // A record built from one row; absent when a cell is NULL or of another type.
    std::optional<BookReadRecord> query(const SqlRow &row) const;
    // Every readable row, in SQLite's order.
    QList<BookReadRecord> queryAll() const;

private:
    bool writeChange(const QString &key, const BookReadRecord &record) override;
    void committed(const QString &key, const BookReadRecord &record, bool logged) override;
    // "reading position of book <id> at <chapter>".
    QString described(const QString &key, const BookReadRecord &record) const override;
    bool yieldsToStored(const QString &key) const override;
    SaveOutcome write(const BookReadRecord &record);
    struct StoredPosition
    {
        bool read = false; // false: the row could not be read (lastError() tells why)
        std::optional<BookReadRecord> record; // none, or a row that does not read
    };
    StoredPosition readStored(const QString &id) const;
    // Lets go of the kept position in favour of the stored one, with one log line.
    void dropForStored(const BookReadRecord &made, const BookReadRecord &stored);

    void setStoredUnread(const QString &id, bool unread);

    // Books whose stored position could not be read when asked for: what the run makes of
    // them must not replace it. Under its own lock, which is never held for a statement.
    QSet<QString> m_unread;
    mutable std::mutex m_unreadMutex;
    // Books whose kept position was let go for the stored one during the running save.
    QSet<QString> m_yielded;

    std::atomic<quint64> m_saveCount {0};
    const SqlQuery m_table {QStringLiteral("book_read_records")};
    const SqlColumn<QString> m_id {QStringLiteral("id")};
    const SqlColumn<QString> m_chapter {QStringLiteral("chapter")};
    const SqlColumn<QString> m_url {QStringLiteral("url")};
    const SqlColumn<qint64> m_chapterIndex {QStringLiteral("chapter_index")};
    const SqlColumn<QString> m_source {QStringLiteral("source")};
    const SqlColumn<QString> m_sourceId {QStringLiteral("source_id")};
    const SqlColumn<QString> m_sourceInfo {QStringLiteral("source_info")};
    const SqlColumn<QString> m_readTime {QStringLiteral("read_time")};
};
