#include <TmwApi/Models/APIChapterReplyReader.h>

#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace {

namespace od = simdjson::ondemand;
using simdjson::SUCCESS;

// Deeper than any reply and well inside Qt's parser's own limit (1024), so that
// whatever nesting this reader takes, Qt's parser takes as well.
constexpr int kMaxDepth = 256;

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A zero read from a literal with a non-zero digit is an underflow, which Qt's
// parser refuses.
bool underflows(std::string_view literal)
{
    for (const char c : literal) {
        if (c == 'e' || c == 'E')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// A number as Qt's parser stores it: whole literals within qint64 exactly, every
// other one as a double.
bool readNumber(od::value &value, QJsonValue &out)
{
    const std::string_view literal = value.raw_json_token();
    od::number number;
    if (value.get_number().get(number) != SUCCESS)
        return false;
    switch (number.get_number_type()) {
    case od::number_type::signed_integer:
        out = QJsonValue(qint64(number.get_int64()));
        return true;
    case od::number_type::unsigned_integer:
        out = QJsonValue(double(number.get_uint64()));
        return true;
    case od::number_type::floating_point_number:
        break;
    }
    const double real = number.get_double();
    if (std::fpclassify(real) == FP_SUBNORMAL || (real == 0 && underflows(literal)))
        return false;
    out = QJsonValue(real);
    return true;
}

// Reads every part of a value into out (or, without out, only checks it): the
// parser skips what it is not asked for without checking it, and a reply Qt's
// parser would refuse must not be taken here.
bool readValue(od::value value, QJsonValue *out, int depth)
{
    od::json_type type;
    if (depth > kMaxDepth || value.type().get(type) != SUCCESS)
        return false;
    switch (type) {
    case od::json_type::object: {
        od::object object;
        if (value.get_object().get(object) != SUCCESS)
            return false;
        QJsonObject result;
        for (auto field : object) {
            od::field member;
            std::string_view key;
            if (std::move(field).get(member) != SUCCESS
                || member.unescaped_key().get(key) != SUCCESS)
                return false;
            QJsonValue element;
            if (!readValue(member.value(), out ? &element : nullptr, depth + 1))
                return false;
            // A later duplicate replaces the earlier member, as in Qt's parser.
            if (out)
                result.insert(text(key), element);
        }
        if (out)
            *out = result;
        return true;
    }
    case od::json_type::array: {
        od::array array;
        if (value.get_array().get(array) != SUCCESS)
            return false;
        QJsonArray result;
        for (auto item : array) {
            od::value element;
            QJsonValue read;
            if (std::move(item).get(element) != SUCCESS
                || !readValue(element, out ? &read : nullptr, depth + 1))
                return false;
            if (out)
                result.append(read);
        }
        if (out)
            *out = result;
        return true;
    }
    case od::json_type::string: {
        std::string_view string;
        if (value.get_string().get(string) != SUCCESS)
            return false;
        if (out)
            *out = text(string);
        return true;
    }
    case od::json_type::number: {
        QJsonValue number;
        if (!readNumber(value, number))
            return false;
        if (out)
            *out = number;
        return true;
    }
    case od::json_type::boolean: {
        bool boolean = false;
        if (value.get_bool().get(boolean) != SUCCESS)
            return false;
        if (out)
            *out = boolean;
        return true;
    }
    case od::json_type::null: {
        bool null = false;
        if (value.is_null().get(null) != SUCCESS || !null)
            return false;
        if (out)
            *out = QJsonValue(QJsonValue::Null);
        return true;
    }
    }
    return false;
}

bool check(od::value value, int depth)
{
    return readValue(value, nullptr, depth);
}

bool isNull(od::value &value, bool &null)
{
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    null = type == od::json_type::null;
    return true;
}

// The readings of JSONMembers: a member of another kind reads as "", false or 0.
bool readText(od::value value, QString &out, int depth)
{
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    out.clear();
    if (type != od::json_type::string)
        return check(value, depth);
    std::string_view string;
    if (value.get_string().get(string) != SUCCESS)
        return false;
    out = text(string);
    return true;
}

bool readBool(od::value value, bool &out, int depth)
{
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    out = false;
    if (type != od::json_type::boolean)
        return check(value, depth);
    return value.get_bool().get(out) == SUCCESS;
}

bool readInt(od::value value, qint64 &out, int depth)
{
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    out = 0;
    if (type != od::json_type::number)
        return check(value, depth);
    QJsonValue number;
    if (!readNumber(value, number))
        return false;
    out = JSON(number).intValue();
    return true;
}

// Calls read(key, value) for each member of an object; false when the value is
// not a well-formed object or read answers false.
template<class Read> bool forEachMember(od::value value, Read &&read)
{
    od::object object;
    if (value.get_object().get(object) != SUCCESS)
        return false;
    for (auto field : object) {
        od::field member;
        std::string_view key;
        if (std::move(field).get(member) != SUCCESS || member.unescaped_key().get(key) != SUCCESS
            || !read(key, member.value()))
            return false;
    }
    return true;
}

bool isObject(od::value &value, bool &object)
{
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    object = type == od::json_type::object;
    return true;
}

// Replies up to this size share one parser per thread, which grows to the largest
// of them: making a parser's buffers anew costs more than reading a chapter's text
// or a short list. A larger reply gets a parser of its own, freed once read, so no
// thread keeps the buffers of a long table of contents.
constexpr size_t kKeptParserCapacity = 1024 * 1024;

od::parser &keptParser()
{
    thread_local od::parser parser;
    return parser;
}

// A member the reader itself reads (true/false: read or not) or not (nullopt:
// the member goes to the reply test's members).
using RootMember = std::function<std::optional<bool>(std::string_view key, od::value value)>;

// Walks the reply's root object: members for the reader to `take`, the others
// gathered into `others` for the reply test; true when the whole body was one
// well-formed object.
bool readRoot(QByteArray &body, const RootMember &take, QJsonObject &others)
{
    if (body.isEmpty())
        return false;
    body.reserve(body.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    std::optional<od::parser> own;
    od::parser &parser = size_t(body.size()) <= kKeptParserCapacity ? keptParser() : own.emplace();
    od::document document;
    if (parser
            .iterate(simdjson::padded_string_view(body.constData(), size_t(body.size()),
                                                  size_t(body.capacity())))
            .get(document)
        != SUCCESS)
        return false;
    od::object root;
    if (document.get_object().get(root) != SUCCESS)
        return false;
    for (auto field : root) {
        od::field member;
        std::string_view key;
        if (std::move(field).get(member) != SUCCESS || member.unescaped_key().get(key) != SUCCESS)
            return false;
        od::value value = member.value();
        if (const std::optional<bool> taken = take(key, value)) {
            if (!*taken)
                return false;
            continue;
        }
        QJsonValue read;
        if (!readValue(value, &read, 1))
            return false;
        others.insert(text(key), read);
    }
    // Anything after the object (another value) is garbage Qt's parser refuses.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return false;
    return true;
}

bool passes(APIChapterReplyReader::ReplyTest test, const QJsonObject &others)
{
    return !test || test(JSON(others));
}

// One member of a site's table-of-contents entry: true/false read or not, nullopt
// for a member that is none of the entry's.
template<class Chapter>
using EntryMember
    = std::optional<bool> (*)(Chapter &chapter, std::string_view key, od::value value);

// Entries of the array into chapters made in one block (as the lists' own parse
// makes them); false for a member that cannot be read as Qt would, and for an
// entry that is no plain entry (not an object, or carrying the text member), which
// the lists' own parse reads its own way.
template<class Chapter>
bool readEntries(od::value value, QList<BookChapterPtr> &chapters, std::string_view contentKey,
                 EntryMember<Chapter> entryMember)
{
    chapters.clear();
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    if (type != od::json_type::array)
        return check(value, 2);
    od::array array;
    size_t count = 0;
    if (value.get_array().get(array) != SUCCESS || array.count_elements().get(count) != SUCCESS)
        return false;
    chapters.reserve(qsizetype(count));
    const std::shared_ptr<Chapter[]> block = std::make_unique<Chapter[]>(count);
    for (auto item : array) {
        od::value entry;
        bool object = false;
        if (std::move(item).get(entry) != SUCCESS || !isObject(entry, object) || !object
            || size_t(chapters.size()) == count)
            return false;
        Chapter &chapter = block[size_t(chapters.size())];
        bool hasContent = false;
        const bool read = forEachMember(entry, [&](std::string_view key, od::value member) {
            if (key == contentKey) {
                bool null = false;
                if (!isNull(member, null))
                    return false;
                hasContent = !null;
                return check(member, 4);
            }
            const std::optional<bool> known = entryMember(chapter, key, member);
            return known ? *known : check(member, 4);
        });
        if (!read || hasContent)
            return false;
        chapters.append(BookChapterPtr(block, &chapter));
    }
    return size_t(chapters.size()) == count;
}

std::optional<bool> zarazoMember(APIZarazoBookChapter &chapter, std::string_view key,
                                 od::value value)
{
    QString string;
    if (key == "title")
        return readText(value, string, 4) && (chapter.setTitle(string), true);
    if (key == "link")
        return readText(value, string, 4) && (chapter.setUrl(string), true);
    if (key == "unreadble") {
        bool unreadble = false;
        return readBool(value, unreadble, 4) && (chapter.setUnreadble(unreadble), true);
    }
    return std::nullopt;
}

std::optional<bool> easouMember(APIEasouBookChapter &chapter, std::string_view key, od::value value)
{
    QString string;
    if (key == "sort") {
        qint64 sort = 0;
        return readInt(value, sort, 4) && (chapter.setSort(sort), true);
    }
    if (key == "site")
        return readText(value, string, 4) && (chapter.setSite(string), true);
    if (key == "chapter_name")
        return readText(value, string, 4) && (chapter.setTitle(string), true);
    if (key == "curl")
        return readText(value, string, 4) && (chapter.setUrl(string), true);
    return std::nullopt;
}

std::optional<bool> leidianMember(APILeidianBookChapter &chapter, std::string_view key,
                                  od::value value)
{
    QString string;
    if (key == "index") {
        qint64 index = 0;
        return readInt(value, index, 4) && (chapter.setIndex(index), true);
    }
    if (key == "ext") {
        // "ext"."src": the site; an "ext" that is no object has none.
        chapter.setSite(QString());
        bool object = false;
        if (!isObject(value, object))
            return false;
        if (!object)
            return check(value, 4);
        return forEachMember(value, [&](std::string_view name, od::value member) {
            if (name != "src")
                return check(member, 5);
            return readText(member, string, 5) && (chapter.setSite(string), true);
        });
    }
    if (key == "title")
        return readText(value, string, 4) && (chapter.setTitle(string), true);
    if (key == "src")
        return readText(value, string, 4) && (chapter.setUrl(string), true);
    return std::nullopt;
}

std::optional<bool> sogouMember(APISogouBookChapter &chapter, std::string_view key, od::value value)
{
    QString string;
    if (key == "name")
        return readText(value, string, 4) && (chapter.setTitle(string), true);
    if (key == "url")
        return readText(value, string, 4) && (chapter.setUrl(string), true);
    if (key == "cmd")
        return readText(value, string, 4) && (chapter.setChapterId(string), true);
    return std::nullopt;
}

// A list whose entries sit in one root member.
template<class Chapter>
bool readListUnder(std::string_view listKey, EntryMember<Chapter> entryMember,
                   QList<BookChapterPtr> &chapters, QByteArray &body,
                   APIChapterReplyReader::ReplyTest test, QJsonObject &others)
{
    const bool read = readRoot(
        body,
        [&](std::string_view key, od::value value) -> std::optional<bool> {
            if (key != listKey)
                return std::nullopt;
            return readEntries<Chapter>(value, chapters, "content", entryMember);
        },
        others);
    return read && passes(test, others);
}

} // namespace

bool APIChapterReplyReader::readList(APIZarazoBookChapterList &list, QByteArray &body,
                                     ReplyTest test)
{
    // The entries sit under "mixToc"."chapters" when "mixToc" is there (not null),
    // else under "chapters".
    QList<BookChapterPtr> rootChapters;
    QList<BookChapterPtr> mixChapters;
    bool hasMixToc = false;
    const auto entries = [](od::value value, QList<BookChapterPtr> &chapters) {
        return readEntries<APIZarazoBookChapter>(value, chapters, "chapter", zarazoMember);
    };
    QJsonObject others;
    const bool read = readRoot(
        body,
        [&](std::string_view key, od::value value) -> std::optional<bool> {
            if (key == "chapters")
                return entries(value, rootChapters);
            if (key != "mixToc")
                return std::nullopt;
            mixChapters.clear();
            bool null = false;
            bool object = false;
            if (!isNull(value, null) || !isObject(value, object))
                return false;
            hasMixToc = !null;
            if (!object)
                return check(value, 1);
            return forEachMember(value, [&](std::string_view name, od::value member) {
                return name == "chapters" ? entries(member, mixChapters) : check(member, 2);
            });
        },
        others);
    if (!read || !passes(test, others))
        return false;
    list.setChapters(hasMixToc ? mixChapters : rootChapters);
    return true;
}

bool APIChapterReplyReader::readList(APIEasouBookChapterList &list, QByteArray &body,
                                     ReplyTest test)
{
    QList<BookChapterPtr> chapters;
    QJsonObject others;
    if (!readListUnder<APIEasouBookChapter>("items", easouMember, chapters, body, test, others))
        return false;
    list.setChapters(chapters);
    return true;
}

bool APIChapterReplyReader::readList(APILeidianBookChapterList &list, QByteArray &body,
                                     ReplyTest test)
{
    QList<BookChapterPtr> chapters;
    QJsonObject others;
    if (!readListUnder<APILeidianBookChapter>("result", leidianMember, chapters, body, test,
                                              others))
        return false;
    list.setChapters(chapters);
    return true;
}

bool APIChapterReplyReader::readList(APISogouBookChapterList &list, QByteArray &body,
                                     ReplyTest test)
{
    QList<BookChapterPtr> chapters;
    QJsonObject others;
    if (!readListUnder<APISogouBookChapter>("chapter", sogouMember, chapters, body, test, others))
        return false;
    list.setChapters(chapters);
    list.setSourceBookId(JSON(others)[QStringLiteral("book")][QStringLiteral("md")].stringValue());
    return true;
}

namespace {

// The text of a chapter-text reply's content member, read the way the site's
// chapter reads it; `present` is false when the member brings no text (null, or
// for a Sogou chapter anything but a non-empty array), which the chapter's own
// reading reports.
using ContentMember = bool (*)(od::value value, QString &content, bool &present);

bool plainContent(od::value value, QString &content, bool &present)
{
    bool null = false;
    if (!isNull(value, null))
        return false;
    present = !null;
    return readText(value, content, 1);
}

bool zarazoContent(od::value value, QString &content, bool &present)
{
    // "chapter"."body"; a "chapter" that is no object has an empty body.
    bool null = false;
    bool object = false;
    if (!isNull(value, null) || !isObject(value, object))
        return false;
    present = !null;
    content.clear();
    if (!object)
        return check(value, 1);
    return forEachMember(value, [&](std::string_view key, od::value member) {
        return key == "body" ? readText(member, content, 2) : check(member, 2);
    });
}

bool sogouContent(od::value value, QString &content, bool &present)
{
    // "content"[0]."block".
    present = false;
    content.clear();
    od::json_type type;
    if (value.type().get(type) != SUCCESS)
        return false;
    if (type != od::json_type::array)
        return check(value, 1);
    od::array array;
    if (value.get_array().get(array) != SUCCESS)
        return false;
    for (auto item : array) {
        od::value element;
        bool object = false;
        if (std::move(item).get(element) != SUCCESS || !isObject(element, object))
            return false;
        const bool first = !present;
        present = true;
        const bool read = first && object
            ? forEachMember(element,
                            [&](std::string_view key, od::value member) {
                                return key == "block" ? readText(member, content, 3)
                                                      : check(member, 3);
                            })
            : check(element, 2);
        if (!read)
            return false;
    }
    return true;
}

} // namespace

bool APIChapterReplyReader::readText(APIBookChapter &chapter, QByteArray &body, ReplyTest test)
{
    std::string_view contentKey = "content";
    ContentMember contentMember = plainContent;
    if (dynamic_cast<APIZarazoBookChapter *>(&chapter)) {
        contentKey = "chapter";
        contentMember = zarazoContent;
    } else if (dynamic_cast<APISogouBookChapter *>(&chapter)) {
        contentMember = sogouContent;
    } else if (!dynamic_cast<APIEasouBookChapter *>(&chapter)
               && !dynamic_cast<APILeidianBookChapter *>(&chapter)) {
        return false;
    }
    QString content;
    bool present = false;
    QJsonObject others;
    const bool read = readRoot(
        body,
        [&](std::string_view key, od::value value) -> std::optional<bool> {
            if (key != contentKey)
                return std::nullopt;
            return contentMember(value, content, present);
        },
        others);
    if (!read || !present || !passes(test, others))
        return false;
    chapter.setContentLoaded(true);
    chapter.setContent(content);
    return true;
}
