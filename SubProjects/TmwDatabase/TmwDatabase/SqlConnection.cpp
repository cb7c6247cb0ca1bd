#include <TmwDatabase/SqlConnection.h>

#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough that a second program holding the file briefly does not fail a save.
std::atomic<int> g_busyTimeoutMs {5000};

// A damaged table cannot make the salvage scan run for ever.
constexpr int kMaxScanRestarts = 100000;
constexpr qint64 kMaxRowId = std::numeric_limits<qint64>::max();

// base + step, or the largest row id when that would go past it.
qint64 advanced(qint64 base, quint64 step)
{
    const quint64 room = quint64(kMaxRowId) - quint64(base);
    return step >= room ? kMaxRowId : qint64(quint64(base) + step);
}

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

void bindValue(SQLite::Statement &statement, int index, const SqlValue &value)
{
    if (const auto *number = std::get_if<qint64>(&value))
        statement.bind(index, static_cast<int64_t>(*number));
    else if (const auto *real = std::get_if<double>(&value))
        statement.bind(index, *real);
    else if (const auto *text = std::get_if<QString>(&value))
        statement.bind(index, utf8(*text));
    else if (const auto *blob = std::get_if<QByteArray>(&value))
        statement.bind(index, blob->constData(), static_cast<int>(blob->size()));
    else
        statement.bind(index);
}

SqlValue cellValue(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromUtf8(column.getText(), column.getBytes());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return SqlValue();
    }
}

bool isDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Resets a reused statement when its use ends, so it holds no read snapshot or lock.
class ResetOnExit
{
public:
    explicit ResetOnExit(SQLite::Statement &statement)
        : m_statement(statement)
    { }
    ~ResetOnExit() { m_statement.tryReset(); }
    ResetOnExit(const ResetOnExit &) = delete;
    ResetOnExit &operator=(const ResetOnExit &) = delete;

private:
    SQLite::Statement &m_statement;
};

// Opening is lazy: a garbage or cut-short file shows only when read. The check's
// statement is done when this returns, so no read is left open.
bool isSound(SQLite::Database &db)
{
    SQLite::Statement check(db, "PRAGMA quick_check");
    return check.executeStep() && check.getColumn(0).getString() == "ok";
}

// A damaged file read into memory is held whole; past this it is not read.
constexpr qint64 kMaxDamagedBytesInMemory = qint64(1) << 30;
// The file-format version bytes of a database file's header, and their values.
constexpr qsizetype kWriteVersionOffset = 18;
constexpr qsizetype kReadVersionOffset = 19;
constexpr char kLegacyFormatVersion = 1;
constexpr char kWalFormatVersion = 2;

// A write-ahead log as SQLite lays it out: a header, then frames of a header and one page.
constexpr qint64 kLogHeaderBytes = 32;
constexpr qint64 kFrameHeaderBytes = 24;
// The low bit tells the byte order of the words the checksums add up.
constexpr quint32 kLogMagic = 0x377f0682;
constexpr quint32 kLogVersion = 3007000;

// What SQLite replays of a log: where the newest committed copy of each page lies in it,
// and the database's size after the last commit (no pages: the log commits nothing).
struct LogReplay
{
    qint64 pageSize = 0;
    quint32 pages = 0;
    QHash<quint32, qint64> pageOffsets;
};

// SQLite's running checksum of a log, over pairs of 32-bit words.
void addToChecksum(const uchar *bytes, qint64 size, bool bigEndianWords, quint32 sum[2])
{
    for (qint64 at = 0; at + 8 <= size; at += 8) {
        const quint32 first = bigEndianWords ? qFromBigEndian<quint32>(bytes + at)
                                             : qFromLittleEndian<quint32>(bytes + at);
        const quint32 second = bigEndianWords ? qFromBigEndian<quint32>(bytes + at + 4)
                                              : qFromLittleEndian<quint32>(bytes + at + 4);
        sum[0] += first + sum[1];
        sum[1] += second + sum[0];
    }
}

bool checksumMatches(const quint32 sum[2], const uchar *stored)
{
    return sum[0] == qFromBigEndian<quint32>(stored)
        && sum[1] == qFromBigEndian<quint32>(stored + 4);
}

// Reads the log the way SQLite recovers one: frames count up to the first that does not
// belong (another salt, a wrong checksum), and only whole transactions count. A log too
// short for a header holds nothing; absent when it cannot be read, *why tells why.
std::optional<LogReplay> readLog(QFile &log, QString *why)
{
    LogReplay replay;
    if (log.size() <= kLogHeaderBytes)
        return replay;
    uchar header[kLogHeaderBytes];
    if (log.read(reinterpret_cast<char *>(header), kLogHeaderBytes) != kLogHeaderBytes) {
        *why = log.errorString();
        return std::nullopt;
    }
    const quint32 magic = qFromBigEndian<quint32>(header);
    const bool bigEndianWords = (magic & 1) != 0;
    replay.pageSize = qFromBigEndian<quint32>(header + 8);
    quint32 sum[2] = {0, 0};
    addToChecksum(header, kLogHeaderBytes - 8, bigEndianWords, sum);
    if ((magic & ~quint32(1)) != kLogMagic || qFromBigEndian<quint32>(header + 4) != kLogVersion
        || replay.pageSize < 512 || replay.pageSize > 65536
        || (replay.pageSize & (replay.pageSize - 1)) != 0 || !checksumMatches(sum, header + 24)) {
        *why = QStringLiteral("its header is not that of a write-ahead log");
        return std::nullopt;
    }
    QHash<quint32, qint64> uncommitted;
    std::vector<uchar> frame(size_t(kFrameHeaderBytes + replay.pageSize));
    const auto frameBytes = qint64(frame.size());
    for (qint64 offset = kLogHeaderBytes;
         log.read(reinterpret_cast<char *>(frame.data()), frameBytes) == frameBytes;
         offset += frameBytes) {
        const quint32 page = qFromBigEndian<quint32>(frame.data());
        if (page == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0)
            break;
        addToChecksum(frame.data(), 8, bigEndianWords, sum);
        addToChecksum(frame.data() + kFrameHeaderBytes, replay.pageSize, bigEndianWords, sum);
        if (!checksumMatches(sum, frame.data() + 16))
            break;
        uncommitted.insert(page, offset + kFrameHeaderBytes);
        if (const quint32 pages = qFromBigEndian<quint32>(frame.data() + 4)) {
            replay.pages = pages;
            for (auto it = uncommitted.cbegin(); it != uncommitted.cend(); ++it)
                replay.pageOffsets.insert(it.key(), it.value());
            uncommitted.clear();
        }
    }
    if (log.error() != QFileDevice::NoError) {
        *why = log.errorString();
        return std::nullopt;
    }
    return replay;
}

// Reads size bytes from the file's position on; false when they are not all there.
bool readFully(QFile &file, uchar *into, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 read = file.read(reinterpret_cast<char *>(into) + done, size - done);
        if (read <= 0)
            return false;
        done += read;
    }
    return true;
}

// Hands the database image of a damaged file, with what its write-ahead log commits, to
// the connection in memory: read once, straight into the buffer SQLite takes over. The
// empty text when done, else why not.
QString readDamagedImage(sqlite3 *db, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return file.errorString();
    // Opening the file itself would write the log's index beside it; read the log here.
    QFile log(path + QStringLiteral("-wal"));
    std::optional<LogReplay> replay;
    if (log.exists()) {
        QString unreadLog;
        replay = log.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? readLog(log, &unreadLog)
                                                                       : std::nullopt;
        if (!replay) {
            TMW_LOG_WARNING(
                QStringLiteral("cannot read the write-ahead log %1 of the damaged "
                               "database file (%2); what it holds is not salvaged")
                    .arg(log.fileName(), unreadLog.isEmpty() ? log.errorString() : unreadLog));
        }
    }
    const bool replayed = replay && replay->pages > 0;
    const qint64 fileSize = file.size();
    const qint64 size = replayed ? qint64(replay->pages) * replay->pageSize : fileSize;
    if (size > kMaxDamagedBytesInMemory)
        return QStringLiteral("the file holds %1 bytes, more than is read into memory").arg(size);
    if (size == 0)
        return QString();
    std::unique_ptr<uchar, decltype(&sqlite3_free)> image(
        static_cast<uchar *>(sqlite3_malloc64(sqlite3_uint64(size))), &sqlite3_free);
    if (!image)
        return QStringLiteral("no memory for its %1 bytes").arg(size);
    // The log commits a database of another size: a larger one has no page past the file's
    // end but those in the log, and a smaller one ends before the file does.
    const qint64 fromFile = std::min(fileSize, size);
    if (!readFully(file, image.get(), fromFile)) {
        return file.error() != QFileDevice::NoError ? file.errorString()
                                                    : QStringLiteral("it ended while being read");
    }
    std::memset(image.get() + fromFile, 0, size_t(size - fromFile));
    if (replayed) {
        for (auto it = replay->pageOffsets.cbegin(); it != replay->pageOffsets.cend(); ++it) {
            if (it.key() > replay->pages)
                continue;
            if (!log.seek(it.value())
                || !readFully(log, image.get() + qint64(it.key() - 1) * replay->pageSize,
                              replay->pageSize))
                return QStringLiteral("its write-ahead log %1 cannot be read (%2)")
                    .arg(log.fileName(), log.errorString());
        }
    }
    // A file in write-ahead-log mode would look for its log beside the image and fail
    // to open; read as a rollback-journal file its pages are simply what the image holds.
    for (const qsizetype offset : {kReadVersionOffset, kWriteVersionOffset}) {
        if (size > offset && image.get()[offset] == uchar(kWalFormatVersion))
            image.get()[offset] = uchar(kLegacyFormatVersion);
    }
    // SQLite owns the image from here on, also when this fails.
    const int code
        = sqlite3_deserialize(db, "main", image.release(), size, size,
                              SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    return code == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(code));
}

// Pages in the log after which a background connection copies it back.
constexpr int kCheckpointFrames = 1000;
// Statements kept prepared; past this the cache starts over (only fixed texts are
// prepared, so it does not grow in practice).
constexpr size_t kMaxPreparedStatements = 64;

} // namespace

SqlConnection::SqlConnection(QString path)
    : m_path(std::move(path))
{ }

SqlConnection::~SqlConnection() = default;

std::shared_ptr<SqlConnection> SqlConnection::closed(const QString &path)
{
    return std::shared_ptr<SqlConnection>(new SqlConnection(path));
}

std::shared_ptr<SqlConnection> SqlConnection::open(const QString &path, OpenResult *result)
{
    std::shared_ptr<SqlConnection> connection = closed(path);
    const OpenResult outcome = connection->reopen();
    if (result)
        *result = outcome;
    return connection;
}

std::shared_ptr<SqlConnection> SqlConnection::openDamaged(const QString &path, QString *error)
{
    std::shared_ptr<SqlConnection> connection = closed(path);
    try {
        connection->m_db = std::make_unique<SQLite::Database>(
            utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_FULLMUTEX);
        // A file cut short loses the pages of some schema entries (an index's root, say),
        // and SQLite then refuses every table; this lets the tables still there be read.
        connection->m_db->exec("PRAGMA writable_schema = ON");
        connection->m_open = true;
    } catch (const SQLite::Exception &e) {
        TMW_LOG_WARNING(QStringLiteral("cannot open damaged database file %1: %2")
                            .arg(path, QString::fromUtf8(e.what())));
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return connection;
}

std::shared_ptr<SqlConnection> SqlConnection::openDamagedInMemory(const QString &path,
                                                                  QString *error)
{
    std::shared_ptr<SqlConnection> connection = closed(path);
    try {
        auto db = std::make_unique<SQLite::Database>(
            ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
        const QString unread = readDamagedImage(db->getHandle(), path);
        if (!unread.isEmpty()) {
            *error = unread;
            return connection;
        }
        // As in openDamaged(): the tables still there can be read past lost schema pages.
        db->exec("PRAGMA writable_schema = ON");
        connection->m_db = std::move(db);
        connection->m_open = true;
    } catch (const SQLite::Exception &e) {
        *error = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc &) {
        // Memory can run out before the image too (the log's page list, say); that is
        // one more reason the bytes cannot be read, not an end of the program.
        *error = QStringLiteral("no memory to read it");
    }
    return connection;
}

int SqlConnection::busyTimeoutMs()
{
    return g_busyTimeoutMs.load();
}

void SqlConnection::setBusyTimeoutMs(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

SqlConnection::OpenResult SqlConnection::reopen()
{
    const auto guard = lock();
    if (m_db)
        return OpenResult::Opened;
    return openChecked();
}

void SqlConnection::close()
{
    const auto guard = lock();
    m_statements.clear();
    m_db.reset();
    m_open = false;
    m_openFailure.clear();
    m_openFailureCode = 0;
}

void SqlConnection::opened()
{
    m_open = true;
    m_openFailure.clear();
    m_openFailureCode = 0;
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application)
        return;
    // Queued: the opener (storage preparing its tables, say) is done before anyone reads,
    // and observers are on the application's thread whatever thread opened it.
    QMetaObject::invokeMethod(
        application,
        [weak = weak_from_this()] {
            if (const std::shared_ptr<SqlConnection> connection = weak.lock())
                NotificationCenter::defaultCenter().post(DatabaseDidOpenNotification,
                                                         connection.get());
        },
        Qt::QueuedConnection);
}

QString SqlConnection::setNotOpen()
{
    if (m_openFailure.isEmpty())
        setLastError(QStringLiteral("database %1 is not open").arg(m_path), SQLITE_ERROR);
    else
        setLastError(m_openFailure, m_openFailureCode);
    return m_lastError;
}

SqlConnection::OpenResult SqlConnection::openChecked()
{
    try {
        auto db = std::make_unique<SQLite::Database>(
            utf8(m_path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
        m_busyTimeoutMs = g_busyTimeoutMs.load();
        db->setBusyTimeout(m_waitless ? 0 : m_busyTimeoutMs);
        if (!isSound(*db)) {
            TMW_LOG_ERROR(
                QStringLiteral("database file %1 failed its integrity check").arg(m_path));
            return OpenResult::NotADatabase;
        }
        m_db = std::move(db);
        if (!configure()) {
            m_statements.clear();
            m_db.reset();
            m_openFailure = m_lastError;
            m_openFailureCode = m_lastErrorCode;
            return OpenResult::Failed;
        }
        opened();
        return OpenResult::Opened;
    } catch (const SQLite::Exception &e) {
        // Kept for the caller: a file another program holds is tried again differently.
        setLastError(e);
        m_openFailure = m_lastError;
        m_openFailureCode = m_lastErrorCode;
        const int primary = e.getErrorCode() & 0xff;
        if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)
            && QFileInfo::exists(m_path)) {
            // Damage found this way must reach the caller as damage: only a file that
            // could not be opened at all is worth opening again later.
            const OpenResult readOnly = openReadOnlyImmutable();
            if (readOnly != OpenResult::Failed)
                return readOnly;
        }
        m_db.reset();
        TMW_LOG_AT(failureLevel(LogLevel::Error),
                   QStringLiteral("cannot open database file %1: %2")
                       .arg(m_path, QString::fromUtf8(e.what())));
        return isDamageCode(e.getExtendedErrorCode()) ? OpenResult::NotADatabase
                                                      : OpenResult::Failed;
    }
}

SqlConnection::OpenResult SqlConnection::openReadOnlyImmutable()
{
    const QString uri
        = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    try {
        auto db = std::make_unique<SQLite::Database>(
            utf8(uri), SQLite::OPEN_READONLY | SQLite::OPEN_URI | SQLite::OPEN_FULLMUTEX);
        if (!isSound(*db)) {
            TMW_LOG_ERROR(
                QStringLiteral("database file %1 failed its integrity check").arg(m_path));
            return OpenResult::NotADatabase;
        }
        m_db = std::move(db);
        opened();
        TMW_LOG_DEBUG(QStringLiteral("opened %1 for reading only").arg(m_path));
        return OpenResult::Opened;
    } catch (const SQLite::Exception &e) {
        if (!isDamageCode(e.getExtendedErrorCode()))
            return OpenResult::Failed;
        TMW_LOG_ERROR(QStringLiteral("database file %1 failed its integrity check: %2")
                          .arg(m_path, QString::fromUtf8(e.what())));
        return OpenResult::NotADatabase;
    }
}

SqlConnection::OpenResult SqlConnection::openInMemory()
{
    const auto guard = lock();
    if (m_db)
        return OpenResult::Opened;
    try {
        m_db = std::make_unique<SQLite::Database>(
            ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
        opened();
        return OpenResult::Opened;
    } catch (const SQLite::Exception &e) {
        TMW_LOG_ERROR(QStringLiteral("cannot open a database in memory in place of %1: %2")
                          .arg(m_path, QString::fromUtf8(e.what())));
        return OpenResult::Failed;
    }
}

bool SqlConnection::configure()
{
    try {
        // Where the log cannot be made (a read-only folder) the file stays in its old mode
        // without an error.
        m_db->exec("PRAGMA journal_mode = WAL");
        m_db->exec("PRAGMA synchronous = NORMAL");
        // Replaces the automatic checkpoint, which would flush on the committing thread.
        sqlite3_wal_hook(m_db->getHandle(), &SqlConnection::walCommitted, this);
    } catch (const SQLite::Exception &e) {
        setLastError(e);
        // The switch needs the file to itself. An open that did not wait for another
        // program's reader has not switched yet: it must not leave the whole run in the
        // old mode, so it counts as no open and is made again at a later try.
        if (m_waitless && lastErrorIsLock()) {
            TMW_LOG_DEBUG(QStringLiteral("database %1 is not in write-ahead-log mode yet: %2; "
                                         "opening it again later")
                              .arg(m_path, m_lastError));
            return false;
        }
        // An open that waited the busy timeout for it keeps the old mode for the run.
        TMW_LOG_AT(
            failureLevel(LogLevel::Warning),
            QStringLiteral("database %1 keeps its journal mode: %2").arg(m_path, m_lastError));
    }
    return true;
}

int SqlConnection::walCommitted(void *connection, sqlite3 *, const char *, int frames)
{
    if (frames >= kCheckpointFrames)
        static_cast<SqlConnection *>(connection)->checkpointInBackground();
    return SQLITE_OK;
}

void SqlConnection::checkpointInBackground()
{
    if (m_checkpointing.exchange(true))
        return;
    std::weak_ptr<SqlConnection> weak = weak_from_this();
    std::thread([weak, path = m_path] {
        try {
            SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE);
            db.setBusyTimeout(g_busyTimeoutMs.load());
            // Passive: copies what it can without making writers or readers wait.
            db.exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const SQLite::Exception &e) {
            TMW_LOG_WARNING(QStringLiteral("checkpoint of %1 failed: %2")
                                .arg(path, QString::fromUtf8(e.what())));
        }
        if (const std::shared_ptr<SqlConnection> connection = weak.lock())
            connection->m_checkpointing = false;
    }).detach();
}

std::unique_lock<std::recursive_mutex> SqlConnection::lock() const
{
    return std::unique_lock<std::recursive_mutex>(m_mutex);
}

std::unique_lock<std::recursive_mutex> SqlConnection::tryLock() const
{
    return std::unique_lock<std::recursive_mutex>(m_mutex, std::try_to_lock);
}

void SqlConnection::withoutWaiting(const std::function<void()> &work)
{
    const auto guard = lock();
    const bool outer = !std::exchange(m_waitless, true);
    applyBusyTimeout();
    // Put back however the work ends: a connection left without its wait would fail every
    // later statement on a held file at once, and only at debug level.
    const auto restore = qScopeGuard([this, outer] {
        if (outer) {
            m_waitless = false;
            applyBusyTimeout();
        }
    });
    work();
}

LogLevel SqlConnection::failureLevel(LogLevel level) const
{
    const auto guard = lock();
    return m_waitless ? LogLevel::Debug : level;
}

void SqlConnection::applyBusyTimeout()
{
    if (m_db)
        sqlite3_busy_timeout(m_db->getHandle(), m_waitless ? 0 : m_busyTimeoutMs);
}

void SqlConnection::setLastError(const QString &message, int code)
{
    m_lastError = message;
    m_lastErrorCode = code;
}

void SqlConnection::setLastError(const SQLite::Exception &e)
{
    setLastError(QString::fromUtf8(e.what()), e.getErrorCode() & 0xff);
}

bool SqlConnection::execute(const QString &sql)
{
    const auto guard = lock();
    // A schema change can change what a prepared "SELECT *" yields.
    m_statements.clear();
    return executeKeepingStatements(sql);
}

bool SqlConnection::executeKeepingStatements(const QString &sql)
{
    if (!m_db) {
        TMW_LOG_AT(failureLevel(LogLevel::Warning),
                   QStringLiteral("%1 not run: %2").arg(sql, setNotOpen()));
        return false;
    }
    try {
        m_db->exec(utf8(sql));
        return true;
    } catch (const SQLite::Exception &e) {
        setLastError(e);
        TMW_LOG_AT(failureLevel(LogLevel::Warning),
                   QStringLiteral("sql failed: %1: %2").arg(sql, m_lastError));
        return false;
    }
}

bool SqlConnection::transaction(const std::function<bool()> &work, bool *nested)
{
    const auto guard = lock();
    // Inside a caller's transaction the work is a savepoint of it.
    const bool inner = m_db && sqlite3_get_autocommit(m_db->getHandle()) == 0;
    if (nested)
        *nested = inner;
    // Beginning and ending a transaction changes no schema, so the prepared statements
    // stay (the per-chapter save is one of them).
    if (!executeKeepingStatements(inner ? QStringLiteral("SAVEPOINT nested")
                                        : QStringLiteral("BEGIN")))
        return false;
    const bool done = work();
    if (done
        && executeKeepingStatements(inner ? QStringLiteral("RELEASE nested")
                                          : QStringLiteral("COMMIT")))
        return true;
    // SQLite may have rolled back already (a full disk, say); the cause stays the
    // failure to report, not the rollback's.
    const QString cause = m_lastError;
    const int code = m_lastErrorCode;
    if (m_db && sqlite3_get_autocommit(m_db->getHandle()) == 0)
        executeKeepingStatements(inner ? QStringLiteral("ROLLBACK TO nested; RELEASE nested")
                                       : QStringLiteral("ROLLBACK"));
    // A schema change the work made is undone: statements prepared for it must go.
    m_statements.clear();
    setLastError(cause, code);
    return false;
}

QString SqlConnection::lastError() const
{
    const auto guard = lock();
    return m_lastError;
}

int SqlConnection::lastErrorCode() const
{
    const auto guard = lock();
    return m_lastErrorCode;
}

bool SqlConnection::lastErrorIsLock() const
{
    const int code = lastErrorCode();
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool SqlConnection::canWrite()
{
    const auto guard = lock();
    if (!m_db || sqlite3_db_readonly(m_db->getHandle(), "main") == 1) {
        setLastError(QStringLiteral("a read-only file or folder"), SQLITE_READONLY);
        return false;
    }
    try {
        m_db->exec("BEGIN IMMEDIATE");
        const int userVersion = m_db->execAndGet("PRAGMA user_version").getInt();
        m_db->exec("PRAGMA user_version = " + std::to_string(userVersion));
        m_db->exec("COMMIT");
        return true;
    } catch (const SQLite::Exception &e) {
        setLastError(e);
        TMW_LOG_DEBUG(QStringLiteral("write probe on %1 failed: %2").arg(m_path, m_lastError));
        if (sqlite3_get_autocommit(m_db->getHandle()) == 0)
            execute(QStringLiteral("ROLLBACK"));
        return false;
    }
}

std::optional<QList<SqlConnection::Column>> SqlConnection::columns(const QString &tableName)
{
    const auto guard = lock();
    if (!m_db || !SqlQuery::isPlainIdentifier(tableName))
        return std::nullopt;
    try {
        SQLite::Statement statement(*m_db, "PRAGMA table_info(" + utf8(quoted(tableName)) + ")");
        QList<Column> columns;
        while (statement.executeStep()) {
            Column column;
            column.name = QString::fromUtf8(statement.getColumn(1).getText());
            column.type = QString::fromUtf8(statement.getColumn(2).getText());
            column.notNull = statement.getColumn(3).getInt() != 0;
            column.primaryKey = statement.getColumn(5).getInt() != 0;
            columns.append(column);
        }
        return columns;
    } catch (const SQLite::Exception &e) {
        TMW_LOG_WARNING(QStringLiteral("cannot read the columns of %1: %2")
                            .arg(tableName, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

SqlConnection::Probe SqlConnection::probe(qint64 from, const QString &tableName)
{
    try {
        SQLite::Statement statement(*m_db,
                                    "SELECT rowid, * FROM " + utf8(quoted(tableName))
                                        + " WHERE rowid >= ? ORDER BY rowid LIMIT 1");
        statement.bind(1, static_cast<int64_t>(from));
        return statement.executeStep() ? Probe::Row : Probe::End;
    } catch (const SQLite::Exception &) {
        return Probe::Damaged;
    }
}

QList<SqlRow> SqlConnection::readableRows(const QString &tableName)
{
    const auto guard = lock();
    QList<SqlRow> rows;
    const std::optional<QList<Column>> known = columns(tableName);
    if (!known || known->isEmpty())
        return rows;
    const std::string sql
        = "SELECT rowid, * FROM " + utf8(quoted(tableName)) + " WHERE rowid >= ? ORDER BY rowid";
    qint64 from = std::numeric_limits<qint64>::min();
    for (int restart = 0; restart < kMaxScanRestarts; ++restart) {
        try {
            SQLite::Statement statement(*m_db, sql);
            statement.bind(1, static_cast<int64_t>(from));
            while (statement.executeStep()) {
                SqlRow row;
                for (int i = 1; i < statement.getColumnCount(); ++i)
                    row.append(QString::fromUtf8(statement.getColumnName(i)),
                               cellValue(statement.getColumn(i)));
                rows.append(row);
                const qint64 rowId = statement.getColumn(0).getInt64();
                if (rowId == kMaxRowId)
                    return rows;
                from = rowId + 1;
            }
            return rows;
        } catch (const SQLite::Exception &) { }
        // The rows from `from` on sit on a damaged page. Widen the step until a seek
        // lands on a readable page, then narrow down to that page's first row id so
        // no readable row is skipped.
        qint64 damaged = from;
        quint64 step = 1;
        qint64 readable = advanced(from, step);
        while (probe(readable, tableName) == Probe::Damaged) {
            if (readable == kMaxRowId)
                return rows;
            damaged = readable;
            const bool widest = step > (std::numeric_limits<quint64>::max() >> 1);
            step = widest ? step : step * 2;
            readable = widest ? kMaxRowId : advanced(from, step);
        }
        while (quint64(readable) - quint64(damaged) > 1) {
            const qint64 middle = advanced(damaged, (quint64(readable) - quint64(damaged)) / 2);
            if (probe(middle, tableName) == Probe::Damaged)
                damaged = middle;
            else
                readable = middle;
        }
        from = readable;
    }
    return rows;
}

QString SqlConnection::whereClause(const SqlQuery &query) const
{
    if (query.conditions().isEmpty())
        return {};
    QStringList parts;
    for (const SqlCondition &condition : query.conditions())
        parts.append(quoted(condition.column) + QStringLiteral(" = ?"));
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

std::optional<QList<SqlRow>> SqlConnection::select(const SqlQuery &query, const QString &what,
                                                   const QString &tail, const char *operation)
{
    const auto guard = lock();
    if (!m_db || !query.isValid()) {
        TMW_LOG_AT(
            failureLevel(LogLevel::Warning),
            QStringLiteral("%1 on %2 not run: %3")
                .arg(QLatin1String(operation), query.tableName(),
                     m_db ? QStringLiteral("not a plain table or column name") : setNotOpen()));
        return std::nullopt;
    }
    const QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ")
        + quoted(query.tableName()) + whereClause(query) + tail;
    try {
        SQLite::Statement &statement = prepared(utf8(sql));
        const ResetOnExit reset(statement);
        int index = 1;
        for (const SqlCondition &condition : query.conditions())
            bindValue(statement, index++, condition.value);
        QList<SqlRow> rows;
        while (statement.executeStep()) {
            SqlRow row;
            for (int i = 0; i < statement.getColumnCount(); ++i)
                row.append(QString::fromUtf8(statement.getColumnName(i)),
                           cellValue(statement.getColumn(i)));
            rows.append(row);
        }
        return rows;
    } catch (const SQLite::Exception &e) {
        setLastError(e);
        TMW_LOG_AT(failureLevel(LogLevel::Warning),
                   QStringLiteral("%1 on %2 failed: %3")
                       .arg(QLatin1String(operation), query.tableName(), m_lastError));
        return std::nullopt;
    }
}

std::optional<qint64> SqlConnection::runWrite(const SqlQuery &query, const QString &sql,
                                              const QList<SqlValue> &values,
                                              const QList<QString> &names, const char *operation,
                                              bool answerRowId)
{
    bool plain = query.isValid();
    for (const QString &name : names)
        plain = plain && SqlQuery::isPlainIdentifier(name);
    if (!m_db || !plain) {
        const QString why
            = m_db ? QStringLiteral("not a plain table or column name") : setNotOpen();
        if (m_db)
            setLastError(why, SQLITE_ERROR);
        TMW_LOG_AT(failureLevel(LogLevel::Warning),
                   QStringLiteral("%1 on %2 not run: %3")
                       .arg(QLatin1String(operation), query.tableName(), why));
        return std::nullopt;
    }
    try {
        SQLite::Statement &statement = prepared(utf8(sql));
        const ResetOnExit reset(statement);
        int index = 1;
        for (const SqlValue &value : values)
            bindValue(statement, index++, value);
        const int changes = statement.exec();
        if (answerRowId)
            return static_cast<qint64>(m_db->getLastInsertRowid());
        return static_cast<qint64>(changes);
    } catch (const SQLite::Exception &e) {
        setLastError(e);
        TMW_LOG_AT(failureLevel(LogLevel::Warning),
                   QStringLiteral("%1 on %2 failed: %3")
                       .arg(QLatin1String(operation), query.tableName(), m_lastError));
        return std::nullopt;
    }
}

SQLite::Statement &SqlConnection::prepared(const std::string &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        found->second->clearBindings();
        return *found->second;
    }
    if (m_statements.size() >= kMaxPreparedStatements)
        m_statements.clear();
    auto statement = std::make_unique<SQLite::Statement>(*m_db, sql);
    return *m_statements.emplace(sql, std::move(statement)).first->second;
}

std::optional<qint64> SqlConnection::count(const SqlQuery &query)
{
    const auto rows = select(query, QStringLiteral("count(*)"), {}, "count");
    if (!rows || rows->isEmpty())
        return std::nullopt;
    const SqlValue cell = rows->first().value(QStringLiteral("count(*)"));
    if (const auto *number = std::get_if<qint64>(&cell))
        return *number;
    return std::nullopt;
}

bool SqlConnection::isEmpty(const SqlQuery &query)
{
    return !first(query).has_value();
}

std::optional<SqlRow> SqlConnection::first(const SqlQuery &query)
{
    const auto rows = select(query, QStringLiteral("*"), QStringLiteral(" LIMIT 1"), "first row");
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first();
}

std::optional<QList<SqlRow>> SqlConnection::rows(const SqlQuery &query)
{
    return select(query, QStringLiteral("*"), {}, "select");
}

std::optional<qint64> SqlConnection::insert(const SqlQuery &query, const SqlAssignment &first,
                                            const QList<SqlAssignment> &rest)
{
    const auto guard = lock();
    QList<SqlAssignment> all {first};
    all.append(rest);
    QList<SqlValue> values;
    QStringList columns;
    QStringList marks;
    QList<QString> names;
    for (const SqlAssignment &assignment : all) {
        columns.append(quoted(assignment.column));
        marks.append(QStringLiteral("?"));
        names.append(assignment.column);
        values.append(assignment.value);
    }
    const QString sql = QStringLiteral("INSERT INTO ") + quoted(query.tableName())
        + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    // An insert goes into the whole table; conditions of the query do not apply.
    return runWrite(query, sql, values, names, "insert", true);
}

std::optional<qint64> SqlConnection::update(const SqlQuery &query,
                                            const QList<SqlAssignment> &assignments)
{
    const auto guard = lock();
    if (assignments.isEmpty())
        return qint64(0);
    QList<SqlValue> values;
    QStringList sets;
    QList<QString> names;
    for (const SqlAssignment &assignment : assignments) {
        sets.append(quoted(assignment.column) + QStringLiteral(" = ?"));
        names.append(assignment.column);
        values.append(assignment.value);
    }
    for (const SqlCondition &condition : query.conditions())
        values.append(condition.value);
    const QString sql = QStringLiteral("UPDATE ") + quoted(query.tableName())
        + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + whereClause(query);
    return runWrite(query, sql, values, names, "update", false);
}

std::optional<qint64> SqlConnection::remove(const SqlQuery &query)
{
    const auto guard = lock();
    QList<SqlValue> values;
    for (const SqlCondition &condition : query.conditions())
        values.append(condition.value);
    const QString sql
        = QStringLiteral("DELETE FROM ") + quoted(query.tableName()) + whereClause(query);
    return runWrite(query, sql, values, {}, "delete", false);
}
