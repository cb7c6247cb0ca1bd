#include <TmwDatabase/DBService.h>

#include <TmwCore/Services/BookFileService.h>
#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLongestRetryDelay {60000};
// A try of what is kept costs little (it waits for nothing), so it stays frequent: what is
// kept reaches the file within seconds of room returning, however long the disk was full.
constexpr std::chrono::milliseconds kLongestKeptRetryDelay {5000};

// The files that belong to a database file besides itself.
const QString kCompanionSuffixes[]
    = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

} // namespace

DBService &DBService::instance()
{
    static DBService shared(BookFileService::instance().bookDBFile());
    return shared;
}

DBService::DBService(const QString &dbFileName)
    : DBService(dbFileName, PagorinVersion::currentVersion().version())
{ }

DBService::DBService(const QString &dbFileName, const QString &applicationVersion)
    : m_db(SqlConnection::closed(dbFileName))
    , m_bookTable(m_db)
    , m_bookRecordTable(m_db)
    , m_versionTable(m_db)
    , m_current(PagorinVersion::forVersion(applicationVersion))
{
    m_bookTable.setKeptWriter([this] { return writeKeptOfAllTables(); });
    m_bookRecordTable.setKeptWriter([this] { return writeKeptOfAllTables(); });
    if (const QCoreApplication *application = QCoreApplication::instance()) {
        // A killed program loses what is only kept: it is not left waiting for the
        // user's next change.
        m_keptRetry = std::make_unique<QTimer>();
        m_keptRetry->setSingleShot(true);
        m_keptRetry->moveToThread(application->thread());
        QObject::connect(m_keptRetry.get(), &QTimer::timeout, m_keptRetry.get(),
                         [this] { retryKept(); });
    }
    const std::lock_guard<std::mutex> guard(m_startMutex);
    start();
}

DBService::~DBService()
{
    if (!m_stopped.load())
        stop();
    // The timer is ended on its own thread.
    if (m_keptRetry && m_keptRetry->thread() != QThread::currentThread()) {
        QObject::disconnect(m_keptRetry.get(), &QTimer::timeout, nullptr, nullptr);
        m_keptRetry.release()->deleteLater();
    }
}

void DBService::stop()
{
    m_stopped = true;
    {
        // The last try does not wait out the back-off of a file that could not be opened.
        const std::lock_guard<std::mutex> guard(m_startMutex);
        if (!m_started.load() && m_retryAt)
            start();
    }
    const auto guard = m_db->lock();
    // The quit's last try is worth one wait for a file another program holds.
    m_heldElsewhere = false;
    if (writeKeptOfAllTables())
        return;
    // By cause: what is lost, and what was never to replace what the file holds.
    QMap<QString, QStringList> lost;
    QMap<QString, QStringList> yielding;
    for (const DBTable *table : {static_cast<const DBTable *>(&m_bookTable),
                                 static_cast<const DBTable *>(&m_bookRecordTable)}) {
        for (const DBTable::KeptDescription &kept : table->keptChanges())
            (kept.yieldsToStored ? yielding
                                 : lost)[kept.cause.isEmpty() ? m_db->lastError() : kept.cause]
                .append(kept.change);
    }
    for (auto it = lost.cbegin(); it != lost.cend(); ++it)
        TMW_LOG_ERROR(QStringLiteral("quitting with changes that database file %1 cannot store "
                                     "(%2); they are lost: %3")
                          .arg(m_db->path(), it.key(), it->join(QStringLiteral(", "))));
    for (auto it = yielding.cbegin(); it != yielding.cend(); ++it)
        TMW_LOG_WARNING(QStringLiteral("quitting while database file %1 cannot be read (%2): it "
                                       "keeps the reading positions it holds; not stored, as "
                                       "made before those could be read: %3")
                            .arg(m_db->path(), it.key(), it->join(QStringLiteral(", "))));
}

BookTable &DBService::bookTable()
{
    ensureStarted();
    return m_bookTable;
}

BookReadRecordTable &DBService::bookRecordTable()
{
    ensureStarted();
    return m_bookRecordTable;
}

PagorinVersionTable &DBService::versionTable()
{
    ensureStarted();
    return m_versionTable;
}

void DBService::ensureStarted()
{
    if (m_started.load())
        return;
    const std::lock_guard<std::mutex> guard(m_startMutex);
    if (m_started.load() || !m_retryAt || Clock::now() < *m_retryAt)
        return;
    // A file another program held is tried without waiting for it: the caller may be the
    // window's thread, and the retry tries again within seconds anyway.
    if (m_heldElsewhere.load())
        m_db->withoutWaiting([this] { start(); });
    else
        start();
}

void DBService::start()
{
    m_retryAt.reset();
    const SqlConnection::OpenResult result = openFile();
    if (!m_db->isOpen()) {
        if (result != SqlConnection::OpenResult::Failed)
            return; // a damaged file that could not be moved aside: nothing to retry
        m_retryAt = Clock::now() + m_retryDelay;
        m_heldElsewhere = m_db->lastErrorIsLock();
        if (m_heldElsewhere.load()) {
            // Opened by the retry within seconds of the other program letting go, so that
            // the shelf and the places it holds show, though nothing may be kept yet.
            const auto guard = m_db->lock();
            armRetry(true);
        }
        // Told once until the file opens: the retry tries every few seconds.
        const LogLevel level
            = std::exchange(m_unavailableTold, true) ? LogLevel::Debug : LogLevel::Error;
        TMW_LOG_AT(level,
                   QStringLiteral("database file %1 is not available; trying again in %2 ms")
                       .arg(m_db->path(), QString::number(m_retryDelay.count())));
        m_retryDelay = std::min(m_retryDelay * 2, kLongestRetryDelay);
        return;
    }
    m_unavailableTold = false;
    if (!m_keptAside.isEmpty())
        salvage();
    const QString missing = prepareTables();
    if (!missing.isEmpty()) {
        // A disk with no room left for the first pages, say.
        TMW_LOG_ERROR(QStringLiteral("storage is off until a write succeeds: the table %1 cannot "
                                     "be created in database file %2: %3; the shelf and reading "
                                     "positions are kept in memory until they can be written; "
                                     "storage is tried again on its own and at the next change")
                          .arg(missing, m_db->path(), m_db->lastError()));
        m_tablesMissing = true;
        m_heldElsewhere = m_db->lastErrorIsLock();
    } else if (m_inMemory) {
        // The run's changes fail as they would in the file itself: the places are kept
        // in memory and the reader says they cannot be saved.
        m_db->execute(QStringLiteral("PRAGMA query_only = 1"));
        logNotKept(QStringLiteral("its folder cannot be written"));
    } else {
        checkWritable();
    }
    m_started = true;
}

QString DBService::prepareTables()
{
    m_versionTable.createTable();
    // Without the version table there is no version to check (and nothing to drop).
    if (missingTable() == m_versionTable.tableName())
        return m_versionTable.tableName();
    checkVersion();
    m_bookTable.createTable();
    m_bookRecordTable.createTable();
    return missingTable();
}

SqlConnection::OpenResult DBService::openFile()
{
    BookFileService::ensureDirectory(QFileInfo(m_db->path()).absolutePath());
    const SqlConnection::OpenResult result = m_db->reopen();
    if (result != SqlConnection::OpenResult::NotADatabase)
        return result;
    if (moveAside())
        return m_db->reopen();
    // Where the file cannot be replaced (a read-only folder), its readable rows are
    // still the user's shelf: read them into memory for this run and leave it as it is.
    m_keptAside = m_db->path();
    m_inMemory = true;
    return m_db->openInMemory();
}

bool DBService::moveAside()
{
    // Keep the user's file for recovery; never delete it.
    const QString path = m_db->path();
    const QString stem = path + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString broken = stem;
    for (int n = 2; QFileInfo::exists(broken); ++n)
        broken = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, broken))
        return false;
    // A leftover journal belongs to the old file and must not be replayed into the new one.
    for (const QString &suffix : kCompanionSuffixes) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, broken + suffix);
    }
    m_keptAside = broken;
    return true;
}

namespace {

// The damaged file to read the rows from, without touching it. Read from a copy in the
// temporary folder: opening the kept file could replay its journal into it, and it must
// stay exactly as it was. Where no copy can be made there (a temporary folder that
// cannot be written), its bytes are read into memory instead, so nothing is written
// beside it either. A closed connection when neither works; *why tells why.
std::shared_ptr<SqlConnection> salvageSource(const QString &kept, const QTemporaryDir &scratch,
                                             QString *why)
{
    const QString copy = scratch.filePath(QStringLiteral("salvage.db"));
    QString notCopied = scratch.isValid() ? QString() : scratch.errorString();
    const auto copyFile = [&notCopied](const QString &from, const QString &to) {
        QFile file(from);
        if (notCopied.isEmpty() && !file.copy(to))
            notCopied = file.errorString();
    };
    copyFile(kept, copy);
    for (const QString &suffix : kCompanionSuffixes) {
        if (QFileInfo::exists(kept + suffix))
            copyFile(kept + suffix, copy + suffix);
    }
    if (notCopied.isEmpty()) {
        QString unopened;
        std::shared_ptr<SqlConnection> source = SqlConnection::openDamaged(copy, &unopened);
        if (!source->isOpen())
            *why = QStringLiteral("its copy in the temporary folder cannot be opened (%1)")
                       .arg(unopened);
        return source;
    }
    TMW_LOG_WARNING(QStringLiteral("cannot copy database file %1 into the temporary folder %2 "
                                   "(%3); reading its rows from memory instead")
                        .arg(kept, QDir::tempPath(), notCopied));
    QString unread;
    const std::shared_ptr<SqlConnection> source = SqlConnection::openDamagedInMemory(kept, &unread);
    if (!source->isOpen())
        *why = QStringLiteral("it cannot be copied into the temporary folder %1 (%2) nor read "
                              "into memory (%3)")
                   .arg(QDir::tempPath(), notCopied, unread);
    return source;
}

} // namespace

void DBService::salvage()
{
    const QString kept = m_keptAside;
    m_keptAside.clear();
    const QTemporaryDir scratch;
    QString why;
    const std::shared_ptr<SqlConnection> source = salvageSource(kept, scratch, &why);
    int books = 0;
    int records = 0;
    int versions = 0;
    if (source->isOpen()) {
        m_versionTable.createTable();
        m_bookTable.createTable();
        m_bookRecordTable.createTable();
        m_db->transaction([&] {
            books = m_bookTable.carryRows(source->readableRows(m_bookTable.tableName()));
            records
                = m_bookRecordTable.carryRows(source->readableRows(m_bookRecordTable.tableName()));
            versions = m_versionTable.carryRows(source->readableRows(m_versionTable.tableName()));
            return true;
        });
    }
    m_versionLost = versions == 0 && books + records > 0;
    if (!source->isOpen()) {
        const QString started = m_inMemory
            ? QStringLiteral("database file %1 is not a usable database and cannot be moved "
                             "aside; left it as it is and started an empty database in memory "
                             "for this run")
                  .arg(m_db->path())
            : QStringLiteral("database file %1 is not a usable database; moved it aside to %2 "
                             "and started a fresh one")
                  .arg(m_db->path(), kept);
        TMW_LOG_ERROR(started + QStringLiteral(": nothing could be salvaged, as ") + why);
        return;
    }
    const QString what = m_inMemory
        ? QStringLiteral("database file %1 is not a usable database and cannot be moved aside; "
                         "left it as it is and read the rows still readable there into a "
                         "database in memory for this run: ")
              .arg(m_db->path())
        : QStringLiteral("database file %1 is not a usable database; moved it aside to %2 and "
                         "started a fresh one with the rows still readable there: ")
              .arg(m_db->path(), kept);
    TMW_LOG_ERROR(what
                  + QStringLiteral("%1 %2, %3 %4, %5 %6")
                        .arg(m_bookTable.tableName())
                        .arg(books)
                        .arg(m_bookRecordTable.tableName())
                        .arg(records)
                        .arg(m_versionTable.tableName())
                        .arg(versions));
}

void DBService::checkVersion()
{
    using State = PagorinVersionTable::Stored::State;
    PagorinVersionTable::Stored stored = m_versionTable.readStored(m_current.id());
    if (m_versionLost) {
        stored.state = State::Unreadable;
        m_versionLost = false;
    }
    m_versionTable.conformColumns();
    if (stored.state == State::Unreadable) {
        // An unreadable version says nothing about a version change: keep the data.
        TMW_LOG_ERROR(QStringLiteral("cannot read the schema version of %1; keeping the shelf and "
                                     "reading positions and storing the current version")
                          .arg(m_db->path()));
        m_versionTable.save(m_current);
    } else if (stored.state == State::Absent
               && (holdsRows(m_bookTable) || holdsRows(m_bookRecordTable))) {
        // Only a first start has no version; rows without one mean the version was lost.
        TMW_LOG_ERROR(QStringLiteral("the schema version of %1 is missing while the shelf or "
                                     "reading positions hold rows; keeping them and storing the "
                                     "current version")
                          .arg(m_db->path()));
        m_versionTable.save(m_current);
    } else if (stored.state == State::Absent || !m_current.equals(stored.version)) {
        TMW_LOG_INFO(QStringLiteral("drop tables. cause version not match. current:")
                     + m_current.description() + QStringLiteral(" -> old:")
                     + (stored.state == State::Found ? QStringLiteral("some(")
                                + stored.version.description() + QStringLiteral(")")
                                                     : QStringLiteral("none")));
        m_versionTable.save(m_current);
        m_bookTable.dropTable();
        m_bookRecordTable.dropTable();
        return;
    }
    m_bookTable.conformColumns();
    m_bookRecordTable.conformColumns();
}

bool DBService::holdsRows(const DBTable &table) const
{
    const std::optional<QList<SqlConnection::Column>> columns = m_db->columns(table.tableName());
    return columns && !columns->isEmpty() && !m_db->isEmpty(m_db->table(table.tableName()));
}

QString DBService::missingTable()
{
    for (const DBTable *table : std::initializer_list<const DBTable *> {
             &m_versionTable, &m_bookTable, &m_bookRecordTable}) {
        const std::optional<QList<SqlConnection::Column>> columns
            = m_db->columns(table->tableName());
        if (columns && columns->isEmpty())
            return table->tableName();
    }
    return {};
}

bool DBService::tablesReady()
{
    if (!m_tablesMissing.load())
        return true;
    const auto guard = m_db->lock();
    if (!m_tablesMissing.load())
        return true;
    if (!prepareTables().isEmpty())
        return false;
    m_tablesMissing = false;
    TMW_LOG_INFO(QStringLiteral("storage is on again: the tables of database file %1 are "
                                "created; writing the shelf and reading positions kept in memory")
                     .arg(m_db->path()));
    return true;
}

bool DBService::writeKeptOfAllTables()
{
    const auto guard = m_db->lock();
    // Only a try that wrote or made something tells whether the file is held.
    const bool tries = anythingKept() || m_tablesMissing.load();
    bool written = false;
    const auto write = [this, &written] {
        written = tablesReady() && DBTable::writeKeptChanges({&m_bookTable, &m_bookRecordTable});
    };
    // While what is kept waits for a file another program holds, a new change does not
    // wait for it either: it joins what is kept, and the retry writes them all.
    if (m_heldElsewhere.load())
        m_db->withoutWaiting(write);
    else
        write();
    if (tries && m_db->isOpen())
        m_heldElsewhere = !written && m_db->lastErrorIsLock();
    armRetry(!written || waitsToOpen());
    return written;
}

bool DBService::waitsToOpen() const
{
    return !m_started.load() && m_heldElsewhere.load();
}

bool DBService::anythingKept() const
{
    return m_bookTable.keepsChanges() || m_bookRecordTable.keepsChanges();
}

void DBService::armRetry(bool workLeft)
{
    if (!m_keptRetry)
        return;
    QTimer *const retry = m_keptRetry.get();
    if (!workLeft || m_stopped.load()) {
        m_keptRetryDelay = kFirstRetryDelay;
        if (std::exchange(m_keptRetryArmed, false))
            QMetaObject::invokeMethod(retry, [retry] { retry->stop(); });
        return;
    }
    if (std::exchange(m_keptRetryArmed, true))
        return;
    const int delay = int(m_keptRetryDelay.count());
    QMetaObject::invokeMethod(retry, [retry, delay] { retry->start(delay); });
}

void DBService::retryKept()
{
    if (m_stopped.load())
        return;
    // The window never waits here: a connection or a start another thread holds, like a
    // file another program holds, is simply tried again at the next period.
    const auto guard = m_db->tryLock();
    const std::unique_lock<std::mutex> starting(m_startMutex, std::try_to_lock);
    if (!guard.owns_lock() || !starting.owns_lock()) {
        m_keptRetry->start();
        return;
    }
    m_keptRetryArmed = false;
    m_keptRetryDelay = std::min(m_keptRetryDelay * 2, kLongestKeptRetryDelay);
    m_db->withoutWaiting([this] {
        if (!m_started.load() && m_retryAt)
            start();
        // The retry may only have been opening the file.
        const bool kept = anythingKept();
        if (writeKeptOfAllTables() && kept)
            TMW_LOG_INFO(QStringLiteral("wrote what was kept in memory to database file %1 on "
                                        "a later try")
                             .arg(m_db->path()));
    });
}

void DBService::checkWritable()
{
    if (m_db->canWrite()) {
        m_heldElsewhere = false;
        return;
    }
    const QString cause = m_db->lastError();
    m_heldElsewhere = m_db->lastErrorIsLock();
    // A full disk gets room again, another program lets go of the file: what the run
    // changes is written then. A retry's try tells nothing new.
    if (m_db->lastErrorCode() == SQLITE_FULL || m_db->lastErrorIsLock())
        TMW_LOG_AT(m_db->failureLevel(LogLevel::Error),
                   QStringLiteral("database file %1 cannot be written (%2): the shelf and "
                                  "reading positions are kept in memory until it can be "
                                  "written")
                       .arg(m_db->path(), cause));
    else
        logNotKept(cause);
}

void DBService::logNotKept(const QString &reason)
{
    TMW_LOG_ERROR(QStringLiteral("database file %1 cannot be written (%2): the shelf and reading "
                                 "positions will not be kept this run")
                      .arg(m_db->path(), reason));
}
