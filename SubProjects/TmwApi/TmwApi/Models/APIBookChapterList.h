#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookChapterList.h>

#include <memory>

// Base of every site's table of contents. The base itself never fills its
// chapters from JSON; each site's list builds its own chapter objects.
class APIBookChapterList : public JSONObject, public BookChapterList
{
public:
    APIBookChapterList() = default;

    static std::shared_ptr<APIBookChapterList> create();
    static std::shared_ptr<APIBookChapterList> create(const JSON &json);

    QList<BookChapterPtr> chapters() const override { return m_chapters; }
    void setChapters(const QList<BookChapterPtr> &chapters) { m_chapters = chapters; }

private:
    QList<BookChapterPtr> m_chapters;
};

using APIBookChapterListPtr = std::shared_ptr<APIBookChapterList>;
