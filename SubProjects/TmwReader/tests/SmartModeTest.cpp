/*
 * Checks the smart-mode container, which starts with a placeholder reader, fetches secondary
 * sources from the fake chapter service and turns each one into a site reader. It then forwards
 * every reading call to whichever reader is selected. Each test drives the same loop: call the
 * container, answer the latest pending request through the fixture helpers, then check the
 * NoticeRecorder's names and senders, the selection and the pending position. fromRecord stores a
 * site text and a chapter index. Once sources are listed, the container picks a reader and hands
 * it the index, and that reader loads its list and requests the chapter. Refresh merging,
 * duplicate ids, equality, membership and lifetime under a pending fetch are covered too.
 */
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;

namespace {

// A secondary source: `id` at site `site` ("site-a", ...), shown as `name`.
std::shared_ptr<APISecondaryBookSource> secondary(const QString &id, const QString &site,
                                                  const QString &lastChapter = QString())
{
    // The id doubles as the source id, so lookups by id and the request's source id agree. The
    // name is derived from the id so a test can tell whether a refresh kept it.
    auto made = APISecondaryBookSource::create();
    made->setId(id);
    made->setSource(site);
    made->setSourceId(id);
    made->setName("Name of " + id);
    made->setLastChapter(lastChapter);
    return made;
}

// Gives the address a notice's sender is compared against: the reader viewed through its
// BookSourceReader base, as an untyped pointer.
const void *senderOf(const BookSourceReaderPtr &reader)
{
    return static_cast<const BookSourceReader *>(reader.get());
}

// Yields null for a reader not derived from AbstractBookSourceReader. Tests use it only on site
// readers, to read their own pending chapter index.
AbstractBookSourceReader *site(const BookSourceReaderPtr &reader)
{
    return dynamic_cast<AbstractBookSourceReader *>(reader.get());
}

// The source text "zhineng" is what isSourceRecord matches, case-sensitively. sourceInfo carries
// the site text used to pick a reader, and chapterIndex the position to restore.
BookReadRecord smartRecord(const QString &sourceInfo, qint64 chapterIndex)
{
    BookReadRecord record;
    record.setId("b1");
    record.setSource("zhineng");
    record.setSourceId("b1");
    record.setSourceInfo(sourceInfo);
    record.setChapterIndex(chapterIndex);
    return record;
}

// Each test gets its own container for book b1. Helpers answer whichever request of a kind was
// made last, so a test must trigger the request before answering it.
class SmartModeTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        theBook = book("b1", "A Book");
        // Created before any notice recorder, so a test that creates a recorder sees only what
        // happens after setup.
        container = ZarazoSecondaryBookSourceReader::create(theBook);
    }

    void TearDown() override
    {
        // The container is released first, while everything the base SetUp created is still in
        // place.
        container.reset();
        ServiceTest::TearDown();
    }

    // Answers the latest secondary-sources request.
    void answerSources(const QList<SecondaryBookSourcePtr> &sources)
    {
        // A negative index means no request of this kind was ever made. The assertion turns that
        // into a readable failure instead of an out-of-range answer.
        const int request = service->last(Kind::ZarazoBookSources);
        ASSERT_GE(request, 0) << "no secondary-sources request was made";
        service->answerSecondarySources(request, sources);
    }

    // A forced load answered with sources A, B, C at sites a, b, c.
    void loadThreeSites()
    {
        // Forced, so the fetch goes out even though the container already exists. The answer order
        // fixes the reader order: index 0 is A, 1 is B, 2 is C.
        container->loadSecondaryBookSources(true);
        answerSources(
            {secondary("A", "site-a"), secondary("B", "site-b"), secondary("C", "site-c")});
        ASSERT_EQ(container->bookSourceReaders().size(), 3);
    }

    // Answers the selected reader's list request with `count` chapters.
    void answerSelectedList(int count)
    {
        // chapterModels(count) builds count chapters. Other tests in this file read chapter 2 of
        // such a list as "Chapter 2" at "u/2".
        const int request = service->last(Kind::ZarazoSourceChapterList);
        ASSERT_GE(request, 0) << "the selected reader requested no list";
        service->answerChapterList(request, chapterModels(count));
    }

    BookPtr theBook;
    ZarazoSecondaryBookSourceReaderPtr container;
};

} // namespace

TEST_F(SmartModeTest, NewContainerAnswersAsAnEmptyReaderNamedZhineng)
{
    // The container's own record is also what source() returns, both before anything is selected
    // and after.
    const CustomReaderBookSourcePtr own = container->customSource();
    EXPECT_EQ(container->source(), own);
    EXPECT_EQ(own->source(), "zhineng");
    EXPECT_EQ(own->sourceId(), "b1");
    EXPECT_EQ(own->id(), "b1");
    EXPECT_TRUE(own->bookId().isEmpty());
    EXPECT_EQ(container->sourceType(), PagorinSourceType::ZHINENG);
    EXPECT_EQ(container->name(), qtTrId("BookSource_zhineng"));
    EXPECT_FALSE(container->noticeEnabled());
    EXPECT_TRUE(container->hasSecondarySources());
    EXPECT_FALSE(container->isSecondary());
    EXPECT_FALSE(container->isHtml());
    EXPECT_TRUE(container->bookSourceReaders().isEmpty());
    // -1 means no position is waiting to be applied, and an empty site text means no site was
    // recorded.
    EXPECT_EQ(container->requestChapterIndex(), -1);
    EXPECT_TRUE(container->requestChapterSource().isEmpty());

    // The placeholder answers, sharing the container's record.
    ASSERT_TRUE(container->bookSourceReader());
    // The placeholder is not one of the listed readers, but it shares the container's record.
    // Forwarded calls therefore answer with empty chapters rather than failing.
    EXPECT_EQ(container->bookSourceReader()->source(), own);
    EXPECT_TRUE(container->chapters().isEmpty());
    EXPECT_EQ(container->chapterIndex(), 0);
    EXPECT_EQ(container->currentChapter(), nullptr);
    EXPECT_EQ(container->nextChapter(), nullptr);
    EXPECT_EQ(container->previousChapter(), nullptr);
    EXPECT_FALSE(container->hasNextChapter());
    EXPECT_FALSE(container->hasPreviousChapter());

    // With only the placeholder selected, sourceInfo falls back to the container's own source text
    // and every chapter field stays empty.
    const BookReadRecord record = container->toRecord();
    EXPECT_EQ(record.id(), "b1");
    EXPECT_EQ(record.source(), "zhineng");
    EXPECT_EQ(record.sourceId(), "b1");
    EXPECT_EQ(record.sourceInfo(), "zhineng");
    EXPECT_TRUE(record.chapter().isEmpty());
    EXPECT_TRUE(record.url().isEmpty());
    EXPECT_EQ(record.chapterIndex(), 0);
    EXPECT_TRUE(record.readTime().isEmpty());

    // Only the source text is compared, and case counts: "Zhineng" is rejected. The sourceInfo "x"
    // plays no part.
    EXPECT_TRUE(container->isSourceRecord(smartRecord("x", 0)));
    BookReadRecord otherCase = smartRecord("x", 0);
    otherCase.setSource("Zhineng");
    EXPECT_FALSE(container->isSourceRecord(otherCase));

    // The plain container leaves its own record empty and fetches nothing.
    const auto plain = BookSecondarySourceReader::create(theBook);
    EXPECT_EQ(plain->sourceType(), PagorinSourceType::NONE);
    EXPECT_TRUE(plain->customSource()->source().isEmpty());
    EXPECT_TRUE(plain->toRecord().sourceInfo().isEmpty());
    EXPECT_EQ(service->count(), 0);
}

// Even a forced-free list load on the placeholder posts will-load and did-load. Both come from the
// placeholder itself and no request reaches the service.
TEST_F(SmartModeTest, PlaceholderPostsItsOwnListNoticesNeverTheContainer)
{
    NoticeRecorder recorder;
    container->loadReaderChapterList(false);
    ASSERT_EQ(recorder.names(),
              QStringList({ChapterListWillLoadingNotification, ChapterListDidLoadedNotification}));
    for (const Notice &notice : recorder.notices())
        EXPECT_EQ(notice.sender, senderOf(container->bookSourceReader()));
    EXPECT_EQ(service->count(), 0);
}

// One row per selection outcome. "site-b" matches exactly and picks index 1. An unknown site and
// the wrongly cased "Site-b" both fall back to index 0, which shows the site match is
// case-sensitive.
TEST_F(SmartModeTest, FromRecordSelectsTheRecordedSiteOrTheFirst)
{
    struct Case
    {
        QString sourceInfo;
        int selected;
        QString logLine;
    };
    const QList<Case> cases = {
        {"site-b", 1, "found secondary book reader: ZarazoBookSourceReader:site-b|B"},
        {"nowhere", 0, "not found secondary book reader(nowhere), use first:"},
        {"Site-b", 0, "not found secondary book reader(Site-b), use first:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sourceInfo.toStdString());
        // A fresh container per case, so no earlier selection or pending index carries over.
        container = ZarazoSecondaryBookSourceReader::create(theBook);
        NoticeRecorder recorder;
        TmwTest::LogCapture log(LogLevel::Debug);

        // fromRecord only stores the site text and index, starts the fetch and posts will-load.
        // Nothing is selected until the answer arrives.
        container->fromRecord(smartRecord(c.sourceInfo, 2));
        EXPECT_EQ(recorder.names(), QStringList({SecondaryBookSourcesWillLoadingNotification}));
        EXPECT_EQ(container->requestChapterSource(), c.sourceInfo);
        EXPECT_EQ(container->requestChapterIndex(), 2);

        answerSources(
            {secondary("A", "site-a"), secondary("B", "site-b"), secondary("C", "site-c")});
        const QList<BookSourceReaderPtr> readers = container->bookSourceReaders();
        ASSERT_EQ(readers.size(), 3);
        const BookSourceReaderPtr chosen = readers.at(c.selected);
        EXPECT_EQ(container->bookSourceReader(), chosen);
        EXPECT_EQ(recorder.names(),
                  QStringList({SecondaryBookSourcesWillLoadingNotification,
                               SecondaryBookSourcesDidLoadedNotification,
                               SecondaryBookSourceDidChangedNotification,
                               ChapterListWillLoadingNotification}));
        // The selection change is reported by the container, but the list load that follows it is
        // reported by the chosen reader.
        EXPECT_EQ(recorder.notices().at(2).sender, senderOf(container));
        EXPECT_EQ(recorder.notices().at(3).sender, senderOf(chosen));
        EXPECT_TRUE(log.contains(LogLevel::Debug, c.logLine));

        // The position moved into the chosen reader; the site text stays.
        EXPECT_EQ(container->requestChapterIndex(), -1);
        EXPECT_EQ(site(chosen)->requestChapterIndex(), 2);
        EXPECT_EQ(container->requestChapterSource(), c.sourceInfo);
        // The list request names the chosen reader's source id, which proves the fetch goes
        // through the selected site.
        const int listRequest = service->last(Kind::ZarazoSourceChapterList);
        ASSERT_GE(listRequest, 0);
        EXPECT_EQ(service->request(listRequest).sourceId, chosen->source()->id());

        recorder.clear();
        // With five chapters (0 to 4), the pending index 2 is in range. The reader posts did-load
        // and then requests chapter 2, which also becomes the container's forwarded chapter index.
        answerSelectedList(5);
        ASSERT_EQ(
            recorder.names(),
            QStringList({ChapterListDidLoadedNotification, ChapterRequestLoadingNotification}));
        EXPECT_EQ(recorder.notices().back().sender, senderOf(chosen));
        ASSERT_TRUE(recorder.notices().back().chapter);
        EXPECT_EQ(recorder.notices().back().chapter->index(), 2);
        EXPECT_EQ(container->chapterIndex(), 2);
    }
}

// A negative index still lets the sources load, but it selects no reader and triggers no list
// fetch, so the placeholder stays in place.
TEST_F(SmartModeTest, NegativeRecordedIndexLoadsTheSitesButSelectsNothing)
{
    NoticeRecorder recorder;
    container->fromRecord(smartRecord("site-b", -1));
    answerSources({secondary("A", "site-a"), secondary("B", "site-b")});

    EXPECT_EQ(recorder.names(),
              QStringList({SecondaryBookSourcesWillLoadingNotification,
                           SecondaryBookSourcesDidLoadedNotification}));
    EXPECT_EQ(container->bookSourceReaders().size(), 2);
    EXPECT_FALSE(container->bookSourceReaders().contains(container->bookSourceReader()))
        << "the placeholder stays selected";
    EXPECT_EQ(service->count(Kind::ZarazoSourceChapterList), 0);
}

// An empty answer has no reader to receive the position, so index 1 stays with the container.
TEST_F(SmartModeTest, EmptyAnswerKeepsThePositionPendingForTheNextLoad)
{
    NoticeRecorder recorder;
    container->fromRecord(smartRecord("site-b", 1));
    answerSources({});
    EXPECT_EQ(recorder.names(),
              QStringList({SecondaryBookSourcesWillLoadingNotification,
                           SecondaryBookSourcesDidLoadedNotification}));
    EXPECT_EQ(container->requestChapterIndex(), 1);

    // Still no readers: an unforced load fetches again and applies the position.
    container->loadSecondaryBookSources();
    EXPECT_EQ(service->count(Kind::ZarazoBookSources), 2);
    answerSources({secondary("A", "site-a"), secondary("B", "site-b")});
    EXPECT_EQ(container->bookSourceReader(), container->bookSourceReaders().at(1));
    EXPECT_EQ(container->requestChapterIndex(), -1);
}

// dropPending discards the request unanswered. The container keeps only its will-load notice, the
// placeholder and the pending index 0, with no did-load and no readers.
TEST_F(SmartModeTest, UnansweredRequestLeavesOnlyTheWillLoadNotice)
{
    NoticeRecorder recorder;
    const BookSourceReaderPtr placeholder = container->bookSourceReader();
    container->fromRecord(smartRecord("site-a", 0));
    service->dropPending();

    EXPECT_EQ(recorder.names(), QStringList({SecondaryBookSourcesWillLoadingNotification}));
    EXPECT_EQ(recorder.notices().front().sender, senderOf(container));
    EXPECT_EQ(container->bookSourceReader(), placeholder);
    EXPECT_TRUE(container->bookSourceReaders().isEmpty());
    EXPECT_EQ(container->requestChapterIndex(), 0);
}

// A refresh merges by secondary-source id. Known readers stay as the same objects in the same
// order, and unknown ids are appended as new ZarazoBookSourceReaders.
TEST_F(SmartModeTest, MergeRefreshesKnownIdsInPlaceAndAppendsNewOnes)
{
    loadThreeSites();
    const QList<BookSourceReaderPtr> first = container->bookSourceReaders();
    const BookSourcePtr cSource = first.at(2)->source();
    container->setBookSourceReader(first.at(2));

    NoticeRecorder recorder;
    container->loadSecondaryBookSources(true);
    answerSources({secondary("C", "site-c2", "Chapter 99"), secondary("D", "site-d")});

    const QList<BookSourceReaderPtr> second = container->bookSourceReaders();
    ASSERT_EQ(second.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.at(i), first.at(i)) << "reader " << i << " was replaced";
    EXPECT_EQ(second.at(3)->source()->id(), "D");
    EXPECT_TRUE(std::dynamic_pointer_cast<ZarazoBookSourceReader>(second.at(3)));

    // C's own source object took the new data and kept its id and name.
    EXPECT_EQ(second.at(2)->source(), cSource);
    EXPECT_EQ(cSource->lastChapter(), "Chapter 99");
    EXPECT_EQ(cSource->source(), "site-c2");
    EXPECT_EQ(cSource->id(), "C");
    EXPECT_EQ(second.at(2)->name(), "Name of C");

    // Keeping the selection posts no did-change notice, only the load pair.
    EXPECT_EQ(container->bookSourceReader(), first.at(2)) << "the selection survives a refresh";
    EXPECT_EQ(recorder.names(),
              QStringList({SecondaryBookSourcesWillLoadingNotification,
                           SecondaryBookSourcesDidLoadedNotification}));

    // An empty answer keeps everything and still reports the load.
    recorder.clear();
    // An empty answer is not read as "everything removed": the list is unchanged, and both load
    // notices are still posted.
    container->loadSecondaryBookSources(true);
    answerSources({});
    EXPECT_EQ(container->bookSourceReaders(), second);
    EXPECT_EQ(recorder.names(),
              QStringList({SecondaryBookSourcesWillLoadingNotification,
                           SecondaryBookSourcesDidLoadedNotification}));
}

TEST_F(SmartModeTest, DuplicateIdsInOneAnswerGiveOneReader)
{
    // Within one answer, a repeated id updates the reader already made, so the later data "new"
    // wins while A keeps its first position. The null entry is skipped.
    container->loadSecondaryBookSources();
    answerSources({secondary("A", "site-a", "old"), secondary("B", "site-b"),
                   secondary("A", "site-a", "new"), nullptr});
    const QList<BookSourceReaderPtr> readers = container->bookSourceReaders();
    ASSERT_EQ(readers.size(), 2);
    EXPECT_EQ(readers.at(0)->source()->id(), "A");
    EXPECT_EQ(readers.at(0)->source()->lastChapter(), "new");
    EXPECT_EQ(readers.at(1)->source()->id(), "B");
    // findSourceReader matches by id alone. B is found at a different site, while Z is not found
    // even at a listed site.
    EXPECT_EQ(container->findSourceReader(*secondary("B", "elsewhere")), readers.at(1));
    EXPECT_EQ(container->findSourceReader(*secondary("Z", "site-a")), nullptr);
}

TEST_F(SmartModeTest, UnforcedLoadWithReadersDoesNothing)
{
    loadThreeSites();
    const BookSourceReaderPtr selected = container->bookSourceReader();
    NoticeRecorder recorder;
    // With readers present and no force, the call does nothing: no notice, and the request count
    // stays at 1.
    container->loadSecondaryBookSources();
    EXPECT_TRUE(recorder.names().isEmpty());
    EXPECT_EQ(service->count(Kind::ZarazoBookSources), 1);

    // With no pending position, a forced refresh leaves the current selection and posts no
    // did-change.
    container->loadSecondaryBookSources(true);
    answerSources({secondary("A", "site-a")});
    EXPECT_EQ(container->bookSourceReader(), selected) << "no position pending: nothing selected";
    EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), 0);
}

// A restore into a container that already has its readers used to wait for a forced
// refresh that never came: nothing was shown.
TEST_F(SmartModeTest, FromRecordWithReadersPresentAppliesThePositionAtOnce)
{
    // Readers are already listed, so the position is applied on the spot. The request count stays
    // at 1, proving no new fetch was needed.
    loadThreeSites();
    NoticeRecorder recorder;
    container->fromRecord(smartRecord("site-c", 1));

    const BookSourceReaderPtr chosen = container->bookSourceReaders().at(2);
    EXPECT_EQ(container->bookSourceReader(), chosen);
    EXPECT_EQ(recorder.names(),
              QStringList(
                  {SecondaryBookSourceDidChangedNotification, ChapterListWillLoadingNotification}));
    EXPECT_EQ(service->count(Kind::ZarazoBookSources), 1);
    // The three chapters cover index 1, so the pending position is requested directly.
    answerSelectedList(3);
    EXPECT_EQ(recorder.names().last(), ChapterRequestLoadingNotification);
    EXPECT_EQ(container->chapterIndex(), 1);
}

// Every list and chapter notice, from list loading to chapter loaded, carries the selected reader
// as sender and never the container.
TEST_F(SmartModeTest, ChapterNoticesComeFromTheSelectedReaderOnly)
{
    loadThreeSites();
    const BookSourceReaderPtr selected = container->bookSourceReaders().at(1);
    container->setBookSourceReader(selected);

    NoticeRecorder recorder;
    container->loadReaderChapterList(false);
    answerSelectedList(3);
    container->requestChapter(1);
    const ReaderChapterPtr chapter = container->currentChapter();
    ASSERT_TRUE(chapter);
    container->loadReaderChapter(chapter, false);
    // Only the chapter fetch is answered here. The list was answered earlier through the helper.
    const QList<int> fetches = service->pending(Kind::ZarazoBookChapter);
    ASSERT_FALSE(fetches.isEmpty());
    service->answerChapter(fetches.front(), QStringLiteral("text of chapter 1"));

    EXPECT_EQ(recorder.names(),
              QStringList({ChapterListWillLoadingNotification, ChapterListDidLoadedNotification,
                           ChapterRequestLoadingNotification, ChapterWillLoadingNotification,
                           ChapterDidLoadedNotification}));
    for (const Notice &notice : recorder.notices()) {
        EXPECT_EQ(notice.sender, senderOf(selected)) << notice.name.toStdString();
        EXPECT_NE(notice.sender, senderOf(container)) << notice.name.toStdString();
    }
    // The loaded notice carries the very chapter object that currentChapter returned.
    EXPECT_EQ(recorder.notices().back().chapter, chapter);
    EXPECT_TRUE(chapter->isLoaded());
}

TEST_F(SmartModeTest, ReadingCallsGoToTheSelectedReader)
{
    loadThreeSites();
    const BookSourceReaderPtr selected = container->bookSourceReaders().at(1);
    container->setBookSourceReader(selected);
    container->loadReaderChapterList(false);
    answerSelectedList(3);
    // The container holds no chapters of its own; it returns the selected reader's list.
    EXPECT_EQ(container->chapters(), selected->chapters());

    // Moving next changes the selected reader's index: 0 to 1, then 1 to 2. At index 2 of 3 there
    // is no next chapter, the call returns null and the index stays at 2, so previous lands on 1.
    EXPECT_EQ(container->nextChapter(), selected->chapters().at(1));
    EXPECT_EQ(selected->chapterIndex(), 1);
    EXPECT_TRUE(container->hasNextChapter());
    EXPECT_EQ(container->nextChapter(), selected->chapters().at(2));
    EXPECT_FALSE(container->hasNextChapter());
    EXPECT_EQ(container->nextChapter(), nullptr);
    EXPECT_EQ(container->previousChapter(), selected->chapters().at(1));
    EXPECT_EQ(container->chapterIndex(), 1);
    EXPECT_TRUE(container->hasPreviousChapter());

    container->requestChapter(0);
    EXPECT_EQ(selected->chapterIndex(), 0);
    EXPECT_EQ(container->currentChapter(), selected->chapters().at(0));

    // A forced load fetches the chapter again through the selected reader's site.
    const int before = service->count(Kind::ZarazoBookChapter);
    // A forced load both moves the reader's index to the given chapter and issues a new fetch. The
    // first request after the earlier count is the one for that chapter.
    container->loadReaderChapter(selected->chapters().at(2), true);
    EXPECT_EQ(selected->chapterIndex(), 2);
    EXPECT_GT(service->count(Kind::ZarazoBookChapter), before);
    EXPECT_EQ(service->request(service->indexes(Kind::ZarazoBookChapter).at(before)).chapter,
              selected->chapters().at(2)->chapter());

    const int lists = service->count(Kind::ZarazoSourceChapterList);
    // A forced list reload sends exactly one request, for the selected reader's source id "B".
    container->loadReaderChapterList(true);
    ASSERT_EQ(service->count(Kind::ZarazoSourceChapterList), lists + 1);
    EXPECT_EQ(service->request(service->last(Kind::ZarazoSourceChapterList)).sourceId, "B");

    // The record mixes two origins: source and source id come from the container's own record, the
    // site text from the selected reader, and the chapter fields from its current chapter, index
    // 2.
    const BookReadRecord record = container->toRecord();
    EXPECT_EQ(record.source(), "zhineng");
    EXPECT_EQ(record.sourceId(), "b1");
    EXPECT_EQ(record.sourceInfo(), "site-b");
    EXPECT_EQ(record.chapter(), "Chapter 2");
    EXPECT_EQ(record.url(), "u/2");
    EXPECT_EQ(record.chapterIndex(), 2);
}

// With three chapters (0 to 2), a pending 3 is out of range and falls back to chapter 0 with a
// debug log. Pending 2 and 0 are used as they are. Pending -1 requests nothing and stays at -1.
TEST_F(SmartModeTest, RequestChapterFromRecordFallsBackToTheFirstChapter)
{
    struct Case
    {
        qint64 pending;
        int requested; // -1: nothing
    };
    const QList<Case> cases = {{3, 0}, {2, 2}, {0, 0}, {-1, -1}};
    loadThreeSites();
    container->setBookSourceReader(container->bookSourceReaders().at(0));
    container->loadReaderChapterList(false);
    answerSelectedList(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pending);
        NoticeRecorder recorder;
        TmwTest::LogCapture log(LogLevel::Debug);
        // Every other pending value is reset to -1 once used, so a second call finds nothing to
        // apply.
        container->setRequestChapterIndex(c.pending);
        container->requestChapterFromRecord();
        EXPECT_EQ(container->requestChapterIndex(), c.pending < 0 ? c.pending : -1);
        if (c.requested < 0) {
            EXPECT_TRUE(recorder.names().isEmpty());
            continue;
        }
        ASSERT_EQ(recorder.names(), QStringList({ChapterRequestLoadingNotification}));
        EXPECT_EQ(recorder.notices().front().chapter->index(), c.requested);
        EXPECT_EQ(log.contains(LogLevel::Debug, "requestChapterIndex is not legal. 3"),
                  c.pending == 3);

        recorder.clear();
        container->requestChapterFromRecord();
        EXPECT_TRUE(recorder.names().isEmpty()) << "the position is used once";
    }
}

// A did-change notice is posted only when the new reader is not equal to the stored one.
TEST_F(SmartModeTest, SelectionPostsOnlyOnARealChange)
{
    loadThreeSites();
    const QList<BookSourceReaderPtr> readers = container->bookSourceReaders();
    NoticeRecorder recorder;
    container->setBookSourceReader(readers.at(0));
    EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), 1);

    // An equal reader (same secondary-source id) replaces the stored one silently.
    const auto twin = ZarazoBookSourceReader::create(secondary("A", "site-a"), theBook);
    // The twin is not the listed object but has the same id, so it is stored without a notice.
    container->setBookSourceReader(twin);
    EXPECT_EQ(container->bookSourceReader(), twin);
    EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), 1);

    container->setBookSourceReader(readers.at(1));
    EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), 2);
    container->loadReaderChapterList(false);
    answerSelectedList(3);

    // A null reader would break every forwarded call: refused.
    TmwTest::LogCapture log(LogLevel::Warning);
    // A null reader is refused with a warning. The previous selection and its three chapters
    // remain in effect.
    container->setBookSourceReader(nullptr);
    EXPECT_EQ(container->bookSourceReader(), readers.at(1));
    EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no reader to select"));
    EXPECT_EQ(container->chapters().size(), 3);
    EXPECT_EQ(container->chapters(), readers.at(1)->chapters());
}

TEST_F(SmartModeTest, MembershipSearchesTheListOnly)
{
    // hasSourceReader looks only through the listed readers, so the placeholder is not found
    // before or after a load.
    EXPECT_FALSE(container->hasSourceReader(container->bookSourceReader().get()))
        << "the placeholder is not listed";
    loadThreeSites();

    const auto twinOfB = ZarazoBookSourceReader::create(secondary("B", "x"), book("other"));
    // Matching goes by reader equality, so a reader with B's id counts as listed even at another
    // site and for another book. A site reader without that id does not.
    EXPECT_TRUE(container->hasSourceReader(twinOfB.get()));
    EXPECT_FALSE(container->hasSourceReader(ZarazoBookSourceReader::create(theBook).get()));
    // Neither the container itself nor null counts as a member.
    EXPECT_FALSE(container->hasSourceReader(container.get()));
    EXPECT_FALSE(container->hasSourceReader(nullptr));

    // A container listed inside another answers for its own readers.
    const auto outer = BookSecondarySourceReader::create(theBook);
    // A nested container forwards the membership question to its own list, but it is not itself
    // matched by the outer one.
    outer->setBookSourceReaders({container});
    EXPECT_TRUE(outer->hasSourceReader(twinOfB.get()));
    EXPECT_FALSE(outer->hasSourceReader(container.get()));
}

TEST_F(SmartModeTest, ContainersAreEqualByBookOnly)
{
    loadThreeSites();
    // Equality between containers depends only on the book id, never on the class or on what is
    // selected.
    container->setBookSourceReader(container->bookSourceReaders().at(2));
    EXPECT_FALSE(container->equals(nullptr));
    // A container and a site reader never compare equal, whichever side asks.
    EXPECT_FALSE(container->equals(container->bookSourceReader().get()));
    EXPECT_FALSE(container->equals(ZarazoBookSourceReader::create(theBook).get()));
    EXPECT_FALSE(container->bookSourceReader()->equals(container.get()));

    EXPECT_TRUE(container->equals(ZarazoSecondaryBookSourceReader::create(book("b1")).get()));
    EXPECT_TRUE(container->equals(BookSecondarySourceReader::create(book("b1")).get()));
    EXPECT_FALSE(container->equals(ZarazoSecondaryBookSourceReader::create(book("b2")).get()));
}

TEST_F(SmartModeTest, PendingFetchKeepsTheContainerAlive)
{
    // A weak pointer shows whether the container is still alive once the test drops its own
    // reference.
    std::weak_ptr<ZarazoSecondaryBookSourceReader> watched = container;
    container->loadSecondaryBookSources();
    container.reset();
    // The outstanding request alone keeps the container alive after reset().
    ASSERT_FALSE(watched.expired()) << "the outstanding request holds the container";

    NoticeRecorder recorder;
    answerSources({secondary("A", "site-a")});
    // The did-load notice is still posted with no outside owner. After that the container is
    // freed.
    EXPECT_EQ(recorder.names(), QStringList({SecondaryBookSourcesDidLoadedNotification}));
    EXPECT_TRUE(watched.expired()) << "freed once the answer has been handled";
}
