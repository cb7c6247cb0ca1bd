/*
 * Builds book lists from JSON in two stages, chosen by which members the held JSON carries. The
 * cover and author objects made in the constructor are filled in place rather than replaced.
 */
#include <TmwApi/Models/APIBookTopic.h>

#include <TmwApi/Models/APITopicBook.h>
#include <TmwApi/Models/ObjectDescription_p.h>
#include <TmwApi/Services/API.h>

// The cover and author exist from construction, so parseList and parseDetail write into them
// directly.
APIBookTopic::APIBookTopic()
    : m_cover(APIImageCover::create())
    , m_author(APIPagorinAuthor::create())
{ }

std::shared_ptr<APIBookTopic> APIBookTopic::create()
{
    return std::make_shared<APIBookTopic>();
}

std::shared_ptr<APIBookTopic> APIBookTopic::create(const JSON &json)
{
    auto topic = create();
    topic->setJson(json);
    return topic;
}

QString APIBookTopic::description() const
{
    return QStringLiteral("BookTopic: [id=") + m_id + QStringLiteral(", title:") + m_title
        + QStringLiteral(", collectorCount:") + QString::number(m_collectorCount)
        + QStringLiteral(", cover:") + ObjectDescription::plain("APIImageCover", m_cover.get())
        + QStringLiteral("]");
}

void APIBookTopic::fromJSONObject(bool)
{
    const JSON value = json();
    // Both checks run, so one reply holding "_id" and "desc" fills both stages in a single parse.
    if (value.hasKey(QStringLiteral("_id")))
        parseList(value);
    if (value.hasKey(QStringLiteral("desc")))
        parseDetail(value);
}

void APIBookTopic::parseList(const JSON &json)
{
    setId(json[QStringLiteral("_id")].stringValue());
    setTitle(json[QStringLiteral("title")].stringValue());
    setCollectorCount(json[QStringLiteral("collectorCount")].intValue());
    m_cover->setUrl(API::imageURL(json[QStringLiteral("cover")].optString()));
}

void APIBookTopic::parseDetail(const JSON &json)
{
    // The topic is marked loaded before its fields are read, since reaching here means the reply
    // carried "desc".
    setDetailLoadedCompleted(true);
    // The author parses the nested object itself, and the same author object is reused on every
    // detail parse.
    m_author->setJson(json[QStringLiteral("author")]);
    setDesc(json[QStringLiteral("desc")].stringValue());
    setCreated(json[QStringLiteral("created")].stringValue());
    setUpdated(json[QStringLiteral("updated")].stringValue());
    setIsDistillate(json[QStringLiteral("isDistillate")].boolValue());
    // The reply lists every entry: replacing keeps a refreshed list from
    // holding each entry twice. A reply without entries keeps those held.
    QList<TopicBookPtr> books;
    for (const JSON &element : json[QStringLiteral("books")].elements())
        books.append(APITopicBook::create(element));
    if (!books.isEmpty())
        setBooks(books);
}
