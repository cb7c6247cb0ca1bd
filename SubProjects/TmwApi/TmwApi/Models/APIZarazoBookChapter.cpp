/*
 * Builds chapters of the main service. readEntry() fills a chapter from a table-of-contents entry,
 * and readContent() takes the text from the "chapter"."body" member of a text reply.
 */
#include <TmwApi/Models/APIZarazoBookChapter.h>

#include <TmwApi/Models/ModelCast_p.h>

std::shared_ptr<APIZarazoBookChapter> APIZarazoBookChapter::create()
{
    return std::make_shared<APIZarazoBookChapter>();
}

std::shared_ptr<APIZarazoBookChapter> APIZarazoBookChapter::create(const JSON &json)
{
    auto chapter = create();
    chapter->setJson(json);
    return chapter;
}

std::shared_ptr<APIZarazoBookChapter> APIZarazoBookChapter::chapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APIZarazoBookChapter>(chapter, "APIZarazoBookChapter");
}

QLatin1StringView APIZarazoBookChapter::contentKey() const
{
    // The text key is the "chapter" object itself, because the body sits one level below it.
    return QLatin1StringView("chapter");
}

bool APIZarazoBookChapter::readContent(const JSON &reply)
{
    // Unlike the Sogou override, this one never refuses a reply. Even a reply without "chapter"
    // marks the chapter loaded, with whatever stringValue() gives for the missing body.
    setContentLoaded(true);
    setContent(reply[QStringLiteral("chapter")][QStringLiteral("body")].stringValue());
    return true;
}

void APIZarazoBookChapter::readEntry(const JSONMembers &entry)
{
    setTitle(entry.stringValue(QLatin1StringView("title")));
    setUrl(entry.stringValue(QLatin1StringView("link")));
    // The member name keeps the service's spelling, so correcting it would stop the flag from
    // being read.
    setUnreadble(entry.boolValue(QLatin1StringView("unreadble")));
}
