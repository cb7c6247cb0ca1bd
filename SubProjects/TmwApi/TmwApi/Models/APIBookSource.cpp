/*
 * Turns one source entry of the service's JSON into an APIBookSource, and copies data between
 * sources: create(json) hands the JSON to the object, and fromJSONObject reads every field from
 * the JSON it holds.
 */
#include <TmwApi/Models/APIBookSource.h>

std::shared_ptr<APIBookSource> APIBookSource::create()
{
    return std::make_shared<APIBookSource>();
}

std::shared_ptr<APIBookSource> APIBookSource::create(const JSON &json)
{
    auto source = create();
    source->setJson(json);
    return source;
}

// The force flag is unused, so each call overwrites all eight JSON-backed fields and leaves only
// the link untouched.
void APIBookSource::fromJSONObject(bool)
{
    const JSON value = json();
    setId(value[QStringLiteral("_id")].stringValue());
    setSource(value[QStringLiteral("source")].stringValue());
    setSourceId(value[QStringLiteral("sourceId")].stringValue());
    setBookId(value[QStringLiteral("book")].stringValue());
    setPriority(value[QStringLiteral("priority")].boolValue());
    setChapterCount(value[QStringLiteral("chapterCount")].intValue());
    setLastChapter(value[QStringLiteral("lastChapter")].stringValue());
    setUpdated(value[QStringLiteral("updated")].stringValue());
}

void APIBookSource::from(const BookSource &other)
{
    setSource(other.source());
    setSourceId(other.sourceId());
    setPriority(other.priority());
    setChapterCount(other.chapterCount());
    setLastChapter(other.lastChapter());
    setUpdated(other.updated());
    setLink(other.link());
}
