/*
 * Builds post comments and their wrapper. Parsing overwrites the plain fields and feeds the nested
 * "author" and "replyTo" values into objects made once in the constructor. Anything already
 * holding author() or replyTo() therefore sees the new data.
 */
#include <TmwApi/Models/APIBookPostComment.h>

APIBookPostComment::APIBookPostComment()
    : m_author(APIPagorinAuthor::create())
    , m_replyTo(APISimpleBookPostComment::create())
{ }

std::shared_ptr<APIBookPostComment> APIBookPostComment::create()
{
    return std::make_shared<APIBookPostComment>();
}

std::shared_ptr<APIBookPostComment> APIBookPostComment::create(const JSON &json)
{
    auto comment = create();
    comment->setJson(json);
    return comment;
}

std::shared_ptr<BookPostCommentWrapper> APIBookPostComment::wrapper() const
{
    // When no shared_ptr owns the comment, weak_from_this is empty and the wrapper names nothing.
    // That wrapper is still kept until resetWrapper.
    if (!m_wrapper) {
        // The comment is never really const: the wrapper only needs to name it.
        const std::weak_ptr<APIBookPostComment> self
            = std::const_pointer_cast<APIBookPostComment>(weak_from_this().lock());
        m_wrapper = std::make_shared<BookPostCommentWrapper>(self);
    }
    return m_wrapper;
}

void APIBookPostComment::fromJSONObject(bool)
{
    const JSON value = json();
    // The force flag is ignored, and every field is rewritten on each parse.
    setId(value[QStringLiteral("_id")].stringValue());
    setContent(value[QStringLiteral("content")].stringValue());
    setCreated(value[QStringLiteral("created")].stringValue());
    setFloor(value[QStringLiteral("floor")].intValue());
    setLikeCount(value[QStringLiteral("likeCount")].intValue());
    m_author->setJson(value[QStringLiteral("author")]);
    m_replyTo->setJson(value[QStringLiteral("replyTo")]);
}
