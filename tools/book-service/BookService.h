#pragma once

#include "book-service/BookCatalogue.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
}
namespace HeldRequests {
class Client;
}

// A small book service on 127.0.0.1 serving the sample catalogue of data/books.json
// (and the catalogue side of data/catalogue.json) in the reply formats of the main service and of
// the Easou, Leidian and Sogou sites, all on one port (every host of the client may point at it),
// and the covers of data/covers under "/covers/".
//
// Failures on request, as path prefixes (they stack): "/_fail/<status>" answers that
// status with a failure body ("ok" false and every site's failure key); "/_slow/<ms>"
// answers after a delay; "/_html/<status>" answers an HTML error page; "/_status/<status>"
// answers the request's own reply with that status; "/_stall" never answers (until the
// service stops; its connection closes unanswered once its client has gone or after
// HeldRequests::StallLimit); "/_reset" sends the headers, then closes the connection;
// "/_drip/<ms>" sends the body one byte every <ms>. A stall, a delay or a drip ends
// when its client goes away, and no number of them keeps other requests waiting.
// setPathPrefix() puts a prefix on every request of one endpoint; the options fail
// every chapter text or delay every request.
class BookService
{
public:
    struct Options
    {
        QString dataDir = QStringLiteral(TMW_BOOK_SERVICE_DATA_DIR);
        int delayMs = 0; // every reply waits this long
        bool failChapters = false; // every chapter-text endpoint fails
    };

    // How a reply's bytes leave: all at once, not at all after the headers (the
    // connection is closed), one byte at a time, or not at all (the connection closes
    // unanswered: its client has gone, or a stall reached its limit).
    enum class Delivery { Whole, Reset, Drip, None };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        Delivery delivery = Delivery::Whole;
        int dripMs = 0; // Drip: the pause before each byte
    };

    explicit BookService(Options options);
    ~BookService();
    BookService(const BookService &) = delete;
    BookService &operator=(const BookService &) = delete;

    // Reads the catalogue; false with a reason on a missing or malformed file.
    bool load(QString *error = nullptr);

    // Answers one GET: decoded path plus decoded query parameters. A stall or a delay
    // ends early when the client (if given) goes away.
    Reply handle(const QString &path, const QMultiHash<QString, QString> &query,
                 const HeldRequests::Client *client = nullptr) const;

    // Every request for the endpoint (its decoded path, no query) is answered as if
    // it carried the prefix (e.g. "/_reset" or "/_fail/500"); an empty prefix ends it.
    // Safe while serving.
    void setPathPrefix(const QString &path, const QString &prefix);

    // Serves on 127.0.0.1 from a background thread; port 0 picks a free one.
    // Returns the bound port, or -1.
    int start(int port);
    void stop();
    QString baseUrl() const;

    int bookCount() const { return static_cast<int>(m_books.size()); }
    // Requests held back now by a stall or a delay.
    int holding() const { return m_holding; }
    // Stalls and delays let go unanswered because their client had gone.
    int letGo() const { return m_letGo; }
    // Dripped replies under way: their requests have reached the service.
    int dripping() const { return m_dripping; }
    // Dripped replies whose client hung up before the whole body.
    int hangUps() const { return m_hangUps; }

private:
    // handle() for a path with its endpoint's prefix already added.
    Reply answer(QString path, const QMultiHash<QString, QString> &query,
                 const HeldRequests::Client *client) const;
    // Whether a request for the prefixed path may be held or dripped.
    bool mayHold(const QString &prefixedPath) const;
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
    // "/covers/<name>": the JPEG of data/covers/<name>, or 404.
    Reply coverImage(const QString &name) const;

    QString withPathPrefix(const QString &path) const;

    Options m_options;
    mutable std::mutex m_prefixMutex;
    QHash<QString, QString> m_pathPrefixes;
    QJsonArray m_books;
    BookCatalogue m_catalogue;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping {false};
    mutable std::atomic<int> m_holding {0};
    mutable std::atomic<int> m_letGo {0};
    std::atomic<int> m_dripping {0};
    std::atomic<int> m_hangUps {0};
    int m_port = -1;
};
