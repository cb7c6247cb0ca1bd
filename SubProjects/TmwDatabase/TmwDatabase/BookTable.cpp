#include <TmwDatabase/BookTable.h>

#include <TmwCore/Models/ModelSerializable.h>
#include <TmwCore/Utils/Logger.h>

#include <QStringDecoder>

#include <optional>

namespace {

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
    : DBTable(std::move(db))
{ }

void BookTable::setTableName(const QString &tableName)
{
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
    if (!book) {
        TMW_LOG_WARNING(QStringLiteral("not saving a null book"));
        return;
    }
    keepChange(book, true);
}

void BookTable::remove(const BookPtr &book)
{
    if (!book)
        return;
    keepChange(book, false);
}

void BookTable::keepChange(const BookPtr &book, bool onShelf)
{
    const auto guard = db()->lock();
    // A removal after a save (or the reverse) is another change: its failure is told too.
    if (const auto earlier = m_kept.constFind(book->id());
        earlier != m_kept.cend() && earlier->change.onShelf != onShelf)
        m_kept.erase(earlier);
    keep(m_kept, book->id(), ShelfChange {book, onShelf});
    runKeptWriter();
    const auto kept = m_kept.find(book->id());
    if (isWritten(m_kept, book->id()) || !kept->logOnce())
        return;
    TMW_LOG_ERROR(QStringLiteral("cannot %1 book %2 (%3) in %4: %5; keeping the change in memory "
                                 "until it can be written")
                      .arg(onShelf ? QStringLiteral("save") : QStringLiteral("remove"), book->id(),
                           book->title(), db()->path(),
                           kept->cause.isEmpty() ? db()->lastError() : kept->cause));
}

QStringList BookTable::keptKeys(bool all) const
{
    const auto guard = db()->lock();
    return keysOf(m_kept, all);
}

bool BookTable::writeKeptChange(const QString &key)
{
    const auto guard = db()->lock();
    const auto kept = m_kept.constFind(key);
    if (kept == m_kept.cend())
        return true;
    if (!kept->change.onShelf)
        return removeRow(kept->change.book);
    const Written written = write(kept->change.book);
    // Nothing to write, whatever becomes of the others.
    if (written == Written::Never)
        m_kept.remove(key);
    return written != Written::No;
}

void BookTable::keptWritten(const QString &key, bool committed)
{
    const auto guard = db()->lock();
    const auto kept = m_kept.find(key);
    if (kept == m_kept.end())
        return;
    if (!committed) {
        kept->uncommitted = true;
        return;
    }
    // The book's shelf mark follows the stored change.
    const BookPtr book = kept->change.book;
    book->setInShelf(kept->change.onShelf);
    if (kept->logged)
        TMW_LOG_INFO(
            QStringLiteral("wrote the %1 of book %2 (%3) kept in memory to %4")
                .arg(kept->change.onShelf ? QStringLiteral("save") : QStringLiteral("removal"),
                     book->id(), book->title(), db()->path()));
    m_kept.erase(kept);
}

void BookTable::keptFailed(const QString &key, const QString &cause)
{
    const auto guard = db()->lock();
    failed(m_kept, key, cause);
}

QList<DBTable::KeptDescription> BookTable::keptChanges() const
{
    const auto guard = db()->lock();
    QList<KeptDescription> changes;
    for (const QString &key : keysOf(m_kept, true)) {
        const Kept<ShelfChange> kept = m_kept.value(key);
        changes.append(
            {QStringLiteral("%1 %2 (%3)")
                 .arg(kept.change.onShelf ? QStringLiteral("added") : QStringLiteral("removed"),
                      key, kept.change.book->title()),
             kept.cause});
    }
    return changes;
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
    if (book->id() != rowId) {
        TMW_LOG_WARNING(
            QStringLiteral("skipping book row %1: it holds book %2").arg(rowId, book->id()));
        return nullptr;
    }
    book->setInShelf(true);
    return book;
}

QList<BookPtr> BookTable::queryAll() const
{
    QList<BookPtr> books;
    for (const SqlRow &row : db()->rows(m_table).value_or(QList<SqlRow>())) {
        if (BookPtr book = query(row))
            books.append(book);
    }
    return books;
}
