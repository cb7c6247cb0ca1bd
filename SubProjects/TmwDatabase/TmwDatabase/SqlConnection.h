#pragma once

#include <TmwDatabase/SqlQuery.h>
#include <TmwDatabase/SqlRow.h>
#include <TmwDatabase/SqlValue.h>

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
enum class LogLevel : int;

// Posted on the application's thread once a connection has opened its file (or a database
// in memory in its place), by whatever open; the sender is the connection. What could not
// be read while the file was not open can be read then.
inline const QString DatabaseDidOpenNotification = QStringLiteral("DatabaseDidOpenNotification");

namespace SQLite {
class Database;
class Exception;
class Statement;
} // namespace SQLite

// The one connection to an SQLite file, shared by the GUI thread and background
// lookups. Every operation takes the connection's lock, and a caller that needs
// several statements to stay together (count, then write) holds lock() around
// them. No SQLite error escapes: a failed statement is logged and answers "no
// result" (an absent value, false or an empty list).
// The file is kept in write-ahead-log mode with normal syncing: a commit appends to
// the log without waiting for the disk (it survives the process being killed; a
// power cut may lose the last commits, never the file), and the log is copied back
// into the file by a second connection on a background thread, so a caller never
// waits for a flush. Statements are prepared once and reused.
class SqlConnection final : public std::enable_shared_from_this<SqlConnection>
{
public:
    enum class OpenResult {
        Opened,
        NotADatabase, // the file exists but is garbage or damaged
        Failed, // could not be opened for another reason (permissions, locks, ...)
    };

    // Opens (creating when missing) the file for reading and writing and checks
    // that it is a sound database. On failure the answer is a closed connection
    // whose every operation fails with a log line; *result tells why.
    static std::shared_ptr<SqlConnection> open(const QString &path, OpenResult *result = nullptr);
    // A connection that is not open; every operation fails.
    static std::shared_ptr<SqlConnection> closed(const QString &path);
    // Opens a file known to be damaged without checking it, to read what is left;
    // *error (when given) tells why it could not be opened.
    static std::shared_ptr<SqlConnection> openDamaged(const QString &path,
                                                      QString *error = nullptr);
    // Reads the bytes of a file known to be damaged, with what its write-ahead log
    // commits, into a database in memory, to read what is left where no copy of it can be
    // made: the file and its log are only read, and a rollback journal is not replayed. A
    // closed connection when the bytes cannot be read or taken (memory running out too);
    // *error tells why.
    static std::shared_ptr<SqlConnection> openDamagedInMemory(const QString &path, QString *error);

    // How long a statement waits for another program's lock before failing.
    static int busyTimeoutMs();
    // Tests shorten the wait; applies to connections opened afterwards.
    static void setBusyTimeoutMs(int milliseconds);

    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    bool isOpen() const { return m_open.load(); }
    const QString &path() const { return m_path; }
    // Opens the file again after a failed open (the same checks as open()).
    OpenResult reopen();
    // Opens an empty database in memory in place of the file, which stays untouched:
    // what is written lives as long as the connection. For a run whose file is damaged
    // and cannot be replaced.
    OpenResult openInMemory();
    // Closes the connection (to move its file aside); every operation then fails.
    void close();

    // Holds the connection for a group of statements (the lock is recursive).
    std::unique_lock<std::recursive_mutex> lock() const;
    // As lock() when no other thread holds the connection; else owns nothing at once.
    std::unique_lock<std::recursive_mutex> tryLock() const;
    // Runs the work with the connection held, its statements (and an open it makes) not
    // waiting for another program's lock: a file held elsewhere fails them at once. For
    // tries that are made again anyway, on a thread that must not stand still. Their
    // failures are logged at debug level only: the caller tells once what they keep.
    void withoutWaiting(const std::function<void()> &work);
    // The level of a failure's log line: the given one, debug within withoutWaiting() (on
    // the thread running it).
    LogLevel failureLevel(LogLevel level) const;

    // Runs SQL text with no parameters (schema statements only).
    bool execute(const QString &sql);
    // Runs the work in one transaction: committed when it answers true, else rolled back;
    // lastError() then names what failed, not the rollback. Within a transaction already
    // begun, the work is a savepoint of it: answering true only releases the savepoint,
    // and its changes reach the file when that transaction commits, or go when it rolls
    // back. *nested, when given, is set before the work runs to whether it is such a
    // savepoint, so the work and its caller know that nothing is committed by it.
    bool transaction(const std::function<bool()> &work, bool *nested = nullptr);
    // Whether a change can be committed (the file or its folder may be read-only);
    // commits one write that leaves the content as it was.
    bool canWrite();
    // SQLite's message for the last statement that failed here ("database or disk is
    // full", ...), for log lines that name the real cause. On a connection whose open
    // failed, a statement fails for the open's cause ("database is locked", ...).
    QString lastError() const;
    // SQLite's primary result code for that failure (SQLITE_FULL, ...); SQLITE_ERROR for a
    // failure of this class's own (a connection that is not open, a name that is not plain).
    int lastErrorCode() const;
    // Whether that failure was another connection holding the file (SQLITE_BUSY,
    // SQLITE_LOCKED): a cause the same for every statement until the holder lets go.
    bool lastErrorIsLock() const;

    struct Column
    {
        QString name;
        QString type; // as declared
        bool notNull = false;
        bool primaryKey = false;
    };
    // The table's columns in order: empty when there is no such table, absent when
    // they cannot be read.
    std::optional<QList<Column>> columns(const QString &tableName);
    // The query over all rows of the table.
    SqlQuery table(const QString &tableName) const { return SqlQuery(tableName); }

    std::optional<qint64> count(const SqlQuery &query);
    // True also when the query failed (logged).
    bool isEmpty(const SqlQuery &query);
    std::optional<SqlRow> first(const SqlQuery &query);
    // Every row, in SQLite's order; absent when the query failed.
    std::optional<QList<SqlRow>> rows(const SqlQuery &query);
    // Every row of a damaged table that can still be read, in row-id order: the
    // scan steps over the parts that fail instead of stopping at the first.
    QList<SqlRow> readableRows(const QString &tableName);

    // Adds one row; answers the new row id.
    std::optional<qint64> insert(const SqlQuery &query, const SqlAssignment &first,
                                 const QList<SqlAssignment> &rest = {});
    // Changes the matching rows; answers how many changed.
    std::optional<qint64> update(const SqlQuery &query, const QList<SqlAssignment> &assignments);
    // Removes the matching rows; answers how many went.
    std::optional<qint64> remove(const SqlQuery &query);

private:
    // execute() without clearing the prepared statements: for statements that change no
    // schema. Under the connection's lock.
    bool executeKeepingStatements(const QString &sql);
    // Records a failure for lastError() and lastErrorCode(). Under the connection's lock.
    void setLastError(const QString &message, int code);
    void setLastError(const SQLite::Exception &e);
    // Records the failure of a statement run while not open: why the last open failed,
    // else "database <path> is not open". Answers the text. Under the connection's lock.
    QString setNotOpen();
    // After an open: the open's failure is forgotten, and DatabaseDidOpenNotification is
    // posted to the application's thread. Under the connection's lock.
    void opened();
    // Sets the connection's wait for another program's lock: none while withoutWaiting()
    // runs, else the one it was opened with. Under the connection's lock.
    void applyBusyTimeout();
    explicit SqlConnection(QString path);
    OpenResult openChecked();
    // Opens a write-ahead-log file whose folder is read-only (no shared-memory file
    // can be made) for reading only; a file that opens so but fails its check is
    // NotADatabase.
    OpenResult openReadOnlyImmutable();
    // The run's journal mode and syncing; false when the open counts as not made (see
    // the definition).
    bool configure();
    // A statement for the SQL text, prepared on first use and reset for this one.
    SQLite::Statement &prepared(const std::string &sql);
    static int walCommitted(void *connection, sqlite3 *db, const char *name, int frames);
    void checkpointInBackground();
    // Whether the first row from the row id on reads (or there is none), or fails.
    enum class Probe { Row, End, Damaged };
    Probe probe(qint64 from, const QString &tableName);
    QString whereClause(const SqlQuery &query) const;
    std::optional<qint64> runWrite(const SqlQuery &query, const QString &sql,
                                   const QList<SqlValue> &values, const QList<QString> &names,
                                   const char *operation, bool answerRowId);
    std::optional<QList<SqlRow>> select(const SqlQuery &query, const QString &what,
                                        const QString &tail, const char *operation);

    QString m_path;
    std::unique_ptr<SQLite::Database> m_db;
    // Declared after the database: statements are finalized before it closes.
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
    std::atomic<bool> m_open {false};
    QString m_lastError; // under m_mutex
    int m_lastErrorCode = 0; // under m_mutex
    // Why the last open failed, until an open succeeds or close(); under m_mutex.
    QString m_openFailure;
    int m_openFailureCode = 0;
    int m_busyTimeoutMs = 0; // the wait it was opened with; under m_mutex
    bool m_waitless = false; // in withoutWaiting(); under m_mutex
    std::atomic<bool> m_checkpointing {false};
    mutable std::recursive_mutex m_mutex;
};
