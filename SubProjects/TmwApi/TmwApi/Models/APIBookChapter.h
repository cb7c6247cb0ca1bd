#pragma once

#include <TmwApi/Models/JSONMembers.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookChapter.h>

#include <memory>

// Base of every site's chapter. A chapter takes two kinds of JSON, told apart by
// the site's content key: its table-of-contents entry (create(json) or
// setJson(): title, url and the site's own fields) and later its chapter-text
// reply (applyReply(): content). The base class reads neither.
class APIBookChapter : public JSONObject, public BookChapter
{
public:
    APIBookChapter() = default;

    static std::shared_ptr<APIBookChapter> create();
    static std::shared_ptr<APIBookChapter> create(const JSON &json);

    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString url() const override { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    bool contentLoaded() const override { return m_contentLoaded; }
    void setContentLoaded(bool contentLoaded) override { m_contentLoaded = contentLoaded; }
    QString content() const override { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    void releaseContent() override
    {
        m_content = QString();
        m_contentLoaded = false;
    }

    // Applies a chapter-text reply. A reply without the site's content (the
    // null of a failed transfer, an error body) leaves the chapter unchanged and
    // answers false; it is never read as a table-of-contents entry, which would
    // wipe the title and url that reading positions and later requests need.
    bool applyReply(const JSON &reply);

protected:
    // The member that marks a chapter-text reply; empty for the base class.
    virtual QLatin1StringView contentKey() const { return {}; }
    // Reads a value that has the content key; false when it changed nothing. By
    // default the content is the text under the content key.
    virtual bool readContent(const JSON &reply);
    // Reads a table-of-contents entry.
    virtual void readEntry(const JSONMembers &) { }

    void fromJSONObject(bool force) override;

private:
    QString m_title;
    QString m_url;
    bool m_contentLoaded = false;
    QString m_content;
};

using APIBookChapterPtr = std::shared_ptr<APIBookChapter>;
