#pragma once

#include "book-service/BookCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace httplib {
class Server;
}

// A small book service on 127.0.0.1 serving the sample catalogue of data/books.json
// (and the catalogue side of data/catalogue.json) in the reply formats of the main service and of
// the Easou, Leidian and Sogou sites, all on one port (every host of the client may point at it).
//
// Failures on request: a path prefixed "/_fail/<status>" answers that status with a
// failure body; "/_slow/<ms>" answers after a delay; the options do the same for every
// chapter text or every request.
class BookService
{
public:
    struct Options
    {
        QString dataDir = QStringLiteral(TMW_BOOK_SERVICE_DATA_DIR);
        int delayMs = 0; // every reply waits this long
        bool failChapters = false; // every chapter-text endpoint fails
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
    };

    explicit BookService(Options options);
    ~BookService();
    BookService(const BookService &) = delete;
    BookService &operator=(const BookService &) = delete;

    // Reads the catalogue; false with a reason on a missing or malformed file.
    bool load(QString *error = nullptr);

    // Answers one GET: decoded path plus decoded query parameters.
    Reply handle(const QString &path, const QMultiHash<QString, QString> &query) const;

    // Serves on 127.0.0.1 from a background thread; port 0 picks a free one.
    // Returns the bound port, or -1.
    int start(int port);
    void stop();
    QString baseUrl() const;

    int bookCount() const { return static_cast<int>(m_books.size()); }

private:
    struct SourceRef;
    std::optional<QJsonObject> findBook(const QString &id) const;
    std::optional<QJsonObject> findBookBySource(const QString &kind, const QString &sourceId) const;
    Reply route(const QString &path, const QMultiHash<QString, QString> &query) const;
    Reply sources(const QString &bookId) const;
    Reply summary(const QString &bookId) const;
    Reply sourceToc(const QString &sourceId) const;
    Reply mixToc(const QString &bookId) const;
    Reply zarazoChapter(const QString &link) const;
    Reply easouList(const QString &gid, const QString &nid) const;
    Reply easouChapter(const QString &gid, const QString &nid, const QString &sort) const;
    Reply leidianList(const QString &bid) const;
    Reply leidianChapter(const QString &bid, const QString &idx) const;
    Reply sogouList(const QString &md, const QString &title, const QString &author) const;
    Reply sogouChapter(const QString &md, const QString &url) const;
    Reply bookDetail(const QString &bookId) const;

    Options m_options;
    QJsonArray m_books;
    BookCatalogue m_catalogue;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping {false};
    int m_port = -1;
};
