/*
 * Builds Easou chapters and fills one from a table-of-contents entry. The base chapter class
 * drives the reading: contentKey() names the member that holds the text, and readEntry() copies
 * one entry's fields into the chapter.
 */
#include <TmwApi/Models/APIEasouBookChapter.h>

#include <TmwApi/Models/ModelCast_p.h>

std::shared_ptr<APIEasouBookChapter> APIEasouBookChapter::create()
{
    return std::make_shared<APIEasouBookChapter>();
}

std::shared_ptr<APIEasouBookChapter> APIEasouBookChapter::create(const JSON &json)
{
    // The chapter is made empty first, so setJson fills an object that already has every field at
    // its default.
    auto chapter = create();
    chapter->setJson(json);
    return chapter;
}

std::shared_ptr<APIEasouBookChapter> APIEasouBookChapter::chapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APIEasouBookChapter>(chapter, "APIEasouBookChapter");
}

QLatin1StringView APIEasouBookChapter::contentKey() const
{
    return QLatin1StringView("content");
}

void APIEasouBookChapter::readEntry(const JSONMembers &entry)
{
    // "sort" is kept as a number, not a string, because it goes back to the site unchanged.
    setSort(entry.intValue(QLatin1StringView("sort")));
    setSite(entry.stringValue(QLatin1StringView("site")));
    setTitle(entry.stringValue(QLatin1StringView("chapter_name")));
    setUrl(entry.stringValue(QLatin1StringView("curl")));
}
