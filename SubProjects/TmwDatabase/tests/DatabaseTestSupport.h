#pragma once

#include <TmwCore/Models/ModelSerializable.h>

#include "support/StubBook.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <mutex>

namespace DbTest {

// Stores a stub book as "<id>\n<title>"; bytes without a line break rebuild into a
// book without an id. Bytes for an id can be forced, and the last bytes handed
// back for rebuilding are kept.
class StubConverter final : public SerializableConverter
{
public:
    QByteArray serializeBook(const BookPtr &book) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_forced.contains(book->id()))
            return m_forced.value(book->id());
        return (book->id() + QLatin1Char('\n') + book->title()).toUtf8();
    }
    BookPtr deserializeBook(const QByteArray &data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastRead = data;
        const qsizetype cut = data.indexOf('\n');
        if (cut < 0)
            return TmwTest::StubBook::create(QString());
        return TmwTest::StubBook::create(QString::fromUtf8(data.left(cut)),
                                         QString::fromUtf8(data.mid(cut + 1)));
    }
    void force(const QString &id, const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_forced.insert(id, bytes);
    }
    QByteArray lastRead()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRead;
    }

private:
    std::mutex m_mutex;
    QHash<QString, QByteArray> m_forced;
    QByteArray m_lastRead;
};

// Installs a fresh StubConverter (the placeholder aborts when used).
inline std::shared_ptr<StubConverter> installStubConverter()
{
    auto converter = std::make_shared<StubConverter>();
    ModelSerializable::setConverter(converter);
    return converter;
}

// Looks at a database file directly, beside the code under test.
class RawDb
{
public:
    explicit RawDb(const QString &path)
        : m_db(path.toStdString(), SQLite::OPEN_READWRITE)
    { }
    bool hasTable(const QString &name)
    {
        SQLite::Statement q(m_db,
                            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
        q.bind(1, name.toStdString());
        q.executeStep();
        return q.getColumn(0).getInt() == 1;
    }
    int rowCount(const QString &table)
    {
        return m_db.execAndGet("SELECT count(*) FROM \"" + table.toStdString() + "\"").getInt();
    }
    // The cells of one column for every row, as text.
    QStringList column(const QString &table, const QString &column)
    {
        SQLite::Statement q(m_db,
                            "SELECT \"" + column.toStdString() + "\" FROM \"" + table.toStdString()
                                + "\" ORDER BY rowid");
        QStringList cells;
        while (q.executeStep())
            cells.append(QString::fromStdString(q.getColumn(0).getString()));
        return cells;
    }
    void exec(const std::string &sql) { m_db.exec(sql); }

private:
    SQLite::Database m_db;
};

} // namespace DbTest
