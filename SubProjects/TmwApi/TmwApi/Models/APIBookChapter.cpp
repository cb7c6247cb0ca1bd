/*
 * Routes a chapter's JSON by the site's content key. A value carrying the key is read as chapter
 * text, and any other as a table-of-contents entry. applyReply accepts only values that carry the
 * key and logs the rest.
 */
#include <TmwApi/Models/APIBookChapter.h>

#include <TmwCore/Utils/Logger.h>

std::shared_ptr<APIBookChapter> APIBookChapter::create()
{
    return std::make_shared<APIBookChapter>();
}

std::shared_ptr<APIBookChapter> APIBookChapter::create(const JSON &json)
{
    auto chapter = create();
    chapter->setJson(json);
    return chapter;
}

void APIBookChapter::fromJSONObject(bool)
{
    const QLatin1StringView key = contentKey();
    // The base class has no key, so setJson on a plain APIBookChapter changes no field.
    if (key.isEmpty())
        return;
    const JSON value = json();
    // The members view is built once here and handed to readEntry, so subclasses read the entry
    // from it.
    const JSONMembers members(value);
    if (members.hasKey(key))
        readContent(value);
    else
        readEntry(members);
}

bool APIBookChapter::readContent(const JSON &reply)
{
    // Content counts as loaded even when the text under the key is empty.
    setContentLoaded(true);
    setContent(reply[contentKey()].stringValue());
    return true;
}

bool APIBookChapter::applyReply(const JSON &reply)
{
    const QLatin1StringView key = contentKey();
    // A subclass's readContent answering false also falls through to the warning.
    if (!key.isEmpty() && reply.hasKey(key) && readContent(reply))
        return true;
    TMW_LOG_WARNING(QStringLiteral("Chapter reply without content for \"%1\" (%2); chapter left "
                                   "as it was")
                        .arg(title(), url()));
    return false;
}
