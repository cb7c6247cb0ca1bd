/*
 * Makes post vote options. Each parse overwrites content, count and id from the option's JSON.
 */
#include <TmwApi/Models/APIBookPostVote.h>

std::shared_ptr<APIBookPostVote> APIBookPostVote::create()
{
    return std::make_shared<APIBookPostVote>();
}

std::shared_ptr<APIBookPostVote> APIBookPostVote::create(const JSON &json)
{
    auto vote = create();
    vote->setJson(json);
    return vote;
}

void APIBookPostVote::fromJSONObject(bool)
{
    const JSON value = json();
    setContent(value[QStringLiteral("content")].stringValue());
    setCount(value[QStringLiteral("count")].intValue());
    // This model reads "id", not the "_id" that the other models read.
    setId(value[QStringLiteral("id")].stringValue());
}
