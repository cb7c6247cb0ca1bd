/*
 * Builds an Easou chapter request from a copy of a book record and a chapter, copying the
 * chapter's sort and title each time a chapter is taken.
 */
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>

APIEasouBookChapterRequest::APIEasouBookChapterRequest(const APIEasouBookRequest &book,
                                                       const BookChapterPtr &chapter)
    : APIEasouBookRequest(book)
{
    takeChapter(chapter);
}

void APIEasouBookChapterRequest::takeChapter(const BookChapterPtr &chapter)
{
    m_chapter = APIEasouBookChapter::chapter(chapter);
    // A later take also overwrites sort and title, even when it resolves to no chapter.
    m_sort = m_chapter ? m_chapter->sort() : 0;
    m_title = m_chapter ? m_chapter->title() : QString();
}

APIEasouBookChapterRequest &APIEasouBookChapterRequest::book(const APIEasouBookRequest &book)
{
    // Only the ids change; chapter, sort and title stay as they were.
    setGid(book.gid());
    setNid(book.nid());
    return *this;
}
