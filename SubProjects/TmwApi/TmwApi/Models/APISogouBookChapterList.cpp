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
    QList<BookChapterPtr> chapters;
    for (const JSON &entry : reply[QStringLiteral("chapter")].elements())
        chapters.append(APISogouBookChapter::create(entry));
    setChapters(chapters);
    setSourceBookId(reply[QStringLiteral("book")][QStringLiteral("md")].stringValue());
}
