/*
 * Tests the base book source reader and its site subclasses. They cover start state, moving
 * between chapters, equality, read records, logged destruction, the lifetime of parsed chapters,
 * and which poster a reader notice names. Readers are built from a source record holding a source
 * text and a source id, plus a book from the shared helpers. Several tests read static deinit
 * indexes before and after releasing objects, so they rely on destruction happening exactly when
 * the last shared owner goes.
 */
#include "ReaderTestSupport.h"
#include "TestReaders.h"

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/EasouBookSourceReader.h>
#include <TmwReader/Source/LeidianBookSourceReader.h>
#include <TmwReader/Source/SogouBookSourceReader.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ReaderTest;

namespace {

// Builds the record a reader is created from; only the source text and the source id are set.
CustomReaderBookSourcePtr sourceRecord(const QString &source, const QString &sourceId)
{
    auto record = CustomReaderBookSource::create();
    record->setSource(source);
    record->setSourceId(sourceId);
    return record;
}

// A base reader holding `count` chapters.
AbstractBookSourceReaderPtr readerWithChapters(int count)
{
    // Uses source text "zarazo", source id "b1" and book "b1", which RecordsOutAndIn reads back
    // through toRecord().
    auto reader = AbstractBookSourceReader::create(sourceRecord("zarazo", "b1"), book("b1"));
    QList<ReaderChapterPtr> chapters;
    const QList<BookChapterPtr> models = chapterModels(count);
    for (int i = 0; i < count; ++i)
        chapters.append(ReaderChapter::create(i, models.at(i)));
    reader->setChapters(chapters);
    return reader;
}

// Something before the reader part, so the object's address is not its reader's.
struct Tag
{
    // The virtual destructor gives Tag its own vtable pointer, so TaggedReader's
    // AbstractBookSourceReader base sits at a non-zero offset. The notice test asserts this.
    virtual ~Tag() = default;
    int tag = 0;
};

class TaggedReader final : public Tag, public AbstractBookSourceReader
{
public:
    TaggedReader(ConstructionKey key, BookSourcePtr source, BookPtr book)
        : AbstractBookSourceReader(key, std::move(source), std::move(book), "TaggedReader")
    { }

    static std::shared_ptr<TaggedReader> create(const BookSourcePtr &source, const BookPtr &book)
    {
        return std::make_shared<TaggedReader>(ConstructionKey(), source, book);
    }
};

} // namespace

// A fresh reader starts at chapter 0 with no requested chapter (-1) and a preload window of 4.
// Notices are on, it has no secondary role or sources, it is not HTML, its type is NONE, and its
// name comes from the translation catalogue.
TEST(BookSourceReaderTest, NewReaderState)
{
    const auto reader = readerWithChapters(0);
    EXPECT_EQ(reader->chapterIndex(), 0);
    EXPECT_EQ(reader->requestChapterIndex(), -1);
    EXPECT_EQ(reader->preloadingChapterCount(), 4);
    EXPECT_TRUE(reader->noticeEnabled());
    EXPECT_FALSE(reader->isSecondary());
    EXPECT_FALSE(reader->hasSecondarySources());
    EXPECT_FALSE(reader->isHtml());
    EXPECT_EQ(reader->sourceType(), PagorinSourceType::NONE);
    EXPECT_EQ(reader->name(), qtTrId("BookSource_none"));
    EXPECT_NE(reader->name(), "BookSource_none") << "the name comes from the translations";
}

// nextChapter and previousChapter move the index and return the chapter they land on. At either
// end they return null and stay put: on three chapters, two forward steps reach index 2, and a
// third returns null and leaves the index at 2.
TEST(BookSourceReaderTest, MovesAtBothEndsAndOnAnEmptyList)
{
    const auto empty = readerWithChapters(0);
    EXPECT_FALSE(empty->hasPreviousChapter());
    EXPECT_FALSE(empty->hasNextChapter());
    EXPECT_EQ(empty->currentChapter(), nullptr);
    EXPECT_EQ(empty->nextChapter(), nullptr);
    EXPECT_EQ(empty->previousChapter(), nullptr);
    EXPECT_EQ(empty->chapterIndex(), 0);

    const auto three = readerWithChapters(3);
    EXPECT_EQ(three->nextChapter()->index(), 1);
    EXPECT_EQ(three->nextChapter()->index(), 2);
    EXPECT_EQ(three->nextChapter(), nullptr);
    EXPECT_EQ(three->chapterIndex(), 2);
    EXPECT_FALSE(three->hasNextChapter());
    EXPECT_EQ(three->currentChapter()->index(), 2);
    EXPECT_EQ(three->previousChapter()->index(), 1);
    EXPECT_EQ(three->previousChapter()->index(), 0);
    EXPECT_EQ(three->previousChapter(), nullptr);
    EXPECT_EQ(three->chapterIndex(), 0);

    // The previous test looks only at the index, so an index beyond an empty list moves.
    empty->setChapterIndex(5);
    EXPECT_TRUE(empty->hasPreviousChapter());
    EXPECT_EQ(empty->previousChapter(), nullptr);
    EXPECT_EQ(empty->chapterIndex(), 4);
}

// Equality ignores the source text and the concrete class. It compares the source type, the source
// id (case-sensitively) and the book, and a null argument is never equal.
TEST(BookSourceReaderTest, EqualityByKindSourceIdAndBookAcrossClasses)
{
    const auto base = AbstractBookSourceReader::create(sourceRecord("zarazo", "s1"), book("b1"));
    // The type is set so the kind matches the FetchingReaders below that are made without one;
    // otherKind differs only by passing EASOU.
    base->setSourceType(PagorinSourceType::ZARAZO);
    const auto fetching = FetchingReader::create(sourceRecord("other", "s1"), book("b1"));
    EXPECT_TRUE(base->equals(fetching.get()));
    EXPECT_TRUE(fetching->equals(base.get()));

    const auto otherKind = FetchingReader::create(sourceRecord("zarazo", "s1"), book("b1"),
                                                  PagorinSourceType::EASOU);
    const auto otherSourceId = FetchingReader::create(sourceRecord("zarazo", "s2"), book("b1"));
    const auto otherBook = FetchingReader::create(sourceRecord("zarazo", "s1"), book("b2"));
    const auto caseOnly = FetchingReader::create(sourceRecord("zarazo", "S1"), book("b1"));
    EXPECT_FALSE(base->equals(otherKind.get()));
    EXPECT_FALSE(base->equals(otherSourceId.get()));
    EXPECT_FALSE(base->equals(otherBook.get()));
    EXPECT_FALSE(base->equals(caseOnly.get()));
    EXPECT_FALSE(base->equals(nullptr));
}

// toRecord copies the book id, source text and source id. Chapter title, url and index come from
// the current chapter and are empty when there are no chapters. sourceInfo and readTime stay empty
// for this reader.
TEST(BookSourceReaderTest, RecordsOutAndIn)
{
    const auto reader = readerWithChapters(0);
    BookReadRecord record = reader->toRecord();
    EXPECT_EQ(record.id(), "b1");
    EXPECT_EQ(record.source(), "zarazo");
    EXPECT_EQ(record.sourceId(), "b1");
    EXPECT_TRUE(record.chapter().isEmpty());
    EXPECT_TRUE(record.url().isEmpty());
    EXPECT_EQ(record.chapterIndex(), 0);
    EXPECT_TRUE(record.sourceInfo().isEmpty());
    EXPECT_TRUE(record.readTime().isEmpty());

    const auto filled = readerWithChapters(4);
    filled->setChapterIndex(2);
    record = filled->toRecord();
    EXPECT_EQ(record.chapter(), "Chapter 2");
    EXPECT_EQ(record.url(), "u/2");
    EXPECT_EQ(record.chapterIndex(), 2);

    BookReadRecord stored;
    stored.setSource("Easou");
    const auto easou = AbstractBookSourceReader::create(sourceRecord("easou", "g:n"), book("b1"));
    EXPECT_FALSE(easou->isSourceRecord(stored)) << "source texts compare case-sensitively";
    stored.setSource("easou");
    EXPECT_TRUE(easou->isSourceRecord(stored));
}

// Each destroyed reader logs its class name with the next index from a counter shared by the base
// class and its subclasses. So the base reader logs first and the FetchingReader logs first + 1.
TEST(BookSourceReaderTest, ReadersOwnedByNoOneAreDestroyedWithACountedLine)
{
    TmwTest::LogCapture capture(LogLevel::Verbose);
    const qint64 first = AbstractBookSourceReader::deinitIndex();
    // reset() on the only owner destroys the reader at once, before the log is checked.
    readerWithChapters(0).reset();
    FetchingReader::create(sourceRecord("zarazo", "b"), book("b")).reset();
    EXPECT_TRUE(capture.contains(LogLevel::Verbose,
                                 QStringLiteral("AbstractBookSourceReader.deinit=%1").arg(first)));
    EXPECT_TRUE(capture.contains(LogLevel::Verbose,
                                 QStringLiteral("FetchingReader.deinit=%1").arg(first + 1)));
}

namespace {

// Makes a reader of the given class for a site text, so each case can hold a plain function
// pointer.
template<class Reader> AbstractBookSourceReaderPtr siteReader(const char *site)
{
    return Reader::create(sourceRecord(site, "g:n"), book("b"));
}

} // namespace

TEST(BookSourceReaderTest, ParsedChaptersLiveAndDieOneByOne)
{
    // A list's chapters share one allocation; each must still be destroyed when its
    // own last owner goes, and a kept one must outlive the list and the reader.
    struct Case
    {
        const char *name;
        AbstractBookSourceReaderPtr (*make)(const char *site);
        const char *className;
    };
    const Case cases[] = {
        {.name = "zarazo",
         .make = &siteReader<AbstractBookSourceReader>,
         .className = "ReaderChapter"},
        {.name = "easou",
         .make = &siteReader<EasouBookSourceReader>,
         .className = "EasouReaderChapter"},
        {.name = "leidian",
         .make = &siteReader<LeidianBookSourceReader>,
         .className = "LeidianReaderChapter"},
        {.name = "sogou",
         .make = &siteReader<SogouBookSourceReader>,
         .className = "SogouReaderChapter"},
    };
    for (const Case &c : cases) {
        AbstractBookSourceReaderPtr reader = c.make(c.name);
        // parseReaderChapters turns three models into chapters of the reader's own chapter class,
        // which className() confirms.
        QList<ReaderChapterPtr> chapters = reader->parseReaderChapters(chapterModels(3));
        ASSERT_EQ(chapters.size(), 3) << c.name;
        const ReaderChapterPtr kept = chapters.at(1);
        EXPECT_EQ(kept->className(), c.className) << c.name;
        // The counter is read after parsing, so only destructions from here on are counted.
        const qint64 first = ReaderChapter::deinitIndex();
        // The first chapter is owned by the list alone, so removing it must destroy it at once and
        // raise the index by one.
        chapters.removeFirst();
        EXPECT_EQ(ReaderChapter::deinitIndex(), first + 1) << c.name;
        chapters.clear();
        // After the list and the reader go, only one more chapter has died (first + 2 in all), and
        // the kept chapter 1 still reads its index, title and url.
        reader.reset();
        EXPECT_EQ(ReaderChapter::deinitIndex(), first + 2) << c.name;
        EXPECT_EQ(kept->index(), 1) << c.name;
        EXPECT_EQ(kept->title(), "Chapter 1") << c.name;
        EXPECT_EQ(kept->url(), "u/1") << c.name;
    }
}

// A poster holding a pointer of its own class could post an address no handler matched.
TEST(BookSourceReaderTest, NoticesMatchTheirPosterWhicheverPointerItPostedThrough)
{
    const auto tagged = TaggedReader::create(sourceRecord("zarazo", "s1"), book("b1"));
    const BookSourceReader *asReader = tagged.get();
    // Stops the test if the two addresses coincide, since the checks would then prove nothing.
    ASSERT_NE(static_cast<const void *>(tagged.get()), static_cast<const void *>(asReader));
    const auto equal = AbstractBookSourceReader::create(sourceRecord("zarazo", "s1"), book("b1"));
    const auto manager = PagorinChapterManager::create(book("b1"));

    QList<Notification> seen;
    NotificationObserver observer;
    observer.observe(ChapterListDidLoadedNotification,
                     [&seen](const Notification &notification) { seen.append(notification); });
    // Posted through the TaggedReader pointer rather than the BookSourceReader one, which is the
    // case under test.
    ReaderNotices::post(ChapterListDidLoadedNotification, tagged.get());
    ReaderNotices::post(ChapterListDidLoadedNotification, manager.get());
    ASSERT_EQ(seen.size(), 2);

    EXPECT_TRUE(ReaderNotices::isFrom(seen.at(0), asReader));
    EXPECT_TRUE(ReaderNotices::isFromEqual(seen.at(0), equal.get()));
    EXPECT_EQ(ReaderNotices::reader(seen.at(0)), asReader);
    EXPECT_FALSE(ReaderNotices::isFrom(seen.at(0), manager.get()));
    EXPECT_TRUE(ReaderNotices::isFrom(seen.at(1), manager.get()));
    EXPECT_FALSE(ReaderNotices::isFrom(seen.at(1), asReader));
}
