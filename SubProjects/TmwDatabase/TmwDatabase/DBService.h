#pragma once

#include <TmwDatabase/BookReadRecordTable.h>
#include <TmwDatabase/BookTable.h>
#include <TmwDatabase/PagorinVersionTable.h>
#include <TmwDatabase/SqlConnection.h>

#include <QString>

class QTimer;

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// The database library's entry point: one SQLite file with the shelf, the reading
// positions and the schema version. When the file was last opened by another
// application version, the shelf and the reading positions are emptied.
// Damage never costs the user more than it must: a file that fails its integrity
// check is moved aside (kept byte for byte) and every row still readable in it is
// copied into a fresh one (into one in memory for the run when it cannot be moved);
// tables of another form are rebuilt keeping their rows; an unreadable version keeps
// the data; a file another program holds locked is opened again at a later use;
// tables that cannot be made (a full disk) are made at a later write. Every write
// that succeeds again also stores the shelf changes and places kept meanwhile, in one
// transaction where it can; while anything is kept, storage also tries again on its own
// at growing intervals of a few seconds at most (on the application's thread, never
// waiting for a file another program holds), and a last try is made at quit. Once a try
// has met another program's lock, later saves do not wait for it either: they join what is
// kept until a try gets through.
// No failure here stops the program.
class DBService final
{
public:
    // The shared service over the data folder's database file, opened on first use
    // (from any thread; concurrent first callers wait for one complete service).
    static DBService &instance();

    // Opens the file and checks the schema version against the running
    // application's version.
    explicit DBService(const QString &dbFileName);
    // As above with a given application version.
    DBService(const QString &dbFileName, const QString &applicationVersion);
    // Makes the last try of stop() unless it was made.
    ~DBService();
    DBService(const DBService &) = delete;
    DBService &operator=(const DBService &) = delete;

    // At quit: one last try to write the shelf changes and places kept in memory (opening
    // a file that could not be opened so far); every change that still cannot be stored
    // is logged, by book, with why.
    void stop();

    const std::shared_ptr<SqlConnection> &db() const { return m_db; }
    // Each table access first tries again to open a file that could not be opened
    // (at most once per back-off period), so a passing lock does not end storage.
    BookTable &bookTable();
    BookReadRecordTable &bookRecordTable();
    PagorinVersionTable &versionTable();

private:
    void ensureStarted();
    // Opens the file (moving a damaged one aside), then prepares the tables.
    void start();
    SqlConnection::OpenResult openFile();
    bool moveAside();
    void salvage();
    // Checks the version and creates the tables that are missing; answers the first
    // table still missing (empty when all are there).
    QString prepareTables();
    void checkVersion();
    // Whether the table exists and has at least one row.
    bool holdsRows(const DBTable &table) const;
    // The first table that is not there; empty when all are.
    QString missingTable();
    // The kept writer of the data tables: makes the tables that could not be made at
    // start, then writes what every table keeps. False while anything is still kept; the
    // retry is armed then, and stopped once nothing is.
    bool writeKeptOfAllTables();
    // Arms the retry while it has work left (something kept, or a held file to open),
    // else stops it. Under the connection's lock.
    void armRetry(bool workLeft);
    // Whether the file could not be opened because another program holds it.
    bool waitsToOpen() const;
    // Whether any table keeps a change the file does not have yet.
    bool anythingKept() const;
    // The retry's own try: opens a file that could not be opened, then writes what is kept;
    // without waiting for a lock, so the application's thread never stands still here.
    void retryKept();
    // Makes the tables that could not be made at start; false while they cannot be made.
    bool tablesReady();
    void checkWritable();
    void logNotKept(const QString &reason);

    std::shared_ptr<SqlConnection> m_db;
    BookTable m_bookTable;
    BookReadRecordTable m_bookRecordTable;
    PagorinVersionTable m_versionTable;

    const PagorinVersion m_current;
    std::mutex m_startMutex;
    std::atomic<bool> m_started {false};
    std::optional<std::chrono::steady_clock::time_point> m_retryAt;
    static constexpr std::chrono::milliseconds kFirstRetryDelay {500};
    std::chrono::milliseconds m_retryDelay {kFirstRetryDelay};
    bool m_unavailableTold = false; // the file could not be opened, and the log says so
    // Tries again to write what is kept; absent without an application. Lives on the
    // application's thread; the rest under the connection's lock.
    std::unique_ptr<QTimer> m_keptRetry;
    std::chrono::milliseconds m_keptRetryDelay {kFirstRetryDelay};
    bool m_keptRetryArmed = false;
    QString m_keptAside; // where a damaged file went, until its rows are salvaged
    bool m_versionLost = false; // salvage found data but no readable version row
    bool m_inMemory = false; // the damaged file could not be moved aside: its rows are in memory
    // Set once at start when a table could not be made; cleared under the connection's lock.
    std::atomic<bool> m_tablesMissing {false};
    std::atomic<bool> m_stopped {false};
    // The last try to open or write the file met another program's lock: until a try gets
    // through, tries do not wait for it (the quit's last one excepted).
    std::atomic<bool> m_heldElsewhere {false};
};
