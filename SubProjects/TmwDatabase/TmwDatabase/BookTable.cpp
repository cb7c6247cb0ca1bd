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
    const auto guard = db()->lock();
    m_keptRemovals.remove(book->id());
    m_keptSaves.insert(book->id(), book);
    writeKeptIfAllowed();
}

void BookTable::remove(const BookPtr &book)
{
    if (!book)
        return;
    const auto guard = db()->lock();
    m_keptSaves.remove(book->id());
    m_keptRemovals.insert(book->id(), book);
    writeKeptIfAllowed();
}

void BookTable::writeKeptIfAllowed()
{
    if (mayWrite()) {
        writeKept();
        return;
    }
    for (const BookPtr &kept : std::as_const(m_keptSaves))
        logKept(kept, "save");
    for (const BookPtr &kept : std::as_const(m_keptRemovals))
        logKept(kept, "remove");
}

bool BookTable::writeKept()
{
    const auto guard = db()->lock();
    for (auto it = m_keptRemovals.begin(); it != m_keptRemovals.end();) {
        if (db()->remove(m_table.filter(m_id.eq(it.key())))) {
            it.value()->setInShelf(false);
            it = m_keptRemovals.erase(it);
            continue;
        }
        logKept(it.value(), "remove");
        ++it;
    }
    for (auto it = m_keptSaves.begin(); it != m_keptSaves.end();) {
        if (write(it.value()) != Written::No) {
            it = m_keptSaves.erase(it);
            continue;
        }
        logKept(it.value(), "save");
        ++it;
    }
    return m_keptSaves.isEmpty() && m_keptRemovals.isEmpty();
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
    if (outcome.result)
        book->setInShelf(true);
    TMW_LOG_AT_FUNCTION(
        LogLevel::Verbose, "save",
        (outcome.updated ? QStringLiteral("update book:") : QStringLiteral("insert book:"))
            + book->title() + QStringLiteral(" count:") + printed(outcome.result));
    return outcome.result ? Written::Yes : Written::No;
}

void BookTable::logKept(const BookPtr &book, const char *change) const
{
    TMW_LOG_ERROR(QStringLiteral("cannot %1 book %2 (%3) in %4: %5; keeping the change to "
                                 "write at the next one")
                      .arg(QLatin1String(change), book->id(), book->title(), db()->path(),
                           db()->lastError()));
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
