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

    // False when the list could not be loaded (the request failed or could not be made,
    // the reply was an error or not one the site's test takes): its emptiness then says
    // nothing about the source's chapters.
    bool isAnswered() const { return m_answered; }
    void setAnswered(bool answered) { m_answered = answered; }

protected:
    // Replaces the chapters with one new Chapter per element of the array (none
    // for anything but an array). A long table of contents is thousands of
    // chapters, so they are made in one block rather than one allocation each:
    // every chapter shares the block's ownership, which lives until the last
    // chapter of the list is dropped.
    template<class Chapter> void setChaptersFrom(const JSON &entries)
    {
        const qsizetype count = entries.elementCount();
        QList<BookChapterPtr> chapters;
        if (count > 0) {
            chapters.reserve(count);
            const std::shared_ptr<Chapter[]> block = std::make_unique<Chapter[]>(size_t(count));
            entries.forEachElement([&](const JSON &entry) {
                Chapter &chapter = block[chapters.size()];
                chapter.setJson(entry);
                chapters.append(BookChapterPtr(block, &chapter));
            });
        }
        setChapters(chapters);
    }

private:
    QList<BookChapterPtr> m_chapters;
    bool m_answered = true;
};

using APIBookChapterListPtr = std::shared_ptr<APIBookChapterList>;
