/*
 * Builds Sogou chapters. readEntry() fills a chapter from a table-of-contents entry. readContent()
 * takes the text from a chapter reply, where "content" is an array of blocks rather than a plain
 * string.
 */
#include <TmwApi/Models/APISogouBookChapter.h>

#include <TmwApi/Models/ModelCast_p.h>

std::shared_ptr<APISogouBookChapter> APISogouBookChapter::create()
{
    return std::make_shared<APISogouBookChapter>();
}

std::shared_ptr<APISogouBookChapter> APISogouBookChapter::create(const JSON &json)
{
    auto chapter = create();
    chapter->setJson(json);
    return chapter;
}

std::shared_ptr<APISogouBookChapter> APISogouBookChapter::chapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APISogouBookChapter>(chapter, "APISogouBookChapter");
}

QLatin1StringView APISogouBookChapter::contentKey() const
{
    return QLatin1StringView("content");
}

bool APISogouBookChapter::readContent(const JSON &reply)
{
    // Anything but a non-empty array (an empty one, a text, an object) is no text.
    const QList<JSON> blocks = reply[QStringLiteral("content")].elements();
    // Returning false before any setter runs leaves both the loaded flag and the old text as they
    // were.
    if (blocks.isEmpty())
        return false;
    // Only the first block is kept, and any later elements of the array are ignored. A reply with
    // blocks counts as loaded even if that block lacks a string "block".
    setContentLoaded(true);
    setContent(blocks.first()[QStringLiteral("block")].stringValue());
    return true;
}

void APISogouBookChapter::readEntry(const JSONMembers &entry)
{
    setTitle(entry.stringValue(QLatin1StringView("name")));
    setUrl(entry.stringValue(QLatin1StringView("url")));
    // The site's "cmd" member serves as the chapter id.
    setChapterId(entry.stringValue(QLatin1StringView("cmd")));
}
