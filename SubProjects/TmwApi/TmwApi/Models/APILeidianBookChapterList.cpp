/*
 * Builds the Leidian table of contents: each element of the reply's "result" becomes one
 * APILeidianBookChapter.
 */
#include <TmwApi/Models/APILeidianBookChapterList.h>

std::shared_ptr<APILeidianBookChapterList> APILeidianBookChapterList::create()
{
    return std::make_shared<APILeidianBookChapterList>();
}

std::shared_ptr<APILeidianBookChapterList> APILeidianBookChapterList::create(const JSON &json)
{
    auto list = create();
    list->setJson(json);
    return list;
}

void APILeidianBookChapterList::fromJSONObject(bool)
{
    // The force flag goes unused, so every parse reads "result" again.
    setChaptersFrom<APILeidianBookChapter>(json()[QStringLiteral("result")]);
}
