#pragma once

#include <TmwDatabase/KeepingTable.h>

#include <TmwCore/Models/BookReadRecord.h>

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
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

    // Stores the record under its id, replacing the book's earlier position. A position
    // that cannot be written (a full disk, say) is kept in memory, logged as an error
    // with its cause once (a newer place of the same book replaces it quietly), and every
    // later write of the service tries the kept ones again. Answers whether this position
    // is stored (in a caller's transaction: written there), whatever else stays kept.
    // A book whose stored position latest() could not read keeps that stored one: the
    // run's positions of it are written only where the file holds none (each one dropped
    // is logged), until latest() reads the stored one.
    bool save(const BookReadRecord &record);
    // Saves begun so far: a position read before the count changed may be out of date.
    quint64 saveCount() const { return m_saveCount.load(); }
    // The position stored under the book id, or absent.
    std::optional<BookReadRecord> query(const QString &id) const;
    // Where the book was last read: the position kept in memory when one could not be
    // written (newer than the stored one), else the stored one. *read (when given) is
    // false when the stored position could not be read (the file held by another program,
    // say): the answer is then only what this run kept, if anything. Once it is read, a
    // kept position made while it could not be is dropped for the stored one.
    std::optional<BookReadRecord> latest(const QString &id, bool *read = nullptr);
    // A record built from one row; absent when a cell is NULL or of another type.
    std::optional<BookReadRecord> query(const SqlRow &row) const;
    // Every readable row, in SQLite's order.
    QList<BookReadRecord> queryAll() const;

private:
    bool writeChange(const QString &key, const BookReadRecord &record) override;
    void committed(const QString &key, const BookReadRecord &record, bool logged) override;
    // "reading position of book <id> at <chapter>".
    QString described(const QString &key, const BookReadRecord &record) const override;
    SaveOutcome write(const BookReadRecord &record);
    // The book's stored position (absent inner: none, or a row that does not read), or
    // absent when it cannot be read.
    std::optional<std::optional<BookReadRecord>> readStored(const QString &id) const;
    // Lets go of the kept position in favour of the stored one, with one log line.
    void dropForStored(const BookReadRecord &made, const BookReadRecord &stored);

    // Books whose stored position could not be read when asked for (under the
    // connection's lock): what the run makes of them must not replace it.
    QSet<QString> m_unread;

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
