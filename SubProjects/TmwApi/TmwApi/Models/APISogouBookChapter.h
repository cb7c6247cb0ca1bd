#pragma once

#include <TmwApi/Models/APIBookChapter.h>

#include <memory>

// A chapter of the Sogou site. Entry: "name" (title), "url", "cmd" (chapterId).
// Text reply: "block" of the first element of the "content" array; a reply
// whose "content" is not a non-empty array changes nothing.
class APISogouBookChapter final : public APIBookChapter
{
public:
    APISogouBookChapter() = default;

    static std::shared_ptr<APISogouBookChapter> create();
    static std::shared_ptr<APISogouBookChapter> create(const JSON &json);
    // The chapter typed as this class; null and a warning for another class.
    static std::shared_ptr<APISogouBookChapter> chapter(const BookChapterPtr &chapter);

    QString chapterId() const { return m_chapterId; }
    void setChapterId(const QString &chapterId) { m_chapterId = chapterId; }

protected:
    QLatin1StringView contentKey() const override;
    bool readContent(const JSON &reply) override;
    void readEntry(const JSONMembers &entry) override;

private:
    QString m_chapterId;
};
