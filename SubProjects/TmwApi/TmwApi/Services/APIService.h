#pragma once

#include <TmwApi/Services/APIBookCategoryService.h>
#include <TmwApi/Services/APIBookChapterService.h>
#include <TmwApi/Services/APIBookPostService.h>
#include <TmwApi/Services/APIBookSearchService.h>
#include <TmwApi/Services/APIBookService.h>
#include <TmwApi/Services/APIBookTagService.h>
#include <TmwApi/Services/APIBookTopicService.h>

// The book service as a whole: one object that serves all seven request groups,
// so every view below shares one object and one state. Reach it through
// API::instance().
class APIService
{
public:
    virtual ~APIService() = default;

    virtual APIBookCategoryService &categoryService() = 0;
    virtual APIBookTagService &tagService() = 0;
    virtual APIBookTopicService &topicService() = 0;
    virtual APIBookPostService &postService() = 0;
    virtual APIBookSearchService &searchService() = 0;
    virtual APIBookService &bookService() = 0;
    virtual APIBookChapterService &chapterService() = 0;
};
