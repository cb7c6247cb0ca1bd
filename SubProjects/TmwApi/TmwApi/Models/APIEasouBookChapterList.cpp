/*
 * Builds the Easou table of contents: each element of the reply's "items" becomes one
 * APIEasouBookChapter.
 */
#include <TmwApi/Models/APIEasouBookChapterList.h>

std::shared_ptr<APIEasouBookChapterList> APIEasouBookChapterList::create()
{
    return std::make_shared<APIEasouBookChapterList>();
}

std::shared_ptr<APIEasouBookChapterList> APIEasouBookChapterList::create(const JSON &json)
{
    auto list = create();
    list->setJson(json);
    return list;
}

void APIEasouBookChapterList::fromJSONObject(bool)
{
    // The force flag goes unused, so every parse reads "items" again.
    setChaptersFrom<APIEasouBookChapter>(json()[QStringLiteral("items")]);
}
