/*
 * Exercises the chapter-list and chapter models of four sites by parsing JSON replies and checking
 * what each model keeps. A value-parameterized suite runs the same four checks for every site from
 * one SiteCase: list order and empty replies, a text reply filling a chapter, chapters outliving
 * their list, and replies without text leaving a chapter untouched with one warning each.
 * Site-specific tests then pin the entry fields and reply shapes peculiar to each site, the base
 * classes reading nothing, and the downcast helpers. LogCapture objects collect warnings only
 * while they are in scope, so the tests that expect warnings create one first.
 */
#include <TmwApi/Models/APIBookChapter.h>
#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Services/API.h>

#include "ApiTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using ApiTest::json;

namespace {

// One site's fixtures: a table of contents of three entries, a text reply, and
// replies that carry no text for that site.
struct SiteCase
{
    // Also becomes the gtest instance name through the lambda that ends the instantiation, so it
    // must hold only letters, digits or underscores.
    const char *name;
    // Builds the site's concrete list from a reply; maker gives every site the same factory
    // signature whatever its list type.
    std::function<APIBookChapterListPtr(const JSON &)> list;
    // Must yield exactly three chapters, because the suite indexes chapters 0, 1 and 2.
    const char *toc;
    // Parallel to urls and in reply order, so index i of each describes chapter i.
    QStringList titles;
    QStringList urls;
    // A text reply that the suite applies to chapter 1 or chapter 2; content is its expected text,
    // compared after UTF-8 decoding.
    const char *reply;
    const char *content;
    // Site-specific replies without text, added to the three shared ones in
    // ReplyWithoutContentLeavesTheChapterAlone.
    std::vector<const char *> contentless;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SiteCase &c, std::ostream *os)
{
    *os << c.name;
}

// Holds no state; each test reads all it needs from GetParam().
class SiteChapters : public ::testing::TestWithParam<SiteCase>
{
};

template<class List> std::function<APIBookChapterListPtr(const JSON &)> maker()
{
    return [](const JSON &value) -> APIBookChapterListPtr { return List::create(value); };
}

// Goes through API::apiBookChapter, which the downcast test shows returns the same object rather
// than a copy.
std::shared_ptr<APIBookChapter> chapterAt(const APIBookChapterListPtr &list, int index)
{
    return API::apiBookChapter(list->chapters().at(index));
}

} // namespace

TEST_P(SiteChapters, ListKeepsReplyOrder)
{
    const SiteCase &c = GetParam();
    const APIBookChapterListPtr list = c.list(json(c.toc));
    ASSERT_EQ(list->chapters().size(), c.titles.size());
    for (int i = 0; i < c.titles.size(); ++i) {
        EXPECT_EQ(list->chapters().at(i)->title(), c.titles.at(i));
        EXPECT_EQ(list->chapters().at(i)->url(), c.urls.at(i));
        EXPECT_FALSE(list->chapters().at(i)->contentLoaded());
    }
    // Neither the list nor its chapters keep the raw reply once it is parsed.
    EXPECT_TRUE(list->json().isNull());
    EXPECT_TRUE(chapterAt(list, 0)->json().isNull());

    // A second reply replaces every chapter with new objects.
    const BookChapterPtr old = list->chapters().at(0);
    list->setJson(json(c.toc));
    EXPECT_EQ(list->chapters().size(), c.titles.size());
    // Because old still holds the first chapter, its address cannot be reused, so a different
    // pointer proves that a new object was built.
    EXPECT_NE(list->chapters().at(0), old);

    // An empty object, an error body and a null JSON must all give an empty list rather than stale
    // or partial entries.
    for (const char *empty : {"{}", R"({"ok":false})"})
        EXPECT_TRUE(c.list(json(empty))->chapters().isEmpty()) << empty;
    EXPECT_TRUE(c.list(JSON())->chapters().isEmpty());
}

TEST_P(SiteChapters, ReplyFillsTheSameChapter)
{
    const SiteCase &c = GetParam();
    // The list is a temporary that dies at the end of this statement, so the chapter must keep
    // itself alive on its own.
    const auto chapter = chapterAt(c.list(json(c.toc)), 1);
    // applyReply reports true only when the reply carried text for this site.
    EXPECT_TRUE(chapter->applyReply(json(c.reply)));
    EXPECT_TRUE(chapter->contentLoaded());
    EXPECT_EQ(chapter->content(), QString::fromUtf8(c.content));
    EXPECT_EQ(chapter->title(), c.titles.at(1));
    EXPECT_EQ(chapter->url(), c.urls.at(1));
    // The text is kept but the reply is not.
    EXPECT_TRUE(chapter->json().isNull());

    // The reader marks it unloaded to reload it; the old text stays meanwhile.
    chapter->setContentLoaded(false);
    EXPECT_EQ(chapter->content(), QString::fromUtf8(c.content));
}

TEST_P(SiteChapters, ChaptersOutliveTheirList)
{
    // A list's chapters share one allocation; readers keep single chapters after the
    // list is replaced or gone, so each kept chapter must keep that memory alive.
    const SiteCase &c = GetParam();
    auto list = c.list(json(c.toc));
    const auto first = chapterAt(list, 0);
    const auto last = chapterAt(list, 2);
    // Reparsing and then dropping the list removes every owner of the first parse except the two
    // kept chapters.
    list->setJson(json(c.toc));
    list.reset();

    EXPECT_EQ(first->title(), c.titles.at(0));
    EXPECT_EQ(last->url(), c.urls.at(2));
    // A chapter can still take a reply after its list is gone.
    EXPECT_TRUE(last->applyReply(json(c.reply)));
    EXPECT_EQ(last->content(), QString::fromUtf8(c.content));
}

TEST_P(SiteChapters, ReplyWithoutContentLeavesTheChapterAlone)
{
    // Regression: a failed transfer (null) or an error body was read as a
    // table-of-contents entry and emptied the chapter's title and url.
    const SiteCase &c = GetParam();
    const auto chapter = chapterAt(c.list(json(c.toc)), 2);
    // Loading text first lets the loop below check that the old text survives each rejected reply.
    ASSERT_TRUE(chapter->applyReply(json(c.reply)));
    chapter->setContentLoaded(false);

    TmwTest::LogCapture log(LogLevel::Warning);
    // Shared cases: a failed transfer, an error body, and an entry carrying every site's title and
    // url keys, which must not be taken for a table-of-contents entry.
    std::vector<JSON> replies = {JSON(), json(R"({"ok":false,"msg":"gone"})"),
                                 json(R"({"title":"Other","url":"u","name":"n","link":"l"})")};
    for (const char *reply : c.contentless)
        replies.push_back(json(reply));
    for (const JSON &reply : replies) {
        EXPECT_FALSE(chapter->applyReply(reply));
        // It stays false from the reset above; a rejected reply must not set it.
        EXPECT_FALSE(chapter->contentLoaded());
        EXPECT_EQ(chapter->title(), c.titles.at(2));
        EXPECT_EQ(chapter->url(), c.urls.at(2));
        EXPECT_EQ(chapter->content(), QString::fromUtf8(c.content));
    }
    // Exactly one warning per rejected reply, so for Sogou the count is 3 shared plus 4 site
    // replies, which is 7.
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("without content")),
              static_cast<int>(replies.size()));
}

// Zarazo's reply also has a top-level "chapters" array that must be ignored because "mixToc" is
// present, and Sogou's expected text is only the first of its two blocks.
INSTANTIATE_TEST_SUITE_P(
    APIChapters, SiteChapters,
    ::testing::Values(
        SiteCase {.name = "Zarazo",
                  .list = maker<APIZarazoBookChapterList>(),
                  .toc = R"({"mixToc":{"chapters":[{"title":"One","link":"l/1"},
                      {"title":"Two","link":"l/2","unreadble":true},{"title":"Three","link":"l/3"}]},
                      "chapters":[{"title":"Top","link":"t"}]})",
                  .titles = {"One", "Two", "Three"},
                  .urls = {"l/1", "l/2", "l/3"},
                  .reply = R"({"ok":true,"chapter":{"title":"Two","body":"Body two"}})",
                  .content = "Body two",
                  .contentless = {R"({"chapter":null})", R"({"content":"x"})"}},
        SiteCase {.name = "Leidian",
                  .list = maker<APILeidianBookChapterList>(),
                  .toc = R"({"result":[{"index":10,"title":"A","src":"s/a","ext":{"src":"site"}},
                      {"index":11,"title":"B","src":"s/b"},{"index":12,"title":"C","src":"s/c"}]})",
                  .titles = {"A", "B", "C"},
                  .urls = {"s/a", "s/b", "s/c"},
                  .reply = R"({"content":"Text B"})",
                  .content = "Text B",
                  .contentless = {R"({"content":null})", R"({"chapter":{"body":"x"}})"}},
        SiteCase {.name = "Sogou",
                  .list = maker<APISogouBookChapterList>(),
                  .toc = R"({"book":{"md":"sg-1"},"chapter":[{"name":"P","url":"u/p","cmd":"c1"},
                      {"name":"Q","url":"u/q","cmd":"c2"},{"name":"R","url":"u/r","cmd":"c3"}]})",
                  .titles = {"P", "Q", "R"},
                  .urls = {"u/p", "u/q", "u/r"},
                  .reply = R"({"content":[{"block":"First block"},{"block":"Second block"}]})",
                  .content = "First block",
                  .contentless = {R"({"content":null})", R"({"content":[]})",
                                  R"({"content":"text"})", R"({"content":{"block":"x"}})"}},
        SiteCase {.name = "Easou",
                  .list = maker<APIEasouBookChapterList>(),
                  .toc
                  = R"({"items":[{"sort":1,"site":"e","chapter_name":"X","curl":"c/x","time":99},
                      {"sort":2,"chapter_name":"Y","curl":"c/y"},{"sort":3,"chapter_name":"Z","curl":"c/z"}]})",
                  .titles = {"X", "Y", "Z"},
                  .urls = {"c/x", "c/y", "c/z"},
                  .reply = R"({"success":true,"content":"Easou text"})",
                  .content = "Easou text",
                  .contentless = {R"({"content":null})"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The bases parse no entries or fields; the capture absorbs the warning from the rejected reply.
TEST(ChapterBases, ReadNothingFromJson)
{
    const auto list = APIBookChapterList::create(json(R"({"chapters":[{"title":"a"}]})"));
    EXPECT_TRUE(list->chapters().isEmpty());
    const auto chapter = APIBookChapter::create(json(R"({"title":"a","content":"c"})"));
    EXPECT_EQ(chapter->title(), QString());
    EXPECT_FALSE(chapter->contentLoaded());
    TmwTest::LogCapture log(LogLevel::Warning);
    EXPECT_FALSE(chapter->applyReply(json(R"({"content":"c"})")));
}

TEST(ZarazoChapters, MixTocChoosesTheChapterArray)
{
    struct Case
    {
        const char *reply;
        QStringList titles;
    };
    // A missing or null "mixToc" falls back to the top-level array; any "mixToc" object, even an
    // empty one, is used alone, so {} gives no chapters.
    const Case cases[] = {
        {R"({"chapters":[{"title":"top"}]})", {"top"}},
        {R"({"mixToc":null,"chapters":[{"title":"top"}]})", {"top"}},
        {R"({"mixToc":{"chapters":[{"title":"m"}]},"chapters":[{"title":"top"}]})", {"m"}},
        {R"({"mixToc":{},"chapters":[{"title":"top"}]})", {}},
        {R"({"other":1})", {}},
    };
    for (const Case &c : cases) {
        QStringList titles;
        for (const BookChapterPtr &chapter :
             APIZarazoBookChapterList::create(json(c.reply))->chapters())
            titles.append(chapter->title());
        EXPECT_EQ(titles, c.titles) << c.reply;
    }
}

TEST(ZarazoChapters, EntryFields)
{
    const auto list = APIZarazoBookChapterList::create(json(
        R"({"chapters":[{"title":"a"},{"title":"b","link":"l","unreadble":true},{"chapter":{"body":"c"}}]})"));
    // APIZarazoBookChapter::chapter downcasts to the Zarazo type to reach unreadble().
    const auto first = APIZarazoBookChapter::chapter(list->chapters().at(0));
    const auto second = APIZarazoBookChapter::chapter(list->chapters().at(1));
    const auto third = APIZarazoBookChapter::chapter(list->chapters().at(2));
    EXPECT_EQ(first->url(), QString());
    EXPECT_FALSE(first->unreadble());
    EXPECT_TRUE(second->unreadble());
    // An entry shaped like a text reply is a loaded chapter without title or url.
    EXPECT_TRUE(third->contentLoaded());
    EXPECT_EQ(third->content(), QStringLiteral("c"));
    EXPECT_EQ(third->title(), QString());

    // A "chapter" object without "body" still counts as loaded, with empty text.
    EXPECT_TRUE(first->applyReply(json(R"({"chapter":{"title":"no body"}})")));
    EXPECT_TRUE(first->contentLoaded());
    EXPECT_EQ(first->content(), QString());
}

TEST(LeidianChapters, EntryFields)
{
    const auto list = APILeidianBookChapterList::create(json(
        R"({"result":[{"index":7,"title":"a","src":"top","ext":{"src":"inner"}},{"src":"only","ext":{}},{"content":"c"}]})"));
    const auto first = APILeidianBookChapter::chapter(list->chapters().at(0));
    const auto second = APILeidianBookChapter::chapter(list->chapters().at(1));
    const auto third = APILeidianBookChapter::chapter(list->chapters().at(2));
    EXPECT_EQ(first->index(), 7);
    // The site comes from the nested ext.src while the url comes from the top-level src.
    EXPECT_EQ(first->site(), QStringLiteral("inner"));
    EXPECT_EQ(first->url(), QStringLiteral("top"));
    // A missing index reads as 0 and a missing ext.src as an empty site.
    EXPECT_EQ(second->index(), 0);
    EXPECT_EQ(second->site(), QString());
    EXPECT_EQ(second->url(), QStringLiteral("only"));
    EXPECT_TRUE(third->contentLoaded());
    EXPECT_EQ(third->index(), 0);

    // An empty string is still text, so the chapter loads; loading leaves index untouched.
    EXPECT_TRUE(first->applyReply(json(R"({"content":""})")));
    EXPECT_TRUE(first->contentLoaded());
    EXPECT_EQ(first->content(), QString());
    EXPECT_EQ(first->index(), 7);
}

TEST(SogouChapters, SourceBookIdAndBlocks)
{
    const auto list = APISogouBookChapterList::create(json(R"({"book":{"md":"sg-9"}})"));
    EXPECT_TRUE(list->chapters().isEmpty());
    // Taken from book.md even when the reply has no chapters.
    EXPECT_EQ(list->sourceBookId(), QStringLiteral("sg-9"));
    // Every parse sets it, so a reply without it clears an earlier one.
    list->setJson(json(R"({"book":{},"chapter":[{"name":"a","cmd":"c"}]})"));
    EXPECT_EQ(list->sourceBookId(), QString());
    const auto chapter = APISogouBookChapter::chapter(list->chapters().at(0));
    // The chapter id comes from "cmd"; a missing "url" gives an empty url.
    EXPECT_EQ(chapter->chapterId(), QStringLiteral("c"));
    EXPECT_EQ(chapter->url(), QString());

    // A non-empty array whose first element lacks "block" loads empty text, unlike an empty array,
    // which is rejected.
    EXPECT_TRUE(chapter->applyReply(json(R"({"content":[{"noBlock":1}]})")));
    EXPECT_TRUE(chapter->contentLoaded());
    EXPECT_EQ(chapter->content(), QString());

    // Through setJson too, a non-array or empty "content" changes nothing.
    const auto entry = APISogouBookChapter::create(json(R"({"name":"n","url":"u"})"));
    // Each of these replies leaves the entry's title and unloaded state as parsed from its own
    // JSON.
    for (const char *reply : {R"({"content":[]})", R"({"content":"t"})", R"({"content":{}})"}) {
        entry->setJson(json(reply));
        EXPECT_EQ(entry->title(), QStringLiteral("n")) << reply;
        EXPECT_FALSE(entry->contentLoaded()) << reply;
    }
}

TEST(EasouChapters, EntryFields)
{
    const auto list = APIEasouBookChapterList::create(json(
        R"({"items":[{"sort":4,"site":"s","chapter_name":"n","curl":"u","time":123},{"chapter_name":"m"}]})"));
    const auto first = APIEasouBookChapter::chapter(list->chapters().at(0));
    const auto second = APIEasouBookChapter::chapter(list->chapters().at(1));
    // sort and site come from the entry; a second entry with only a name reads 0 for sort and an
    // empty url.
    EXPECT_EQ(first->sort(), 4);
    EXPECT_EQ(first->site(), QStringLiteral("s"));
    EXPECT_EQ(first->time(), 0);
    EXPECT_EQ(second->sort(), 0);
    EXPECT_EQ(second->url(), QString());
}

TEST(ChapterDowncasts, SameObjectOrNullWithAWarning)
{
    const auto list = APIZarazoBookChapterList::create(json(R"({"chapters":[{"title":"a"}]})"));
    const BookChapterPtr chapter = list->chapters().at(0);
    // Matching downcasts return the very same object, not a copy.
    EXPECT_EQ(API::apiBookChapter(chapter).get(), chapter.get());
    EXPECT_EQ(APIZarazoBookChapter::chapter(chapter).get(), chapter.get());

    TmwTest::LogCapture log(LogLevel::Warning);
    // A wrong type or null gives nullptr and one warning each, three in all.
    EXPECT_EQ(APIEasouBookChapter::chapter(chapter), nullptr);
    EXPECT_EQ(APISogouBookChapter::chapter(chapter), nullptr);
    EXPECT_EQ(APILeidianBookChapter::chapter(nullptr), nullptr);
    EXPECT_EQ(log.messages(LogLevel::Warning).size(), 3);
}
