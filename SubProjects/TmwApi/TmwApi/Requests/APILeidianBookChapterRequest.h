#pragma once

#include <TmwApi/Models/APILeidianBookChapter.h>
#include <TmwApi/Requests/APILeidianBookRequest.h>

#include <memory>

// Which Leidian chapter to fetch, and the chapter object that takes the reply.
// Copies the book record's bookId and the chapter's site index at creation;
// later changes to either do not reach an existing request.
class APILeidianBookChapterRequest : public APILeidianBookRequest
{
public:
    APILeidianBookChapterRequest() = delete;
    // The chapter must come from a Leidian list; another class leaves chapter()
    // null (with a warning) and the index 0.
    APILeidianBookChapterRequest(const APILeidianBookRequest &book, const BookChapterPtr &chapter);

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    APILeidianBookChapterRequest &index(qint64 index)
    {
        m_index = index;
        return *this;
    }
    std::shared_ptr<APILeidianBookChapter> chapter() const { return m_chapter; }
    void setChapter(const std::shared_ptr<APILeidianBookChapter> &chapter) { m_chapter = chapter; }

private:
    qint64 m_index = 0;
    std::shared_ptr<APILeidianBookChapter> m_chapter;
};
