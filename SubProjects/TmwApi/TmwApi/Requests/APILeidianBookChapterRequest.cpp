/*
 * Builds a Leidian chapter request by copying the book record and taking the resolved chapter's
 * site index.
 */
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>

APILeidianBookChapterRequest::APILeidianBookChapterRequest(const APILeidianBookRequest &book,
                                                           const BookChapterPtr &chapter)
    : APILeidianBookRequest(book)
    , m_chapter(APILeidianBookChapter::chapter(chapter))
{
    if (m_chapter)
        m_index = m_chapter->index();
}
