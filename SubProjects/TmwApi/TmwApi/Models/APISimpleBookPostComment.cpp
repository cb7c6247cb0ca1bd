/*
 * Builds the comment that another comment answers, and reads its id, floor and author in place.
 */
#include <TmwApi/Models/APISimpleBookPostComment.h>

// The author exists from construction, so author() is never null.
APISimpleBookPostComment::APISimpleBookPostComment()
    : m_author(APIPagorinAuthor::create())
{ }

std::shared_ptr<APISimpleBookPostComment> APISimpleBookPostComment::create()
{
    return std::make_shared<APISimpleBookPostComment>();
}

std::shared_ptr<APISimpleBookPostComment> APISimpleBookPostComment::create(const JSON &json)
{
    auto comment = create();
    comment->setJson(json);
    return comment;
}

void APISimpleBookPostComment::fromJSONObject(bool)
{
    const JSON value = json();
    // isEmpty() is false for a null value. Only an empty object or array stops here; a null value
    // still runs the setters below.
    if (value.isEmpty())
        return;
    setId(value[QStringLiteral("_id")].stringValue());
    setFloor(value[QStringLiteral("floor")].intValue());
    // The existing author is re-fed, not replaced, so earlier holders of the author object keep
    // seeing current data.
    m_author->setJson(value[QStringLiteral("author")]);
}
