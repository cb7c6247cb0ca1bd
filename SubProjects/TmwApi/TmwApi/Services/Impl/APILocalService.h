#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwApi/Services/APIService.h>

#include <QString>

#include <functional>

// The fixture service (API_X_LOCAL=1): answers catalogue requests from JSON
// files among the library's resources (":/TmwApi/Fixtures/<name>.json") and no
// chapter request at all.
class APILocalService final :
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
    using FixtureHandler = std::function<void(const JSON &fixture)>;

    // The fixtures among the library's resources.
    static QString defaultFixtureFolder() { return QStringLiteral(":/TmwApi/Fixtures"); }
    // Fixtures from another folder (tests pick which fixtures exist).
    explicit APILocalService(QString fixtureFolder = defaultFixtureFolder())
        : m_fixtureFolder(std::move(fixtureFolder))
    { }

    bool loadFirstChapter() const { return m_loadFirstChapter; }
    void setLoadFirstChapter(bool loadFirstChapter) { m_loadFirstChapter = loadFirstChapter; }

    // The frame every catalogue request runs on: the fixture is read and parsed on a
    // background thread and nothing else happens there; the handler then runs on
    // the GUI thread, on a later turn, exactly once, and is where models are built,
    // the book cache filled and the caller's objects changed, before the caller's
    // callback. A missing, unreadable or malformed fixture, and a refused name,
    // give JSON null.
    void requestFixture(const QString &name, FixtureHandler handler) const;

    // Fixture names come from request texts: only [A-Za-z0-9_-]+ is accepted, so a
    // name can never reach outside the fixture folder.
    static bool isFixtureName(const QString &name);

    APIBookCategoryService &categoryService() override { return *this; }
    APIBookTagService &tagService() override { return *this; }
    APIBookTopicService &topicService() override { return *this; }
    APIBookPostService &postService() override { return *this; }
    APIBookSearchService &searchService() override { return *this; }
    APIBookService &bookService() override { return *this; }
    APIBookChapterService &chapterService() override { return *this; }

    // Chapter requests never answer in fixture mode: the callback is dropped.
    void requestBookSources(const BookPtr &, SourcesCallback) override { }
    void requestZarazoBookSources(const BookPtr &, SecondarySourcesCallback) override { }
    void requestZarazoSourceChapterList(const QString &, ChapterListCallback) override { }
    void requestZarazoBookChapterList(const BookPtr &, ChapterListCallback) override { }
    void requestZarazoBookChapter(const BookChapterPtr &, ChapterCallback) override { }
    void requestEasouBookChapterList(const APIEasouBookRequest &, ChapterListCallback) override { }
    void requestEasouBookChapter(const APIEasouBookChapterRequest &, ChapterCallback) override { }
    void requestLeidianBookChapterList(const APILeidianBookRequest &, ChapterListCallback) override
    { }
    void requestLeidianBookChapter(const APILeidianBookChapterRequest &, ChapterCallback) override
    { }
    void requestSogouBookChapterList(const APISogouBookRequest &, ChapterListCallback) override { }
    void requestSogouBookChapter(const APISogouBookChapterRequest &, ChapterCallback) override { }

    // Catalogue requests (APILocalServiceCatalogue.cpp), each from its fixture.
    void requestRandomBooks(APIBooksCallback callback) override;
    // "fuzzy-search" answers every search, accurate ones included.
    void requestSearchBooks(const APIBookSearchRequest &request,
                            APIBooksCallback callback) override;
    // Fails when the fixture cannot be read.
    void requestSearchResult(const APIBookSearchRequest &request,
                             SearchResultCallback callback) override;
    // "accurate-search"; nothing calls it.
    void requestAccurateSearchBooks(const APIBookSearchRequest &request, APIBooksCallback callback);
    void requestRecommendBooks(const BookPtr &book, APIDoneCallback callback = {}) override;
    // A missing fixture leaves the book as it was.
    void requestBookDetails(const BookPtr &book, APIDoneCallback callback = {}) override;
    void requestBookPosts(const APIBookPostsRequest &request, APIPostsCallback callback) override;
    void requestBookPost(const BookPostPtr &post, APIDoneCallback callback) override;
    void requestBookPostBestComments(const BookPostPtr &post, APIDoneCallback callback) override;
    // Appends the whole fixture on every call, whatever the record's page.
    void requestBookPostComments(const APIBookPostCommentRequest &request,
                                 APIDoneCallback callback) override;
    void requestBookTopics(const APIBookTopicRequest &request, APITopicsCallback callback) override;
    void requestBookTopic(const BookTopicPtr &topic, APIDoneCallback callback) override;
    void requestBookGender(APIGenderTagsCallback callback) override;
    void requestFemaleBookTags(APITagsCallback callback) override;
    void requestMaleBookTags(APITagsCallback callback) override;
    // The gender text is the fixture's name.
    void requestBookTags(const QString &gender, APITagsCallback callback);
    void requestTagBooks(const APIBookTagRequest &request, APIDoneCallback callback) override;
    void requestBookRankingGender(APIRankingGenderCallback callback) override;
    void requestBookCategories(APICategoriesCallback callback) override;
    void requestCategoryBooks(const BookCategoryPtr &category, APIDoneCallback callback) override;

private:
    // Reads and parses one fixture; JSON null when it is missing, unreadable, not
    // JSON or the name is refused. Safe on any thread.
    static JSON requestFileJSON(const QString &folder, const QString &name);

    bool m_loadFirstChapter = true;
    QString m_fixtureFolder;
};
