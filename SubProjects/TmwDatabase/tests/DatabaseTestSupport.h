#pragma once

#include <TmwCore/Models/BookReadRecord.h>
#include <TmwCore/Models/ModelSerializable.h>

#include "support/StubBook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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
        m_reads.append(data);
        const qsizetype cut = data.indexOf('\n');
        if (cut < 0)
            return TmwTest::StubBook::create(QString());
        return TmwTest::StubBook::create(QString::fromUtf8(data.left(cut)),
                                         QString::fromUtf8(data.mid(cut + 1)));
    }
    std::optional<QString> storedBookId(const QByteArray &data) override
    {
        const qsizetype cut = data.indexOf('\n');
        return cut < 0 ? QString() : QString::fromUtf8(data.left(cut));
    }
    // How often these bytes were rebuilt into a book.
    int rebuildCount(const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads.count(bytes);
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
    QList<QByteArray> m_reads;
};

// Installs a fresh StubConverter (the placeholder aborts when used).
inline std::shared_ptr<StubConverter> installStubConverter()
{
    auto converter = std::make_shared<StubConverter>();
    ModelSerializable::setConverter(converter);
    return converter;
}

// A reading position with every field set from the id, the index and the text.
inline BookReadRecord makeRecord(const QString &id, qint64 index = 3, const QString &text = "text")
{
    BookReadRecord record;
    record.setId(id);
    record.setChapter(QStringLiteral("Chapter ") + text);
    record.setUrl(QStringLiteral("https://example.test/") + text);
    record.setChapterIndex(index);
    record.setSource(QStringLiteral("zarazo"));
    record.setSourceId(QStringLiteral("src-") + text);
    record.setSourceInfo(QStringLiteral("easou"));
    record.setReadTime(QStringLiteral("2024-03-01 12:00:05"));
    return record;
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
    SQLite::Database &database() { return m_db; }
    void exec(const std::string &sql) { m_db.exec(sql); }
    int intValue(const std::string &sql) { return m_db.execAndGet(sql).getInt(); }

private:
    SQLite::Database m_db;
};

// Overwrites one page of the table's data (a leaf in the middle, or its only page)
// with bytes no page starts with; answers how many rows the page held.
inline int damagePageOf(const QString &path, const QString &table)
{
    qint64 offset = 0;
    int pageSize = 0;
    int rows = 0;
    {
        RawDb raw(path);
        pageSize = raw.intValue("PRAGMA page_size");
        SQLite::Database &db = raw.database();
        SQLite::Statement q(db,
                            "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = "
                            "'leaf' ORDER BY pageno");
        q.bind(1, table.toStdString());
        QList<QPair<int, int>> leaves;
        while (q.executeStep())
            leaves.append({q.getColumn(0).getInt(), q.getColumn(1).getInt()});
        if (leaves.isEmpty())
            return -1;
        const QPair<int, int> leaf = leaves.at(leaves.size() / 2);
        offset = qint64(leaf.first - 1) * pageSize;
        rows = leaf.second;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return -1;
    file.write(QByteArray(pageSize, char(0xff)));
    return rows;
}

// The unprivileged user AsPlainUser switches to.
inline constexpr uid_t kPlainUser = 65534; // nobody

// A folder to make temporary folders in that kPlainUser can enter when the tests run as
// root: the temporary folder, or else the first of /tmp, /var/tmp and /dev/shm that
// kPlainUser can enter (a root-owned TMPDIR of mode 0700 keeps it out).
inline QString plainUserTempPath()
{
    if (::geteuid() != 0)
        return QDir::tempPath();
    for (const QString &candidate : {QDir::tempPath(), QStringLiteral("/tmp"),
                                     QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")}) {
        if (::seteuid(kPlainUser) != 0)
            break;
        const bool enters
            = ::faccessat(AT_FDCWD, QFile::encodeName(candidate).constData(), X_OK, AT_EACCESS)
            == 0;
        (void)::seteuid(0);
        if (enters)
            return candidate;
    }
    return QDir::tempPath();
}

// A temporary folder of its own for the code under test while it lives: TMPDIR names it,
// so what the caller's TMPDIR allows does not matter. Writable: kPlainUser owns it (when
// the tests run as root); else kPlainUser (or the user running the tests) may enter it
// but not write it.
class TempFolderForPlainUser
{
public:
    explicit TempFolderForPlainUser(bool writable)
        : m_dir(plainUserTempPath() + QStringLiteral("/tomewick-tmp-XXXXXX"))
        , m_name(QFile::encodeName(m_dir.path()))
        , m_oldTemp(qgetenv("TMPDIR"))
    {
        m_ok = m_dir.isValid()
            && (!writable || ::geteuid() != 0
                || ::chown(m_name.constData(), kPlainUser, kPlainUser) == 0)
            && ::chmod(m_name.constData(), writable ? 0700 : 0555) == 0;
        qputenv("TMPDIR", m_name);
    }
    ~TempFolderForPlainUser()
    {
        ::chmod(m_name.constData(), 0700);
        if (m_oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemp);
    }
    TempFolderForPlainUser(const TempFolderForPlainUser &) = delete;
    TempFolderForPlainUser &operator=(const TempFolderForPlainUser &) = delete;
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_name;
    QByteArray m_oldTemp;
    bool m_ok = false;
};

// Runs as an unprivileged user while it lives when the tests run as root (whom
// file modes do not stop), so a read-only file or folder really is one. The folder
// must lie where that user can enter (see plainUserTempPath()).
class AsPlainUser
{
public:
    explicit AsPlainUser(const QString &folder)
    {
        if (::geteuid() != 0)
            return;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList paths {folder};
        while (it.hasNext())
            paths.append(it.next());
        for (const QString &p : paths)
            m_ok = ::chown(QFile::encodeName(p).constData(), kPlainUser, kPlainUser) == 0 && m_ok;
        m_switched = m_ok && ::seteuid(kPlainUser) == 0;
    }
    ~AsPlainUser()
    {
        if (m_switched)
            (void)::seteuid(0);
    }
    AsPlainUser(const AsPlainUser &) = delete;
    AsPlainUser &operator=(const AsPlainUser &) = delete;
    bool ok() const { return m_ok && (m_switched || ::geteuid() != 0); }

private:
    bool m_ok = true;
    bool m_switched = false;
};

} // namespace DbTest
