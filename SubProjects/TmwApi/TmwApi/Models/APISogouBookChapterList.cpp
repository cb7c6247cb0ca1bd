/*
 * Builds the Sogou table of contents from the "chapter" array. It also keeps the book's Sogou id,
 * found under "book"."md", for later requests.
 */
#include <TmwApi/Models/APISogouBookChapterList.h>

std::shared_ptr<APISogouBookChapterList> APISogouBookChapterList::create()
{
    return std::make_shared<APISogouBookChapterList>();
}

std::shared_ptr<APISogouBookChapterList> APISogouBookChapterList::create(const JSON &json)
{
    auto list = create();
    list->setJson(json);
    return list;
}

void APISogouBookChapterList::fromJSONObject(bool)
{
    const JSON reply = json();
    setChaptersFrom<APISogouBookChapter>(reply[QStringLiteral("chapter")]);
    // A missing "book" or "md" yields a null value, since a lookup on a non-object is null.
    setSourceBookId(reply[QStringLiteral("book")][QStringLiteral("md")].stringValue());
}
