/*
 * Tests the site readers (Easou, Leidian, Sogou) and the main-service Zarazo reader, mostly
 * against the fake chapter service of the ServiceTest fixture. A test builds a reader over small
 * hand-made source and chapter models and starts a list or chapter load. It then reads the request
 * the fake recorded, and answers that request by its index to drive the reader's callbacks.
 * LogCapture and NoticeRecorder observe the warnings and notifications that come out, while the
 * cleaning test works on chapter objects alone, with no service.
 */
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APIEasouBookChapter.h>
#include <TmwApi/Models/APILeidianBookChapter.h>
#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwApi/Models/APISogouBookChapter.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwReader/Source/BookSourceReaderFactory.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/EasouBookSourceReader.h>
#include <TmwReader/Source/EasouReaderChapter.h>
#include <TmwReader/Source/LeidianBookSourceReader.h>
#include <TmwReader/Source/LeidianReaderChapter.h>
#include <TmwReader/Source/SogouBookSourceReader.h>
#include <TmwReader/Source/SogouReaderChapter.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;

namespace {

// Builds a source record as a sources list would return it. Its id is "listed-" plus the source
// id, so id and sourceId always differ, and an expectation on sourceId cannot pass by reading id
// instead.
APIBookSourcePtr listedSource(const QString &source, const QString &sourceId)
{
    auto made = APIBookSource::create();
    made->setId("listed-" + sourceId);
    made->setSource(source);
    made->setSourceId(sourceId);
    return made;
}

// Sets id and sourceId to the same value and source to "other-site". The Zarazo equality test
// below finds that readers over two of these with the same id are equal, whatever the name.
APISecondaryBookSourcePtr secondary(const QString &id, const QString &name)
{
    auto made = APISecondaryBookSource::create();
    made->setId(id);
    made->setSourceId(id);
    made->setSource("other-site");
    made->setName(name);
    return made;
}

// Model must provide a static create() returning a shared_ptr, plus setTitle and setUrl. All three
// sites' chapter models are built this way.
template<class Model> std::shared_ptr<Model> siteChapter(const QString &title, const QString &url)
{
    auto chapter = Model::create();
    chapter->setTitle(title);
    chapter->setUrl(url);
    return chapter;
}

// Chapters are titled S0..S(count-1) with urls s/0..s/(count-1). An empty sourceBookId models an
// answer that names no book id, and count 0 gives an empty list.
std::shared_ptr<APISogouBookChapterList> sogouList(const QString &sourceBookId, int count)
{
    auto list = APISogouBookChapterList::create();
    QList<BookChapterPtr> chapters;
    for (int i = 0; i < count; ++i)
        chapters.append(siteChapter<APISogouBookChapter>(QStringLiteral("S%1").arg(i),
                                                         QStringLiteral("s/%1").arg(i)));
    list->setChapters(chapters);
    list->setSourceBookId(sourceBookId);
    return list;
}

using SiteReadersTest = ServiceTest;

} // namespace

// Over the book itself, the source is a CustomReaderBookSource whose sourceId and bookId are the
// book id and whose id is empty. Its list request carries the book, and its chapter fetch carries
// the very chapter model that the answered list produced.
TEST_F(SiteReadersTest, MainServiceReaderOverTheBook)
{
    const auto theBook = book("b1", "Title");
    const auto reader = ZarazoBookSourceReader::create(theBook);
    const auto record = std::dynamic_pointer_cast<CustomReaderBookSource>(reader->source());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->source(), "zarazo");
    EXPECT_EQ(record->sourceId(), "b1");
    EXPECT_EQ(record->bookId(), "b1");
    EXPECT_TRUE(record->id().isEmpty());
    EXPECT_EQ(reader->sourceType(), PagorinSourceType::ZARAZO);
    EXPECT_FALSE(reader->isSecondary());
    EXPECT_EQ(reader->name(), qtTrId("BookSource_zarazo"));
    EXPECT_FALSE(reader->image().isNull());
    EXPECT_EQ(reader->description(), "ZarazoBookSourceReader:zarazo|b1");

    reader->loadReaderChapterList(false);
    // The list load records its request at once, so index 0 is that request, and answerChapterList
    // completes it by that index.
    ASSERT_EQ(service->count(), 1);
    EXPECT_EQ(service->request(0).kind, Kind::ZarazoBookChapterList);
    EXPECT_EQ(service->request(0).book, theBook);
    service->answerChapterList(0, chapterModels(2));
    ASSERT_EQ(reader->chapters().size(), 2);

    reader->loadReaderChapter(reader->chapters().at(0), false);
    // value(0, -1) yields -1 when no chapter fetch was recorded, so ASSERT_GE stops the test
    // before request() is indexed with it.
    const int fetch = service->indexes(Kind::ZarazoBookChapter).value(0, -1);
    ASSERT_GE(fetch, 0);
    EXPECT_EQ(service->request(fetch).chapter, reader->chapters().at(0)->chapter());
}

// Over a secondary source, source() and secondarySource() are the same object, the name is the
// secondary's own and the type is ZHINENG. The list is asked for by source id, and an empty answer
// still posts exactly one list notification.
TEST_F(SiteReadersTest, MainServiceReaderOverASecondarySource)
{
    const auto site = secondary("sec-1", "Some Site");
    const auto reader = ZarazoBookSourceReader::create(site, book("b1"));
    EXPECT_EQ(reader->source(), BookSourcePtr(site));
    EXPECT_EQ(reader->secondarySource(), SecondaryBookSourcePtr(site));
    EXPECT_TRUE(reader->isSecondary());
    EXPECT_EQ(reader->name(), "Some Site");
    EXPECT_EQ(reader->sourceType(), PagorinSourceType::ZHINENG);
    EXPECT_FALSE(reader->image().isNull());

    // Created before the load, so its count also covers the notification that answering the list
    // posts.
    NoticeRecorder notices;
    reader->loadReaderChapterList(false);
    ASSERT_EQ(service->count(), 1);
    EXPECT_EQ(service->request(0).kind, Kind::ZarazoSourceChapterList);
    EXPECT_EQ(service->request(0).sourceId, "sec-1");
    service->answerChapterList(0, QList<BookChapterPtr>());
    EXPECT_TRUE(reader->chapters().isEmpty());
    EXPECT_EQ(notices.count(ChapterListDidLoadedNotification), 1);
}

// Equality goes by the secondary's id, ignoring name and book: sec-1 with B over b2 equals sec-1
// with A over b1. A reader over a secondary and one over a book are unequal in both directions,
// two readers over the same book are equal, and comparing with nullptr gives false.
TEST_F(SiteReadersTest, MainServiceReaderEquality)
{
    const auto overA = ZarazoBookSourceReader::create(secondary("sec-1", "A"), book("b1"));
    const auto overSameIdOtherBook
        = ZarazoBookSourceReader::create(secondary("sec-1", "B"), book("b2"));
    const auto overOtherId = ZarazoBookSourceReader::create(secondary("sec-2", "A"), book("b1"));
    const auto overBook = ZarazoBookSourceReader::create(book("b1"));
    const auto overSameBook = ZarazoBookSourceReader::create(book("b1"));
    EXPECT_TRUE(overA->equals(overSameIdOtherBook.get()));
    EXPECT_FALSE(overA->equals(overOtherId.get()));
    EXPECT_FALSE(overA->equals(overBook.get()));
    EXPECT_FALSE(overBook->equals(overA.get()));
    EXPECT_TRUE(overBook->equals(overSameBook.get()));
    EXPECT_FALSE(overA->equals(nullptr));
}

// The gid is the text before the first ':' and the nid the text after it up to any second ':'. So
// "g:n:x" gives g and n, and "g:" gives g with an empty nid but no warning. An id with no ':'
// becomes the whole gid and logs a warning, and the empty id logs one too.
TEST_F(SiteReadersTest, EasouIdsSplitIntoGidAndNid)
{
    struct Case
    {
        const char *id;
        const char *gid;
        const char *nid;
        bool warned;
    };
    const Case cases[] = {
        {"g:n:x", "g", "n", false},
        {"g:", "g", "", false},
        {"g", "g", "", true},
        {"", "", "", true},
    };
    for (const Case &c : cases) {
        // One capture per case, scoped to the loop body, so a warning of one case cannot satisfy
        // or spoil the next.
        TmwTest::LogCapture capture(LogLevel::Warning);
        const auto reader = EasouBookSourceReader::create(listedSource("easou", c.id), book("b1"));
        EXPECT_EQ(reader->apiEasouBookRequest().gid(), c.gid) << c.id;
        EXPECT_EQ(reader->apiEasouBookRequest().nid(), c.nid) << c.id;
        EXPECT_EQ(capture.contains(LogLevel::Warning, "has no \":\""), c.warned) << c.id;
    }
}

// All three site readers keep the book, are not HTML, have an image, take their name from a
// translation id, and describe themselves as "<class>:<source>|<sourceId>". The request each
// builds takes its book id from the source id, and Sogou also takes the book's title and author.
TEST_F(SiteReadersTest, ConstructorFieldsOfTheThreeSites)
{
    struct Case
    {
        AbstractBookSourceReaderPtr reader;
        PagorinSourceType type;
        const char *name;
        const char *description;
    };
    const auto theBook = book("b1", "T", "Au");
    const Case cases[] = {
        {EasouBookSourceReader::create(listedSource("easou", "g:n"), theBook),
         PagorinSourceType::EASOU, "BookSource_easou", "EasouBookSourceReader:easou|g:n"},
        {LeidianBookSourceReader::create(listedSource("leidian", "L1"), theBook),
         PagorinSourceType::LEIDIAN, "BookSource_leidian", "LeidianBookSourceReader:leidian|L1"},
        {SogouBookSourceReader::create(listedSource("sogou", "M1"), theBook),
         PagorinSourceType::SOGOU, "BookSource_sogou", "SogouBookSourceReader:sogou|M1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.reader->sourceType(), c.type) << c.description;
        EXPECT_EQ(c.reader->name(), qtTrId(c.name)) << c.description;
        EXPECT_FALSE(c.reader->image().isNull()) << c.description;
        EXPECT_EQ(c.reader->description(), c.description);
        EXPECT_FALSE(c.reader->isHtml());
        EXPECT_EQ(c.reader->book(), BookPtr(theBook));
    }
    // static_pointer_cast relies on the fixed order of cases: index 1 is the Leidian reader and
    // index 2 the Sogou one.
    const auto leidian = std::static_pointer_cast<LeidianBookSourceReader>(cases[1].reader);
    EXPECT_EQ(leidian->apiLeidianBookRequest().bookId(), "L1");
    const auto sogou = std::static_pointer_cast<SogouBookSourceReader>(cases[2].reader);
    EXPECT_EQ(sogou->apiSogouBookRequest().sourceBookId(), "M1");
    EXPECT_EQ(sogou->apiSogouBookRequest().title(), "T");
    EXPECT_EQ(sogou->apiSogouBookRequest().author(), "Au");
}

// The factory matches the kind exactly and by case, so "Sogou" gets no reader. It builds none for
// "zarazo" or the empty kind either, and each miss warns with "unknow source: " plus the kind.
// sogouReader instead builds a Sogou reader over a CustomReaderBookSource made from the book.
TEST_F(SiteReadersTest, FactoryChoosesTheReaderBySourceKind)
{
    struct Case
    {
        const char *kind;
        PagorinSourceType type; // NONE: no reader
    };
    const Case cases[] = {
        {"easou", PagorinSourceType::EASOU}, {"leidian", PagorinSourceType::LEIDIAN},
        {"sogou", PagorinSourceType::SOGOU}, {"Sogou", PagorinSourceType::NONE},
        {"zarazo", PagorinSourceType::NONE}, {"", PagorinSourceType::NONE},
    };
    const auto theBook = book("b1", "T", "Au");
    for (const Case &c : cases) {
        TmwTest::LogCapture capture(LogLevel::Warning);
        const BookSourceReaderPtr reader
            = BookSourceReaderFactory::create(listedSource(c.kind, "id"), theBook);
        if (c.type == PagorinSourceType::NONE) {
            EXPECT_EQ(reader, nullptr) << c.kind;
            EXPECT_TRUE(capture.contains(LogLevel::Warning, "unknow source: " + QString(c.kind)));
            continue;
        }
        ASSERT_NE(reader, nullptr) << c.kind;
        EXPECT_EQ(reader->sourceType(), c.type) << c.kind;
        EXPECT_EQ(reader->source()->sourceId(), "id") << c.kind;
        EXPECT_EQ(reader->book(), BookPtr(theBook)) << c.kind;
    }
    const BookSourceReaderPtr own = BookSourceReaderFactory::sogouReader(theBook);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->sourceType(), PagorinSourceType::SOGOU);
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomReaderBookSource>(own->source()));
}

TEST_F(SiteReadersTest, EachSiteAsksForItsOwnListAndChapterTexts)
{
    const auto theBook = book("b1", "T", "Au");
    const auto easou = EasouBookSourceReader::create(listedSource("easou", "g:n"), theBook);
    easou->loadReaderChapterList(false);
    // last() returns the index of the newest request of a kind and a negative value when none was
    // made, hence the ASSERT_GE before using it.
    int list = service->last(Kind::EasouBookChapterList);
    ASSERT_GE(list, 0);
    EXPECT_EQ(service->request(list).easouBook->gid(), "g");
    EXPECT_EQ(service->request(list).easouBook->nid(), "n");
    // The sort of 42 set here must come back in the chapter fetch, which shows the Easou reader
    // copies the model's sort into its request rather than deriving it.
    auto easouChapter = siteChapter<APIEasouBookChapter>("E0", "e/0");
    easouChapter->setSort(42);
    service->answerChapterList(list, QList<BookChapterPtr> {easouChapter});
    ASSERT_EQ(easou->chapters().size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<EasouReaderChapter>(easou->chapters().at(0)));
    easou->loadReaderChapter(easou->chapters().at(0), false);
    int fetch = service->last(Kind::EasouBookChapter);
    ASSERT_GE(fetch, 0);
    EXPECT_EQ(service->request(fetch).easouChapter->gid(), "g");
    EXPECT_EQ(service->request(fetch).easouChapter->sort(), 42);
    EXPECT_EQ(service->request(fetch).easouChapter->title(), "E0");
    EXPECT_EQ(service->request(fetch).chapter, BookChapterPtr(easouChapter));

    const auto leidian = LeidianBookSourceReader::create(listedSource("leidian", "L1"), theBook);
    leidian->loadReaderChapterList(false);
    list = service->last(Kind::LeidianBookChapterList);
    ASSERT_GE(list, 0);
    EXPECT_EQ(service->request(list).leidianBook->bookId(), "L1");
    auto leidianChapter = siteChapter<APILeidianBookChapter>("L0", "l/0");
    // Likewise the Leidian fetch must carry index 7 from the model, not the reader chapter's own
    // position 0.
    leidianChapter->setIndex(7);
    service->answerChapterList(list, QList<BookChapterPtr> {leidianChapter});
    ASSERT_EQ(leidian->chapters().size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LeidianReaderChapter>(leidian->chapters().at(0)));
    leidian->loadReaderChapter(leidian->chapters().at(0), false);
    fetch = service->last(Kind::LeidianBookChapter);
    ASSERT_GE(fetch, 0);
    EXPECT_EQ(service->request(fetch).leidianChapter->bookId(), "L1");
    EXPECT_EQ(service->request(fetch).leidianChapter->index(), 7);
}

// A plain ReaderChapter over a main-service model is handed to each site reader. Neither
// apiLoadChapter nor loadReaderChapter sends anything, yet both finish: the callback runs once,
// one ChapterDidLoaded notice is posted and the chapter is left not loading. Each call warns
// "nothing requested", which gives two warnings per reader.
TEST_F(SiteReadersTest, ForeignChapterIsNotRequestedButStillAnswered)
{
    const auto theBook = book("b1", "T", "Au");
    const QList<AbstractBookSourceReaderPtr> readers {
        EasouBookSourceReader::create(listedSource("easou", "g:n"), theBook),
        LeidianBookSourceReader::create(listedSource("leidian", "L1"), theBook),
        SogouBookSourceReader::create(listedSource("sogou", "M1"), theBook),
    };
    for (const AbstractBookSourceReaderPtr &reader : readers) {
        TmwTest::LogCapture capture(LogLevel::Warning);
        NoticeRecorder notices;
        // A main-service chapter model handed to a site reader.
        reader->setChapters({ReaderChapter::create(0, chapterModel("Foreign", "f/0"))});
        int calls = 0;
        // Counting the calls shows the completion runs within the call itself, before it returns,
        // although no request was sent.
        reader->apiLoadChapter(reader->chapters().at(0), [&calls] { ++calls; });
        EXPECT_EQ(calls, 1) << reader->description().toStdString();
        reader->loadReaderChapter(reader->chapters().at(0), false);
        EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1)
            << reader->description().toStdString();
        EXPECT_FALSE(reader->chapters().at(0)->isLoading());
        EXPECT_EQ(capture.count(LogLevel::Warning, "nothing requested"), 2);
    }
    // Checked once after the loop: across all three readers the fake service saw no request at
    // all.
    EXPECT_EQ(service->count(), 0);
}

// A record made from the book has no source id, so the first list is asked for by title and
// author. The id "md-1" from that answer is written into the record itself and then used by
// chapter fetches, later list requests and toRecord(). An answer without an id leaves it in place,
// while one naming "md-3" replaces it in both the record and the request.
TEST_F(SiteReadersTest, SogouLearnsTheBookIdFromEachListAnswer)
{
    const auto theBook = book("b1", "Title", "Author");
    const auto record = CustomReaderBookSource::sogouBookSource(*theBook);
    const auto reader = SogouBookSourceReader::create(record, theBook);

    reader->loadReaderChapterList(true);
    int list = service->last(Kind::SogouBookChapterList);
    ASSERT_GE(list, 0);
    EXPECT_FALSE(service->request(list).sogouBook->hasSourceBookId()) << "first by title/author";
    EXPECT_EQ(service->request(list).sogouBook->title(), "Title");
    EXPECT_EQ(service->request(list).sogouBook->author(), "Author");
    service->answerChapterList(list, sogouList("md-1", 2));
    EXPECT_EQ(record->sourceId(), "md-1");
    ASSERT_EQ(reader->chapters().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<SogouReaderChapter>(reader->chapters().at(0)));

    reader->loadReaderChapter(reader->chapters().at(0), false);
    const int fetch = service->last(Kind::SogouBookChapter);
    ASSERT_GE(fetch, 0);
    EXPECT_EQ(service->request(fetch).sogouChapter->sourceBookId(), "md-1");
    EXPECT_EQ(reader->toRecord().sourceId(), "md-1");

    reader->loadReaderChapterList(true);
    list = service->last(Kind::SogouBookChapterList);
    EXPECT_EQ(service->request(list).sogouBook->sourceBookId(), "md-1");
    // Regression: a failed refresh (no id in the answer) cleared the learned id, so every
    // later chapter request went out with "md=" empty.
    service->answerChapterList(list, sogouList(QString(), 0));
    EXPECT_EQ(record->sourceId(), "md-1");
    EXPECT_EQ(reader->apiSogouBookRequest().sourceBookId(), "md-1");
    reader->loadReaderChapter(reader->chapters().at(1), false);
    EXPECT_EQ(service->request(service->last(Kind::SogouBookChapter)).sogouChapter->sourceBookId(),
              "md-1");

    // An answer naming another id still replaces it.
    reader->loadReaderChapterList(true);
    service->answerChapterList(service->last(Kind::SogouBookChapterList), sogouList("md-3", 2));
    EXPECT_EQ(record->sourceId(), "md-3");
    EXPECT_EQ(reader->apiSogouBookRequest().sourceBookId(), "md-3");
}

// For a listed Sogou source the request adopts "md-2" from the answer, but the listed record keeps
// "listed-md", unlike the record built from the book in the test above.
TEST_F(SiteReadersTest, ListedSogouSourceKeepsItsId)
{
    const auto listed = listedSource("sogou", "listed-md");
    const auto reader = SogouBookSourceReader::create(listed, book("b1", "T", "A"));
    reader->loadReaderChapterList(true);
    const int list = service->last(Kind::SogouBookChapterList);
    EXPECT_EQ(service->request(list).sogouBook->sourceBookId(), "listed-md");
    service->answerChapterList(list, sogouList("md-2", 1));
    EXPECT_EQ(reader->apiSogouBookRequest().sourceBookId(), "md-2");
    EXPECT_EQ(listed->sourceId(), "listed-md");
}

// content() derives the shown text from the model's stored text on every read and never writes it
// back. Easou and Leidian turn each <p>..</p> into a line ending in "\n", so
// "<p>A</p><p></p><p>B</p>" gives "A\n\nB\n", and untagged text passes unchanged. For Sogou, four
// leading newlines come out as two, a single one is kept and the empty text stays empty.
TEST(SiteChapterCleaningTest, EachSiteCleansOnEveryRead)
{
    struct Case
    {
        const char *site;
        QString stored;
        QString shown;
    };
    const QList<Case> cases {
        {"easou", "<p>One</p><p>Two</p>", "One\nTwo\n"},
        {"easou", "plain", "plain"},
        {"leidian", "<p>One</p><p>Two</p>", "One\nTwo\n"},
        {"leidian", "<p>A</p><p></p><p>B</p>", "A\n\nB\n"},
        {"leidian", "<p></p>", "\n"},
        {"sogou", "\n\n\n\nText", "\n\nText"},
        {"sogou", "\nText", "\nText"},
        {"sogou", "", ""},
    };
    for (const Case &c : cases) {
        const BookChapterPtr model = chapterModel("T", "u", c.stored, true);
        ReaderChapterPtr chapter;
        // Any site string other than "easou" or "leidian" falls to the Sogou chapter.
        if (QLatin1String(c.site) == QLatin1String("easou"))
            chapter = EasouReaderChapter::create(0, model);
        else if (QLatin1String(c.site) == QLatin1String("leidian"))
            chapter = LeidianReaderChapter::create(0, model);
        else
            chapter = SogouReaderChapter::create(0, model);
        EXPECT_EQ(chapter->content(), c.shown) << c.site << ": " << c.stored.toStdString();
        EXPECT_EQ(model->content(), c.stored) << "the stored text is never changed";
    }
}

// Regression: an Easou source id without ":" went out as "gid=<id>&nid=" (and a Sogou
// chapter text without a book id as "md="), failing on the site instead of at once.
TEST_F(SiteReadersTest, RequestsWithAnEmptyIdAreNotSentButFailAtOnce)
{
    const auto theBook = book("b1", "Title", "Author");
    struct Case
    {
        AbstractBookSourceReaderPtr reader;
        QString id; // named in the warning
        bool listAsked; // the list still asks (Sogou by title and author)
    };
    // Both Easou ids lack a nid ("e99887766" has no ':', "g:" an empty one), so their list is
    // never sent and its notice comes at once. Sogou with no book id still asks for its list by
    // title and author, and that request is never answered, so no list notice comes. Its chapter
    // text would need the id and is refused instead.
    const Case cases[] = {
        {EasouBookSourceReader::create(listedSource("easou", "e99887766"), theBook), "e99887766",
         false},
        {EasouBookSourceReader::create(listedSource("easou", "g:"), theBook), "g:", false},
        {SogouBookSourceReader::create(CustomReaderBookSource::sogouBookSource(*theBook), theBook),
         "", true},
    };
    for (const Case &c : cases) {
        const std::string name = c.reader->description().toStdString();
        TmwTest::LogCapture capture(LogLevel::Warning);
        NoticeRecorder notices;
        c.reader->loadReaderChapterList(false);
        EXPECT_EQ(notices.count(ChapterListDidLoadedNotification), c.listAsked ? 0 : 1) << name;
        // Taken after the list step, so any chapter text request sent next would raise the count
        // checked below.
        const int listRequests = service->count();
        EXPECT_EQ(service->count(FakeChapterService::Kind::SogouBookChapterList),
                  c.listAsked ? 1 : 0)
            << name;

        // A chapter of the site's own kind, as a list of the site would have made it.
        c.reader->setChapters(c.reader->parseReaderChapters(
            {std::dynamic_pointer_cast<EasouBookSourceReader>(c.reader)
                 ? BookChapterPtr(siteChapter<APIEasouBookChapter>("E0", "e/0"))
                 : BookChapterPtr(siteChapter<APISogouBookChapter>("S0", "s/0"))}));
        const ReaderChapterPtr chapter = c.reader->chapters().at(0);
        // Clears the Easou cases' list notice, so the count that follows covers only the chapter
        // load.
        notices.clear();
        // The chapter is of the site's own class, unlike the foreign chapter above, so the refusal
        // that follows comes from the empty id alone.
        c.reader->loadReaderChapter(chapter, false);
        EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1) << name;
        EXPECT_FALSE(chapter->isLoading()) << name;
        EXPECT_FALSE(chapter->isLoaded()) << name;
        EXPECT_EQ(service->count(), listRequests) << "no chapter text asked: " << name;

        const QStringList warnings = capture.messages(LogLevel::Warning);
        const QString reader = c.reader->description();
        // Easou warns twice, for the list and for the chapter, and Sogou once, for the chapter
        // only. Each warning names the reader's description and the id in quotes, which for Sogou
        // is the empty id.
        EXPECT_EQ(warnings.filter("not requested").size(), c.listAsked ? 1 : 2) << name;
        for (const QString &line : warnings.filter("not requested")) {
            EXPECT_TRUE(line.contains(reader)) << line.toStdString();
            EXPECT_TRUE(line.contains("\"" + c.id + "\"")) << line.toStdString();
        }
    }
}
