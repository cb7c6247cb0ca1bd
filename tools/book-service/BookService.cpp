/*
 * Serves sample book data over a local HTTP server, in the reply formats of several chapter sites
 * and of a main book service. start runs an httplib server on its own thread; each GET gets its
 * registered prefix, then answer turns stacked underscore prefixes into delays and injected
 * faults, holds the request through HeldRequests and has route pick a builder or hand the path to
 * BookCatalogue. Replies are Reply values whose delivery mode tells the handler to send whole,
 * drip, cut short or hang up. Counters shared with handler threads track held, dripping and
 * abandoned requests, and stop raises m_stopping, which every hold is given.
 */
#include "book-service/BookService.h"

#include "book-service/HeldRequests.h"
#include "book-service/SampleText.h"

#include <QFile>
#include <QJsonDocument>
#include <QMultiHash>
#include <QRegularExpression>
#include <QUrl>

#include <httplib.h>

#include <chrono>

namespace {

using Reply = BookService::Reply;

QByteArray toBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray toBytes(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Reply ok(const QJsonObject &object)
{
    return {200, toBytes(object)};
}

Reply failure(int status, const QString &reason)
{
    // Carries every site's failure key so any client test sees a failure.
    return {status,
            toBytes(QJsonObject {{"ok", false},
                                 {"success", false},
                                 {"msg", reason},
                                 {"code", reason},
                                 {"err", reason},
                                 {"errorlog", reason}})};
}

// Replaces the JSON body with an HTML error page, the status filling both the title and the
// heading.
Reply htmlPage(int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body
        = QStringLiteral("<!DOCTYPE html><html><head><title>%1 Service Error</title></head>"
                         "<body><h1>%1</h1><p>The service is not available.</p></body></html>")
              .arg(status)
              .toUtf8();
    return reply;
}

Reply notFound(const QString &what)
{
    return failure(404, QStringLiteral("not found: %1").arg(what));
}

int chapterCountOf(const QJsonObject &object)
{
    // Chapter counts are clamped to 0..100000 so a missing, negative or huge member cannot drive
    // the list loops past that; e.g. -3 gives 0 and no chapters.
    return qBound(0, object.value("chapters").toInt(), 100000);
}

QString lastTitle(const QString &bookId, int count)
{
    // Title of the last chapter, or empty for a book with no chapters.
    return count > 0 ? BookServiceSample::chapterTitle(bookId, count - 1) : QString();
}

QJsonObject sourceOf(const QJsonObject &book, const QString &kind)
{
    // First source entry of the given kind; an empty object when the book lists none, so its
    // sourceId then reads as empty.
    for (const QJsonValue &value : book.value("sources").toArray()) {
        if (value.toObject().value("source").toString() == kind)
            return value.toObject();
    }
    return {};
}

bool isChapterPath(const QString &path)
{
    // Paths carrying chapter text in some site's format, all failed under the failChapters option;
    // /index.php counts whatever its query asks.
    return path.startsWith("/chapter/") || path == "/api/bookapp/chapter.m"
        || (path == "/index.php") || path == "/http_interface/getContData.php";
}

} // namespace

BookService::BookService(Options options)
    : m_options(std::move(options))
{ }

BookService::~BookService()
{
    // Stopping here joins the server thread before the members its handler uses are destroyed.
    stop();
}

bool BookService::load(QString *error)
{
    // books.json is read first and handed to the catalogue, which builds its summaries from that
    // copy. When books.json fails nothing changes; a catalogue failure comes after m_books has
    // already been replaced.
    const auto document = BookCatalogue::readObject(m_options.dataDir + "/books.json", error);
    if (!document)
        return false;
    m_books = document->value("books").toArray();
    return m_catalogue.load(m_options.dataDir + "/catalogue.json", m_books, error);
}

std::optional<QJsonObject> BookService::findBook(const QString &id) const
{
    for (const QJsonValue &value : m_books) {
        if (value.toObject().value("_id").toString() == id)
            return value.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> BookService::findBookBySource(const QString &kind,
                                                         const QString &sourceId) const
{
    for (const QJsonValue &value : m_books) {
        const QJsonObject book = value.toObject();
        // Scans books in order, comparing against the sourceId of each book's first source of that
        // kind.
        if (sourceOf(book, kind).value("sourceId").toString() == sourceId)
            return book;
    }
    return std::nullopt;
}

void BookService::setPathPrefix(const QString &path, const QString &prefix)
{
    std::lock_guard<std::mutex> lock(m_prefixMutex);
    // An empty prefix clears the entry; the mutex guards the map, which request threads read while
    // a test may set it.
    if (prefix.isEmpty())
        m_pathPrefixes.remove(path);
    else
        m_pathPrefixes.insert(path, prefix);
}

QString BookService::withPathPrefix(const QString &path) const
{
    std::lock_guard<std::mutex> lock(m_prefixMutex);
    // An unregistered path gets an empty prefix and comes back unchanged; e.g. with /_slow/200 set
    // for /toc/x, a request for /toc/x is answered as /_slow/200/toc/x.
    return m_pathPrefixes.value(path) + path;
}

BookService::Reply BookService::handle(const QString &rawPath,
                                       const QMultiHash<QString, QString> &query,
                                       const HeldRequests::Client *client) const
{
    // Applies the prefix and answers directly, without going through the HTTP server.
    return answer(withPathPrefix(rawPath), query, client);
}

bool BookService::mayHold(const QString &prefixedPath) const
{
    // Every hold (a stall, a delay, a drip) is a prefix or the service's own delay.
    return m_options.delayMs > 0 || prefixedPath.startsWith(QLatin1String("/_"));
}

BookService::Reply BookService::answer(QString path, const QMultiHash<QString, QString> &query,
                                       const HeldRequests::Client *client) const
{
    // delayMs starts at the service-wide delay, and each _slow prefix adds to it.
    int delayMs = m_options.delayMs;
    bool stall = false;
    std::optional<int> failStatus;
    std::optional<int> htmlStatus;
    std::optional<int> status;
    std::optional<Delivery> delivery;
    int dripMs = 0;
    // No hold outlasts a stall.
    constexpr int HoldLimitMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(HeldRequests::StallLimit).count();
    // Prefixes may stack: /_slow/200/_fail/500/chapter/...
    for (;;) {
        // Empty parts are kept, so parts[0] is the empty text before the leading slash and
        // parts[1] the prefix name. /_slow/200/_fail/500/chapter/x takes _slow 200, then _fail
        // 500, leaving /chapter/x with a 200 ms delay and a 500 failure.
        const QStringList parts = path.split('/');
        qsizetype taken = 3; // "", the prefix and its value
        // A valued prefix needs a segment after its value, so /_slow/200 on its own is no prefix
        // and is routed as a path.
        if (parts.size() > 3 && parts[1] == "_slow") {
            // Each delay is clamped to 0..HoldLimitMs before it is added.
            delayMs += qBound(0, parts[2].toInt(), HoldLimitMs);
        } else if (parts.size() > 3 && parts[1] == "_fail") {
            // A later prefix of the same kind overrides an earlier one, and a non-numeric value
            // reads as status 0.
            failStatus = parts[2].toInt();
        } else if (parts.size() > 3 && parts[1] == "_html") {
            htmlStatus = parts[2].toInt();
        } else if (parts.size() > 3 && parts[1] == "_status") {
            status = parts[2].toInt();
        } else if (parts.size() > 3 && parts[1] == "_drip") {
            delivery = Delivery::Drip;
            // The drip pause is at least 1 ms per byte.
            dripMs = qBound(1, parts[2].toInt(), HoldLimitMs);
        } else if (parts.size() > 2 && parts[1] == "_reset") {
            delivery = Delivery::Reset;
            // _reset and _stall take no value, so only two parts are consumed.
            taken = 2;
        } else if (parts.size() > 2 && parts[1] == "_stall") {
            stall = true;
            taken = 2;
        } else {
            break;
        }
        path = "/" + parts.mid(taken).join('/');
    }
    const auto now = std::chrono::steady_clock::now();
    ++m_holding;
    // A stall holds up to StallLimit whatever the delay; otherwise the request is held for the
    // summed delay, which may be zero. m_holding counts the requests inside the hold while it
    // lasts.
    const HeldRequests::HoldEnd held = HeldRequests::hold(
        stall ? now + HeldRequests::StallLimit : now + std::chrono::milliseconds(delayMs),
        m_stopping, client);
    --m_holding;
    if (held == HeldRequests::HoldEnd::ClientGone)
        ++m_letGo;
    // A client that hung up gets no reply, and neither does a stall that ran its full time;
    // Delivery None makes the handler hang up on it. A stall ended any other way falls through and
    // is answered.
    if (held == HeldRequests::HoldEnd::ClientGone
        || (stall && held == HeldRequests::HoldEnd::Reached)) {
        Reply unanswered;
        unanswered.delivery = Delivery::None;
        return unanswered;
    }

    Reply reply;
    // An _html page wins over a _fail failure, which wins over the failChapters option, and only a
    // path with none of them is routed. _status then overrides the status of whichever reply was
    // built: /_status/503/book/x returns the book detail with status 503.
    if (htmlStatus)
        reply = htmlPage(*htmlStatus);
    else if (failStatus)
        reply = failure(*failStatus, QStringLiteral("injected failure"));
    else if (m_options.failChapters && isChapterPath(path))
        reply = failure(500, QStringLiteral("chapter service unavailable"));
    else
        reply = route(path, query);
    if (status)
        reply.status = *status;
    // Delivery mode and drip pause apply on top of any reply, including injected failures.
    if (delivery) {
        reply.delivery = *delivery;
        reply.dripMs = dripMs;
    }
    return reply;
}

BookService::Reply BookService::route(const QString &path,
                                      const QMultiHash<QString, QString> &query) const
{
    // Order matters: the source and table-of-contents paths come before the catalogue, and the
    // /book/ detail only after it, for the catalogue claims /book/ sub-routes such as
    // /book/fuzzy-search.
    if (path == "/aggregation-source/by-book")
        return sources(query.value("book"));
    if (path == "/toc" && query.value("view") == "summary")
        return summary(query.value("book"));
    if (path.startsWith("/toc/"))
        return sourceToc(path.mid(5));
    if (path.startsWith("/mix-toc/"))
        return mixToc(path.mid(9));
    if (path.startsWith("/chapter/"))
        return zarazoChapter(path.mid(9));
    if (path.startsWith("/covers/"))
        return coverImage(path.mid(8));
    // The catalogue's objects go out with status 200, its not-found objects included.
    if (const auto reply = m_catalogue.answer(path, query))
        return ok(*reply);
    if (path.startsWith("/book/"))
        return bookDetail(path.mid(6));
    if (path == "/api/bookapp/chapter_list.m")
        return easouList(query.value("gid"), query.value("nid"));
    if (path == "/api/bookapp/chapter.m")
        return easouChapter(query.value("gid"), query.value("nid"), query.value("sort"));
    if (path == "/ebook/detail/index.php" && query.value("a") == "chapterlist")
        return leidianList(query.value("bid"));
    if (path == "/index.php" && query.value("a") == "chapterData")
        return leidianChapter(query.value("bid"), query.value("idx"));
    if (path == "/http_interface/getDirData.php")
        return sogouList(query.value("md"), query.value("bookname"), query.value("author"));
    if (path == "/http_interface/getContData.php")
        return sogouChapter(query.value("md"), query.value("url"));
    return notFound(path);
}

BookService::Reply BookService::sources(const QString &bookId) const
{
    const auto book = findBook(bookId);
    // An unknown book is a failure body with status 200, not a 404.
    if (!book)
        return failure(200, QStringLiteral("book not found"));
    // Every source of a book reports the book's own chapter count, last chapter and update time,
    // so all its sources agree.
    const int count = chapterCountOf(*book);
    QJsonArray list;
    for (const QJsonValue &value : book->value("sources").toArray()) {
        QJsonObject source = value.toObject();
        source.insert("book", bookId);
        source.insert("chapterCount", count);
        source.insert("lastChapter", lastTitle(bookId, count));
        source.insert("updated", book->value("updated"));
        // priority defaults to false when the stored source leaves it out.
        if (!source.contains("priority"))
            source.insert("priority", false);
        list.append(source);
    }
    return ok({{"ok", true}, {"sources", list}});
}

BookService::Reply BookService::summary(const QString &bookId) const
{
    const auto book = findBook(bookId);
    if (!book)
        return failure(200, QStringLiteral("book not found"));
    QJsonArray list;
    // Each secondary source takes its counts from its own chapters member, unlike sources(), which
    // uses the book's.
    for (const QJsonValue &value : book->value("secondary").toArray()) {
        const QJsonObject secondary = value.toObject();
        const int count = chapterCountOf(secondary);
        list.append(QJsonObject {
            {"_id", secondary.value("_id")},
            {"source", "zarazo"},
            {"name", secondary.value("name")},
            {"host", secondary.value("host")},
            {"link",
             QStringLiteral("http://%1/book/%2").arg(secondary.value("host").toString(), bookId)},
            {"chaptersCount", count},
            {"lastChapter", lastTitle(bookId, count)},
            {"updated", book->value("updated")},
            {"isCharge", secondary.value("isCharge").toBool()},
            {"starting", false},
        });
    }
    // The reply is a bare JSON array, not an object with ok.
    return {200, toBytes(list)};
}

namespace {

QJsonArray zarazoChapters(const QString &bookId, const QString &key, int count)
{
    QJsonArray chapters;
    for (int i = 0; i < count; ++i) {
        chapters.append(QJsonObject {
            {"title", BookServiceSample::chapterTitle(bookId, i)},
            {"link",
             QStringLiteral("http://book.tomewick.test/%1/%2/%3?from=toc").arg(bookId, key).arg(i)},
            {"unreadble", false},
        });
    }
    return chapters;
}

} // namespace

BookService::Reply BookService::sourceToc(const QString &sourceId) const
{
    // Finds the book owning the secondary source with that _id; its chapter count is the
    // secondary's, and the source id becomes the link key.
    for (const QJsonValue &value : m_books) {
        const QJsonObject book = value.toObject();
        for (const QJsonValue &secondary : book.value("secondary").toArray()) {
            const QJsonObject object = secondary.toObject();
            if (object.value("_id").toString() != sourceId)
                continue;
            const QString bookId = book.value("_id").toString();
            return ok({{"_id", sourceId},
                       {"book", bookId},
                       {"chapters", zarazoChapters(bookId, sourceId, chapterCountOf(object))}});
        }
    }
    return failure(200, QStringLiteral("source not found"));
}

BookService::Reply BookService::mixToc(const QString &bookId) const
{
    const auto book = findBook(bookId);
    if (!book)
        return failure(200, QStringLiteral("book not found"));
    // The mixed table uses the book's own chapter count with the key mix.
    return ok({{"ok", true},
               {"mixToc",
                QJsonObject {{"_id", "mix-" + bookId},
                             {"book", bookId},
                             {"chapters", zarazoChapters(bookId, "mix", chapterCountOf(*book))}}}});
}

BookService::Reply BookService::zarazoChapter(const QString &link) const
{
    // http://book.tomewick.test/<bookId>/<key>/<index>?from=toc
    const QStringList parts = QUrl(link).path().split('/', Qt::SkipEmptyParts);
    // link is the rest of the path after /chapter/, a whole chapter URL; only its path segments
    // count, and they must be exactly book id, key and index.
    if (parts.size() != 3)
        return failure(200, QStringLiteral("bad chapter link"));
    const auto book = findBook(parts[0]);
    bool isNumber = false;
    const int index = parts[2].toInt(&isNumber);
    // The index must be a number within the book's chapter count, e.g. 0..9 for ten chapters.
    if (!book || !isNumber || index < 0 || index >= chapterCountOf(*book))
        return failure(200, QStringLiteral("chapter not found"));
    // The mix key reads text as the zarazo source; any other key is passed on as the source name.
    const QString source = parts[1] == "mix" ? QStringLiteral("zarazo") : parts[1];
    return ok({{"ok", true},
               {"chapter",
                QJsonObject {{"title", BookServiceSample::chapterTitle(parts[0], index)},
                             {"body", BookServiceSample::chapterText(parts[0], source, index)}}}});
}

BookService::Reply BookService::easouList(const QString &gid, const QString &nid) const
{
    // The site names a book by gid and nid together, stored as one sourceId joined by a colon.
    const auto book = findBookBySource("easou", gid + ":" + nid);
    if (!book)
        return {200, toBytes(QJsonObject {{"success", false}, {"errorlog", "unknown book"}})};
    const QString bookId = book->value("_id").toString();
    QJsonArray items;
    for (int i = 0; i < chapterCountOf(*book); ++i) {
        items.append(QJsonObject {
            {"sort", i + 1},
            {"site", "easou.tomewick.test"},
            {"chapter_name", BookServiceSample::chapterTitle(bookId, i)},
            {"curl",
             QStringLiteral("http://easou.tomewick.test/%1/%2/%3").arg(gid, nid).arg(i + 1)},
        });
    }
    return ok({{"success", true}, {"items", items}});
}

BookService::Reply BookService::easouChapter(const QString &gid, const QString &nid,
                                             const QString &sort) const
{
    const auto book = findBookBySource("easou", gid + ":" + nid);
    // sort is 1-based, so sort=1 is chapter index 0; a missing sort reads as 0, gives index -1 and
    // fails.
    const int index = sort.toInt() - 1;
    if (!book || index < 0 || index >= chapterCountOf(*book))
        return {200, toBytes(QJsonObject {{"success", false}, {"errorlog", "unknown chapter"}})};
    return ok({{"success", true},
               {"content",
                BookServiceSample::chapterText(book->value("_id").toString(), "easou", index)}});
}

BookService::Reply BookService::leidianList(const QString &bid) const
{
    const auto book = findBookBySource("leidian", bid);
    // An unknown bid answers an empty result list, not an error.
    if (!book)
        return ok({{"result", QJsonArray()}});
    const QString bookId = book->value("_id").toString();
    QJsonArray result;
    for (int i = 0; i < chapterCountOf(*book); ++i) {
        result.append(QJsonObject {
            {"index", i},
            {"title", BookServiceSample::chapterTitle(bookId, i)},
            {"src", QStringLiteral("http://leidian.tomewick.test/%1/%2").arg(bid).arg(i)},
            {"ext", QJsonObject {{"src", "leidian"}}},
        });
    }
    return ok({{"result", result}});
}

BookService::Reply BookService::leidianChapter(const QString &bid, const QString &idx) const
{
    const auto book = findBookBySource("leidian", bid);
    bool isNumber = false;
    const int index = idx.toInt(&isNumber);
    if (!book || !isNumber || index < 0 || index >= chapterCountOf(*book))
        return ok({{"err", "NOT_FOUND"}});
    return ok({{"err", "OK"},
               {"content",
                BookServiceSample::chapterText(book->value("_id").toString(), "leidian", index)}});
}

BookService::Reply BookService::sogouList(const QString &md, const QString &title,
                                          const QString &author) const
{
    std::optional<QJsonObject> book;
    // With md given, the book is found by its source id; otherwise by exact title and author,
    // where the last match in the list wins and books whose sogou member is false are skipped.
    if (!md.isEmpty()) {
        book = findBookBySource("sogou", md);
    } else {
        for (const QJsonValue &value : m_books) {
            const QJsonObject candidate = value.toObject();
            // "sogou": false marks a book the Sogou site does not know by its title.
            if (candidate.value("sogou").toBool(true)
                && candidate.value("title").toString() == title
                && candidate.value("author").toString() == author)
                book = candidate;
        }
    }
    if (!book)
        return ok({{"chapter", QJsonArray()}});
    const QString bookId = book->value("_id").toString();
    // A book without a listed Sogou source still gets an identifier of its own.
    QString bookMd = sourceOf(*book, "sogou").value("sourceId").toString();
    // A book b1 without such a source gets md sg-b1, which sogouChapter maps back to b1.
    if (bookMd.isEmpty())
        bookMd = "sg-" + bookId;
    QJsonArray chapters;
    for (int i = 0; i < chapterCountOf(*book); ++i) {
        chapters.append(QJsonObject {
            {"name", BookServiceSample::chapterTitle(bookId, i)},
            {"url", QStringLiteral("http://sogou.tomewick.test/%1/%2.html?p=1").arg(bookMd).arg(i)},
            {"cmd", QStringLiteral("c%1").arg(i)},
        });
    }
    return ok({{"book", QJsonObject {{"md", bookMd}, {"name", book->value("title")}}},
               {"chapter", chapters}});
}

BookService::Reply BookService::sogouChapter(const QString &md, const QString &url) const
{
    const QStringList parts = QUrl(url).path().split('/', Qt::SkipEmptyParts);
    std::optional<QJsonObject> book = findBookBySource("sogou", md);
    // An md of the form sg-<bookId> made up by sogouList falls back to a lookup by book id.
    if (!book && md.startsWith("sg-"))
        book = findBook(md.mid(3));
    if (!book || parts.size() != 2)
        return ok({{"content", QJsonArray()}});
    bool isNumber = false;
    // The last path segment is <index>.html, so 12.html is chapter 12; the URL's query is not part
    // of the path and plays no part.
    const int index = QString(parts[1]).remove(".html").toInt(&isNumber);
    if (!isNumber || index < 0 || index >= chapterCountOf(*book))
        return ok({{"content", QJsonArray()}});
    const QString text
        = BookServiceSample::chapterText(book->value("_id").toString(), "sogou", index);
    // Text comes as an array holding one block object.
    return ok({{"content", QJsonArray {QJsonObject {{"block", text}}}}});
}

BookService::Reply BookService::coverImage(const QString &name) const
{
    // A file of data/covers only: a plain name, never a path out of that folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    // The first character cannot be a dot and no slash is allowed anywhere, so names such as ..
    // never match.
    if (!plainName.match(name).hasMatch())
        return notFound(name);
    QFile file(m_options.dataDir + "/covers/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return notFound(name);
    Reply reply;
    reply.body = file.readAll();
    // Every cover is labelled JPEG whatever the file holds; status and delivery keep Reply's
    // defaults.
    reply.contentType = "image/jpeg";
    return reply;
}

BookService::Reply BookService::bookDetail(const QString &bookId) const
{
    const auto book = findBook(bookId);
    if (!book)
        return notFound(bookId);
    // The detail is the stored book without its source members, with chapters replaced by
    // chaptersCount and lastChapter, and isSerial set to true.
    QJsonObject detail = *book;
    detail.remove("sources");
    detail.remove("secondary");
    detail.remove("sogou");
    const int count = chapterCountOf(*book);
    detail.remove("chapters");
    detail.insert("chaptersCount", count);
    detail.insert("lastChapter", lastTitle(bookId, count));
    detail.insert("isSerial", true);
    return ok(detail);
}

int BookService::start(int port)
{
    // A second start first stops the running server; m_stopping is then cleared so the new
    // server's holds do not end at once.
    stop();
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    // One request per connection: stop() then never waits on an idle keep-alive peer.
    m_server->set_keep_alive_max_count(1);
    HeldRequests::threadPerConnection(*m_server);
    // Every GET path matches this one handler, which runs on the server's threads.
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        QMultiHash<QString, QString> query;
        // Repeated keys are all inserted; value() later returns just one of them.
        for (const auto &[key, value] : request.params)
            query.insert(QString::fromStdString(key), QString::fromStdString(value));
        // Once per request: a prefix set meanwhile does not change what this one is.
        const QString path = withPathPrefix(QString::fromStdString(request.path));
        // Looked for before anything is held or written (see HeldRequests::Client), and
        // only for requests that may be held: the look goes through every open socket.
        // Shared with a dripped body's provider, which runs after this handler.
        const auto client
            = mayHold(path) ? std::make_shared<const HeldRequests::Client>(request) : nullptr;
        // answer blocks this server thread for the whole hold.
        const Reply reply = answer(path, query, client.get());
        response.status = reply.status;
        const std::string type = reply.contentType.toStdString();
        // The body is shared so the drip provider, which runs after this handler returns, still
        // owns it.
        auto body = std::make_shared<std::string>(reply.body.toStdString());
        switch (reply.delivery) {
        case Delivery::None:
            // No reply: the connection of the watched client is hung up.
            if (client)
                client->hangUp();
            break;
        case Delivery::Whole:
            response.set_content(*body, type.c_str());
            break;
        case Delivery::Reset:
            // The headers promise a body that never comes: the client sees the
            // connection close in the middle of the reply.
            response.set_content_provider(
                body->size() + 1, type.c_str(),
                [](size_t, size_t, httplib::DataSink &) { return false; });
            break;
        case Delivery::Drip:
            // m_dripping counts bodies still being dripped; the done callback lowers it however
            // the drip ends.
            ++m_dripping;
            response.set_content_provider(
                body->size(), type.c_str(),
                [this, body, client, pause = reply.dripMs](size_t offset, size_t,
                                                           httplib::DataSink &sink) {
                    const auto next
                        = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause);
                    // One byte per call after a pause of dripMs, so a 40-byte body at 25 ms takes
                    // about a second. Any hold end other than Reached returns false and ends the
                    // transfer.
                    return HeldRequests::hold(next, m_stopping, client.get())
                        == HeldRequests::HoldEnd::Reached
                        && sink.write(body->data() + offset, 1);
                },
                // Ended short of the body while the service runs: the client hung up.
                // Counted here, for the server may see the closed connection before the
                // provider's next write does.
                [this](bool success) {
                    --m_dripping;
                    if (!success && !m_stopping)
                        ++m_hangUps;
                });
            break;
        }
    });
    // Port 0 binds any free loopback port. If either bind fails, m_port is negative and start
    // answers -1 with no thread started.
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1")
                       : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port < 0)
        return -1;
    auto loopEnded = std::make_shared<std::atomic<bool>>(false);
    // loopEnded lets the wait below end when listen returns at once, e.g. on a failure, instead of
    // waiting on is_running for ever.
    m_thread = std::thread([this, loopEnded] {
        m_server->listen_after_bind();
        *loopEnded = true;
    });
    // The server ignores stop() until its loop runs: a stop() right after start()
    // would then wait on the thread for ever. Return once the loop runs (or ended).
    while (!m_server->is_running() && !*loopEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void BookService::stop()
{
    if (!m_server)
        return;
    // m_stopping is raised before the server stops so holds and drips in flight see it, and the
    // done callback does not count drips cut short this way as hang-ups.
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // The server is reset only after the join, when no handler can still use it; m_port -1 marks
    // it stopped.
    m_server.reset();
    m_port = -1;
}

QString BookService::baseUrl() const
{
    // Meaningful only while started; after stop or a failed start it carries port -1.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}
