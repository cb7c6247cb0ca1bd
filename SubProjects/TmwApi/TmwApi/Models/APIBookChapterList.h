#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookChapterList.h>

#include <QList>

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

protected:
    // Replaces the chapters with one new Chapter per element of the array (none
    // for anything but an array).
    template<class Chapter> void setChaptersFrom(const JSON &entries)
    {
        QList<BookChapterPtr> chapters;
        chapters.reserve(entries.elementCount());
        entries.forEachElement(
            [&chapters](const JSON &entry) { chapters.append(Chapter::create(entry)); });
        setChapters(chapters);
    }

private:
    QList<BookChapterPtr> m_chapters;
};

using APIBookChapterListPtr = std::shared_ptr<APIBookChapterList>;
