/*
 * Builds a post or comment author and rewrites all of its fields from the held JSON on each parse.
 * The avatar cover is one object that lives as long as the author.
 */
#include <TmwApi/Models/APIPagorinAuthor.h>

#include <TmwApi/Services/API.h>

// The avatar is created with the author, so avatar() never returns null. Holders keep one object,
// and later parses update it.
APIPagorinAuthor::APIPagorinAuthor()
    : m_avatar(APIImageCover::create())
{ }

std::shared_ptr<APIPagorinAuthor> APIPagorinAuthor::create()
{
    return std::make_shared<APIPagorinAuthor>();
}

std::shared_ptr<APIPagorinAuthor> APIPagorinAuthor::create(const JSON &json)
{
    auto author = create();
    author->setJson(json);
    return author;
}

void APIPagorinAuthor::fromJSONObject(bool)
{
    const JSON value = json();
    setId(value[QStringLiteral("_id")].stringValue());
    setNickname(value[QStringLiteral("nickname")].stringValue());
    setType(value[QStringLiteral("type")].stringValue());
    setLevel(value[QStringLiteral("lv")].intValue());
    setGender(value[QStringLiteral("gender")].stringValue());
    setCreated(value[QStringLiteral("created")].stringValue());
    // optString() passes an empty optional for a missing or non-string "avatar". API::imageURL
    // then decides what address that gives.
    m_avatar->setUrl(API::imageURL(value[QStringLiteral("avatar")].optString()));
}
