/*
 * Builds another site's copy of a book from one element of the summary table of contents. Each
 * parse rewrites every field it reads.
 */
#include <TmwApi/Models/APISecondaryBookSource.h>

std::shared_ptr<APISecondaryBookSource> APISecondaryBookSource::create()
{
    return std::make_shared<APISecondaryBookSource>();
}

std::shared_ptr<APISecondaryBookSource> APISecondaryBookSource::create(const JSON &json)
{
    auto source = create();
    source->setJson(json);
    return source;
}

void APISecondaryBookSource::fromJSONObject(bool)
{
    const JSON value = json();
    setId(value[QStringLiteral("_id")].stringValue());
    setSource(value[QStringLiteral("source")].stringValue());
    // The source id mirrors "_id", so this call must come after setId. Placed earlier, it would
    // copy the previous parse's id.
    setSourceId(id());
    setChapterCount(value[QStringLiteral("chaptersCount")].intValue());
    setLastChapter(value[QStringLiteral("lastChapter")].stringValue());
    setUpdated(value[QStringLiteral("updated")].stringValue());
    setLink(value[QStringLiteral("link")].stringValue());
    setHost(value[QStringLiteral("host")].stringValue());
    setName(value[QStringLiteral("name")].stringValue());
    // "isCharge" and "starting" are read as JSON booleans. A number or text in those members is
    // not taken as true.
    setIsCharge(value[QStringLiteral("isCharge")].boolValue());
    setStarting(value[QStringLiteral("starting")].boolValue());
}
