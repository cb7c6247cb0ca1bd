/*
 * Checks the value-level pieces the readers build on: the PagorinSourceType enum and its raw
 * texts, ReaderChapter's flags, equality, description and destruction counter, the notification
 * name constants, and how CustomReaderBookSource copies data. None of these tests uses the fake
 * chapter service. Chapters are built from chapterModel and sources directly.
 */
#include "ReaderTestSupport.h"

#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/PagorinSourceType.h>

#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

using namespace ReaderTest;

TEST(PagorinSourceTypeTest, RawValuesRoundTripInPositionOrder)
{
    // The raw texts in enum order: each type's integer value is its position in
    // pagorinSourceTypes().
    const QStringList raws {"none",    "easou",  "leidian", "sogou", "zarazo",
                            "zhineng", "shenma", "soso",    "baidu", "tieba"};
    ASSERT_EQ(pagorinSourceTypes().size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        const PagorinSourceType type = pagorinSourceTypes().at(i);
        EXPECT_EQ(int(type), i);
        EXPECT_EQ(pagorinSourceTypeRawValue(type), raws.at(i));
        EXPECT_EQ(pagorinSourceTypeFromRawValue(raws.at(i)), type);
        EXPECT_TRUE(pagorinSourceTypeEquals(type, raws.at(i)));
    }
}

TEST(PagorinSourceTypeTest, OnlyExactTextsMatch)
{
    // Matching is exact: other case, surrounding spaces, an empty text or an unknown word all give
    // no type and no match.
    for (const char *text : {"EASOU", "", " easou", "easou ", "Easou", "other"}) {
        EXPECT_FALSE(pagorinSourceTypeFromRawValue(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_FALSE(pagorinSourceTypeEquals(PagorinSourceType::EASOU, QString::fromUtf8(text)));
    }
    EXPECT_TRUE(pagorinSourceTypeEquals(PagorinSourceType::SHENMA, QStringLiteral("shenma")));
}

// A chapter reads its title, URL, content and loaded state from the model it wraps.
TEST(ReaderChapterTest, ReadsThroughToTheModelAndChainsFlagSteps)
{
    const BookChapterPtr model = chapterModel("One", "u/1", "text", true);
    const ReaderChapterPtr chapter = ReaderChapter::create(3, model);
    EXPECT_EQ(chapter->index(), 3);
    EXPECT_FALSE(chapter->isLoading());
    EXPECT_FALSE(chapter->isLoadedNotice());
    EXPECT_TRUE(chapter->isLoaded());
    EXPECT_EQ(chapter->title(), "One");
    EXPECT_EQ(chapter->url(), "u/1");
    EXPECT_EQ(chapter->content(), "text");
    EXPECT_EQ(chapter->chapter(), model);

    // loading(), notice(), unNotice() and loaded() return the chapter itself, so calls chain left
    // to right.
    chapter->loading().notice();
    EXPECT_TRUE(chapter->isLoading());
    EXPECT_TRUE(chapter->isLoadedNotice());

    // reloading() clears the loading flag and the model's content-loaded flag but leaves the
    // notice flag set.
    chapter->reloading();
    EXPECT_FALSE(chapter->isLoading());
    EXPECT_FALSE(chapter->isLoaded());
    EXPECT_FALSE(model->contentLoaded());
    EXPECT_TRUE(chapter->isLoadedNotice()) << "reloading leaves the notice flag alone";
    // Each step applies in order: the notice flag cleared, loading set, then loaded() clears
    // loading again.
    chapter->unNotice().loading().loaded();
    EXPECT_FALSE(chapter->isLoadedNotice());
    EXPECT_FALSE(chapter->isLoading());
}

TEST(ReaderChapterTest, EqualityBySameObjectUrlTitleOrIndex)
{
    struct Case
    {
        const char *what;
        const char *titleA, *urlA;
        qint64 indexA;
        const char *titleB, *urlB;
        qint64 indexB;
        bool equal;
    };
    const Case cases[] = {
        {.what = "same url",
         .titleA = "A",
         .urlA = "u/1",
         .indexA = 0,
         .titleB = "B",
         .urlB = "u/1",
         .indexB = 1,
         .equal = true},
        {.what = "same title",
         .titleA = "A",
         .urlA = "u/1",
         .indexA = 0,
         .titleB = "A",
         .urlB = "u/2",
         .indexB = 1,
         .equal = true},
        {.what = "same index",
         .titleA = "A",
         .urlA = "u/1",
         .indexA = 4,
         .titleB = "B",
         .urlB = "u/2",
         .indexB = 4,
         .equal = true},
        {.what = "nothing shared",
         .titleA = "A",
         .urlA = "u/1",
         .indexA = 0,
         .titleB = "B",
         .urlB = "u/2",
         .indexB = 1,
         .equal = false},
    };
    for (const Case &c : cases) {
        const auto a = ReaderChapter::create(c.indexA, chapterModel(c.titleA, c.urlA));
        const auto b = ReaderChapter::create(c.indexB, chapterModel(c.titleB, c.urlB));
        // Checked both ways to make sure the comparison is symmetric.
        EXPECT_EQ(a->equals(b.get()), c.equal) << c.what;
        EXPECT_EQ(b->equals(a.get()), c.equal) << c.what;
    }
    const auto chapter = ReaderChapter::create(0, chapterModel("A", "u"));
    // A chapter equals itself and never equals null.
    EXPECT_TRUE(chapter->equals(chapter.get()));
    EXPECT_FALSE(chapter->equals(nullptr));
}

TEST(ReaderChapterTest, DescriptionCountsUserPerceivedCharacters)
{
    // "e" + combining acute, a flag (two code points), a CJK character: 3 characters.
    const QString content = QStringLiteral("e\u0301\U0001F1EF\U0001F1F5\u4E2D");
    const auto chapter = ReaderChapter::create(0, chapterModel("T", "u/t", content));
    // c_size counts user-perceived characters, not code units: the five code points here give 3.
    // The exact text of the description is pinned as it stands.
    EXPECT_EQ(chapter->description(), "ReaderChapter: (title:T,c_size:3,url=u/t]");
    const auto empty = ReaderChapter::create(0, chapterModel("E", "u/e"));
    EXPECT_EQ(empty->description(), "ReaderChapter: (title:E,c_size:0,url=u/e]");
}

TEST(ReaderChapterTest, DestructionLogsTheRunningCounter)
{
    TmwTest::LogCapture capture(LogLevel::Verbose);
    // The counter is global, so the test works relative to its value at the start.
    const qint64 first = ReaderChapter::deinitIndex();
    // Two destructions, one by reset() and one at the end of scope. Each logs the counter before
    // incrementing it, so first and first + 1 appear and the counter ends at first + 2.
    ReaderChapter::create(0, chapterModel("A", "a")).reset();
    {
        auto dropped = ReaderChapter::create(1, chapterModel("B", "b"));
    }
    EXPECT_EQ(ReaderChapter::deinitIndex(), first + 2);
    EXPECT_TRUE(
        capture.contains(LogLevel::Verbose, QStringLiteral("ReaderChapter.deinit=%1").arg(first)));
    EXPECT_TRUE(capture.contains(LogLevel::Verbose,
                                 QStringLiteral("ReaderChapter.deinit=%1").arg(first + 1)));
}

TEST(ReaderNotificationsTest, NamesEqualTheirConstantsAndTheKeyIsChapter)
{
    QStringList expected {"BookSourcesWillLoadingNotification",
                          "BookSourcesDidLoadedNotification",
                          "BookSourceDidChangedNotification",
                          "SecondaryBookSourcesWillLoadingNotification",
                          "SecondaryBookSourcesDidLoadedNotification",
                          "SecondaryBookSourceDidChangedNotification",
                          "ChapterListWillLoadingNotification",
                          "ChapterListDidLoadedNotification",
                          "ChapterWillLoadingNotification",
                          "ChapterRequestLoadingNotification",
                          "ChapterDidLoadedNotification"};
    // The order of allNames is pinned, as well as each name equalling its constant's text.
    EXPECT_EQ(NoticeRecorder::allNames(), expected);
    EXPECT_EQ(PagorinManagerChapterKey, "chapter");
}

TEST(CustomReaderBookSourceTest, StartsEmptyAndCopiesDataButNotIdentity)
{
    // A new record has empty texts, no priority and a chapter count of zero.
    const auto record = CustomReaderBookSource::create();
    EXPECT_TRUE(record->id().isEmpty());
    EXPECT_TRUE(record->source().isEmpty());
    EXPECT_TRUE(record->sourceId().isEmpty());
    EXPECT_TRUE(record->bookId().isEmpty());
    EXPECT_TRUE(record->lastChapter().isEmpty());
    EXPECT_TRUE(record->updated().isEmpty());
    EXPECT_TRUE(record->link().isEmpty());
    EXPECT_FALSE(record->priority());
    EXPECT_EQ(record->chapterCount(), 0);

    record->setId("mine");
    record->setBookId("book-mine");
    record->setLink("https://mine.example/");
    const auto other = CustomReaderBookSource::create();
    other->setId("theirs");
    other->setBookId("book-theirs");
    other->setLink("https://theirs.example/");
    other->setSource("easou");
    other->setSourceId("g:n");
    other->setPriority(true);
    other->setChapterCount(12);
    other->setLastChapter("Last");
    other->setUpdated("2020-01-01");
    // from() copies the data fields but keeps the record's own id, book id and link.
    record->from(*other);
    EXPECT_EQ(record->id(), "mine");
    EXPECT_EQ(record->bookId(), "book-mine");
    EXPECT_EQ(record->link(), "https://mine.example/");
    EXPECT_EQ(record->source(), "easou");
    EXPECT_EQ(record->sourceId(), "g:n");
    EXPECT_TRUE(record->priority());
    EXPECT_EQ(record->chapterCount(), 12);
    EXPECT_EQ(record->lastChapter(), "Last");
    EXPECT_EQ(record->updated(), "2020-01-01");
}

TEST(CustomReaderBookSourceTest, SogouRecordCarriesOnlyKindAndBook)
{
    // The sogou record carries only its kind and the book's id. Identity fields stay empty and
    // priority off.
    const auto record = CustomReaderBookSource::sogouBookSource(TmwTest::StubBook("b-7"));
    EXPECT_EQ(record->source(), "sogou");
    EXPECT_EQ(record->bookId(), "b-7");
    EXPECT_TRUE(record->id().isEmpty());
    EXPECT_TRUE(record->sourceId().isEmpty());
    EXPECT_FALSE(record->priority());
}
