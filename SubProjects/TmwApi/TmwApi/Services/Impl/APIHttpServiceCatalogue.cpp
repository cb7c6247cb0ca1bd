// The catalogue requests of the HTTP service (search, book details, posts and
// comments, book lists, tags, rankings), apart from the chapter requests in
// APIHttpService.cpp. Every outside value in a URL (ids, the search text, the
// gender text, record fields) is escaped as one path segment or query value.
#include <TmwApi/Services/Impl/APIHttpService.h>

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Requests/APIBookPostCommentRequest.h>
#include <TmwApi/Requests/APIBookPostsRequest.h>
#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Requests/APIBookTagRequest.h>
#include <TmwApi/Requests/APIBookTopicRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APICatalogueReplies_p.h>
#include <TmwCore/Utils/Strings.h>

#include <QRegularExpression>

#include <optional>

namespace Replies = APICatalogueReplies;

namespace {

// Every query value in this file goes through this one Strings encoder: the search text, ids
// placed in a query string, the gender text and both halves of the serial filter.
QString queryValue(const QString &value)
{
    return Strings::encodeQueryComponent(value);
}

// Path-segment counterpart of queryValue. Each request below that puts an id in the path first
// refuses an id that Strings::isDotSegment flags, so that id never gets here.
QString pathSegment(const QString &value)
{
    return Strings::encodePathSegment(value);
}

// A value of a fixed enumeration (sort key, post kinds, time window, search
// field) goes as it is while it keeps to the characters those values use, the
// comma of "normal,vote" included; anything else is escaped as one query value.
QString enumeration(const QString &value)
{
    // The pattern is static, so it is compiled once. The anchored pattern must match the whole
    // value: "normal,vote" goes as it is, while "a b" or "x&y" fails and is escaped. An empty
    // value matches, because the star allows zero characters, and goes as an empty string.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9,_-]*")));
    return plain.match(value).hasMatch() ? value : queryValue(value);
}

// "&isSerial=true" for "isSerial=true"; name and value escaped apart, so the
// filter stays one parameter whatever the record holds.
QString serialPart(const QString &serial)
{
    // An empty record adds nothing, so the URL then has no serial parameter at all.
    if (serial.isEmpty())
        return QString();
    // Only the first '=' splits: "a=b=c" gives the name "a" and the value "b=c", and that value
    // goes through queryValue whole.
    const qsizetype equals = serial.indexOf(QLatin1Char('='));
    // Without an '=' the whole text becomes one escaped parameter with no value part.
    if (equals < 0)
        return QLatin1Char('&') + queryValue(serial);
    return QLatin1Char('&') + queryValue(serial.left(equals)) + QLatin1Char('=')
        + queryValue(serial.mid(equals + 1));
}

// Start, limit and count are written as plain decimal digits, so they take no escaping.
QString number(qint64 value)
{
    return QString::number(value);
}

// A request that builds a list or a record: built from a reply that passes the
// strict ok test, else empty after the failure line; handed over either way.
template<class Result, class Build>
void requestResult(APIHttpService &service, const char *function, const QString &url,
                   const QString &prefix, Build build, std::function<void(const Result &)> callback)
{
    service.requestJSON(url,
                        [function, url, prefix, build,
                         callback = std::move(callback)](const JSON &reply, bool cut) {
                            // Default-constructed result: an empty list for list results and an
                            // empty optional for the search, which is how requestSearchResult
                            // tells a failure apart from an empty find.
                            Result result;
                            // A cut transfer arrives as JSON null, so it fails this test too.
                            // reportFailure then writes nothing because cut is set, and the caller
                            // still gets the empty result.
                            if (APIHttpService::passesStrictOkTest(reply))
                                result = build(reply);
                            else
                                APIHttpService::reportFailure(function, prefix, url, reply,
                                                              std::nullopt, cut);
                            // A null callback is accepted; the request is still sent and a failure
                            // still logged.
                            if (callback)
                                callback(result);
                        });
}

// A request that fills an object the caller holds: changed only by a reply
// that passes the strict ok test; the optional callback runs either way.
void requestFill(APIHttpService &service, const char *function, const QString &url,
                 const QString &prefix, std::function<void(const JSON &)> apply,
                 APIDoneCallback callback)
{
    // There is no result value here; the target is reached only through the shared pointers each
    // apply lambda captures, so the target lives at least as long as this handler.
    service.requestJSON(url,
                        [function, url, prefix, apply = std::move(apply),
                         callback = std::move(callback)](const JSON &reply, bool cut) {
                            if (APIHttpService::passesStrictOkTest(reply))
                                apply(reply);
                            else
                                APIHttpService::reportFailure(function, prefix, url, reply,
                                                              std::nullopt, cut);
                            // The callback gets no success flag; after a failure the target object
                            // is simply left unchanged.
                            if (callback)
                                callback();
                        });
}

// requestBookPost, requestBookPostBestComments and requestBookPostComments all share this prefix,
// so their failure lines read alike.
const QString kPostPrefix = QStringLiteral("request book post comments error. \n\t url=");
// Shared by the ranking-gender, category-list and category-books requests.
const QString kCategoryPrefix = QStringLiteral("load book categorises error. \n\t url=");

} // namespace

void APIHttpService::requestRandomBooks(APIBooksCallback callback)
{
    // The "books" array of a strict-ok reply is turned into models by Replies::bookOfEach.
    requestResult<QList<BookPtr>>(
        *this, __func__, API::apiHost(QStringLiteral("/book/mystery-box")),
        QStringLiteral("load random book error. \n\t url="),
        [](const JSON &reply) { return Replies::bookOfEach(reply[QStringLiteral("books")]); },
        std::move(callback));
}

void APIHttpService::requestSearchBooks(const APIBookSearchRequest &request,
                                        APIBooksCallback callback)
{
    // Wraps requestSearchResult and keeps only the list. After a failure result.books is already
    // empty, so the failure flag is dropped here.
    requestSearchResult(request, [callback = std::move(callback)](const SearchResult &result) {
        if (callback)
            callback(result.books);
    });
}

void APIHttpService::requestSearchResult(const APIBookSearchRequest &request,
                                         SearchResultCallback callback)
{
    // An accurate search uses request.type() as the parameter name. For example, type "title" and
    // text "a b" give "/book/accurate-search?title=" followed by the escaped text. A type outside
    // the plain characters goes through queryValue instead.
    const QString path = request.accurateSearch()
        ? QStringLiteral("/book/accurate-search?") + enumeration(request.type()) + QLatin1Char('=')
            + queryValue(request.searchText())
        : QStringLiteral("/book/fuzzy-search?query=") + queryValue(request.searchText());
    // No list at all after a failure, where a search that found nothing has an empty one.
    // Logged as requestSearchBooks whichever way the search was asked for.
    using Books = std::optional<QList<BookPtr>>;
    // The function name is a literal rather than __func__, so both search methods log under one
    // name.
    requestResult<Books>(
        *this, "requestSearchBooks", API::apiHost(path),
        QStringLiteral("search book error. \n\t url="),
        [](const JSON &reply) { return Books(Replies::books(reply[QStringLiteral("books")])); },
        [callback = std::move(callback)](const Books &books) {
            // !books is true only when no list was built. A strict-ok reply with an empty "books"
            // gives an empty list with false; a null reply gives an empty list with true.
            if (callback)
                callback(SearchResult {books.value_or(QList<BookPtr>()), !books});
        });
}

void APIHttpService::requestRecommendBooks(const BookPtr &book, APIDoneCallback callback)
{
    // API::book gives null for a book that is not of this library; that case is refused next.
    const std::shared_ptr<APIBook> apiBook = API::book(book);
    // Replies::refuse receives the callback, so the caller is still called back even though
    // nothing is sent.
    if (!apiBook)
        return Replies::refuse(QStringLiteral("No book of this library for recommendations"),
                               std::move(callback));
    // An id that Strings::isDotSegment flags is refused before any URL is built.
    if (Strings::isDotSegment(apiBook->id()))
        return Replies::refuseDotSegment(apiBook->id(), std::move(callback));
    requestFill(
        *this, __func__,
        API::apiHost(QStringLiteral("/book/") + pathSegment(apiBook->id())
                     + QStringLiteral("/recommend")),
        QStringLiteral("load recommend books error. \n\t url="),
        [apiBook](const JSON &reply) {
            // The raw "books" JSON is stored on the book; no models are built here.
            apiBook->setRecommendBooksJSON(reply[QStringLiteral("books")]);
        },
        std::move(callback));
}

void APIHttpService::requestBookDetails(const BookPtr &book, APIDoneCallback callback)
{
    const std::shared_ptr<APIBook> apiBook = API::book(book);
    if (!apiBook)
        return Replies::refuse(QStringLiteral("No book of this library for details"),
                               std::move(callback));
    if (Strings::isDotSegment(apiBook->id()))
        return Replies::refuseDotSegment(apiBook->id(), std::move(callback));
    const QString url = API::apiHost(QStringLiteral("/book/") + pathSegment(apiBook->id()));
    // No ok test and no failure line here: the cut flag is ignored and every reply, null included,
    // goes to applyBookDetails.
    requestJSON(url, [apiBook, callback = std::move(callback)](const JSON &reply, bool) {
        Replies::applyBookDetails(*apiBook, reply);
        if (callback)
            callback();
    });
}

void APIHttpService::requestBookPosts(const APIBookPostsRequest &request, APIPostsCallback callback)
{
    // The book id sits in the query, so it uses queryValue and needs no dot-segment check. For
    // example, start 20 and limit 10 end the URL with "&start=20&limit=10".
    const QString path = QStringLiteral("/post/by-book?book=") + queryValue(request.bookId())
        + QStringLiteral("&sort=") + enumeration(request.sort()) + QStringLiteral("&type=")
        + enumeration(request.type()) + QStringLiteral("&start=") + number(request.start())
        + QStringLiteral("&limit=") + number(request.limit());
    requestResult<QList<BookPostPtr>>(
        *this, __func__, API::apiHost(path), QStringLiteral("request book posts error. \n\t url="),
        [](const JSON &reply) { return Replies::posts(reply[QStringLiteral("posts")]); },
        std::move(callback));
}

void APIHttpService::requestBookPost(const BookPostPtr &post, APIDoneCallback callback)
{
    // Same refusal order as the other fill requests: first a post that is not of this library,
    // then a dot-segment id.
    const std::shared_ptr<APIBookPost> apiPost = API::bookPost(post);
    if (!apiPost)
        return Replies::refuse(QStringLiteral("No post of this library to request"),
                               std::move(callback));
    if (Strings::isDotSegment(apiPost->id()))
        return Replies::refuseDotSegment(apiPost->id(), std::move(callback));
    // Only the "post" member of the reply is handed to setJson.
    requestFill(
        *this, __func__, API::apiHost(QStringLiteral("/post/") + pathSegment(apiPost->id())),
        kPostPrefix,
        [apiPost](const JSON &reply) { apiPost->setJson(reply[QStringLiteral("post")]); },
        std::move(callback));
}

void APIHttpService::requestBookPostBestComments(const BookPostPtr &post, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookPost> apiPost = API::bookPost(post);
    if (!apiPost)
        return Replies::refuse(QStringLiteral("No post of this library for best comments"),
                               std::move(callback));
    if (Strings::isDotSegment(apiPost->id()))
        return Replies::refuseDotSegment(apiPost->id(), std::move(callback));
    requestFill(
        *this, __func__,
        API::apiHost(QStringLiteral("/post/") + pathSegment(apiPost->id())
                     + QStringLiteral("/comment/best")),
        kPostPrefix,
        [apiPost](const JSON &reply) {
            // Each reply replaces the best comments wholesale, whereas requestBookPostComments
            // hands its page to appendComments.
            Replies::replaceBestComments(*apiPost,
                                         Replies::comments(reply[QStringLiteral("comments")]));
        },
        std::move(callback));
}

void APIHttpService::requestBookPostComments(const APIBookPostCommentRequest &request,
                                             APIDoneCallback callback)
{
    // The post is taken now: the page goes to the post the URL names, even if
    // the record is pointed at another post before the reply arrives.
    const std::shared_ptr<APIBookPost> post = request.bookPost();
    // The shared pointer captured by the apply lambda keeps this post alive until the reply
    // arrives.
    if (!post)
        return Replies::refuse(QStringLiteral("Comment request without a post"),
                               std::move(callback));
    if (Strings::isDotSegment(post->id()))
        return Replies::refuseDotSegment(post->id(), std::move(callback));
    // For example, post "p1" with start 0 and limit 20 gives "/post/p1/comment?start=0&limit=20".
    const QString path = QStringLiteral("/post/") + pathSegment(post->id())
        + QStringLiteral("/comment?start=") + number(request.start()) + QStringLiteral("&limit=")
        + number(request.limit());
    requestFill(
        *this, __func__, API::apiHost(path), kPostPrefix,
        [post](const JSON &reply) {
            Replies::appendComments(*post, Replies::comments(reply[QStringLiteral("comments")]));
        },
        std::move(callback));
}

void APIHttpService::requestBookTopics(const APIBookTopicRequest &request,
                                       APITopicsCallback callback)
{
    // This list takes a duration and a sort from fixed enumerations, and only a start, with no
    // limit parameter.
    const QString path = QStringLiteral("/book-list?duration=") + enumeration(request.duration())
        + QStringLiteral("&sort=") + enumeration(request.sort()) + QStringLiteral("&start=")
        + number(request.start());
    requestResult<QList<BookTopicPtr>>(
        *this, __func__, API::apiHost(path), QStringLiteral("load book topics error. \n\t url="),
        [](const JSON &reply) { return Replies::topics(reply[QStringLiteral("bookLists")]); },
        std::move(callback));
}

void APIHttpService::requestBookTopic(const BookTopicPtr &topic, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookTopic> apiTopic = API::bookTopic(topic);
    if (!apiTopic)
        return Replies::refuse(QStringLiteral("No book list of this library to request"),
                               std::move(callback));
    if (Strings::isDotSegment(apiTopic->id()))
        return Replies::refuseDotSegment(apiTopic->id(), std::move(callback));
    requestFill(
        *this, __func__, API::apiHost(QStringLiteral("/book-list/") + pathSegment(apiTopic->id())),
        QStringLiteral("load topic books error. \n\t url="),
        [apiTopic](const JSON &reply) { apiTopic->setJson(reply[QStringLiteral("bookList")]); },
        std::move(callback));
}

void APIHttpService::requestBookGender(APIGenderTagsCallback callback)
{
    // Replies::genderTags is handed the whole reply rather than one member of it.
    requestResult<BookGenderTags>(*this, __func__, API::apiHost(QStringLiteral("/cats")),
                                  QStringLiteral("load book gender error. \n\t url="),
                                  &Replies::genderTags, std::move(callback));
}

void APIHttpService::requestFemaleBookTags(APITagsCallback callback)
{
    requestBookTags(QStringLiteral("female"), std::move(callback));
}

void APIHttpService::requestMaleBookTags(APITagsCallback callback)
{
    requestBookTags(QStringLiteral("male"), std::move(callback));
}

// The gender is escaped even though the two callers pass fixed words, because this public method
// accepts any text.
void APIHttpService::requestBookTags(const QString &gender, APITagsCallback callback)
{
    requestResult<QList<BookTagPtr>>(
        *this, __func__, API::apiHost(QStringLiteral("/tag?gender=") + queryValue(gender)),
        QStringLiteral("load book tags error. \n\t url="),
        [](const JSON &reply) { return Replies::tags(reply[QStringLiteral("tags")]); },
        std::move(callback));
}

void APIHttpService::requestTagBooks(const APIBookTagRequest &request, APIDoneCallback callback)
{
    // The tag is taken now, so the books are appended to this tag even if the request record
    // changes before the reply arrives.
    const BookTagPtr tag = request.tag();
    // The tag id goes into the query, so there is no dot-segment test here.
    if (!tag)
        return Replies::refuse(QStringLiteral("Tag-books request without a tag"),
                               std::move(callback));
    // request.count() becomes the "limit" parameter. For example, byTags false, id "t1", start 0,
    // count 20 and serial "isSerial=true" give
    // "/book/by-tag?tag=t1&start=0&limit=20&isSerial=true".
    const QString path = (request.byTags() ? QStringLiteral("/book/by-tags?tags=")
                                           : QStringLiteral("/book/by-tag?tag="))
        + queryValue(tag->id()) + QStringLiteral("&start=") + number(request.start())
        + QStringLiteral("&limit=") + number(request.count()) + serialPart(request.serialString());
    requestFill(
        *this, __func__, API::apiHost(path), QStringLiteral("load tag books error. \n\t url="),
        [tag](const JSON &reply) {
            // Each page of books is handed to appendBooks on the captured tag.
            Replies::appendBooks(*tag, Replies::books(reply[QStringLiteral("books")]));
        },
        std::move(callback));
}

void APIHttpService::requestBookRankingGender(APIRankingGenderCallback callback)
{
    // Replies::rankingGender reads the whole reply, as genderTags does.
    requestResult<BookRankingGenderCategories>(
        *this, __func__, API::apiHost(QStringLiteral("/ranking/gender")), kCategoryPrefix,
        &Replies::rankingGender, std::move(callback));
}

void APIHttpService::requestBookCategories(APICategoriesCallback callback)
{
    // Only the "rankings" array of the reply is turned into category models.
    requestResult<QList<BookCategoryPtr>>(
        *this, __func__, API::apiHost(QStringLiteral("/ranking")), kCategoryPrefix,
        [](const JSON &reply) { return Replies::categories(reply[QStringLiteral("rankings")]); },
        std::move(callback));
}

void APIHttpService::requestCategoryBooks(const BookCategoryPtr &category, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookCategory> apiCategory = API::bookCategory(category);
    if (!apiCategory)
        return Replies::refuse(QStringLiteral("No category of this library to request"),
                               std::move(callback));
    if (Strings::isDotSegment(apiCategory->id()))
        return Replies::refuseDotSegment(apiCategory->id(), std::move(callback));
    // Replies::rankingBooks reads the whole reply, not one member, and its result is handed to
    // setBooks on the category.
    requestFill(
        *this, __func__, API::apiHost(QStringLiteral("/ranking/") + pathSegment(apiCategory->id())),
        kCategoryPrefix,
        [apiCategory](const JSON &reply) { apiCategory->setBooks(Replies::rankingBooks(reply)); },
        std::move(callback));
}
