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

    APILocalService() = default;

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

private:
    // Reads and parses one fixture; JSON null when it is missing, unreadable, not
    // JSON or the name is refused. Safe on any thread.
    static JSON requestFileJSON(const QString &name);

    bool m_loadFirstChapter = true;
};
