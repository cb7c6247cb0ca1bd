#pragma once

#include <TmwApi/Services/APIService.h>

// The fixture service (API_X_LOCAL=1): answers catalogue requests from JSON
// files among the library's resources and no chapter request at all.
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
    APILocalService() = default;

    bool loadFirstChapter() const { return m_loadFirstChapter; }
    void setLoadFirstChapter(bool loadFirstChapter) { m_loadFirstChapter = loadFirstChapter; }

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
    bool m_loadFirstChapter = true;
};
