/*
 * Builds a Sogou chapter request from a copy of the book record and the resolved chapter.
 */
#include <TmwApi/Requests/APISogouBookChapterRequest.h>

APISogouBookChapterRequest::APISogouBookChapterRequest(const APISogouBookRequest &book,
                                                       const BookChapterPtr &chapter)
    : APISogouBookRequest(book)
    , m_chapter(APISogouBookChapter::chapter(chapter))
{ }
