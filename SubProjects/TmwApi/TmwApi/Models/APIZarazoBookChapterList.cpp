/*
 * Builds the main service's table of contents, from either the mixed table or the plain one.
 */
#include <TmwApi/Models/APIZarazoBookChapterList.h>

std::shared_ptr<APIZarazoBookChapterList> APIZarazoBookChapterList::create()
{
    return std::make_shared<APIZarazoBookChapterList>();
}

std::shared_ptr<APIZarazoBookChapterList> APIZarazoBookChapterList::create(const JSON &json)
{
    auto list = create();
    list->setJson(json);
    return list;
}

void APIZarazoBookChapterList::fromJSONObject(bool)
{
    const JSON reply = json();
    // hasKey() is false for a "mixToc" that is present but null, so a null "mixToc" also falls
    // back to the top-level "chapters".
    const JSON source
        = reply.hasKey(QStringLiteral("mixToc")) ? reply[QStringLiteral("mixToc")] : reply;
    setChaptersFrom<APIZarazoBookChapter>(source[QStringLiteral("chapters")]);
}
