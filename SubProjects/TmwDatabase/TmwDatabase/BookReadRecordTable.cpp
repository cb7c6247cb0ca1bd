/*
 * Stores where each book was last read, one row per book id, and keeps a position in memory when
 * it cannot be written. save() clears m_yielded and hands the record to keepAndWrite; writeChange
 * checks m_unread, the set latest() fills when it cannot read a book's stored row. If that row now
 * reads and holds a position, dropForStored forgets the in-memory one and marks it yielded, and
 * save() reports it as yielded rather than stored. latest() runs under the connection lock and
 * returns a kept position unless the stored row is marked unread. committed() clears that mark
 * once a write lands.
 */
#include <TmwDatabase/BookReadRecordTable.h>

#include <TmwCore/Utils/Logger.h>

BookReadRecordTable::BookReadRecordTable(std::shared_ptr<SqlConnection> db)
    : KeepingTable(std::move(db))
{ }

// Eight columns, all Text except chapter_index; read_time is stored as text too.
QList<DBTable::ColumnDefinition> BookReadRecordTable::columnDefinitions() const
{
    return {
        {m_id.name(), ColumnType::Text},         {m_chapter.name(), ColumnType::Text},
        {m_url.name(), ColumnType::Text},        {m_chapterIndex.name(), ColumnType::Integer},
        {m_source.name(), ColumnType::Text},     {m_sourceId.name(), ColumnType::Text},
        {m_sourceInfo.name(), ColumnType::Text}, {m_readTime.name(), ColumnType::Text},
    };
}

BookReadRecordTable::Saved BookReadRecordTable::save(const BookReadRecord &record)
{
    // Held for the whole save, so the kept state and m_yielded cannot change under another caller
    // between the write and the checks below.
    const auto guard = db()->lock();
    // Counted before writing, so a reader that sampled saveCount() earlier sees a change even when
    // this save fails or yields.
    ++m_saveCount;
    // m_yielded describes only this save: without clearing it, a book dropped by an earlier save
    // would report yielded again.
    m_yielded.clear();
    keepAndWrite(record.id(), record);
    // dropForStored ran during the write and forgot the position, so there is no failure to log
    // and nothing was stored.
    if (m_yielded.contains(record.id()))
        return {.stored = false, .yielded = true};
    if (const std::optional<QString> cause = failureToLog(record.id()))
        TMW_LOG_ERROR(QStringLiteral("cannot save the reading position of book %1 in %2: %3; "
                                     "keeping it in memory until it can be written")
                          .arg(record.id(), db()->path(), *cause));
    // stored is false while the position is only kept in memory.
    return {.stored = isWritten(record.id()), .yielded = false};
}

bool BookReadRecordTable::writeChange(const QString &key, const BookReadRecord &record)
{
    // Only for books latest() could not read. The row is read again before anything is written.
    // Example: the file is held, the user reaches chapter 5, then the file reads with chapter 3
    // stored: chapter 5 is dropped and chapter 3 stays. With no stored row, chapter 5 is written.
    if (storedUnread(key)) {
        const StoredPosition stored = readStored(key);
        if (!stored.read)
            return false; // still unreadable: kept, with the read's cause
        if (stored.record) {
            dropForStored(record, *stored.record);
            return true; // nothing to write
        }
    }
    // True only when upsert gave a result.
    return write(record).result.has_value();
}

// stop() sorts such books' kept positions as yielding to the file rather than as lost.
bool BookReadRecordTable::yieldsToStored(const QString &key) const
{
    return storedUnread(key);
}

bool BookReadRecordTable::storedUnread(const QString &id) const
{
    // A mutex of its own, so this check never waits for the connection lock or a running
    // statement.
    const std::lock_guard<std::mutex> guard(m_unreadMutex);
    return m_unread.contains(id);
}

void BookReadRecordTable::setStoredUnread(const QString &id, bool unread)
{
    const std::lock_guard<std::mutex> guard(m_unreadMutex);
    if (unread)
        m_unread.insert(id);
    else
        m_unread.remove(id);
}

void BookReadRecordTable::dropForStored(const BookReadRecord &made, const BookReadRecord &stored)
{
    forget(made.id());
    // Inserted after forget so that save() can tell the yield apart from a failed write.
    m_yielded.insert(made.id());
    TMW_LOG_WARNING(QStringLiteral("keeping the stored reading position of book %1 (%2, %3) in "
                                   "%4; dropped the one made while it could not be read (%5, %6)")
                        .arg(made.id(), stored.source(), stored.chapter(), db()->path(),
                             made.source(), made.chapter()));
}

void BookReadRecordTable::committed(const QString &key, const BookReadRecord & /*record*/,
                                    bool logged)
{
    // The file holds the run's position now: later ones replace it as usual.
    setStoredUnread(key, false);
    // The info line is written only when the base passes logged.
    if (logged)
        TMW_LOG_INFO(QStringLiteral("wrote the reading position of book %1 kept in memory to %2")
                         .arg(key, db()->path()));
}

QString BookReadRecordTable::described(const QString &key, const BookReadRecord &record) const
{
    return QStringLiteral("reading position of book %1 at %2").arg(key, record.chapter());
}

DBTable::SaveOutcome BookReadRecordTable::write(const BookReadRecord &record)
{
    // Keyed on m_id. outcome.updated only picks the verbose log text.
    const SaveOutcome outcome = upsert(m_id, record.id(),
                                       {
                                           m_chapter.set(record.chapter()),
                                           m_url.set(record.url()),
                                           m_chapterIndex.set(record.chapterIndex()),
                                           m_source.set(record.source()),
                                           m_sourceId.set(record.sourceId()),
                                           m_sourceInfo.set(record.sourceInfo()),
                                           m_readTime.set(record.readTime()),
                                       });
    TMW_LOG_VERBOSE((outcome.updated ? QStringLiteral("update read record:")
                                     : QStringLiteral("insert read record:"))
                    + record.id() + QStringLiteral(" count:") + printed(outcome.result));
    return outcome;
}

std::optional<BookReadRecord> BookReadRecordTable::query(const QString &id) const
{
    // One read of the first row: no gap between "is there one" and "read it".
    const std::optional<SqlRow> row = db()->first(m_table.filter(m_id.eq(id)));
    if (!row)
        return std::nullopt;
    return query(*row);
}

std::optional<BookReadRecord> BookReadRecordTable::latest(const QString &id, StoredRead *read)
{
    // Kept positions change on the GUI thread under the connection's lock.
    const auto guard = db()->lock();
    // Set first, so the early return below reports Read without touching the file.
    if (read)
        *read = StoredRead::Read;
    std::optional<BookReadRecord> kept = keptChange(id);
    // A kept position is newer than the file's unless the stored one is marked unread, so the file
    // is not read at all.
    if (kept && !storedUnread(id))
        return kept;
    const StoredPosition stored = readStored(id);
    if (!stored.read) {
        // Marked before returning, so later saves of this book re-read the row instead of
        // overwriting it.
        setStoredUnread(id, true);
        if (read)
            *read = db()->lastErrorIsLock() ? StoredRead::Held : StoredRead::Failed;
        return kept;
    }
    // Once read, the run's positions replace the stored one as usual.
    setStoredUnread(id, false);
    if (!stored.record)
        return kept;
    // A kept position that gets here was made while the stored one was unread, so the stored one
    // wins.
    if (kept)
        dropForStored(*kept, *stored.record);
    return stored.record;
}

BookReadRecordTable::StoredPosition BookReadRecordTable::readStored(const QString &id) const
{
    // rows() rather than first() separates a failed read (nullopt) from no row (empty list).
    const std::optional<QList<SqlRow>> rows = db()->rows(m_table.filter(m_id.eq(id)));
    if (!rows)
        return {};
    if (rows->isEmpty())
        return {.read = true, .record = std::nullopt};
    // record is absent when the row does not rebuild. writeChange then writes over it, and
    // latest() returns the kept position.
    return {.read = true, .record = query(rows->first())};
}

std::optional<BookReadRecord> BookReadRecordTable::query(const SqlRow &row) const
{
    const auto id = row.get(m_id);
    const auto chapter = row.get(m_chapter);
    const auto url = row.get(m_url);
    const auto chapterIndex = row.get(m_chapterIndex);
    const auto source = row.get(m_source);
    const auto sourceId = row.get(m_sourceId);
    const auto sourceInfo = row.get(m_sourceInfo);
    const auto readTime = row.get(m_readTime);
    // One NULL or mistyped cell drops the whole row. The warning shows the id, or "(null)" when
    // the id cell itself is bad.
    if (!id || !chapter || !url || !chapterIndex || !source || !sourceId || !sourceInfo
        || !readTime) {
        TMW_LOG_WARNING(QStringLiteral("unreadable read record row for id %1")
                            .arg(id.value_or(QStringLiteral("(null)"))));
        return std::nullopt;
    }
    BookReadRecord record;
    record.setId(*id);
    record.setChapter(*chapter);
    record.setUrl(*url);
    record.setChapterIndex(*chapterIndex);
    record.setSource(*source);
    record.setSourceId(*sourceId);
    record.setSourceInfo(*sourceInfo);
    record.setReadTime(*readTime);
    return record;
}

QList<BookReadRecord> BookReadRecordTable::queryAll() const
{
    QList<BookReadRecord> records;
    // A failed read gives the same empty list as an empty table.
    for (const SqlRow &row : db()->rows(m_table).value_or(QList<SqlRow>())) {
        if (auto record = query(row))
            records.append(*record);
    }
    return records;
}
