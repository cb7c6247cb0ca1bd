#pragma once

#include <TmwDatabase/BookReadRecordTable.h>
#include <TmwDatabase/BookTable.h>
#include <TmwDatabase/PagorinVersionTable.h>
#include <TmwDatabase/SqlConnection.h>

#include <QString>

#include <memory>

// The database library's entry point: one SQLite file with the shelf, the reading
// positions and the schema version. When the file was last opened by another
// application version, the shelf and the reading positions are emptied.
// A file that is not a database is moved aside (kept for recovery) and a fresh one
// is started; no failure here stops the program.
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
    DBService(const DBService &) = delete;
    DBService &operator=(const DBService &) = delete;

    const std::shared_ptr<SqlConnection> &db() const { return m_db; }
    BookTable &bookTable() { return m_bookTable; }
    BookReadRecordTable &bookRecordTable() { return m_bookRecordTable; }
    PagorinVersionTable &versionTable() { return m_versionTable; }

private:
    static std::shared_ptr<SqlConnection> openConnection(const QString &path);
    void checkVersion(const PagorinVersion &current);

    std::shared_ptr<SqlConnection> m_db;
    BookTable m_bookTable;
    BookReadRecordTable m_bookRecordTable;
    PagorinVersionTable m_versionTable;
};
