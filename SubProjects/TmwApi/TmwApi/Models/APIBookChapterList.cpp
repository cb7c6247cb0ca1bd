/*
 * Factories for the base list. create(json) passes the value to setJson and leaves chapter
 * building to subclasses.
 */
#include <TmwApi/Models/APIBookChapterList.h>

std::shared_ptr<APIBookChapterList> APIBookChapterList::create()
{
    return std::make_shared<APIBookChapterList>();
}

std::shared_ptr<APIBookChapterList> APIBookChapterList::create(const JSON &json)
{
    auto list = create();
    list->setJson(json);
    return list;
}
