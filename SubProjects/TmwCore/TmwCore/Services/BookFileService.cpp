/*
 * Derives every data path from one root, either fixed at construction or, when empty, the generic
 * data location plus "Tomewick". The shared instance follows that default and, on each instance()
 * call, makes sure its folder exists, doing disk work only when the root differs from the one last
 * ensured.
 */
#include <TmwCore/Services/BookFileService.h>

#include <TmwCore/Utils/Logger.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString joined(const QString &root, const QString &component)
{
    // Avoids a doubled slash: "/data/" and "/data" both give "/data/Books".
    if (root.endsWith(QLatin1Char('/')))
        return root + component;
    return root + QLatin1Char('/') + component;
}

} // namespace

BookFileService &BookFileService::instance()
{
    static BookFileService shared;
    shared.ensureFollowedRoot(defaultRootDirectory());
    return shared;
}

BookFileService::BookFileService(const QString &rootDirectory)
    : m_bookRootDocumentDirectory(rootDirectory)
{
    ensureDirectory(m_bookRootDocumentDirectory);
}

QString BookFileService::bookRootDocumentDirectory() const
{
    return m_bookRootDocumentDirectory.isEmpty() ? defaultRootDirectory()
                                                 : m_bookRootDocumentDirectory;
}

QString BookFileService::bookDBFile() const
{
    return joined(bookRootDocumentDirectory(), QStringLiteral("Pagorin.db"));
}

QString BookFileService::bookDocumentDirectory() const
{
    return joined(bookRootDocumentDirectory(), QStringLiteral("Books"));
}

QString BookFileService::defaultRootDirectory()
{
    return joined(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                  QStringLiteral("Tomewick"));
}

bool BookFileService::ensureDirectory(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    // With parents: on a fresh account the data home itself may be missing, and
    // without the folder no reading position could ever be stored.
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        return true;
    TMW_LOG_ERROR(QStringLiteral("create dictory error. ") + path);
    return false;
}

void BookFileService::ensureFollowedRoot(const QString &root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Under the mutex, so two threads asking for the same new root create it once.
    if (root == m_ensuredRoot)
        return;
    ensureDirectory(root);
    m_ensuredRoot = root;
}
