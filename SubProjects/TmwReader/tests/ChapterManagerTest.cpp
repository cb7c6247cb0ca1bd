/*
 * Tests the per-book chapter manager. It checks how the manager builds readers from answered
 * source lists, with the answer's known kinds first and then the fixed defaults zarazo, smart,
 * baidu and tieba, plus its own Sogou reader when the answer holds none. It also checks how the
 * stored reading place is restored to choose the current reader and chapter, how
 * `setBookSourceReader` treats readers held by secondary-source containers, and when the place is
 * written to the test database. Each test answers the fake service's requests by index and reads
 * the results back through `kindOf`, the recorded notices and `storedRecord`/`storedRowCount`.
 * Restoring the place finishes asynchronously, so tests wait with `waitUntil` or `spinFor` before
 * checking.
 */
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APIEasouBookChapter.h>
#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Source/BaiduBookSourceReader.h>
#include <TmwReader/Source/BaiduTiebaBookSourceReader.h>
#include <TmwReader/Source/EasouBookSourceReader.h>
#include <TmwReader/Source/LeidianBookSourceReader.h>
#include <TmwReader/Source/SogouBookSourceReader.h>
#include <TmwReader/Source/ZarazoBookSourceReader.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <tuple>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;
using TmwTest::LogCapture;

namespace {

// The site id is "site-" plus the id plus ":n". For example, "e1" gives "site-e1:n", which the
// saving tests expect in the stored row.
APIBookSourcePtr listed(const QString &id, const QString &kind, bool priority = false)
{
    auto made = APIBookSource::create();
    made->setId(id);
    made->setSource(kind);
    made->setSourceId("site-" + id + ":n");
    made->setPriority(priority);
    return made;
}

// The source id equals the id, which the smart-mode test matches against the list request's
// `sourceId` ("B").
SecondaryBookSourcePtr secondary(const QString &id, const QString &site)
{
    auto made = APISecondaryBookSource::create();
    made->setId(id);
    made->setSource(site);
    made->setSourceId(id);
    made->setName("Name of " + id);
    return made;
}

// The reader's class, for comparing reader lists.
QString kindOf(const BookSourceReaderPtr &reader)
{
    // A null reader matches none of the casts and is reported as "other". "smart" names the
    // secondary Zarazo reader.
    if (std::dynamic_pointer_cast<EasouBookSourceReader>(reader))
        return "easou";
    if (std::dynamic_pointer_cast<LeidianBookSourceReader>(reader))
        return "leidian";
    if (std::dynamic_pointer_cast<SogouBookSourceReader>(reader))
        return "sogou";
    if (std::dynamic_pointer_cast<ZarazoBookSourceReader>(reader))
        return "zarazo";
    if (std::dynamic_pointer_cast<ZarazoSecondaryBookSourceReader>(reader))
        return "smart";
    if (std::dynamic_pointer_cast<BaiduBookSourceReader>(reader))
        return "baidu";
    if (std::dynamic_pointer_cast<BaiduTiebaBookSourceReader>(reader))
        return "tieba";
    return "other";
}

QStringList kindsOf(const QList<BookSourceReaderPtr> &readers)
{
    QStringList kinds;
    for (const BookSourceReaderPtr &reader : readers)
        kinds.append(kindOf(reader));
    return kinds;
}

const void *senderOf(const BookSourceReaderPtr &reader)
{
    // Casts to the base pointer that notices carry as their sender, so the two can be compared.
    return static_cast<const BookSourceReader *>(reader.get());
}

// The readers the manager adds after the answer's own, in this order, in every list these tests
// see.
const QStringList defaults {"zarazo", "smart", "baidu", "tieba"};

class ChapterManagerTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A unique book id per test, so no test sees rows another test stored.
        theBook = book(uniqueBookId(), "Quiet Harbour", "R. Penn");
        manager = PagorinChapterManager::create(theBook);
    }

    void TearDown() override
    {
        // Releases the manager before the base teardown, while the service still exists.
        manager.reset();
        ServiceTest::TearDown();
    }

    void answerSources(const QList<BookSourcePtr> &sources)
    {
        // Answers the newest sources request. A failed ASSERT here returns only from this helper,
        // and the test carries on.
        const int request = service->last(Kind::BookSources);
        ASSERT_GE(request, 0) << "no sources request was made";
        service->answerSources(request, sources);
    }

    // Loads the sources and waits for the restore to choose a reader.
    void open(const QList<BookSourcePtr> &sources)
    {
        // Unforced: with no readers yet, this makes the sources request.
        manager->loadBookSources(false);
        answerSources(sources);
        // Waits until the restore has chosen a current reader.
        ASSERT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
    }

    // Answers the latest unanswered request (the current reader's list) with chapters.
    void answerPendingList(int chapters)
    {
        const QList<int> pending = service->pending();
        ASSERT_FALSE(pending.isEmpty()) << "no list request is pending";
        service->answerChapterList(pending.last(), chapterModels(chapters));
    }

    // Index of the chapter the last ChapterRequestLoadingNotification asked for; -1: none.
    qint64 requestedIndex(const NoticeRecorder &recorder) const
    {
        // Scans from the newest notice back. It returns -2 when the newest request notice carries
        // no chapter.
        for (auto it = recorder.notices().rbegin(); it != recorder.notices().rend(); ++it) {
            if (it->name == ChapterRequestLoadingNotification)
                return it->chapter ? it->chapter->index() : -2;
        }
        return -1;
    }

    BookReadRecord record(const QString &source, qint64 chapterIndex,
                          const QString &sourceInfo = QString()) const
    {
        BookReadRecord made;
        made.setId(theBook->id());
        made.setSource(source);
        made.setSourceInfo(sourceInfo);
        made.setChapterIndex(chapterIndex);
        return made;
    }

    // The book's place stored at chapter 57 ("Chapter 57") of that source.
    void storePlaceAt57(const QString &source, const QString &sourceInfo = QString()) const
    {
        BookReadRecord stored = record(source, 57, sourceInfo);
        // The title is stored too, so checks can tell this row from one stored without a title.
        stored.setChapter(QStringLiteral("Chapter 57"));
        storeRecord(stored);
    }

    // A reader of another book (with no manager of its own) finishes a chapter: every
    // live manager hears it, as when the previous book's late chapter arrives.
    static void anotherBookFinishesAChapter()
    {
        const auto otherBook = book(uniqueBookId("-other"));
        const auto otherReader = ZarazoBookSourceReader::create(otherBook);
        // The only chapter's model already holds its text, so the load below posts
        // ChapterDidLoaded at once with no request.
        otherReader->setChapters(otherReader->parseReaderChapters(
            {chapterModel("Elsewhere", "x/0", "Text of another book.", true)}));
        otherReader->loadReaderChapter(otherReader->chapters().first(), false);
    }

    // The stored row of the book: source, site, chapter index and title.
    std::tuple<QString, QString, qint64, QString> storedPlace() const
    {
        const std::optional<BookReadRecord> stored = storedRecord(theBook->id());
        // Returns an empty tuple when no row is stored, which never equals a real place.
        if (!stored)
            return {};
        return {stored->source(), stored->sourceInfo(), stored->chapterIndex(), stored->chapter()};
    }

    std::shared_ptr<APIBook> theBook;
    PagorinChapterManagerPtr manager;
};

} // namespace

TEST_F(ChapterManagerTest, EmptyFirstAnswerGivesOwnSogouThenDefaultsAndStartsAtChapterZero)
{
    NoticeRecorder recorder;
    // An empty first answer leaves only the manager's own Sogou reader, followed by the defaults.
    open({});

    EXPECT_EQ(kindsOf(manager->bookSourceReaders()), QStringList {"sogou"} + defaults);
    const BookSourceReaderPtr own = manager->bookSourceReaders().first();
    EXPECT_EQ(own->source()->source(), "sogou");
    EXPECT_EQ(manager->bookSourceReader(), own);
    EXPECT_TRUE(manager->isLoadReadRecord());

    answerPendingList(3);
    // Nothing is stored for this book, so the restore starts at chapter 0.
    EXPECT_EQ(requestedIndex(recorder), 0);
    EXPECT_EQ(recorder.names(),
              QStringList({BookSourcesWillLoadingNotification, BookSourcesDidLoadedNotification,
                           BookSourceDidChangedNotification, ChapterListWillLoadingNotification,
                           ChapterListDidLoadedNotification, ChapterRequestLoadingNotification}));
    for (const Notice &notice : recorder.notices()) {
        // Only the BookSource notices come from the manager. The chapter notices come from the
        // reader.
        if (notice.name.startsWith("BookSource")) {
            EXPECT_EQ(notice.sender, manager.get()) << notice.name.toStdString();
        }
    }
}

TEST_F(ChapterManagerTest, UnknownKindsWarnOncePerAnswerAndMakeNoReader)
{
    LogCapture capture(LogLevel::Warning);
    // "shenma" and "soso" are not kinds the manager can build a reader for.
    const QList<BookSourcePtr> sources {listed("e1", "easou"), listed("s1", "shenma"),
                                        listed("g1", "sogou"), listed("x1", "soso")};
    open(sources);

    EXPECT_EQ(kindsOf(manager->bookSourceReaders()), QStringList({"easou", "sogou"}) + defaults);
    const QString unknown = "Create BookChapterReader failure. unknow source: ";
    // One warning for each unknown kind in this answer, 2 in all.
    EXPECT_EQ(capture.count(LogLevel::Warning, unknown), 2);
    EXPECT_EQ(capture.count(LogLevel::Warning, unknown + "shenma"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning, unknown + "soso"), 1);

    // No reader came of them, so every later answer warns again.
    manager->loadBookSources(true);
    answerSources(sources);
    EXPECT_EQ(capture.count(LogLevel::Warning, unknown + "shenma"), 2);
    // Still easou and sogou plus the 4 defaults.
    EXPECT_EQ(manager->bookSourceReaders().size(), 6);
}

TEST_F(ChapterManagerTest, ForcedRefreshUpdatesSourcesButAddsAndRestoresNothing)
{
    open({listed("e1", "easou"), listed("l1", "leidian")});
    const QList<BookSourceReaderPtr> before = manager->bookSourceReaders();
    const BookSourceReaderPtr current = manager->bookSourceReader();
    const int requests = service->count();

    // Unforced with readers: nothing at all.
    NoticeRecorder recorder;
    // Unforced while readers exist: no request and no notice.
    manager->loadBookSources(false);
    EXPECT_EQ(service->count(), requests);
    EXPECT_TRUE(recorder.names().isEmpty());

    auto refreshed = listed("e1", "easou");
    refreshed->setLastChapter("Chapter 99");
    refreshed->setChapterCount(100);
    manager->loadBookSources(true);
    answerSources({refreshed, listed("l1", "leidian")});
    // Gives any restore time to run, so the checks below would see one if it did.
    TmwTest::spinFor(200);

    // The same reader objects, with the refreshed source data written into the existing source.
    EXPECT_EQ(manager->bookSourceReaders(), before);
    EXPECT_EQ(before.first()->source()->lastChapter(), "Chapter 99");
    EXPECT_EQ(before.first()->source()->chapterCount(), 100);
    EXPECT_EQ(manager->bookSourceReader(), current);
    EXPECT_EQ(recorder.names(),
              QStringList({BookSourcesWillLoadingNotification, BookSourcesDidLoadedNotification}));
    // One more request, the sources request. No list is loaded again.
    EXPECT_EQ(service->count(), requests + 1); // the sources request only
}

// Regression: a listed source without an id was copied into the program's own records
// (their ids are empty), turning the own Sogou reader into an Easou one.
TEST_F(ChapterManagerTest, ListedSourceWithoutIdLeavesOwnReadersAlone)
{
    open({});
    const BookSourceReaderPtr own = manager->bookSourceReaders().first();

    manager->loadBookSources(true);
    answerSources({listed("", "easou")});

    // The own Sogou reader keeps its kind.
    EXPECT_EQ(own->source()->source(), "sogou");
    // The easou reader from the answer takes position 0, which moves the defaults down by one.
    EXPECT_EQ(manager->bookSourceReaders().at(2)->source()->source(), "zarazo");
    EXPECT_EQ(kindsOf(manager->bookSourceReaders()), QStringList({"easou", "sogou"}) + defaults);
}

namespace {

struct HealedAnswerCase
{
    const char *name;
    bool pickOwnSogou; // the program's Sogou reader picked while the sources failed
    QList<QString> answered; // the kinds of the healed answer, in its order
    QString read; // the kind read after it
    QStringList listed; // the kinds listed after it
    // Whether the manager's own Sogou reader object is still in the list after the second answer.
    bool ownSogouListed;

    // Names each case in gtest output by its name field.
    friend void PrintTo(const HealedAnswerCase &c, std::ostream *out) { *out << c.name; }
};

class ChapterManagerHealedAnswerTest :
    public ChapterManagerTest,
    public ::testing::WithParamInterface<HealedAnswerCase>
{
};

} // namespace

// Regression: an answer after a failed one listed the book's sources below the program's
// own readers, and a Sogou source of the book beside the program's Sogou reader.
TEST_P(ChapterManagerHealedAnswerTest, ListsAsAFirstAnswerWithOneSogouReader)
{
    const HealedAnswerCase &c = GetParam();
    // The place is stored on an easou source, which the failed answer below cannot offer.
    storePlaceAt57("easou");
    manager->loadBookSources(false);
    // The third argument answers the request as a failure with no sources, so only the own Sogou
    // reader and the defaults are built.
    service->answerSources(service->last(Kind::BookSources), {}, false);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
    const BookSourceReaderPtr own = manager->bookSourceReader();
    ASSERT_EQ(kindsOf(manager->bookSourceReaders()), QStringList {"sogou"} + defaults);
    if (c.pickOwnSogou)
        manager->setBookSourceReader(own);

    QList<BookSourcePtr> sources;
    for (const QString &kind : c.answered)
        sources.append(listed(kind.left(1) + "1", kind));
    manager->refreshBookSources();
    answerSources(sources);

    // For example, NoSogouSource answers easou and leidian: the book moves to the stored place's
    // easou, and the own Sogou reader is listed after leidian.
    EXPECT_EQ(kindOf(manager->bookSourceReader()), c.read);
    EXPECT_EQ(kindsOf(manager->bookSourceReaders()), c.listed + defaults);
    EXPECT_EQ(manager->bookSourceReaders().contains(own), c.ownSogouListed);
    // The own Sogou reader is current exactly when a Sogou reader is read.
    EXPECT_EQ(manager->bookSourceReader() == own, c.read == "sogou");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ChapterManagerHealedAnswerTest,
    ::testing::Values(
        // The place's source answers: the book goes there and the book's Sogou is listed.
        HealedAnswerCase {"ToTheStoredPlace",
                          false,
                          {"easou", "sogou", "leidian"},
                          "easou",
                          {"easou", "sogou", "leidian"},
                          false},
        // The program's Sogou is read (the place kept on it, or picked): it stays the one.
        HealedAnswerCase {"WithoutThePlacesSource",
                          false,
                          {"leidian", "sogou"},
                          "sogou",
                          {"leidian", "sogou"},
                          true},
        HealedAnswerCase {"OwnSogouPicked",
                          true,
                          {"easou", "sogou", "leidian"},
                          "sogou",
                          {"easou", "leidian", "sogou"},
                          true},
        // Without a Sogou source, the program's stays below the book's sources.
        HealedAnswerCase {"NoSogouSource",
                          false,
                          {"easou", "leidian"},
                          "easou",
                          {"easou", "leidian", "sogou"},
                          true}),
    [](const ::testing::TestParamInfo<HealedAnswerCase> &info) {
        return std::string(info.param.name);
    });

struct RestoreCase
{
    const char *name = "";
    std::optional<QString> storedSource {}; // none: no stored position
    qint64 storedIndex = 0;
    // One flag for each listed source, in this order.
    QList<bool> priorities; // of the listed sources easou, leidian, sogou
    QString expectedCurrent;
    qint64 expectedChapter = 0;
    // Whether the "use first" warning is expected, which happens when neither a stored kind nor a
    // priority picked a reader.
    bool warns = false;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const RestoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChapterManagerRestoreTest :
    public ChapterManagerTest,
    public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(ChapterManagerRestoreTest, ChoosesTheCurrentReader)
{
    const RestoreCase &c = GetParam();
    // With no stored source the case has no row, so the restore sees nothing stored.
    if (c.storedSource)
        storeRecord(record(*c.storedSource, c.storedIndex));
    LogCapture capture(LogLevel::Debug);
    NoticeRecorder recorder;
    open({listed("e1", "easou", c.priorities.at(0)), listed("l1", "leidian", c.priorities.at(1)),
          listed("g1", "sogou", c.priorities.at(2))});

    EXPECT_EQ(kindOf(manager->bookSourceReader()), c.expectedCurrent);
    // The restore changes the current reader exactly once.
    EXPECT_EQ(recorder.count(BookSourceDidChangedNotification), 1);
    EXPECT_EQ(capture.contains(LogLevel::Warning,
                               "not found reader by db(" + c.storedSource.value_or("nil")
                                   + ") or priority, use first. "),
              c.warns);

    answerPendingList(10);
    // The list has 10 chapters, so StoredIndexOutsideListStartsAtZero asks for 40, which lies
    // outside it, and gets chapter 0.
    EXPECT_EQ(requestedIndex(recorder), c.expectedChapter);
    EXPECT_EQ(manager->bookSourceReader()->chapterIndex(), c.expectedChapter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterManagerRestoreTest,
    ::testing::Values(RestoreCase {.name = "NothingStoredNoPriorityUsesFirst",
                                   .priorities = {false, false, false},
                                   .expectedCurrent = "easou",
                                   .warns = true},
                      RestoreCase {.name = "NothingStoredUsesPriority",
                                   .priorities = {false, true, false},
                                   .expectedCurrent = "leidian"},
                      RestoreCase {.name = "StoredKindWins",
                                   .storedSource = QString("sogou"),
                                   .storedIndex = 4,
                                   .priorities = {false, true, false},
                                   .expectedCurrent = "sogou",
                                   .expectedChapter = 4},
                      RestoreCase {.name = "StoredIndexOutsideListStartsAtZero",
                                   .storedSource = QString("sogou"),
                                   .storedIndex = 40,
                                   .priorities = {false, false, false},
                                   .expectedCurrent = "sogou"},
                      RestoreCase {.name = "StoredMissingKindIgnoresPriority",
                                   .storedSource = QString("tieba-gone"),
                                   .storedIndex = 7,
                                   .priorities = {false, false, true},
                                   .expectedCurrent = "easou",
                                   .warns = true}),
    [](const ::testing::TestParamInfo<RestoreCase> &info) { return info.param.name; });

TEST_F(ChapterManagerTest, StoredSmartModePositionSelectsTheContainerAndItsSite)
{
    // The "zhineng" place with site "site-b" chooses the smart container, even though the easou
    // source has priority.
    storeRecord(record("zhineng", 2, "site-b"));
    NoticeRecorder recorder;
    open({listed("e1", "easou", true)});

    const auto container
        = std::dynamic_pointer_cast<ZarazoSecondaryBookSourceReader>(manager->bookSourceReader());
    ASSERT_TRUE(container);
    // The container fetches its own sites before it can choose one.
    const int sourcesRequest = service->last(Kind::ZarazoBookSources);
    ASSERT_GE(sourcesRequest, 0);
    service->answerSecondarySources(sourcesRequest,
                                    {secondary("A", "site-a"), secondary("B", "site-b")});
    // The container selects the site named in the place's source info.
    EXPECT_EQ(container->bookSourceReader()->source()->source(), "site-b");

    const int list = service->last(Kind::ZarazoSourceChapterList);
    ASSERT_GE(list, 0);
    // The list is requested from site B's id.
    EXPECT_EQ(service->request(list).sourceId, "B");
    service->answerChapterList(list, chapterModels(5));
    EXPECT_EQ(requestedIndex(recorder), 2);
}

// The stored position is read while the sources load: one saved in the meantime must
// still be the one restored, not the one read before it.
TEST_F(ChapterManagerTest, RestoreTakesThePositionStoredWhenTheSourcesArrive)
{
    struct Case
    {
        const char *what;
        bool savedWhileLoading;
        QString current;
        qint64 chapter;
    };
    const QList<Case> cases {{"stored before the open", false, "easou", 2},
                             {"saved while the sources load", true, "leidian", 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service->dropPending();
        // A new manager per case, on the same book and the same rows.
        manager = PagorinChapterManager::create(theBook);
        storeRecord(record("easou", 2));
        NoticeRecorder recorder;
        manager->loadBookSources(false);
        // Time for the lookup started with the request to read the stored position.
        TmwTest::spinFor(200);
        if (c.savedWhileLoading)
            storeRecord(record("leidian", 5));
        answerSources({listed("e1", "easou"), listed("l1", "leidian")});
        ASSERT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
        EXPECT_EQ(kindOf(manager->bookSourceReader()), c.current);
        answerPendingList(10);
        EXPECT_EQ(requestedIndex(recorder), c.chapter);
    }
}

TEST_F(ChapterManagerTest, RestoreRunsOnceAndContinuesOnTheGuiThread)
{
    QThread *changedOn = nullptr;
    NotificationObserver observer;
    observer.observe(BookSourceDidChangedNotification,
                     [&](const Notification &) { changedOn = QThread::currentThread(); });
    storeRecord(record("leidian", 1));
    open({listed("e1", "easou"), listed("l1", "leidian")});
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(kindOf(manager->bookSourceReader()), "leidian");

    // A second restore does nothing, even after the user picked another reader.
    const int requests = service->count();
    // The user picks easou after the restore chose leidian.
    manager->setBookSourceReader(manager->bookSourceReaders().first());
    // A second restore neither moves the current reader back nor makes a request.
    manager->requireRequestBookChapterList();
    TmwTest::spinFor(200);
    EXPECT_EQ(kindOf(manager->bookSourceReader()), "easou");
    EXPECT_EQ(service->count(), requests);
}

TEST_F(ChapterManagerTest, RestoreWithoutReadersLogsAndChoosesNothing)
{
    LogCapture capture(LogLevel::Error);
    // No sources were loaded, so there is no reader to choose from.
    manager->requireRequestBookChapterList();
    EXPECT_TRUE(capture.contains(LogLevel::Error, "book sources is empty."));
    // The restore counts as done even though it chose nothing.
    EXPECT_TRUE(manager->isLoadReadRecord());
    EXPECT_EQ(manager->bookSourceReader(), nullptr);
}

TEST_F(ChapterManagerTest, SetterCases)
{
    open({listed("e1", "easou"), listed("l1", "leidian")});
    const QList<BookSourceReaderPtr> readers = manager->bookSourceReaders();
    const BookSourceReaderPtr easou = readers.at(0);
    const BookSourceReaderPtr leidian = readers.at(1);
    // Position 4 (after easou, leidian, zarazo and smart) holds the baidu reader, which is a
    // secondary-source container.
    const auto container = std::dynamic_pointer_cast<BookSecondarySourceReader>(readers.at(4));
    ASSERT_TRUE(container);
    const BookSourceReaderPtr siteA = ZarazoBookSourceReader::create(secondary("A", "a"), theBook);
    const BookSourceReaderPtr siteB = ZarazoBookSourceReader::create(secondary("B", "b"), theBook);
    // The container now holds two readers, for sites A and B.
    container->setBookSourceReaders({siteA, siteB});
    const BookSourceReaderPtr otherBooks
        = EasouBookSourceReader::create(listed("e1", "easou"), book("another-book"));
    const BookSourceReaderPtr sameAsLeidian
        = LeidianBookSourceReader::create(listed("l1", "leidian"), theBook);
    ASSERT_EQ(manager->bookSourceReader(), easou);

    struct Step
    {
        const char *what;
        BookSourceReaderPtr reader;
        BookSourceReaderPtr current;
        int changed = 0;
        int secondaryChanged = 0;
        // A null value skips the check.
        BookSourceReaderPtr selected {}; // the container's selection afterwards; null: unchecked
    };
    const std::vector<Step> steps {
        {.what = "the current reader again", .reader = easou, .current = easou},
        {.what = "a reader of another book", .reader = otherBooks, .current = easou},
        {.what = "no reader", .reader = nullptr, .current = easou},
        {.what = "a listed reader", .reader = leidian, .current = leidian, .changed = 1},
        {.what = "a reader held by the container",
         .reader = siteA,
         .current = container,
         .changed = 1,
         .secondaryChanged = 1,
         .selected = siteA},
        {.what = "another one while the container is current",
         .reader = siteB,
         .current = container,
         .secondaryChanged = 1,
         .selected = siteB},
        {.what = "the container's selection again",
         .reader = siteB,
         .current = container,
         .selected = siteB},
        {.what = "an unlisted reader equal to a listed one",
         .reader = sameAsLeidian,
         .current = sameAsLeidian,
         .changed = 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // A recorder per step, so each step's counts are its own.
        NoticeRecorder recorder;
        manager->setBookSourceReader(step.reader);
        EXPECT_EQ(manager->bookSourceReader(), step.current);
        EXPECT_EQ(recorder.count(BookSourceDidChangedNotification), step.changed);
        EXPECT_EQ(recorder.count(SecondaryBookSourceDidChangedNotification), step.secondaryChanged);
        if (step.selected) {
            EXPECT_EQ(container->bookSourceReader(), step.selected);
        }
    }
}

TEST_F(ChapterManagerTest, HasSourceReaderAsksContainersWhatTheyHold)
{
    open({listed("e1", "easou")});
    const auto container
        = std::dynamic_pointer_cast<BookSecondarySourceReader>(manager->bookSourceReaders().at(3));
    ASSERT_TRUE(container);
    const BookSourceReaderPtr siteA = ZarazoBookSourceReader::create(secondary("A", "a"), theBook);
    container->setBookSourceReaders({siteA});

    EXPECT_TRUE(manager->hasSourceReader(manager->bookSourceReaders().at(0).get()));
    EXPECT_TRUE(manager->hasSourceReader(siteA.get()));
    // The container itself is not a reader the manager reports as holding.
    EXPECT_FALSE(manager->hasSourceReader(container.get()));
    EXPECT_FALSE(manager->hasSourceReader(
        EasouBookSourceReader::create(listed("e1", "easou"), book("another-book")).get()));
    EXPECT_FALSE(manager->hasSourceReader(nullptr));
}

TEST_F(ChapterManagerTest, ChapterOfAnotherManagersReaderSavesThisManagersPositionInOneRow)
{
    NoticeRecorder recorder;
    open({listed("e1", "easou")});
    answerPendingList(6);
    const BookSourceReaderPtr current = manager->bookSourceReader();
    // Sets the place this manager should save: chapter 3 of the 6.
    current->requestChapter(3);

    // A second book's manager has no current reader yet; its reader finishes a chapter.
    const auto otherBook = book(uniqueBookId("-other"));
    // Another book's manager, with no current reader.
    const PagorinChapterManagerPtr other = PagorinChapterManager::create(otherBook);
    const auto otherReader = ZarazoBookSourceReader::create(otherBook);
    otherReader->setChapters(otherReader->parseReaderChapters(
        {chapterModel("Elsewhere", "x/0", "Text of another book.", true)}));
    LogCapture capture(LogLevel::Debug);
    // The other book's chapter makes this manager save its own current reader's place.
    otherReader->loadReaderChapter(otherReader->chapters().first(), false);
    ASSERT_EQ(recorder.count(ChapterDidLoadedNotification), 1);

    const std::optional<BookReadRecord> stored = storedRecord(theBook->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source(), "easou");
    EXPECT_EQ(stored->sourceId(), "site-e1:n");
    EXPECT_EQ(stored->chapterIndex(), 3);
    EXPECT_EQ(stored->chapter(), "Chapter 3");
    EXPECT_EQ(stored->url(), "u/3");
    EXPECT_FALSE(stored->readTime().isEmpty());
    // Nothing to save for the manager without a current reader, and it says so.
    EXPECT_FALSE(storedRecord(otherBook->id()));
    EXPECT_TRUE(capture.contains(LogLevel::Debug, "saveReadRecord skipped: no current reader"));

    // Saves three times on chapters 4, 5 and 1. The single row for the book is rewritten each
    // time, and the last chapter, 1, stays.
    for (qint64 index : {4, 5, 1}) {
        current->requestChapter(index);
        manager->saveReadRecord();
    }
    EXPECT_EQ(storedRowCount(theBook->id()), 1);
    EXPECT_EQ(storedRecord(theBook->id())->chapterIndex(), 1);
}

// Regression: every chapter load saved every manager's reader, so a chapter of the
// previous book arriving while this book's list loaded stored chapter 0 with no title
// over the stored place.
TEST_F(ChapterManagerTest, ChapterOfAnotherBookLeavesThePlaceStoredUntilTheReaderStandsOnIt)
{
    storePlaceAt57("easou");
    // Stored with no source info, so the second field is empty.
    const std::tuple<QString, QString, qint64, QString> place {"easou", "", 57, "Chapter 57"};
    open({listed("e1", "easou")});
    const BookSourceReaderPtr current = manager->bookSourceReader();
    ASSERT_EQ(kindOf(current), "easou");

    {
        SCOPED_TRACE("the list is loading");
        anotherBookFinishesAChapter();
        // While the list is still loading, the reader is not yet on the stored chapter, and the
        // row is left alone.
        EXPECT_EQ(storedPlace(), place);
    }

    // The list has arrived, the restored chapter is not requested yet.
    int heard = 0;
    NotificationObserver observer;
    observer.observe(ChapterListDidLoadedNotification, [&](const Notification &notification) {
        // Ignores list notices from any reader but this book's current one.
        if (notification.sender != senderOf(current))
            return;
        ++heard;
        anotherBookFinishesAChapter();
        // Runs inside the list notice, before the restored chapter 57 is requested.
        EXPECT_EQ(storedPlace(), place) << "while the restored chapter waits";
    });
    answerPendingList(60);
    EXPECT_EQ(heard, 1);
    // The list of 60 holds the stored chapter, so the reader now stands on 57.
    ASSERT_EQ(current->chapterIndex(), 57);

    // Standing on its chapter, the reader's place is stored again.
    anotherBookFinishesAChapter();
    const std::optional<BookReadRecord> after = storedRecord(theBook->id());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->sourceId(), "site-e1:n");
    EXPECT_EQ(after->chapterIndex(), 57);
    EXPECT_EQ(after->url(), "u/57");
    // The save writes the title from the reader's chapter 57.
    EXPECT_FALSE(after->chapter().isEmpty());
    EXPECT_FALSE(after->readTime().isEmpty());
}

TEST_F(ChapterManagerTest, ChapterOfAnotherBookLeavesTheStoredSmartModePlace)
{
    storePlaceAt57("zhineng", "site-b");
    const std::tuple<QString, QString, qint64, QString> place {"zhineng", "site-b", 57,
                                                               "Chapter 57"};
    open({listed("e1", "easou")});
    const auto container
        = std::dynamic_pointer_cast<ZarazoSecondaryBookSourceReader>(manager->bookSourceReader());
    ASSERT_TRUE(container);

    {
        SCOPED_TRACE("the secondary sources are loading");
        // While the container's sites load, nothing is saved over the place.
        anotherBookFinishesAChapter();
        EXPECT_EQ(storedPlace(), place);
    }
    const int sourcesRequest = service->last(Kind::ZarazoBookSources);
    ASSERT_GE(sourcesRequest, 0);
    service->answerSecondarySources(sourcesRequest,
                                    {secondary("A", "site-a"), secondary("B", "site-b")});
    ASSERT_EQ(container->bookSourceReader()->source()->source(), "site-b");
    {
        SCOPED_TRACE("the selected site's list is loading");
        anotherBookFinishesAChapter();
        EXPECT_EQ(storedPlace(), place);
    }

    // The chosen site's list of 60 places the container on chapter 57.
    service->answerChapterList(service->last(Kind::ZarazoSourceChapterList), chapterModels(60));
    ASSERT_EQ(container->chapterIndex(), 57);
    anotherBookFinishesAChapter();
    const std::optional<BookReadRecord> after = storedRecord(theBook->id());
    ASSERT_TRUE(after);
    // The smart-mode place keeps the "zhineng" source and the selected site's name.
    EXPECT_EQ(after->source(), "zhineng");
    EXPECT_EQ(after->sourceInfo(), "site-b");
    EXPECT_EQ(after->chapterIndex(), 57);
    EXPECT_EQ(after->url(), "u/57");
}

TEST_F(ChapterManagerTest, PlaceOfABookWhoseListFailedIsRestoredByTheNextManager)
{
    storePlaceAt57("easou");
    open({listed("e1", "easou")});
    // Comes while the list is loading.
    anotherBookFinishesAChapter();
    const QList<int> pending = service->pending();
    ASSERT_FALSE(pending.isEmpty());
    // A null list answer leaves the reader with no chapters.
    service->answerChapterList(pending.last(), BookChapterListPtr());
    EXPECT_TRUE(manager->bookSourceReader()->chapters().isEmpty());
    LogCapture capture(LogLevel::Debug);
    anotherBookFinishesAChapter();
    // Saving is skipped and logged for a reader whose list failed, so the row still holds chapter
    // 57.
    EXPECT_TRUE(capture.contains(LogLevel::Debug,
                                 "saveReadRecord skipped: the reader of book " + theBook->id()));

    // The program ends; the next start opens the book again.
    service->dropPending();
    // A new manager for the same book, as if the program had started again.
    manager = PagorinChapterManager::create(theBook);
    NoticeRecorder recorder;
    open({listed("e1", "easou")});
    ASSERT_EQ(kindOf(manager->bookSourceReader()), "easou");
    answerPendingList(60);
    EXPECT_EQ(requestedIndex(recorder), 57);
    // Chapter 57 was restored, and the title stored earlier is still in the row.
    EXPECT_EQ(storedRecord(theBook->id())->chapter(), "Chapter 57");
}

// Regression: with the place kept over failed sources, a reload whose sources answered
// first (healed, still without the place's source) stored the reloaded chapter as the
// new place; the other way round it stored nothing.
class ChapterManagerKeptReloadTest :
    public ChapterManagerTest,
    public ::testing::WithParamInterface<bool>
{
};

TEST_P(ChapterManagerKeptReloadTest, AReloadsAnswersStoreNothingInEitherOrderAndAMoveOnDoes)
{
    const bool sourcesFirst = GetParam();
    storePlaceAt57("leidian");
    const std::tuple<QString, QString, qint64, QString> place {"leidian", "", 57, "Chapter 57"};
    // A failed reply's listed sources are still read: the book opens on this Easou one.
    manager->loadBookSources(false);
    // A reply marked as failed that still lists an easou source. The stored leidian place is not
    // among its sources.
    service->answerSources(service->last(Kind::BookSources), {listed("e1", "easou")}, false);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return manager->bookSourceReader() != nullptr; }));
    const BookSourceReaderPtr fallback = manager->bookSourceReader();
    ASSERT_EQ(kindOf(fallback), "easou");
    // The manager keeps the stored leidian place instead of saving over it.
    ASSERT_TRUE(manager->keepsStoredPlace());
    QList<BookChapterPtr> easouChapters;
    for (int i = 0; i < 60; ++i) {
        // The easou reader is answered with easou chapter models, titled "Chapter i" with url
        // "u/i".
        auto chapter = APIEasouBookChapter::create();
        chapter->setTitle(QStringLiteral("Chapter %1").arg(i));
        chapter->setUrl(QStringLiteral("u/%1").arg(i));
        easouChapters.append(chapter);
    }
    service->answerChapterList(service->last(Kind::EasouBookChapterList), easouChapters);

    // Loads the chapter; answers: its text request (a preload's, maybe), left pending.
    const auto load = [&](qint64 index, bool force) -> int {
        const ReaderChapterPtr chapter = fallback->chapters().at(index);
        fallback->loadReaderChapter(chapter, force);
        // Finds the pending request whose model has the loaded chapter's title. It returns -1 when
        // none is pending, for example when the text is already held.
        for (const int i : service->pending(Kind::EasouBookChapter)) {
            const BookChapterPtr asked = service->request(i).chapter;
            if (asked && asked->title() == chapter->title())
                return i;
        }
        return -1;
    };
    for (const qint64 index : {0, 1, 2, 3}) {
        const int request = load(index, false);
        ASSERT_GE(request, 0);
        // Reads chapters 0 to 3 in order, answering each text.
        service->answerChapter(request, QStringLiteral("Text %1.").arg(index));
    }
    EXPECT_EQ(storedPlace(), place) << "read on while the sources failed";

    // The sources heal; reload: the shown chapter again, then the sources.
    const int reloaded = load(3, true);
    ASSERT_GE(reloaded, 0);
    manager->refreshBookSources();
    const int sources = service->last(Kind::BookSources);
    // The order of the two answers depends on the test parameter.
    if (sourcesFirst)
        service->answerSources(sources, {listed("e1", "easou")});
    service->answerChapter(reloaded, QStringLiteral("Text 3 again."));
    if (!sourcesFirst)
        service->answerSources(sources, {listed("e1", "easou")});
    // The healed answer ends the keeping of the place, whichever answer came first.
    EXPECT_FALSE(manager->keepsStoredPlace());
    EXPECT_EQ(manager->bookSourceReader(), fallback);
    EXPECT_EQ(storedPlace(), place) << "the reload's answers";

    // Moving on from there is the new place.
    const int next = load(4, false);
    ASSERT_GE(next, 0);
    service->answerChapter(next, QStringLiteral("Text 4."));
    const std::tuple<QString, QString, qint64, QString> moved = storedPlace();
    EXPECT_EQ(std::get<0>(moved), "easou");
    EXPECT_EQ(std::get<2>(moved), 4);
}

INSTANTIATE_TEST_SUITE_P(Orders, ChapterManagerKeptReloadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "SourcesAnswerFirst" : "ChapterAnswersFirst";
                         });

TEST_F(ChapterManagerTest, FindSimilarChapterIndexWalksTheGivenReader)
{
    // Titles with positions: 2 "Chapter 1 Dawn", 3 "Chapter 1ab", 5 "Chapter 1cd".
    const auto reader = ZarazoBookSourceReader::create(theBook);
    reader->setChapters(reader->parseReaderChapters(
        {chapterModel("Prologue", "p/0"), chapterModel("Interlude at sea", "p/1"),
         chapterModel("Chapter 1 Dawn", "p/2"), chapterModel("Chapter 1ab", "p/3"),
         chapterModel("Epilogue", "p/4"), chapterModel("Chapter 1cd", "p/5")}));
    const auto empty = ZarazoBookSourceReader::create(theBook);

    // The manager has no current reader: the answer depends on the given reader only.
    ASSERT_EQ(manager->bookSourceReader(), nullptr);
    // "Chapter 1" finds position 3, not 2 or 5.
    EXPECT_EQ(manager->findSimilarChapterIndex("Chapter 1", reader), 3);
    EXPECT_EQ(manager->findSimilarChapterIndex("Epilogue", reader), 4);
    // An empty title, an empty reader and a null reader all give 0.
    EXPECT_EQ(manager->findSimilarChapterIndex("", reader), 0);
    EXPECT_EQ(manager->findSimilarChapterIndex("Chapter 1", empty), 0);
    EXPECT_EQ(manager->findSimilarChapterIndex("Chapter 1", nullptr), 0);
}

TEST_F(ChapterManagerTest, DestructionLogsTheCounterAndStopsObserving)
{
    open({});
    const BookSourceReaderPtr reader = manager->bookSourceReader();
    LogCapture capture(LogLevel::Verbose);
    // The counter read before the destruction is the value the manager logs as it is destroyed.
    const qint64 index = PagorinChapterManager::deinitIndex();
    manager.reset();
    EXPECT_EQ(capture.count(LogLevel::Verbose,
                            QStringLiteral("PagorinChapterManager.deinit:%1").arg(index)),
              1);
    // Each destruction advances the counter by one.
    EXPECT_EQ(PagorinChapterManager::deinitIndex(), index + 1);

    // A ChapterDidLoaded posted for the destroyed manager's reader stores no row for the book.
    NotificationCenter::defaultCenter().post(ChapterDidLoadedNotification, senderOf(reader));
    EXPECT_FALSE(storedRecord(theBook->id()));
}
