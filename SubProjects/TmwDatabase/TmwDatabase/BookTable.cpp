/*
 * Keeps the user's shelf as rows of book id and converter text. save() and remove() both become a
 * BookShelfChange, written under the connection lock through keepAndWrite. writeChange turns the
 * change into an upsert of the converter's bytes or a delete, and committed() sets the book's
 * shelf mark once the change is written. Reads rebuild books with the process-wide converter and
 * skip rows whose content is a different book. queryAll overlays the changes kept in memory on the
 * stored rows.
 */
#include <TmwDatabase/BookTable.h>

#include <TmwCore/Models/ModelSerializable.h>
#include <TmwCore/Utils/Logger.h>

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// Any invalid byte sequence sets the decoder's error flag, so the caller gets nullopt rather than
// text with replacement characters.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

BookTable::BookTable(std::shared_ptr<SqlConnection> db)
    : KeepingTable(std::move(db))
{ }

void BookTable::setTableName(const QString &tableName)
{
    // A rejected name leaves the previous table, "books" at first, in use.
    if (!SqlQuery::isPlainIdentifier(tableName)) {
        TMW_LOG_WARNING(QStringLiteral("ignoring book table name %1").arg(tableName));
        return;
    }
    m_table = SqlQuery(tableName);
}

QList<DBTable::ColumnDefinition> BookTable::columnDefinitions() const
{
    return {{m_id.name(), ColumnType::Text}, {m_content.name(), ColumnType::Text}};
}

void BookTable::save(const BookPtr &book)
{
    // Checked here because keepChange dereferences the book for its id.
    if (!book) {
        TMW_LOG_WARNING(QStringLiteral("not saving a null book"));
        return;
    }
    keepChange(book, true);
}

void BookTable::remove(const BookPtr &book)
{
    // A null book is ignored without a log line.
    if (!book)
        return;
    keepChange(book, false);
}

void BookTable::keepChange(const BookPtr &book, bool onShelf)
{
    // The check of the earlier change and the write below happen under one lock.
    const auto guard = db()->lock();
    // A removal after a save (or the reverse) is another change: its failure is told too.
    if (const std::optional<BookShelfChange> earlier = keptChange(book->id());
        earlier && earlier->onShelf != onShelf)
        forget(book->id());
    keepAndWrite(book->id(), BookShelfChange {book, onShelf});
    if (const std::optional<QString> cause = failureToLog(book->id()))
        TMW_LOG_ERROR(QStringLiteral("cannot %1 book %2 (%3) in %4: %5; keeping the change in "
                                     "memory until it can be written")
                          .arg(onShelf ? QStringLiteral("save") : QStringLiteral("remove"),
                               book->id(), book->title(), db()->path(), *cause));
}

bool BookTable::writeChange(const QString &key, const BookShelfChange &change)
{
    // A removal deletes the row under the book's id.
    if (!change.onShelf)
        return removeRow(change.book);
    const Written written = write(change.book);
    // Nothing to write, whatever becomes of the others.
    if (written == Written::Never)
        forget(key);
    return written != Written::No;
}

void BookTable::committed(const QString & /*key*/, const BookShelfChange &change, bool logged)
{
    // Applied only after the write, so a failed removal leaves the book marked as on the shelf.
    change.book->setInShelf(change.onShelf);
    if (logged)
        TMW_LOG_INFO(QStringLiteral("wrote the %1 of book %2 (%3) kept in memory to %4")
                         .arg(change.onShelf ? QStringLiteral("save") : QStringLiteral("removal"),
                              change.book->id(), change.book->title(), db()->path()));
}

QString BookTable::described(const QString &key, const BookShelfChange &change) const
{
    return QStringLiteral("%1 %2 (%3)")
        .arg(change.onShelf ? QStringLiteral("added") : QStringLiteral("removed"), key,
             change.book->title());
}

bool BookTable::removeRow(const BookPtr &book)
{
    return db()->remove(m_table.filter(m_id.eq(book->id()))).has_value();
}

BookTable::Written BookTable::write(const BookPtr &book)
{
    const QString key = book->id();
    const QByteArray bytes = ModelSerializable::converter()->serializeBook(book);
    const std::optional<QString> content = strictUtf8(bytes);
    // Empty or non-UTF-8 bytes are never upserted, so a good stored copy is not overwritten.
    if (bytes.isEmpty() || !content) {
        TMW_LOG_WARNING(QStringLiteral("not saving book %1 (%2): the converter gave %3")
                            .arg(key, book->title(),
                                 bytes.isEmpty() ? QStringLiteral("no bytes")
                                                 : QStringLiteral("bytes that are not UTF-8")));
        return Written::Never;
    }
    const SaveOutcome outcome = upsert(m_id, key, {m_content.set(*content)});
    TMW_LOG_VERBOSE(
        (outcome.updated ? QStringLiteral("update book:") : QStringLiteral("insert book:"))
        + book->title() + QStringLiteral(" count:") + printed(outcome.result));
    // No means upsert failed: the change stays for a later try.
    return outcome.result ? Written::Yes : Written::No;
}

BookPtr BookTable::query(const QString &id) const
{
    const std::optional<SqlRow> row = db()->first(m_table.filter(m_id.eq(id)));
    if (!row)
        return nullptr;
    return query(*row);
}

BookPtr BookTable::query(const SqlRow &row) const
{
    const std::optional<QString> content = row.get(m_content);
    // A row without an id compares and logs as an empty string.
    const QString rowId = row.get(m_id).value_or(QString());
    if (!content) {
        TMW_LOG_WARNING(QStringLiteral("book row %1 has no content").arg(rowId));
        return nullptr;
    }
    const QByteArray bytes = content->toUtf8();
    const SerializableConverterPtr converter = ModelSerializable::converter();
    // Checked before rebuilding: rebuilding a book already in memory refreshes it, so
    // a row holding another book would overwrite that book.
    const std::optional<QString> storedId = converter->storedBookId(bytes);
    // An absent or empty stored id skips this check and leaves it to the id comparison after
    // rebuilding.
    if (storedId && !storedId->isEmpty() && *storedId != rowId) {
        TMW_LOG_WARNING(
            QStringLiteral("skipping book row %1: it holds book %2").arg(rowId, *storedId));
        return nullptr;
    }
    BookPtr book = converter->deserializeBook(bytes);
    if (!book || book->id().isEmpty()) {
        TMW_LOG_WARNING(QStringLiteral("book row %1 does not rebuild into a book").arg(rowId));
        return nullptr;
    }
    // Example: row "a" that rebuilds into book "b" is skipped, so book "b" is not loaded under the
    // wrong key.
    if (book->id() != rowId) {
        TMW_LOG_WARNING(
            QStringLiteral("skipping book row %1: it holds book %2").arg(rowId, book->id()));
        return nullptr;
    }
    // Every book loaded from a row is on the shelf.
    book->setInShelf(true);
    return book;
}

QList<BookPtr> BookTable::queryAll(bool *read) const
{
    // Kept changes change under the connection's lock.
    const auto guard = db()->lock();
    const std::optional<QList<SqlRow>> rows = db()->rows(m_table);
    // false when the rows could not be read. Only the kept books then make the list.
    if (read)
        *read = rows.has_value();
    QList<BookPtr> books;
    for (const SqlRow &row : rows.value_or(QList<SqlRow>())) {
        if (BookPtr book = query(row))
            books.append(book);
    }
    // Example: rows a, b plus a kept removal of b and a kept save of c give a, c. A kept save of a
    // book already loaded leaves the row's copy in place.
    for (const BookShelfChange &change : keptList()) {
        const auto stored = std::find_if(books.begin(), books.end(), [&change](const BookPtr &b) {
            return b->id() == change.book->id();
        });
        if (!change.onShelf && stored != books.end())
            books.erase(stored);
        else if (change.onShelf && stored == books.end())
            books.append(change.book);
    }
    return books;
}
