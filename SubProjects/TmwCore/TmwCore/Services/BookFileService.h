#pragma once

#include <QString>

#include <mutex>

// Owns the on-disk layout of the user's data: one folder under the XDG data home
// holding the SQLite database and the books folder. Nothing else chooses a path.
class BookFileService final
{
public:
    // The service over the current user's data folder. Its root follows the XDG
    // data home as it stands when asked (constant in a running program), and the
    // folder is created, with its parents, the first time each root is handed out.
    static BookFileService &instance();

    // A service over a fixed root; creates the folder, with its parents, when missing.
    explicit BookFileService(const QString &rootDirectory);
    BookFileService(const BookFileService &) = delete;
    BookFileService &operator=(const BookFileService &) = delete;

    QString bookRootDocumentDirectory() const;
    // root + "/Pagorin.db"; touches no disk.
    QString bookDBFile() const;
    // root + "/Books"; not created here, its users create what they need below it.
    QString bookDocumentDirectory() const;

    // XDG data home + "/Tomewick", read now.
    static QString defaultRootDirectory();
    // Makes sure the folder exists; logs an error and answers false when it cannot
    // be made (for instance a file sits where the folder should be).
    static bool ensureDirectory(const QString &path);

private:
    BookFileService() = default;
    void ensureFollowedRoot(const QString &root);

    QString m_bookRootDocumentDirectory; // empty: follow the data home
    std::mutex m_mutex;
    QString m_ensuredRoot;
};
