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

QString APILeidianBookChapter::contentKey() const
{
    return QStringLiteral("content");
}

void APILeidianBookChapter::readEntry(const JSON &entry)
{
    setIndex(entry[QStringLiteral("index")].intValue());
    setSite(entry[QStringLiteral("ext")][QStringLiteral("src")].stringValue());
    setTitle(entry[QStringLiteral("title")].stringValue());
    setUrl(entry[QStringLiteral("src")].stringValue());
}
