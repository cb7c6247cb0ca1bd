/*
 * Fills an APIBook from its held JSON in up to three stages. fromJSONObject picks the stages.
 * parseInfo and parseDetail copy plain fields. setRecommendBooksJSON turns the recommendations
 * array into book objects through APIBookFactory, which can return cached books that other replies
 * also hold.
 */
#include <TmwApi/Models/APIBook.h>

#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Services/API.h>

namespace {

const QString kRecommendBooks = QStringLiteral("recommendBooks");

// Gives one string per element, in array order, so the list is exactly as long as the array.
QStringList texts(const JSON &array)
{
    QStringList result;
    for (const JSON &element : array.elements())
        result.append(element.stringValue());
    return result;
}

} // namespace

// The cover exists before any parse, so parseInfo can set its url without checking for null.
APIBook::APIBook()
    : m_cover(APIImageCover::create())
{ }

std::shared_ptr<APIBook> APIBook::create()
{
    return std::make_shared<APIBook>();
}

std::shared_ptr<APIBook> APIBook::create(const JSON &json)
{
    auto book = create();
    book->setJson(json);
    return book;
}

// With force every stage runs whatever the keys are. Without it, a list entry like
// {"_id":"x","title":"t"} runs only parseInfo, and the detail fields and recommendations keep
// their earlier values.
void APIBook::fromJSONObject(bool force)
{
    const JSON value = json();
    if (force || value.hasKey(QStringLiteral("_id")))
        parseInfo(value);
    if (force || value.hasKey(QStringLiteral("longIntro")))
        parseDetail(value);
    if (force || value.hasKey(kRecommendBooks)) {
        setRecommendBooksJSON(value[kRecommendBooks]);
    } else {
        // Without the key, only the held JSON gains an empty array. The stored recommendBooksJSON,
        // recommendBooks() and the loaded flag stay as they were.
        JSON held = rawJson();
        held.set(kRecommendBooks, JSON(QJsonArray()));
        setRawJson(held);
    }
}

void APIBook::parseInfo(const JSON &json)
{
    // The flag goes up even when the reply's fields are empty.
    setInfoLoaded(true);
    setId(json[QStringLiteral("_id")].stringValue());
    setTitle(json[QStringLiteral("title")].stringValue());
    setAuthor(json[QStringLiteral("author")].stringValue());
    setShortIntro(json[QStringLiteral("shortIntro")].stringValue());
    // Each info parse rewrites the url on the same cover object. optString lets a missing cover
    // reach imageURL as no value.
    m_cover->setUrl(API::imageURL(json[QStringLiteral("cover")].optString()));
    setLatelyFollower(json[QStringLiteral("latelyFollower")].intValue());
    setRetentionRatio(json[QStringLiteral("retentionRatio")].floatValue());
    // List entries may omit these three; they keep what an earlier reply gave.
    setSite(json.stringValue(QStringLiteral("site"), site()));
    setLastChapter(json.stringValue(QStringLiteral("lastChapter"), lastChapter()));
    setBanned(json.intValue(QStringLiteral("banned"), banned()));
}

void APIBook::parseDetail(const JSON &json)
{
    setDetailLoaded(true);
    setLongIntro(json[QStringLiteral("longIntro")].stringValue());
    setCat(json[QStringLiteral("cat")].stringValue());
    setPostCount(json[QStringLiteral("postCount")].intValue());
    setUpdated(json[QStringLiteral("updated")].stringValue());
    setIsSerial(json[QStringLiteral("isSerial")].boolValue());
    setFollowerCount(json[QStringLiteral("followerCount")].intValue());
    setSerializeWordCount(json[QStringLiteral("serializeWordCount")].intValue());
    setWordCount(json[QStringLiteral("wordCount")].intValue());
    // Tags and gender are replaced outright by whatever the arrays now hold.
    setTags(texts(json[QStringLiteral("tags")]));
    setGender(texts(json[QStringLiteral("gender")]));
}

void APIBook::setRecommendBooksJSON(const std::optional<JSON> &value)
{
    // A nullopt value clears the stored JSON and returns at once. recommendBooks(), the loaded
    // flag and the held member stay untouched.
    m_recommendBooksJSON = value;
    if (!value)
        return;
    setRecommendLoaded(true);
    // Built aside and assigned once: the factory may hand back shared books
    // that other holders are reading.
    QList<BookPtr> books;
    const QList<JSON> elements = value->elements();
    books.reserve(elements.size());
    for (const JSON &element : elements)
        books.append(APIBookFactory::JSONBook(element));
    setRecommendBooks(books);

    JSON held = rawJson();
    held.set(kRecommendBooks, value->isArray() ? *value : JSON());
    setRawJson(held);
}
