/*
 * Tests the chapter-list and chapter-text loading of a fetching reader against a fake chapter
 * service. Each test calls a reader method, answers the service's recorded requests by their
 * index, and then checks the posted notices, the reader's chapter list and the service's request
 * counts. The checks follow each answer directly, so an answer's effects are in place by the time
 * `answerChapterList`/`answerChapter` returns. A `NoticeRecorder` only holds the notices posted
 * after it is created, so where a test creates one decides which notices it sees. The helpers map
 * pending text requests back to chapter positions by comparing chapter model pointers.
 */
#include "ReaderTestSupport.h"
#include "TestReaders.h"

#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/CustomReaderBookSource.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;

namespace {

class ChapterLoadingTest : public ServiceTest
{
protected:
    // Runs the base setup first so the fake service exists before the reader that sends it
    // requests is built.
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The record names the "zarazo" source, and the tests look up requests of the Zarazo
        // kinds.
        auto record = CustomReaderBookSource::create();
        record->setSource("zarazo");
        record->setSourceId("b1");
        reader = FetchingReader::create(record, book("b1"));
    }
    void TearDown() override
    {
        // Releases the reader before the base teardown, so the reader goes while the service it
        // talks to is still set up.
        reader.reset();
        ServiceTest::TearDown();
    }

    // Loads the list and answers it with `count` chapters.
    void loadList(int count)
    {
        // Forced, so a list request is made even when the reader already holds a list.
        reader->loadReaderChapterList(true);
        service->answerChapterList(service->last(Kind::ZarazoBookChapterList),
                                   chapterModels(count));
    }

    // Chapter indexes of the outstanding chapter-text requests, in request order.
    QList<qint64> fetchedIndexes() const
    {
        QList<qint64> result;
        // Keeps the order of the pending requests, so the shown chapter comes first and its
        // preloads follow. The inner loop matches a chapter by the identity of its model pointer.
        for (int i : service->pending(Kind::ZarazoBookChapter)) {
            for (const ReaderChapterPtr &chapter : reader->chapters()) {
                if (chapter->chapter() == service->request(i).chapter)
                    result.append(chapter->index());
            }
        }
        return result;
    }

    int chapterRequestFor(qint64 index) const
    {
        // Returns the first pending text request for the chapter at position `index`. It returns
        // -1 when none is pending, for example when that text is already held. `index` must lie
        // inside the list.
        for (int i : service->pending(Kind::ZarazoBookChapter)) {
            if (service->request(i).chapter == reader->chapters().at(index)->chapter())
                return i;
        }
        return -1;
    }

    // Some tests replace this pointer with a fresh reader, so the state of an earlier case does
    // not carry over.
    std::shared_ptr<FetchingReader> reader;
};

// Numbers the chapters by their position, 0 to n-1. The merge tests use it to build lists outside
// any reader.
QList<ReaderChapterPtr> readerChapters(const QList<BookChapterPtr> &models)
{
    QList<ReaderChapterPtr> result;
    for (int i = 0; i < models.size(); ++i)
        result.append(ReaderChapter::create(i, models.at(i)));
    return result;
}

} // namespace

TEST_F(ChapterLoadingTest, OneLoadPostsItsNoticesInOrder)
{
    // The recorder is created before `fromRecord`, because `fromRecord` posts
    // ChapterListWillLoading at once, before the list is answered.
    NoticeRecorder notices;
    BookReadRecord record;
    record.setChapterIndex(1);
    reader->fromRecord(record);
    EXPECT_EQ(notices.names(), QStringList {ChapterListWillLoadingNotification});
    // Only the answer brings ChapterListDidLoaded and the request for the stored chapter 1.
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(3));
    ASSERT_EQ(notices.names(),
              (QStringList {ChapterListWillLoadingNotification, ChapterListDidLoadedNotification,
                            ChapterRequestLoadingNotification}));
    const ReaderChapterPtr requested = notices.notices().back().chapter;
    ASSERT_TRUE(requested);
    EXPECT_EQ(requested->index(), 1);
    EXPECT_EQ(reader->chapterIndex(), 1);
    // Every notice is sent as the `BookSourceReader` base pointer, which is what observers compare
    // against.
    for (const Notice &notice : notices.notices())
        EXPECT_EQ(notice.sender, static_cast<const BookSourceReader *>(reader.get()));

    notices.clear();
    // A text load posts ChapterWillLoading at once. ChapterDidLoaded waits for the answer to the
    // request for chapter 1.
    reader->loadReaderChapter(requested, false);
    EXPECT_EQ(notices.names(), QStringList {ChapterWillLoadingNotification});
    service->answerChapter(chapterRequestFor(1), QStringLiteral("text"));
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterWillLoadingNotification, ChapterDidLoadedNotification}));
    EXPECT_EQ(notices.notices().back().chapter, requested);
    EXPECT_TRUE(requested->isLoaded());
    EXPECT_FALSE(requested->isLoading());
    EXPECT_FALSE(requested->isLoadedNotice());
}

TEST_F(ChapterLoadingTest, OnlyTheNewestListAnswerIsTaken)
{
    TmwTest::LogCapture capture(LogLevel::Verbose);
    NoticeRecorder notices;
    // Two forced loads leave two requests outstanding, with versions 1 and 2.
    reader->loadReaderChapterList(true);
    reader->loadReaderChapterList(true);
    const QList<int> lists = service->indexes(Kind::ZarazoBookChapterList);
    ASSERT_EQ(lists.size(), 2);
    // Answering the older request while version 2 is current logs the warning and drops the
    // answer. No chapters are set and nothing is posted.
    service->answerChapterList(lists.at(0), chapterModels(5, "old"));
    EXPECT_TRUE(capture.contains(LogLevel::Warning,
                                 QStringLiteral("found throw chapterListLoading. version:1-2")));
    EXPECT_TRUE(reader->chapters().isEmpty());
    EXPECT_EQ(notices.count(ChapterListDidLoadedNotification), 0);

    // The newest answer is taken: 3 chapters whose urls carry the "new" prefix.
    service->answerChapterList(lists.at(1), chapterModels(3, "new"));
    ASSERT_EQ(reader->chapters().size(), 3);
    EXPECT_EQ(reader->chapters().at(0)->url(), "new/0");
    EXPECT_EQ(notices.count(ChapterListDidLoadedNotification), 1);
    EXPECT_TRUE(
        capture.contains(LogLevel::Debug, QStringLiteral("found chapter-count:3, version:2")));
    EXPECT_TRUE(capture.contains(
        LogLevel::Debug, QStringLiteral("FetchingReader loading chapter list[force=true]")));
}

TEST_F(ChapterLoadingTest, AListAlreadyPresentIsNotFetchedAgainWithoutForce)
{
    // The list of 2 is in place before the recorder exists, so the recorder sees only what
    // `fromRecord` posts.
    loadList(2);
    NoticeRecorder notices;
    BookReadRecord record;
    record.setChapterIndex(1);
    reader->fromRecord(record);
    // Without force, `fromRecord` makes no second list request. It posts DidLoaded and the chapter
    // request at once.
    EXPECT_EQ(service->count(Kind::ZarazoBookChapterList), 1);
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterListDidLoadedNotification, ChapterRequestLoadingNotification}));
    // The pending position is consumed: asking again requests nothing.
    notices.clear();
    // The stored position was consumed by the request above, so this call finds nothing pending
    // and posts nothing.
    reader->requestChapterFromRecord();
    EXPECT_TRUE(notices.names().isEmpty());
}

TEST_F(ChapterLoadingTest, AFailedOrEmptyListKeepsTheStoredPositionPending)
{
    // An empty answer used the position up, so the list loaded later started at chapter 0.
    BookReadRecord record;
    record.setChapterIndex(3);
    reader->fromRecord(record);
    NoticeRecorder notices;
    // A null answer (a failed list) comes first, then an empty list of 0. Neither one requests a
    // chapter, and position 3 stays pending.
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), nullptr);
    reader->loadReaderChapterList(true);
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(0));
    EXPECT_EQ(notices.count(ChapterRequestLoadingNotification), 0);
    EXPECT_EQ(reader->requestChapterIndex(), 3);

    reader->loadReaderChapterList(true);
    // The first list with chapters (5, so position 3 is inside it) takes the pending position. The
    // pending index is then cleared to -1.
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(5));
    ASSERT_EQ(notices.count(ChapterRequestLoadingNotification), 1);
    EXPECT_EQ(notices.notices().back().chapter->index(), 3);
    EXPECT_EQ(reader->chapterIndex(), 3);
    EXPECT_EQ(reader->requestChapterIndex(), -1);
}

TEST_F(ChapterLoadingTest, TextsFarFromTheCurrentChapterAreReleasedAndTheNearOnesKept)
{
    // Every text read stayed in memory for the book's life, growing with every chapter.
    // Kept: the texts of the most recently read (or preloaded) chapters, up to a count and
    // a size, and always those of the current chapter and the preloaded ones ahead.
    struct Case
    {
        const char *what;
        // Length in characters of every text answered in this case.
        qsizetype textLength;
        // Chapters 0 to this index are read in order, with every request answered, preloads
        // included.
        qint64 readUpTo;
        // First and last chapter that still hold a text at the end, both included.
        qint64 firstKept;
        qint64 lastKept;
    };
    // A text length at which the byte limit, rather than the chapter count, decides how many texts
    // are kept.
    const qsizetype bigText = qsizetype(AbstractBookSourceReader::kKeptTextBytes / 8 / 2);
    const QList<Case> cases {
        {"short texts: the last chapters up to the count", 40, 59, 15, 64},
        {"long texts: the last ones that fit the size, and those ahead", bigText, 20, 16, 25},
    };
    // The ranges in the cases assume this count, for example 64 - 15 + 1 = 50.
    ASSERT_EQ(AbstractBookSourceReader::kKeptTextChapters, 50);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh reader per case, so the texts held from the previous case do not count against
        // the limits.
        reader = FetchingReader::create(reader->source(), reader->book());
        loadList(80);
        const QString text(c.textLength, QLatin1Char('t'));
        for (qint64 index = 0; index <= c.readUpTo; ++index) {
            reader->loadReaderChapter(reader->readerChapter(index), false);
            // Answers every pending request, the preloads ahead included, before the next chapter
            // is read.
            for (int request : service->pending(Kind::ZarazoBookChapter))
                service->answerChapter(request, text);
        }
        // Checks every chapter of the 80. A text held outside the range fails just as a text
        // missing inside it does.
        for (const ReaderChapterPtr &chapter : reader->chapters()) {
            SCOPED_TRACE(chapter->index());
            const bool kept = chapter->index() >= c.firstKept && chapter->index() <= c.lastKept;
            EXPECT_EQ(chapter->isLoaded(), kept);
            EXPECT_EQ(chapter->content().isEmpty(), !kept);
        }
    }
    // Going back within what is kept asks for nothing again.
    const int requests = service->count(Kind::ZarazoBookChapter);
    reader->loadReaderChapter(reader->readerChapter(17), false);
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter), requests);
    EXPECT_TRUE(reader->readerChapter(17)->isLoaded());
}

TEST_F(ChapterLoadingTest, ChaptersReadBeforeTheServiceWentAwayAreShownGoingBack)
{
    // Only the two chapters behind the current one kept their texts: going back further
    // with the service down showed "could not be loaded" for chapters read minutes ago.
    loadList(20);
    // Reads chapters 0 to 9 of 20, answering each text request with a text that names the
    // chapter's url.
    for (qint64 index = 0; index <= 9; ++index) {
        reader->loadReaderChapter(reader->readerChapter(index), false);
        for (int request : service->pending(Kind::ZarazoBookChapter))
            service->answerChapter(request, "Text of " + service->request(request).chapter->url());
    }
    // From here on, nothing the reader asks for gets an answer.
    service->dropPending(); // the service answers nothing from now on
    const int requests = service->count(Kind::ZarazoBookChapter);
    NoticeRecorder notices;
    // Walking back from 8 to 3, each chapter is announced at once from the text it still holds.
    for (qint64 index = 8; index >= 3; --index) {
        SCOPED_TRACE(index);
        notices.clear();
        const ReaderChapterPtr chapter = reader->readerChapter(index);
        reader->loadReaderChapter(chapter, false);
        EXPECT_EQ(notices.names(),
                  (QStringList {ChapterWillLoadingNotification, ChapterDidLoadedNotification}));
        EXPECT_TRUE(chapter->isLoaded());
        EXPECT_EQ(chapter->content(), "Text of " + chapter->url());
    }
    // No request was made while walking back.
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter), requests);
}

namespace {

// Counts what is asked of it, to tell which chapters a load looked at.
class CountingChapter final : public ReaderChapter
{
public:
    // Passes its own class name to the base class. Otherwise it adds only the counting.
    CountingChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter)
        : ReaderChapter(key, index, std::move(chapter), "CountingChapter")
    { }
    // `ConstructionKey` is passed in so `make_shared` can reach the constructor.
    static std::shared_ptr<CountingChapter> create(qint64 index, const BookChapterPtr &chapter)
    {
        return std::make_shared<CountingChapter>(ConstructionKey(), index, chapter);
    }

    // Each of these const queries bumps `asked` and then answers as the base class would.
    qint64 index() const override
    {
        ++asked;
        return ReaderChapter::index();
    }
    bool isLoading() const override
    {
        ++asked;
        return ReaderChapter::isLoading();
    }
    bool isLoaded() const override
    {
        ++asked;
        return ReaderChapter::isLoaded();
    }

    // Mutable, so the const overrides can count.
    mutable int asked = 0;
};

} // namespace

TEST_F(ChapterLoadingTest, AChapterLoadLooksOnlyAtTheChaptersHoldingOrFetchingAText)
{
    // Regression: the release walked every chapter of the list on every load (a long
    // book's opening spent its time there).
    const QList<BookChapterPtr> models = chapterModels(30000);
    QList<ReaderChapterPtr> chapters;
    QList<std::shared_ptr<CountingChapter>> counting;
    for (int i = 0; i < models.size(); ++i) {
        counting.append(CountingChapter::create(i, models.at(i)));
        chapters.append(counting.last());
    }
    // Installs the counting chapters directly, with no list request.
    reader->setChapters(chapters);
    for (qint64 index = 100; index < 110; ++index) {
        reader->loadReaderChapter(reader->readerChapter(index), false);
        for (int request : service->pending(Kind::ZarazoBookChapter))
            service->answerChapter(request, QStringLiteral("text"));
    }
    // Read: 100 to 109; preloaded ahead: up to 114.
    int looked = 0;
    for (const std::shared_ptr<CountingChapter> &chapter : counting) {
        // Calls the base `index()` by its qualified name, so reading the index here does not
        // itself count. Any asked chapter outside 100 to 114 counts as looked at.
        if (chapter->asked > 0
            && (chapter->ReaderChapter::index() < 100 || chapter->ReaderChapter::index() > 114))
            ++looked;
    }
    EXPECT_EQ(looked, 0);
    EXPECT_TRUE(reader->readerChapter(100)->isLoaded());
}

TEST_F(ChapterLoadingTest, MergeByChapterUrl)
{
    struct Case
    {
        const char *what;
        // The reader's own list is u/0 to u/9, so "u/9" is the anchor that new chapters follow.
        QList<QString> answerUrls; // the list ends with "u/9"
        // The expected return value: true only when at least one chapter was added.
        bool appended;
        // The urls appended after the anchor, in order.
        QStringList added;
    };
    const QList<Case> cases {
        {"anchor in the middle", {"a", "u/9", "n1", "n2"}, true, {"n1", "n2"}},
        {"one after the anchor", {"u/9", "n1"}, true, {"n1"}},
        {"anchor last", {"n1", "u/9"}, false, {}},
        {"anchor absent", {"n1", "n2"}, false, {}},
        {"anchor twice: the later one counts", {"u/9", "x", "u/9", "n1"}, true, {"n1"}},
        {"empty answer", {}, false, {}},
    };
    for (const Case &c : cases) {
        // A fresh reader per case, holding the same 10 chapters each time.
        auto base = FetchingReader::create(reader->source(), reader->book());
        const QList<ReaderChapterPtr> existing = readerChapters(chapterModels(10));
        base->setChapters(existing);
        QList<BookChapterPtr> answerModels;
        for (const QString &url : c.answerUrls)
            answerModels.append(chapterModel("T " + url, url));
        // The anchor is the last place where "u/9" occurs in the answer. For
        // {"u/9","x","u/9","n1"}, that is position 2, so only n1 follows. An anchor in last place,
        // no anchor, or an empty answer adds nothing.
        EXPECT_EQ(base->appendNewChaptersByChapterUrl(readerChapters(answerModels)), c.appended)
            << c.what;
        const QList<ReaderChapterPtr> merged = base->chapters();
        ASSERT_EQ(merged.size(), 10 + c.added.size()) << c.what;
        // The existing chapter objects stay in place by pointer. Only the tail is new.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(merged.at(i), existing.at(i)) << c.what << ": existing chapters stay";
        for (int i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(merged.at(10 + i)->url(), c.added.at(i)) << c.what;
            // New chapters are numbered on from the old count, 10, 11 and so on, whatever their
            // position was in the answer.
            EXPECT_EQ(merged.at(10 + i)->index(), 10 + i) << c.what << ": renumbered";
        }
    }
}

TEST_F(ChapterLoadingTest, MergeByPosition)
{
    reader->setChapters(readerChapters(chapterModels(10)));
    // Merging by position adds only the entries past the current count. An answer of 10 adds
    // nothing and returns false.
    EXPECT_FALSE(reader->appendNewChaptersByChapterIndex(readerChapters(chapterModels(10, "x"))));
    EXPECT_EQ(reader->chapters().size(), 10);
    // An answer of 12 adds its entries 10 and 11, which carry the "x" urls.
    EXPECT_TRUE(reader->appendNewChaptersByChapterIndex(readerChapters(chapterModels(12, "x"))));
    ASSERT_EQ(reader->chapters().size(), 12);
    EXPECT_EQ(reader->chapters().at(10)->url(), "x/10");
    EXPECT_EQ(reader->chapters().at(11)->index(), 11);
}

TEST_F(ChapterLoadingTest, ReloadedListIsMergedIntoTheLoadedOne)
{
    loadList(10);
    const ReaderChapterPtr kept = reader->chapters().at(3);
    reader->loadReaderChapterList(true);
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(12));
    ASSERT_EQ(reader->chapters().size(), 12);
    // Chapter 3 is the same object after the reload, not a copy from the new answer.
    EXPECT_EQ(reader->chapters().at(3), kept);
    EXPECT_EQ(reader->chapters().at(11)->index(), 11);
}

TEST_F(ChapterLoadingTest, EmptyAnswerKeepsTheListAndThePendingPosition)
{
    loadList(10);
    NoticeRecorder notices;
    // Sets a pending position on a reader whose list of 10 is already loaded.
    reader->setRequestChapterIndex(4);
    reader->loadReaderChapterList(true);
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), QList<BookChapterPtr>());
    EXPECT_EQ(reader->chapters().size(), 10);
    // The empty answer keeps the 10 chapters, and the pending position 4 is used on that list and
    // cleared.
    EXPECT_EQ(reader->requestChapterIndex(), -1);
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterListWillLoadingNotification, ChapterListDidLoadedNotification,
                            ChapterRequestLoadingNotification}));

    // With an empty list the position stays pending for a list that loads later.
    auto emptyReader = FetchingReader::create(reader->source(), reader->book());
    notices.clear();
    BookReadRecord record;
    record.setChapterIndex(2);
    emptyReader->fromRecord(record);
    // A reader with no list gets a null answer. DidLoaded is still posted, but no chapter is
    // requested and position 2 stays pending.
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), nullptr);
    EXPECT_EQ(emptyReader->requestChapterIndex(), 2);
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterListWillLoadingNotification, ChapterListDidLoadedNotification}));
}

TEST_F(ChapterLoadingTest, RestoredPositionOutsideTheListRequestsChapterZero)
{
    struct Case
    {
        qint64 recorded;
        qint64 requested; // -1: nothing requested
    };
    // List of 5, valid positions 0 to 4. Recorded 7 and 5 lie outside it and request chapter 0,
    // recorded 4 requests 4, and recorded -1 requests nothing.
    for (const Case &c : {Case {7, 0}, Case {5, 0}, Case {4, 4}, Case {-1, -1}}) {
        auto fresh = FetchingReader::create(reader->source(), reader->book());
        NoticeRecorder notices;
        BookReadRecord record;
        record.setChapterIndex(c.recorded);
        fresh->fromRecord(record);
        // `fromRecord` has just made `fresh`'s list request, so the newest list request is that
        // reader's.
        service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(5));
        if (c.requested < 0) {
            EXPECT_EQ(notices.count(ChapterRequestLoadingNotification), 0) << c.recorded;
            continue;
        }
        ASSERT_EQ(notices.count(ChapterRequestLoadingNotification), 1) << c.recorded;
        EXPECT_EQ(notices.notices().back().chapter->index(), c.requested) << c.recorded;
        EXPECT_EQ(fresh->chapterIndex(), c.requested);
    }
}

TEST_F(ChapterLoadingTest, PlainBaseReaderAnswersAtOnceWithNothing)
{
    // The base class of the readers, with no fetching of its own.
    auto base = AbstractBookSourceReader::create(reader->source(), reader->book());
    NoticeRecorder notices;
    BookReadRecord record;
    record.setChapterIndex(3);
    base->fromRecord(record);
    // Both list notices are posted at once, with no request to the service. The stored position
    // stays pending.
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterListWillLoadingNotification, ChapterListDidLoadedNotification}));
    EXPECT_EQ(base->requestChapterIndex(), 3);
    EXPECT_EQ(service->count(), 0);
}

TEST_F(ChapterLoadingTest, RequestChapterOnlyInsideTheList)
{
    loadList(4);
    NoticeRecorder notices;
    // Both positions lie outside the list of 4, whose positions run 0 to 3, and nothing is posted.
    reader->requestChapter(-1);
    reader->requestChapter(4);
    EXPECT_TRUE(notices.names().isEmpty());
    reader->requestChapter(2);
    ASSERT_EQ(notices.names(), QStringList {ChapterRequestLoadingNotification});
    EXPECT_EQ(notices.notices().back().chapter->index(), 2);
    EXPECT_EQ(reader->chapterIndex(), 2);
}

TEST_F(ChapterLoadingTest, PreloadWindows)
{
    struct Case
    {
        qint64 shown;
        qint64 count;
        // Expected request order: the shown chapter, then the preloads after it, cut at the list's
        // end (chapter 9).
        QList<qint64> fetched; // the shown chapter first, then the preloads
    };
    const QList<Case> cases {
        {2, 4, {2, 3, 4, 5, 6, 7}},
        {7, 4, {7, 8, 9}},
        {9, 4, {9}},
        {2, 0, {2, 3}},
    };
    for (const Case &c : cases) {
        // Drops the previous case's outstanding requests, so `pending` holds only this case's
        // requests.
        service->dropPending();
        reader = FetchingReader::create(reader->source(), reader->book());
        loadList(10);
        reader->setPreloadingChapterCount(c.count);
        const int before = service->count();
        NoticeRecorder notices;
        reader->loadReaderChapter(reader->chapters().at(c.shown), false);
        // Counts the requests of every kind made by this one load.
        EXPECT_EQ(service->count() - before, c.fetched.size()) << c.shown << "/" << c.count;
        EXPECT_EQ(fetchedIndexes(), c.fetched) << c.shown << "/" << c.count;
        // Preloads are silent: only the shown chapter is announced, once loaded.
        for (int i : service->pending(Kind::ZarazoBookChapter))
            service->answerChapter(i, QStringLiteral("text"));
        EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1);
        EXPECT_EQ(notices.notices().back().chapter->index(), c.shown);
    }
}

TEST_F(ChapterLoadingTest, LoadedChapterIsAnnouncedAtOnceAndNotFetched)
{
    loadList(3);
    const ReaderChapterPtr last = reader->chapters().at(2);
    // Marks the model's text as loaded, so the load needs no fetch.
    last->chapter()->setContentLoaded(true);
    NoticeRecorder notices;
    reader->loadReaderChapter(last, false);
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterWillLoadingNotification, ChapterDidLoadedNotification}));
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter), 0);
}

TEST_F(ChapterLoadingTest, DisplayDuringAPreloadWaitsForThatFetch)
{
    loadList(10);
    // Loading chapter 0 also starts the preloads after it, chapter 1 among them.
    reader->loadReaderChapter(reader->chapters().at(0), false);
    const int preload = chapterRequestFor(1);
    ASSERT_GE(preload, 0);
    const int fetchesBefore = service->count(Kind::ZarazoBookChapter);
    NoticeRecorder notices;
    const ReaderChapterPtr second = reader->chapters().at(1);
    // Chapter 1's preload is still outstanding. The display waits for it instead of fetching
    // again.
    reader->loadReaderChapter(second, false);
    EXPECT_EQ(notices.names(), QStringList {ChapterWillLoadingNotification});
    // Only chapter 6 is new in the window (2..6); chapter 1 gets no second fetch.
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter) - fetchesBefore, 1);
    // The preload's answer posts ChapterDidLoaded for the displayed chapter.
    service->answerChapter(preload, QStringLiteral("text"));
    EXPECT_EQ(notices.names(),
              (QStringList {ChapterWillLoadingNotification, ChapterDidLoadedNotification}));
    EXPECT_EQ(notices.notices().back().chapter, second);
}

TEST_F(ChapterLoadingTest, ForcedLoadDuringAnOutstandingOnePostsOnce)
{
    loadList(1);
    const ReaderChapterPtr chapter = reader->chapters().at(0);
    NoticeRecorder notices;
    reader->loadReaderChapter(chapter, false);
    // A forced load while the first is outstanding makes a second request.
    reader->loadReaderChapter(chapter, true);
    const QList<int> fetches = service->indexes(Kind::ZarazoBookChapter);
    ASSERT_EQ(fetches.size(), 2) << "a forced load fetches again";
    service->answerChapter(fetches.at(0), QStringLiteral("first"));
    service->answerChapter(fetches.at(1), QStringLiteral("second"));
    // Each of the two loads posts ChapterWillLoading, but only one ChapterDidLoaded follows the
    // two answers.
    EXPECT_EQ(notices.count(ChapterWillLoadingNotification), 2);
    EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1);
    EXPECT_FALSE(chapter->isLoading());
}

TEST_F(ChapterLoadingTest, FailedFetchIsAnnouncedAndFetchedAgainNextTime)
{
    loadList(1);
    const ReaderChapterPtr chapter = reader->chapters().at(0);
    NoticeRecorder notices;
    reader->loadReaderChapter(chapter, false);
    // `std::nullopt` answers the request as a failure.
    service->answerChapter(service->last(Kind::ZarazoBookChapter), std::nullopt);
    // A failure is still announced with ChapterDidLoaded, so a display waiting for it stops
    // waiting.
    EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1);
    EXPECT_FALSE(chapter->isLoaded());
    EXPECT_FALSE(chapter->isLoading());
    reader->loadReaderChapter(chapter, false);
    // The list holds 1 chapter and so has no preloads. The second request comes only from the
    // failed chapter being fetched again.
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter), 2);
}

TEST_F(ChapterLoadingTest, ChapterLeftByTheDisplayIsNotAnnounced)
{
    loadList(10);
    NoticeRecorder notices;
    reader->loadReaderChapter(reader->chapters().at(5), false);
    const int fetchOfFive = chapterRequestFor(5);
    // The display moves to chapter 4 before chapter 5's text arrives.
    reader->loadReaderChapter(reader->chapters().at(4), false);
    service->answerChapter(fetchOfFive, QStringLiteral("five"));
    // Chapter 5 is no longer the shown chapter, so its late text is stored without a notice.
    EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 0);
}

TEST_F(ChapterLoadingTest, NoticesOffPostNothingButStateChanges)
{
    // Set before anything is loaded, so every step below runs with notices off.
    reader->setNoticeEnabled(false);
    NoticeRecorder notices;
    BookReadRecord record;
    record.setChapterIndex(1);
    reader->fromRecord(record);
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(3));
    EXPECT_EQ(reader->chapters().size(), 3);
    EXPECT_EQ(reader->chapterIndex(), 1);
    const ReaderChapterPtr chapter = reader->chapters().at(1);
    reader->loadReaderChapter(chapter, false);
    // The loading and loaded flags still change with notices off.
    EXPECT_TRUE(chapter->isLoading());
    service->answerChapter(chapterRequestFor(1), QStringLiteral("text"));
    EXPECT_TRUE(chapter->isLoaded());
    EXPECT_FALSE(chapter->isLoadedNotice());
    EXPECT_TRUE(notices.names().isEmpty());
}

TEST_F(ChapterLoadingTest, DroppedReaderLivesUntilItsRequestsAnswer)
{
    // Watches the reader without holding it.
    std::weak_ptr<FetchingReader> watched = reader;
    reader->loadReaderChapterList(true);
    reader.reset();
    // The reader stays alive while the list request is outstanding.
    ASSERT_FALSE(watched.expired()) << "the outstanding list fetch holds the reader";
    service->answerChapterList(service->last(Kind::ZarazoBookChapterList), chapterModels(1));
    // After the answer nothing holds the reader any more, and it is gone.
    EXPECT_TRUE(watched.expired());

    // A second reader for book "b2", with a default source record.
    reader = FetchingReader::create(CustomReaderBookSource::create(), book("b2"));
    loadList(1);
    const ReaderChapterPtr chapter = reader->chapters().at(0);
    std::weak_ptr<ReaderChapter> watchedChapter = chapter;
    watched = reader;
    reader->loadReaderChapter(chapter, false);
    reader.reset();
    ASSERT_FALSE(watched.expired()) << "the outstanding chapter fetch holds the reader";
    const int fetch = service->last(Kind::ZarazoBookChapter);
    NoticeRecorder notices;
    service->answerChapter(fetch, QStringLiteral("text"));
    // ChapterDidLoaded is still posted after the test let go of the reader.
    EXPECT_EQ(notices.count(ChapterDidLoadedNotification), 1);
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(watchedChapter.expired()) << "the test still holds the chapter";
}
