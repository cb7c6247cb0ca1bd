/*
 * Builds Leidian chapters and fills one from a table-of-contents entry. contentKey() names the
 * text member, and readEntry() maps the site's member names onto the chapter's fields.
 */
#include <TmwApi/Models/APILeidianBookChapter.h>

#include <TmwApi/Models/ModelCast_p.h>

std::shared_ptr<APILeidianBookChapter> APILeidianBookChapter::create()
{
    return std::make_shared<APILeidianBookChapter>();
}

std::shared_ptr<APILeidianBookChapter> APILeidianBookChapter::create(const JSON &json)
{
    auto chapter = create();
    chapter->setJson(json);
    return chapter;
}

std::shared_ptr<APILeidianBookChapter> APILeidianBookChapter::chapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APILeidianBookChapter>(chapter, "APILeidianBookChapter");
}

QLatin1StringView APILeidianBookChapter::contentKey() const
{
    return QLatin1StringView("content");
}

void APILeidianBookChapter::readEntry(const JSONMembers &entry)
{
    // "index" is kept as a number because the chapter request sends it back unchanged.
    setIndex(entry.intValue(QLatin1StringView("index")));
    // Two "src" members mean different things. The one nested under "ext" names the site. The
    // top-level one, read two lines down, is the chapter's url.
    setSite(entry[QLatin1StringView("ext")][QLatin1StringView("src")].stringValue());
    setTitle(entry.stringValue(QLatin1StringView("title")));
    setUrl(entry.stringValue(QLatin1StringView("src")));
}
