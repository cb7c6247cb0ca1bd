#pragma once

#include <TmwApi/Models/APIBookChapter.h>

#include <memory>

// A chapter of the main service. Entry: "title", "link" (url), "unreadble" (the
// service's mark for an entry it cannot serve; spelled so in the JSON). Text
// reply: "chapter"."body".
class APIZarazoBookChapter final : public APIBookChapter
{
public:
    APIZarazoBookChapter() = default;

    static std::shared_ptr<APIZarazoBookChapter> create();
    static std::shared_ptr<APIZarazoBookChapter> create(const JSON &json);
    // The chapter typed as this class; null and a warning for another class.
    static std::shared_ptr<APIZarazoBookChapter> chapter(const BookChapterPtr &chapter);

    bool unreadble() const { return m_unreadble; }
    void setUnreadble(bool unreadble) { m_unreadble = unreadble; }

protected:
    QLatin1StringView contentKey() const override;
    bool readContent(const JSON &reply) override;
    void readEntry(const JSONMembers &entry) override;

private:
    bool m_unreadble = false;
};
