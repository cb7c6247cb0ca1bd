// Arbitrary bytes through JSON parsing, every model factory of the book service
// client, chapter-reply application and the stored book format. Besides crashes
// and sanitizer reports it stops on three broken promises: a reply without content
// that changed a chapter, a stored form that does not read back the same, and a
// chapter reply that the direct reader leaves otherwise than the JSON path does.
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Models/JSON.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwCore/Services/BookCacheService.h>
#include <TmwCore/Utils/Logger.h>

#include "support/ChapterReplyPaths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "ModelParseFuzzer: %s\n", what);
    std::abort();
}

// A reply that brings no text must leave the chapter exactly as it was.
void applyReply(const BookChapterPtr &chapter, const JSON &reply)
{
    auto apiChapter = std::dynamic_pointer_cast<APIBookChapter>(chapter);
    if (!apiChapter)
        fail("list produced a chapter of another class");
    const QString title = apiChapter->title();
    const QString url = apiChapter->url();
    const QString content = apiChapter->content();
    const bool loaded = apiChapter->contentLoaded();
    if (apiChapter->applyReply(reply)) {
        if (!apiChapter->contentLoaded() || apiChapter->title() != title
            || apiChapter->url() != url)
            fail("applied reply changed the entry fields");
        return;
    }
    if (apiChapter->title() != title || apiChapter->url() != url || apiChapter->content() != content
        || apiChapter->contentLoaded() != loaded)
        fail("reply without content changed the chapter");
}

void chapterLists(const JSON &value)
{
    const APIBookChapterListPtr lists[] = {
        APIBookChapterList::create(value),        APIZarazoBookChapterList::create(value),
        APILeidianBookChapterList::create(value), APISogouBookChapterList::create(value),
        APIEasouBookChapterList::create(value),
    };
    for (const APIBookChapterListPtr &list : lists) {
        if (!list->json().isNull())
            fail("chapter list kept its JSON");
        for (const BookChapterPtr &chapter : list->chapters())
            applyReply(chapter, value);
    }

    const auto easou = APIEasouBookChapter::create(value);
    const auto leidian = APILeidianBookChapter::create(value);
    const auto sogou = APISogouBookChapter::create(value);
    const auto zarazo = APIZarazoBookChapter::create(value);
    applyReply(zarazo, value);
    const APIEasouBookChapterRequest easouRequest(APIEasouBookRequest(), easou);
    const APILeidianBookChapterRequest leidianRequest(APILeidianBookRequest(), leidian);
    const APISogouBookChapterRequest sogouRequest(APISogouBookRequest(), sogou);
    if (easouRequest.sort() != easou->sort() || leidianRequest.index() != leidian->index()
        || sogouRequest.chapter() != sogou)
        fail("chapter request did not copy its chapter");
}

// "recommendBooks": null is stored as received but read back as an empty array.
JSON comparable(JSON stored)
{
    if (stored.isObject() && stored[QStringLiteral("recommendBooks")].isNull())
        stored.set(QStringLiteral("recommendBooks"), JSON(QJsonArray()));
    return stored;
}

void storedForm(const JSON &value, SerializableConverter &converter)
{
    const APIBookPtr book = APIBookFactory::JSONBook(value);
    const QByteArray stored = converter.serializeBook(book);
    const BookPtr read = converter.deserializeBook(stored);
    const QByteArray again = converter.serializeBook(read);
    if (stored.isEmpty() != again.isEmpty())
        fail("stored form changed emptiness on reading back");
    if (!stored.isEmpty() && comparable(JSON::parse(stored)) != comparable(JSON::parse(again)))
        fail("stored form did not read back the same");
}

// Each input starts from an empty cache (dropped books let go of each other).
void resetBookCache()
{
    BookCacheService &cache = BookCacheService::instance();
    cache.setEnabled(false);
    cache.setEnabled(true);
}

// Every chapter reply kind, read directly and through JSON, ends the same.
void chapterReplies(const QByteArray &bytes)
{
    for (const ChapterReplyPaths::Kind kind : ChapterReplyPaths::kKinds) {
        if (ChapterReplyPaths::fromReader(kind, bytes).model
            != ChapterReplyPaths::fromTree(kind, bytes).model)
            fail(ChapterReplyPaths::kindName(kind));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        logger().setup(LogLevel::Severe);
        return true;
    }();
    (void)quiet;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    APISerializableConverter converter;
    // The raw bytes as a stored row.
    converter.serializeBook(converter.deserializeBook(bytes));

    chapterReplies(bytes);
    const JSON value = JSON::parse(bytes);
    std::vector<JSON> inputs {value};
    // Array replies (secondary sources, recommendations) are read element-wise.
    for (const JSON &element : value.elements())
        inputs.push_back(element);
    for (const JSON &input : inputs) {
        APIBookSource::create(input)->from(*APISecondaryBookSource::create(input));
        chapterLists(input);
        storedForm(input, converter);
    }
    resetBookCache();
    return 0;
}
