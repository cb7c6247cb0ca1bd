/*
 * Checks how main and secondary book sources read JSON. A case table feeds each element to
 * APIBookSource::create or APISecondaryBookSource::create and compares every shared field. The
 * shared kFull element then shows which keys each kind reads. A second test checks that from()
 * copies data between the two kinds while keeping the target's id, and that one secondary object
 * serves both pointer types.
 */
#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APISecondaryBookSource.h>

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

using ApiTest::json;

namespace {

// Each field is an expected value. An empty string, false or 0 means that field must come out
// empty.
struct SourceCase
{
    const char *name = "";
    const char *element = "";
    bool secondary = false;
    const char *id = "";
    const char *source = "";
    const char *sourceId = "";
    const char *bookId = "";
    bool priority = false;
    qint64 chapterCount = 0;
    const char *link = "";
};

// kFull carries both "chapterCount" (12) and "chaptersCount" (99), so the cases show which key
// each kind reads: 12 for main, 99 for secondary.
const char *const kFull = R"({"_id":"src1","source":"easou","sourceId":"g:n","book":"b1",
    "priority":true,"chapterCount":12,"chaptersCount":99,"lastChapter":"Ch 12",
    "updated":"2021-05-06T00:00:00Z","link":"http://example.invalid/b","name":"Site","host":"h.example",
    "isCharge":true,"starting":true})";

} // namespace

TEST(BookSources, ParseTable)
{
    // "mainWithoutId" expects chapterCount 0 from the text "3", so a count given as a string is
    // not taken. "mainFromNull" passes an array and expects every field empty.
    const SourceCase cases[] = {
        {.name = "main",
         .element = kFull,
         .id = "src1",
         .source = "easou",
         .sourceId = "g:n",
         .bookId = "b1",
         .priority = true,
         .chapterCount = 12},
        {.name = "mainWithoutId",
         .element = R"({"source":"sogou","chapterCount":"3"})",
         .source = "sogou"},
        {.name = "mainFromNull", .element = "[]"},
        // Secondary: sourceId is its own id, the count key is plural, link is read,
        // sourceId/book/priority keys are ignored.
        {.name = "secondary",
         .element = kFull,
         .secondary = true,
         .id = "src1",
         .source = "easou",
         .sourceId = "src1",
         .chapterCount = 99,
         .link = "http://example.invalid/b"},
        {.name = "secondaryWithoutId",
         .element = R"({"chapterCount":5,"sourceId":"x"})",
         .secondary = true},
    };
    for (const SourceCase &c : cases) {
        const APIBookSourcePtr source = c.secondary
            ? APIBookSourcePtr(APISecondaryBookSource::create(json(c.element)))
            : APIBookSource::create(json(c.element));
        EXPECT_EQ(source->id(), QString::fromLatin1(c.id)) << c.name;
        EXPECT_EQ(source->source(), QString::fromLatin1(c.source)) << c.name;
        EXPECT_EQ(source->sourceId(), QString::fromLatin1(c.sourceId)) << c.name;
        EXPECT_EQ(source->bookId(), QString::fromLatin1(c.bookId)) << c.name;
        EXPECT_EQ(source->priority(), c.priority) << c.name;
        EXPECT_EQ(source->chapterCount(), c.chapterCount) << c.name;
        EXPECT_EQ(source->link(), QString::fromLatin1(c.link)) << c.name;
        // Every case expects json() to be null after create, so the parsed element is not kept.
        EXPECT_TRUE(source->json().isNull()) << c.name;
    }

    // The secondary-only fields are read from the same kFull element.
    const auto secondary = APISecondaryBookSource::create(json(kFull));
    EXPECT_EQ(secondary->name(), QStringLiteral("Site"));
    EXPECT_EQ(secondary->host(), QStringLiteral("h.example"));
    EXPECT_TRUE(secondary->isCharge());
    EXPECT_TRUE(secondary->starting());
    EXPECT_EQ(secondary->lastChapter(), QStringLiteral("Ch 12"));
    EXPECT_EQ(secondary->updated(), QStringLiteral("2021-05-06T00:00:00Z"));
}

TEST(BookSources, FromCopiesDataButKeepsIdentity)
{
    const auto main = APIBookSource::create(json(R"({"_id":"mine","book":"b-mine"})"));
    const auto other = APISecondaryBookSource::create(json(kFull));
    other->setPriority(true);
    // The secondary's source, sourceId "src1", priority, count 99, lastChapter, updated and link
    // are copied, while id "mine" and bookId "b-mine" stay.
    main->from(*other);
    EXPECT_EQ(main->id(), QStringLiteral("mine"));
    EXPECT_EQ(main->bookId(), QStringLiteral("b-mine"));
    EXPECT_EQ(main->source(), QStringLiteral("easou"));
    EXPECT_EQ(main->sourceId(), QStringLiteral("src1"));
    EXPECT_TRUE(main->priority());
    EXPECT_EQ(main->chapterCount(), 99);
    EXPECT_EQ(main->lastChapter(), QStringLiteral("Ch 12"));
    EXPECT_EQ(main->updated(), QStringLiteral("2021-05-06T00:00:00Z"));
    EXPECT_EQ(main->link(), QStringLiteral("http://example.invalid/b"));

    const auto secondary = APISecondaryBookSource::create(json(kFull));
    // Copying from a main source without a link clears the link, but name and isCharge, which a
    // main source lacks, stay as they were.
    secondary->from(*APIBookSource::create(json(R"({"_id":"z","source":"leidian"})")));
    EXPECT_EQ(secondary->id(), QStringLiteral("src1"));
    EXPECT_EQ(secondary->source(), QStringLiteral("leidian"));
    EXPECT_EQ(secondary->link(), QString());
    EXPECT_EQ(secondary->name(), QStringLiteral("Site"));
    EXPECT_TRUE(secondary->isCharge());

    // One object serves both interfaces.
    const SecondaryBookSourcePtr asSecondary = secondary;
    const BookSourcePtr asSource = secondary;
    // Both pointers are the same object, so they report the same id.
    EXPECT_EQ(asSource->id(), asSecondary->id());
}
