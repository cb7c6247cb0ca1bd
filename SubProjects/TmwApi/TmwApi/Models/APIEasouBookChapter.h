#pragma once

#include <TmwApi/Models/APIBookChapter.h>

#include <memory>

// A chapter of the Easou site. Entry: "sort" (the site's order number, sent back
// with the chapter request), "site", "chapter_name" (title), "curl" (url).
// Text reply: "content". time() is kept for the site's record shape; nothing
// fills it.
class APIEasouBookChapter final : public APIBookChapter
{
public:
    APIEasouBookChapter() = default;

    static std::shared_ptr<APIEasouBookChapter> create();
    static std::shared_ptr<APIEasouBookChapter> create(const JSON &json);
    // The chapter typed as this class; null and a warning for another class.
    static std::shared_ptr<APIEasouBookChapter> chapter(const BookChapterPtr &chapter);

    qint64 time() const { return m_time; }
    void setTime(qint64 time) { m_time = time; }
    qint64 sort() const { return m_sort; }
    void setSort(qint64 sort) { m_sort = sort; }
    QString site() const { return m_site; }
    void setSite(const QString &site) { m_site = site; }

protected:
    QLatin1StringView contentKey() const override;
    void readEntry(const JSONMembers &entry) override;

private:
    qint64 m_time = 0;
    qint64 m_sort = 0;
    QString m_site;
};
