#pragma once

#include <TmwApi/Models/APIEasouBookChapter.h>
#include <TmwApi/Requests/APIEasouBookRequest.h>

#include <memory>

// Which Easou chapter to fetch (gid, nid, sort, title as the chapter name) and
// the chapter object that takes the reply. Values are copied at creation; only
// takeChapter(c) and book(r) on the request itself take newer ones.
class APIEasouBookChapterRequest : public APIEasouBookRequest
{
public:
    APIEasouBookChapterRequest() = delete;
    // The chapter must come from an Easou list; another class leaves chapter()
    // null (with a warning), sort 0 and title "".
    APIEasouBookChapterRequest(const APIEasouBookRequest &book, const BookChapterPtr &chapter);

    std::shared_ptr<APIEasouBookChapter> chapter() const { return m_chapter; }
    void setChapter(const std::shared_ptr<APIEasouBookChapter> &chapter) { m_chapter = chapter; }
    // Takes another chapter and its sort and title, as creation does.
    void takeChapter(const BookChapterPtr &chapter);
    // Copies gid and nid from the record.
    APIEasouBookChapterRequest &book(const APIEasouBookRequest &book);

    qint64 sort() const { return m_sort; }
    void setSort(qint64 sort) { m_sort = sort; }
    APIEasouBookChapterRequest &sort(qint64 sort)
    {
        m_sort = sort;
        return *this;
    }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    APIEasouBookChapterRequest &title(const QString &title)
    {
        m_title = title;
        return *this;
    }

private:
    std::shared_ptr<APIEasouBookChapter> m_chapter;
    qint64 m_sort = 0;
    QString m_title;
};
