#pragma once

#include <TmwApi/Models/APIBookChapter.h>

#include <memory>

// A chapter of the Leidian site. Entry: "index" (the site's chapter number, sent
// back with the chapter request), "ext"."src" (site), "title", top-level "src"
// (url). Text reply: "content".
class APILeidianBookChapter final : public APIBookChapter
{
public:
    APILeidianBookChapter() = default;

    static std::shared_ptr<APILeidianBookChapter> create();
    static std::shared_ptr<APILeidianBookChapter> create(const JSON &json);
    // The chapter typed as this class; null and a warning for another class.
    static std::shared_ptr<APILeidianBookChapter> chapter(const BookChapterPtr &chapter);

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    QString site() const { return m_site; }
    void setSite(const QString &site) { m_site = site; }

protected:
    QLatin1StringView contentKey() const override;
    void readEntry(const JSONMembers &entry) override;

private:
    qint64 m_index = 0;
    QString m_site;
};
