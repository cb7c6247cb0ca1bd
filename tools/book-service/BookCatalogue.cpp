/*
 * Answers the catalogue routes of the local book service from two JSON sources held in memory: the
 * books array passed to load and the catalogue object it reads from a file. answer splits the
 * decoded path into segments and dispatches to one private builder per route. Each builder
 * assembles a reply from the two sources and either marks it with ok or returns a notFound object.
 * List builders sort and page through the shared helpers, show books through summary, which drops
 * their source members, and resolve author keys through the catalogue's authors object.
 */
#include "book-service/BookCatalogue.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

namespace {

QJsonObject ok(QJsonObject reply)
{
    reply.insert("ok", true);
    return reply;
}

QJsonObject notFound(const QString &what)
{
    return {{"ok", false}, {"msg", QStringLiteral("not found: %1").arg(what)}};
}

// start and limit of a paged request, within the list's bounds.
QJsonArray page(const QJsonArray &all, const QMultiHash<QString, QString> &query,
                int defaultLimit = 20)
{
    // start is clamped to 0..size, so a negative or missing start reads from 0 and a start past
    // the end gives an empty page; e.g. start=25 on 10 items begins at 10 and returns nothing.
    const qsizetype start = qBound(0, query.value("start").toInt(), int(all.size()));
    bool hasLimit = false;
    int limit = query.value("limit").toInt(&hasLimit);
    // A missing, non-numeric or negative limit falls back to the default; limit=0 is kept and
    // yields an empty page.
    if (!hasLimit || limit < 0)
        limit = defaultLimit;
    QJsonArray result;
    for (qsizetype i = start; i < all.size() && result.size() < limit; ++i)
        result.append(all.at(i));
    return result;
}

// Newest or largest first by the given member.
QJsonArray sortedBy(const QJsonArray &items, const QString &key)
{
    QList<QJsonValue> list(items.begin(), items.end());
    // stable_sort keeps the stored order among equal keys. The first operand decides the
    // comparison: a numeric member compares as a number, anything else as text in descending
    // lexical order, where a missing member reads as empty text.
    std::stable_sort(list.begin(), list.end(), [&key](const QJsonValue &a, const QJsonValue &b) {
        const QJsonValue x = a.toObject().value(key);
        const QJsonValue y = b.toObject().value(key);
        return x.isDouble() ? x.toDouble() > y.toDouble() : x.toString() > y.toString();
    });
    QJsonArray sorted;
    for (const QJsonValue &value : list)
        sorted.append(value);
    return sorted;
}

// A ranking as the lists give it: without its books and gender.
QJsonObject rankingSummary(const QJsonValue &value)
{
    QJsonObject ranking = value.toObject();
    ranking.remove("books");
    ranking.remove("gender");
    return ranking;
}

QString sortKey(const QString &sort)
{
    // Maps the sort name a client sends to a catalogue member; an absent or unknown sort falls
    // back to updated, e.g. sort=comment-count sorts by commentCount and sort=likes by updated.
    if (sort == "comment-count")
        return QStringLiteral("commentCount");
    return sort == "created" || sort == "collectorCount" ? sort : QStringLiteral("updated");
}

} // namespace

// Valid JSON that is not an object fails as well as a file that cannot be opened or parsed; the
// error text is written only when a pointer is given.
std::optional<QJsonObject> BookCatalogue::readObject(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    return document.object();
}

// Nothing is replaced unless the file reads, so a failed load leaves the previous catalogue and
// books in place.
bool BookCatalogue::load(const QString &path, const QJsonArray &books, QString *error)
{
    const auto catalogue = readObject(path, error);
    if (!catalogue)
        return false;
    m_catalogue = *catalogue;
    m_books = books;
    return true;
}

std::optional<QJsonObject> BookCatalogue::answer(const QString &path,
                                                 const QMultiHash<QString, QString> &query) const
{
    // Empty segments are dropped, so /book//x and book/x/ dispatch like /book/x.
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    const QString first = parts.value(0);
    // Two-segment book paths: the named sub-routes belong to the catalogue, and any other second
    // segment is a book id left to the caller.
    if (first == "book" && parts.size() == 2) {
        if (parts[1] == "mystery-box")
            return randomBooks();
        if (parts[1] == "fuzzy-search")
            return search(query, false);
        if (parts[1] == "accurate-search")
            return search(query, true);
        if (parts[1] == "by-tag")
            return tagBooks({query.value("tag")}, query);
        if (parts[1] == "by-tags")
            return tagBooks(query.value("tags").split(',', Qt::SkipEmptyParts), query);
        return std::nullopt; // a book's details: the book service's own
    }
    if (first == "book" && parts.size() == 3 && parts[2] == "recommend")
        return recommend(parts[1]);
    // post/by-book lists a book's posts; any other second segment is read as a post id.
    if (first == "post" && parts.size() == 2)
        return parts[1] == "by-book" ? posts(query) : post(parts[1]);
    if (first == "post" && parts.size() == 3 && parts[2] == "comment")
        return comments(parts[1], query, false);
    if (first == "post" && parts.size() == 4 && parts[2] == "comment" && parts[3] == "best")
        return comments(parts[1], query, true);
    if (first == "book-list" && parts.size() == 1)
        return bookLists(query);
    if (first == "book-list" && parts.size() == 2)
        return bookList(parts[1]);
    // These compare the whole path, so a trailing slash misses them, unlike the segment checks
    // above.
    if (path == "/cats")
        return genderTags();
    if (path == "/tag")
        return tags(query.value("gender"));
    if (path == "/ranking/gender")
        return rankingGender();
    if (path == "/ranking")
        return rankings();
    if (first == "ranking" && parts.size() == 2)
        return rankingBooks(parts[1]);
    return std::nullopt;
}

QJsonObject BookCatalogue::summary(const QString &bookId) const
{
    // Takes a copy of the first book with a matching _id and strips its source and chapter
    // members; an unknown id still yields an object holding just that _id, so list entries keep
    // their place.
    for (const QJsonValue &value : m_books) {
        QJsonObject book = value.toObject();
        if (book.value("_id").toString() != bookId)
            continue;
        for (const char *key : {"sources", "secondary", "chapters", "sogou"})
            book.remove(key);
        return book;
    }
    return {{"_id", bookId}};
}

QJsonArray BookCatalogue::summaries(const QJsonArray &bookIds) const
{
    QJsonArray books;
    for (const QJsonValue &id : bookIds)
        books.append(summary(id.toString()));
    return books;
}

QJsonObject BookCatalogue::author(const QString &key) const
{
    // A missing author key yields an empty object rather than an error.
    return m_catalogue.value("authors").toObject().value(key).toObject();
}

std::optional<QJsonObject> BookCatalogue::findIn(const QString &listKey, const QString &id) const
{
    // Linear scan for the first element with that _id; a missing list or id gives nothing, which
    // the callers turn into notFound.
    for (const QJsonValue &value : m_catalogue.value(listKey).toArray()) {
        if (value.toObject().value("_id").toString() == id)
            return value.toObject();
    }
    return std::nullopt;
}

QJsonObject BookCatalogue::randomBooks() const
{
    // Every book, from a random one on: "random", yet each one shows up.
    QJsonArray books;
    const qsizetype count = m_books.size();
    // bounded needs a positive bound, so an empty list skips it. With 5 books and offset 3 the
    // order is 3, 4, 0, 1, 2.
    const qsizetype offset = count ? QRandomGenerator::global()->bounded(int(count)) : 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString id = m_books.at((offset + i) % count).toObject().value("_id").toString();
        // Each entry wraps the summary in a book member.
        books.append(QJsonObject {{"book", summary(id)}});
    }
    return ok({{"books", books}});
}

QJsonObject BookCatalogue::search(const QMultiHash<QString, QString> &query, bool accurate) const
{
    QString field = QStringLiteral("title");
    QString text = query.value("query");
    // Accurate search compares one field whole, ignoring case: author when an author parameter is
    // present, else title. Fuzzy search looks for the trimmed query inside the title or the
    // author.
    if (accurate) {
        field = query.contains("author") ? QStringLiteral("author") : QStringLiteral("title");
        text = query.value(field);
    }
    QJsonArray books;
    for (const QJsonValue &value : m_books) {
        const QJsonObject book = value.toObject();
        const QString id = book.value("_id").toString();
        const bool match = accurate
            ? book.value(field).toString().compare(text, Qt::CaseInsensitive) == 0
            : !text.trimmed().isEmpty()
                && (book.value("title").toString().contains(text.trimmed(), Qt::CaseInsensitive)
                    || book.value("author").toString().contains(text.trimmed(),
                                                                Qt::CaseInsensitive));
        if (match)
            books.append(summary(id));
    }
    return ok({{"books", books}});
}

QJsonObject BookCatalogue::recommend(const QString &bookId) const
{
    const QJsonObject recommended = m_catalogue.value("recommend").toObject();
    // The recommend map is keyed by book id; a book without an entry there is notFound even when
    // the book itself exists.
    if (!recommended.contains(bookId))
        return notFound(bookId);
    return ok({{"books", summaries(recommended.value(bookId).toArray())}});
}

QJsonObject BookCatalogue::tagBooks(const QStringList &tags,
                                    const QMultiHash<QString, QString> &query) const
{
    const QString serial = query.value("isSerial");
    QJsonArray books;
    for (const QJsonValue &value : m_books) {
        const QJsonObject book = value.toObject();
        const QJsonArray bookTags = book.value("tags").toArray();
        // A book matches when it has any one of the requested tags, so by-tags is a union:
        // tags=a,b returns books tagged a or b. Only isSerial=false excludes books; a missing or
        // other value keeps every match.
        const bool tagged = std::any_of(tags.begin(), tags.end(), [&bookTags](const QString &t) {
            return bookTags.contains(QJsonValue(t));
        });
        // The sample books are all still being written.
        if (tagged && serial != "false")
            books.append(summary(book.value("_id").toString()));
    }
    // Filtered before paging, so start and limit count matching books only.
    return ok({{"books", page(books, query)}});
}

QJsonObject BookCatalogue::comment(const QJsonObject &post, const QJsonObject &comment) const
{
    // The author key becomes an author object, and floors are 1-based positions in the post's
    // comments array: the third comment gets floor 3, and a reply to the first gets replyTo with
    // that comment's _id, floor 1 and author.
    QJsonObject result = comment;
    result.insert("author", author(comment.value("author").toString()));
    const QJsonArray all = post.value("comments").toArray();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QJsonObject other = all.at(i).toObject();
        if (other.value("_id") == comment.value("_id"))
            result.insert("floor", int(i + 1));
        if (other.value("_id").toString() == comment.value("replyTo").toString())
            result.insert("replyTo",
                          QJsonObject {{"_id", other.value("_id")},
                                       {"floor", int(i + 1)},
                                       {"author", author(other.value("author").toString())}});
    }
    // A replyTo that matched no comment is still the stored value, not an object, and is dropped,
    // so a kept replyTo is always the object built above.
    if (!result.value("replyTo").isObject())
        result.remove("replyTo");
    // Each comment takes the post's updated time as its created time.
    result.insert("created", post.value("updated"));
    return result;
}

QJsonObject BookCatalogue::posts(const QMultiHash<QString, QString> &query) const
{
    // type defaults to normal and may name several, comma separated; a post is kept when it
    // belongs to the requested book and has one of those types.
    const QStringList types = query.value("type", "normal").split(',');
    QJsonArray list;
    for (const QJsonValue &value : m_catalogue.value("posts").toArray()) {
        const QJsonObject post = value.toObject();
        if (post.value("book").toString() != query.value("book")
            || !types.contains(post.value("type").toString()))
            continue;
        const qsizetype comments = post.value("comments").toArray().size();
        list.append(QJsonObject {
            {"_id", post.value("_id")},
            {"title", post.value("title")},
            {"type", post.value("type")},
            {"likeCount", post.value("likeCount")},
            {"block", post.value("block")},
            {"state", post.value("state")},
            {"created", post.value("created")},
            {"updated", post.value("updated")},
            {"commentCount", int(comments)},
            {"voteCount", post.value("votes").toArray().size()},
            {"author", author(post.value("author").toString())},
            {"book", summary(post.value("book").toString())},
        });
    }
    // All matching posts are sorted before paging, so each page is a slice of one ordering.
    return ok({{"posts", page(sortedBy(list, sortKey(query.value("sort"))), query)}});
}

QJsonObject BookCatalogue::post(const QString &postId) const
{
    const auto post = findIn("posts", postId);
    if (!post)
        return notFound(postId);
    QJsonObject detail = *post;
    detail.remove("comments");
    detail.remove("best");
    detail.insert("author", author(post->value("author").toString()));
    detail.insert("book", summary(post->value("book").toString()));
    detail.insert("commentCount", int(post->value("comments").toArray().size()));
    detail.insert("isStick", post->value("isStick").toBool());
    detail.insert("votes", post->value("votes").toArray());
    return ok({{"post", detail}});
}

QJsonObject BookCatalogue::comments(const QString &postId,
                                    const QMultiHash<QString, QString> &query, bool best) const
{
    const auto post = findIn("posts", postId);
    if (!post)
        return notFound(postId);
    const QJsonArray bestIds = post->value("best").toArray();
    QJsonArray list;
    for (const QJsonValue &value : post->value("comments").toArray()) {
        const QJsonObject item = value.toObject();
        if (!best || bestIds.contains(item.value("_id")))
            list.append(comment(*post, item));
    }
    // Best comments come unpaged; the full list is paged with start and limit.
    return ok({{"comments", best ? list : page(list, query)}});
}

QJsonObject BookCatalogue::bookLists(const QMultiHash<QString, QString> &query) const
{
    QJsonArray list;
    for (const QJsonValue &value : m_catalogue.value("bookLists").toArray()) {
        const QJsonObject item = value.toObject();
        // List entries carry only these members; authors and books appear only in a single list's
        // detail.
        list.append(QJsonObject {{"_id", item.value("_id")},
                                 {"title", item.value("title")},
                                 {"cover", item.value("cover")},
                                 {"collectorCount", item.value("collectorCount")},
                                 {"updated", item.value("updated")},
                                 {"created", item.value("created")}});
    }
    // No page size is sent: pages of 20 from start.
    return ok({{"bookLists", page(sortedBy(list, sortKey(query.value("sort"))), query)}});
}

QJsonObject BookCatalogue::bookList(const QString &listId) const
{
    const auto list = findIn("bookLists", listId);
    if (!list)
        return notFound(listId);
    QJsonObject detail = *list;
    // The detail keeps every stored member, with the author key resolved to an object and each
    // book entry's id replaced by its summary beside the list's comment on that book.
    detail.insert("author", author(list->value("author").toString()));
    QJsonArray books;
    for (const QJsonValue &value : list->value("books").toArray()) {
        const QJsonObject entry = value.toObject();
        books.append(QJsonObject {{"book", summary(entry.value("book").toString())},
                                  {"comment", entry.value("comment")}});
    }
    detail.insert("books", books);
    return ok({{"bookList", detail}});
}

QJsonObject BookCatalogue::genderTags() const
{
    const QJsonObject tags = m_catalogue.value("tags").toObject();
    // Both genders' tag lists from the same tags object that tags() reads, in one reply.
    return ok({{"male", tags.value("male")}, {"female", tags.value("female")}});
}

QJsonObject BookCatalogue::tags(const QString &gender) const
{
    const QJsonObject tags = m_catalogue.value("tags").toObject();
    // gender must be a key of the tags object; an empty or unknown gender is notFound.
    if (!tags.contains(gender))
        return notFound(gender);
    return ok({{"tags", tags.value(gender)}});
}

QJsonObject BookCatalogue::rankingGender() const
{
    QJsonArray male;
    QJsonArray female;
    for (const QJsonValue &value : m_catalogue.value("rankings").toArray()) {
        // Any gender other than female, including none, counts as male.
        const bool isFemale = value.toObject().value("gender").toString() == "female";
        (isFemale ? female : male).append(rankingSummary(value));
    }
    return ok({{"male", male}, {"female", female}});
}

QJsonObject BookCatalogue::rankings() const
{
    QJsonArray list;
    for (const QJsonValue &value : m_catalogue.value("rankings").toArray())
        list.append(rankingSummary(value));
    return ok({{"rankings", list}});
}

QJsonObject BookCatalogue::rankingBooks(const QString &rankingId) const
{
    const auto ranking = findIn("rankings", rankingId);
    if (!ranking)
        return notFound(rankingId);
    // The reply echoes the requested id with the ranking's title and the summaries of its book
    // ids, in stored order.
    return ok({{"ranking",
                QJsonObject {{"_id", rankingId},
                             {"title", ranking->value("title")},
                             {"books", summaries(ranking->value("books").toArray())}}}});
}
