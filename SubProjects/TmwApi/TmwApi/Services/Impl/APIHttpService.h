#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwApi/Services/APIService.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class APIHttpTransport;

// The book service over HTTP. Every request is one GET on one of the six hosts
// (API's URL builders), carries the "User-Agent" header, and ends in exactly one
// callback on the GUI thread, whatever the network does: a failed, stalled, overdue
// or oversized transfer reaches its handler as JSON null. Reply handlers test the
// reply, build models on the GUI thread, post the networking-error notice and
// write the failure line where the endpoint has them, then call back.
class APIHttpService final :
    public APIService,
    public APIBookCategoryService,
    public APIBookTagService,
    public APIBookTopicService,
    public APIBookPostService,
    public APIBookSearchService,
    public APIBookService,
    public APIBookChapterService
{
public:
    // cut: the transfer's owner ended it on purpose (WebFetch::Reply::cut), the reply
    // is then JSON null and no failure of the host.
    using ReplyHandler = std::function<void(const JSON &reply, bool cut)>;

    APIHttpService();
    ~APIHttpService() override;
    APIHttpService(const APIHttpService &) = delete;
    APIHttpService &operator=(const APIHttpService &) = delete;

    // TOMEWICK_USER_AGENT when set to printable ASCII, else "Tomewick/<version>"
    // (WebFetch::configuredUserAgent()).
    static QString configuredUserAgent();
    // The "User-Agent" of every request of this service, fixed at construction.
    QString userAgent() const;

    // Milliseconds without a byte after which a transfer fails (30 s by default).
    int transferTimeout() const;
    void setTransferTimeout(int milliseconds);
    // Milliseconds from the start after which a transfer fails however steadily its
    // bytes arrive (2 minutes by default; 0 or less: none).
    int transferDeadline() const;
    void setTransferDeadline(int milliseconds);
    // Largest reply body accepted (8 MiB by default); a larger one fails.
    qint64 maximumBodySize() const;
    void setMaximumBodySize(qint64 bytes);

    // The frame every endpoint runs on: GET of the URL text; the handler gets the
    // reply as one JSON value on the GUI thread, exactly once, never during the
    // call. A failed transfer logs "request error :" (a cut one nothing) and gives
    // JSON null; a body that is not JSON, or a status of 400 and above, is logged
    // with the status.
    void requestJSON(const QString &url, ReplyHandler handler);
    // The same request with the body handed over unparsed (null for a failed
    // transfer, logged unless cut); parsedReply() then reads it as requestJSON() would.
    using BodyHandler = std::function<void(QByteArray *body, int status, bool cut)>;
    void requestBody(const QString &url, BodyHandler handler);
    static JSON parsedReply(const QString &url, int status, const QByteArray &body);
    // The status line requestJSON() writes for a JSON body of status 400 and above.
    static void logReplyStatus(const QString &url, int status);

    // "ok" must read true.
    static bool passesStrictOkTest(const JSON &reply);
    // Fails only when "ok" is present, not null and false.
    static bool passesLenientOkTest(const JSON &reply);
    // The failure path of an endpoint, before its callback: the networking-error
    // notice with the text under noticeKey (when the endpoint has one), then the
    // failure line prefix + url + "\n" + the reply as JSON text, at error level,
    // logged as the given request function. Nothing when cut (the handler's cut: its
    // owner ended the transfer).
    static void reportFailure(const char *function, const QString &prefix, const QString &url,
                              const JSON &reply, const std::optional<QString> &noticeKey, bool cut);
    static QString failureMessage(const QString &prefix, const QString &url, const JSON &reply);

    APIBookCategoryService &categoryService() override { return *this; }
    APIBookTagService &tagService() override { return *this; }
    APIBookTopicService &topicService() override { return *this; }
    APIBookPostService &postService() override { return *this; }
    APIBookSearchService &searchService() override { return *this; }
    APIBookService &bookService() override { return *this; }
    APIBookChapterService &chapterService() override { return *this; }

    void requestBookSources(const BookPtr &book, SourcesCallback callback) override;
    void requestZarazoBookSources(const BookPtr &book, SecondarySourcesCallback callback) override;
    void requestZarazoSourceChapterList(const QString &sourceId,
                                        ChapterListCallback callback) override;
    void requestZarazoBookChapterList(const BookPtr &book, ChapterListCallback callback) override;
    void requestZarazoBookChapter(const BookChapterPtr &chapter, ChapterCallback callback) override;
    void requestEasouBookChapterList(const APIEasouBookRequest &request,
                                     ChapterListCallback callback) override;
    void requestEasouBookChapter(const APIEasouBookChapterRequest &request,
                                 ChapterCallback callback) override;
    void requestLeidianBookChapterList(const APILeidianBookRequest &request,
                                       ChapterListCallback callback) override;
    void requestLeidianBookChapter(const APILeidianBookChapterRequest &request,
                                   ChapterCallback callback) override;
    void requestSogouBookChapterList(const APISogouBookRequest &request,
                                     ChapterListCallback callback) override;
    void requestSogouBookChapter(const APISogouBookChapterRequest &request,
                                 ChapterCallback callback) override;

    // Catalogue requests (APIHttpServiceCatalogue.cpp). A request without its
    // post or tag, or with a model of another class, logs a warning, sends
    // nothing and calls back once with the failure value.
    void requestRandomBooks(APIBooksCallback callback) override;
    void requestSearchBooks(const APIBookSearchRequest &request,
                            APIBooksCallback callback) override;
    // Fails on what requestSearchBooks() gives an empty list for: a reply that does not
    // pass the strict ok test.
    void requestSearchResult(const APIBookSearchRequest &request,
                             SearchResultCallback callback) override;
    void requestRecommendBooks(const BookPtr &book, APIDoneCallback callback) override;
    // A reply that is not a book (a failed transfer) leaves the book as it was.
    void requestBookDetails(const BookPtr &book, APIDoneCallback callback = {}) override;
    void requestBookPosts(const APIBookPostsRequest &request, APIPostsCallback callback) override;
    void requestBookPost(const BookPostPtr &post, APIDoneCallback callback) override;
    void requestBookPostBestComments(const BookPostPtr &post, APIDoneCallback callback) override;
    void requestBookPostComments(const APIBookPostCommentRequest &request,
                                 APIDoneCallback callback) override;
    void requestBookTopics(const APIBookTopicRequest &request, APITopicsCallback callback) override;
    void requestBookTopic(const BookTopicPtr &topic, APIDoneCallback callback) override;
    void requestBookGender(APIGenderTagsCallback callback) override;
    void requestFemaleBookTags(APITagsCallback callback) override;
    void requestMaleBookTags(APITagsCallback callback) override;
    // The tags of one gender text ("female", "male"); the female and male requests use it.
    void requestBookTags(const QString &gender, APITagsCallback callback);
    void requestTagBooks(const APIBookTagRequest &request, APIDoneCallback callback) override;
    void requestBookRankingGender(APIRankingGenderCallback callback) override;
    void requestBookCategories(APICategoriesCallback callback) override;
    void requestCategoryBooks(const BookCategoryPtr &category, APIDoneCallback callback) override;

private:
    std::shared_ptr<APIHttpTransport> m_transport;
};
