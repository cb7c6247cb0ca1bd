// The catalogue requests of the fixture service, apart from its frame in
// APILocalService.cpp. Each reads one fixture on a background thread; the models
// are built, the book cache filled and the caller's objects changed on the GUI
// thread, right before the callback, so nothing shared changes off it. Request
// records are not read beyond the post or tag they carry.
#include <TmwApi/Services/Impl/APILocalService.h>

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Requests/APIBookPostCommentRequest.h>
#include <TmwApi/Requests/APIBookTagRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APICatalogueReplies_p.h>

namespace Replies = APICatalogueReplies;

namespace {

// A request that builds a list or a record from its fixture.
template<class Result, class Build>
void fixtureResult(const APILocalService &service, const QString &name, Build build,
                   std::function<void(const Result &)> callback)
{
    // build runs on the GUI thread for every fixture, including JSON null from a missing or
    // refused one, so each builder must cope with a null fixture.
    service.requestFixture(name, [build, callback = std::move(callback)](const JSON &fixture) {
        const Result result = build(fixture);
        if (callback)
            callback(result);
    });
}

// A request that fills an object the caller holds from its fixture.
void fixtureFill(const APILocalService &service, const QString &name,
                 std::function<void(const JSON &)> apply, APIDoneCallback callback)
{
    // apply runs even for a null fixture, and the callback takes no arguments, so the caller
    // cannot tell whether the fixture was read.
    service.requestFixture(
        name, [apply = std::move(apply), callback = std::move(callback)](const JSON &fixture) {
            apply(fixture);
            if (callback)
                callback();
        });
}

// Both search fixtures and the by-tag fixture keep their book list under "books".
QList<BookPtr> booksOf(const JSON &fixture)
{
    return Replies::books(fixture[QStringLiteral("books")]);
}

} // namespace

void APILocalService::requestRandomBooks(APIBooksCallback callback)
{
    // The "mystery-box" books go through Replies::bookOfEach rather than booksOf.
    fixtureResult<QList<BookPtr>>(
        *this, QStringLiteral("mystery-box"),
        [](const JSON &fixture) { return Replies::bookOfEach(fixture[QStringLiteral("books")]); },
        std::move(callback));
}

// The search record is ignored, so every query gets the same list.
void APILocalService::requestSearchBooks(const APIBookSearchRequest &, APIBooksCallback callback)
{
    // One fixture answers every search, accurate ones included.
    fixtureResult<QList<BookPtr>>(*this, QStringLiteral("fuzzy-search"), &booksOf,
                                  std::move(callback));
}

void APILocalService::requestSearchResult(const APIBookSearchRequest &,
                                          SearchResultCallback callback)
{
    fixtureResult<SearchResult>(
        *this, QStringLiteral("fuzzy-search"),
        [](const JSON &fixture) {
            // The second member is true only when the fixture is JSON null, that is, missing,
            // unreadable, malformed or a refused name. A fixture that parses but has no "books"
            // still counts as found.
            return SearchResult {booksOf(fixture), fixture.isNull()};
        },
        std::move(callback));
}

void APILocalService::requestAccurateSearchBooks(const APIBookSearchRequest &,
                                                 APIBooksCallback callback)
{
    // This has a fixture of its own, separate from the one requestSearchBooks reads.
    fixtureResult<QList<BookPtr>>(*this, QStringLiteral("accurate-search"), &booksOf,
                                  std::move(callback));
}

void APILocalService::requestRecommendBooks(const BookPtr &book, APIDoneCallback callback)
{
    const std::shared_ptr<APIBook> apiBook = API::book(book);
    // A book that API::book cannot map stops the request before any fixture is read, and the
    // callback goes to Replies::refuse.
    if (!apiBook)
        return Replies::refuse(QStringLiteral("No book of this library for recommendations"),
                               std::move(callback));
    // apiBook is captured by shared_ptr, so the book outlives the background read until the
    // GUI-thread handler fills it.
    fixtureFill(
        *this, QStringLiteral("recommend"),
        [apiBook](const JSON &fixture) {
            apiBook->setRecommendBooksJSON(fixture[QStringLiteral("books")]);
        },
        std::move(callback));
}

void APILocalService::requestBookDetails(const BookPtr &book, APIDoneCallback callback)
{
    const std::shared_ptr<APIBook> apiBook = API::book(book);
    if (!apiBook)
        return Replies::refuse(QStringLiteral("No book of this library for details"),
                               std::move(callback));
    // Replies::applyBookDetails receives the whole fixture, not a single key.
    fixtureFill(
        *this, QStringLiteral("book-detail"),
        [apiBook](const JSON &fixture) { Replies::applyBookDetails(*apiBook, fixture); },
        std::move(callback));
}

void APILocalService::requestBookPosts(const APIBookPostsRequest &, APIPostsCallback callback)
{
    // The request record is ignored, and the posts are read from "posts".
    fixtureResult<QList<BookPostPtr>>(
        *this, QStringLiteral("post-by-book"),
        [](const JSON &fixture) { return Replies::posts(fixture[QStringLiteral("posts")]); },
        std::move(callback));
}

void APILocalService::requestBookPost(const BookPostPtr &post, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookPost> apiPost = API::bookPost(post);
    if (!apiPost)
        return Replies::refuse(QStringLiteral("No post of this library to request"),
                               std::move(callback));
    // The post's JSON is replaced with the fixture's "post" value.
    fixtureFill(
        *this, QStringLiteral("post-detail-normal"),
        [apiPost](const JSON &fixture) { apiPost->setJson(fixture[QStringLiteral("post")]); },
        std::move(callback));
}

void APILocalService::requestBookPostBestComments(const BookPostPtr &post, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookPost> apiPost = API::bookPost(post);
    if (!apiPost)
        return Replies::refuse(QStringLiteral("No post of this library for best comments"),
                               std::move(callback));
    fixtureFill(
        *this, QStringLiteral("post-best"),
        [apiPost](const JSON &fixture) {
            // Best comments replace the earlier set, while requestBookPostComments appends.
            Replies::replaceBestComments(*apiPost,
                                         Replies::comments(fixture[QStringLiteral("comments")]));
        },
        std::move(callback));
}

void APILocalService::requestBookPostComments(const APIBookPostCommentRequest &request,
                                              APIDoneCallback callback)
{
    // The post the record holds now takes the comments, as over HTTP.
    const std::shared_ptr<APIBookPost> post = request.bookPost();
    // The post comes straight from the record rather than through API::bookPost, so no mapping can
    // refuse it here.
    if (!post)
        return Replies::refuse(QStringLiteral("Comment request without a post"),
                               std::move(callback));
    fixtureFill(
        *this, QStringLiteral("post-comments"),
        [post](const JSON &fixture) {
            Replies::appendComments(*post, Replies::comments(fixture[QStringLiteral("comments")]));
        },
        std::move(callback));
}

void APILocalService::requestBookTopics(const APIBookTopicRequest &, APITopicsCallback callback)
{
    // The list is read from "bookLists" in the "book-list" fixture.
    fixtureResult<QList<BookTopicPtr>>(
        *this, QStringLiteral("book-list"),
        [](const JSON &fixture) { return Replies::topics(fixture[QStringLiteral("bookLists")]); },
        std::move(callback));
}

void APILocalService::requestBookTopic(const BookTopicPtr &topic, APIDoneCallback callback)
{
    const std::shared_ptr<APIBookTopic> apiTopic = API::bookTopic(topic);
    if (!apiTopic)
        return Replies::refuse(QStringLiteral("No book list of this library to request"),
                               std::move(callback));
    // The topic's JSON is replaced with the fixture's "bookList" value.
    fixtureFill(
        *this, QStringLiteral("book-list-detail"),
        [apiTopic](const JSON &fixture) { apiTopic->setJson(fixture[QStringLiteral("bookList")]); },
        std::move(callback));
}

void APILocalService::requestBookGender(APIGenderTagsCallback callback)
{
    // Replies::genderTags receives the whole "cats" fixture.
    fixtureResult<BookGenderTags>(*this, QStringLiteral("cats"), &Replies::genderTags,
                                  std::move(callback));
}

void APILocalService::requestFemaleBookTags(APITagsCallback callback)
{
    // This reads the fixture named "female", through requestBookTags.
    requestBookTags(QStringLiteral("female"), std::move(callback));
}

void APILocalService::requestMaleBookTags(APITagsCallback callback)
{
    // This reads the fixture named "male", through requestBookTags.
    requestBookTags(QStringLiteral("male"), std::move(callback));
}

void APILocalService::requestBookTags(const QString &gender, APITagsCallback callback)
{
    // The gender text names the fixture; the frame refuses any name outside
    // [A-Za-z0-9_-]+, which then reads as no fixture.
    fixtureResult<QList<BookTagPtr>>(
        *this, gender,
        [](const JSON &fixture) { return Replies::tags(fixture[QStringLiteral("tags")]); },
        std::move(callback));
}

void APILocalService::requestTagBooks(const APIBookTagRequest &request, APIDoneCallback callback)
{
    // The tag comes from the record. Each call appends the whole "by-tag" list to it again.
    const BookTagPtr tag = request.tag();
    if (!tag)
        return Replies::refuse(QStringLiteral("Tag-books request without a tag"),
                               std::move(callback));
    fixtureFill(
        *this, QStringLiteral("by-tag"),
        [tag](const JSON &fixture) { Replies::appendBooks(*tag, booksOf(fixture)); },
        std::move(callback));
}

void APILocalService::requestBookRankingGender(APIRankingGenderCallback callback)
{
    // Replies::rankingGender receives the whole "ranking-gender" fixture.
    fixtureResult<BookRankingGenderCategories>(*this, QStringLiteral("ranking-gender"),
                                               &Replies::rankingGender, std::move(callback));
}

void APILocalService::requestBookCategories(APICategoriesCallback callback)
{
    fixtureResult<QList<BookCategoryPtr>>(
        *this, QStringLiteral("ranking"),
        [](const JSON &fixture) {
            // The categories are read from "rankings" in the "ranking" fixture.
            return Replies::categories(fixture[QStringLiteral("rankings")]);
        },
        std::move(callback));
}

void APILocalService::requestCategoryBooks(const BookCategoryPtr &category,
                                           APIDoneCallback callback)
{
    const std::shared_ptr<APIBookCategory> apiCategory = API::bookCategory(category);
    if (!apiCategory)
        return Replies::refuse(QStringLiteral("No category of this library to request"),
                               std::move(callback));
    fixtureFill(
        *this, QStringLiteral("ranking-books"),
        [apiCategory](const JSON &fixture) {
            // Replies::rankingBooks reads the whole "ranking-books" fixture, and setBooks installs
            // the result on the category.
            apiCategory->setBooks(Replies::rankingBooks(fixture));
        },
        std::move(callback));
}
