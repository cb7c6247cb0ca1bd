#pragma once

#include <TmwApi/Models/APISogouBookChapter.h>
#include <TmwApi/Requests/APISogouBookRequest.h>

#include <memory>

// Which Sogou chapter to fetch (the chapter's url with the record's
// sourceBookId) and the chapter object that takes the reply. The book record's
// values are copied at creation.
class APISogouBookChapterRequest : public APISogouBookRequest
{
public:
    APISogouBookChapterRequest() = delete;
    // The chapter must come from a Sogou list; another class leaves chapter()
    // null (with a warning).
    APISogouBookChapterRequest(const APISogouBookRequest &book, const BookChapterPtr &chapter);

    std::shared_ptr<APISogouBookChapter> chapter() const { return m_chapter; }
    void setChapter(const std::shared_ptr<APISogouBookChapter> &chapter) { m_chapter = chapter; }

private:
    std::shared_ptr<APISogouBookChapter> m_chapter;
};
