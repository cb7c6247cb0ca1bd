#include <TmwDatabase/DBService.h>

#include <TmwCore/Services/BookFileService.h>
#include <TmwCore/Utils/Logger.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

DBService &DBService::instance()
{
    static DBService shared(BookFileService::instance().bookDBFile());
    return shared;
}

DBService::DBService(const QString &dbFileName)
    : DBService(dbFileName, PagorinVersion::currentVersion().version())
{ }

DBService::DBService(const QString &dbFileName, const QString &applicationVersion)
    : m_db(openConnection(dbFileName))
    , m_bookTable(m_db)
    , m_bookRecordTable(m_db)
    , m_versionTable(m_db)
{
    if (m_db->isOpen())
        checkVersion(PagorinVersion::forVersion(applicationVersion));
    m_bookTable.createTable();
    m_bookRecordTable.createTable();
}

std::shared_ptr<SqlConnection> DBService::openConnection(const QString &path)
{
    BookFileService::ensureDirectory(QFileInfo(path).absolutePath());
    SqlConnection::OpenResult result = SqlConnection::OpenResult::Opened;
    std::shared_ptr<SqlConnection> connection = SqlConnection::open(path, &result);
    if (result != SqlConnection::OpenResult::NotADatabase)
        return connection;
    connection.reset();

    // Keep the user's file for recovery; never delete it.
    const QString stem = path + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString broken = stem;
    for (int n = 2; QFileInfo::exists(broken); ++n)
        broken = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, broken)) {
        TMW_LOG_ERROR(QStringLiteral("database file %1 is not a usable database and could not be "
                                     "moved aside to %2; storage is off for this run")
                          .arg(path, broken));
        return SqlConnection::closed(path);
    }
    // A leftover journal belongs to the old file and must not be replayed into the new one.
    for (const QString &suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, broken + suffix);
    }
    TMW_LOG_ERROR(QStringLiteral("database file %1 is not a usable database; moved it aside to %2 "
                                 "and started a fresh one")
                      .arg(path, broken));
    return SqlConnection::open(path, &result);
}

void DBService::checkVersion(const PagorinVersion &current)
{
    // A version table that cannot be read says nothing about the version: keep the data.
    if (!m_db->count(m_versionTable.table())) {
        TMW_LOG_ERROR(
            QStringLiteral("cannot read the schema version of %1; keeping the data tables")
                .arg(m_db->path()));
        return;
    }
    const std::optional<PagorinVersion> stored = m_versionTable.query(current.id());
    if (current.equals(stored))
        return;
    TMW_LOG_INFO(QStringLiteral("drop tables. cause version not match. current:")
                 + current.description() + QStringLiteral(" -> old:")
                 + (stored ? QStringLiteral("some(") + stored->description() + QStringLiteral(")")
                           : QStringLiteral("none")));
    m_versionTable.save(current);
    m_bookTable.dropTable();
    m_bookRecordTable.dropTable();
}
