/*
 * Builds catalogue tags from JSON, where fromJSONObject accepts either a bare name string or an
 * object with "name" and "bookCount".
 */
#include <TmwApi/Models/APIBookTag.h>

std::shared_ptr<APIBookTag> APIBookTag::create()
{
    return std::make_shared<APIBookTag>();
}

std::shared_ptr<APIBookTag> APIBookTag::create(const JSON &json)
{
    auto tag = create();
    tag->setJson(json);
    return tag;
}

QString APIBookTag::description() const
{
    return QStringLiteral("APIBookTag: [id=") + m_id + QStringLiteral("]");
}

void APIBookTag::fromJSONObject(bool)
{
    const JSON value = json();
    // A string value sets only the id and returns early, so any count read earlier stays.
    if (const std::optional<QString> name = value.optString()) {
        setId(*name);
        return;
    }
    setId(value[QStringLiteral("name")].stringValue());
    setCount(value[QStringLiteral("bookCount")].intValue());
}
