// The reader screen's controller in a real window, offscreen, driven by real key
// events, with a chapter service whose answers the test releases.
#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"

#include <TmwCore/Platform/Geometry.h>
#include <TmwDatabase/DBService.h>
#include <TmwDatabase/SqlConnection.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinFooterView.h>
#include <TmwReader/Reader/PagorinFooterViewController.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>
#include <TmwReader/Source/PagorinSourceType.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;
using Direction = PagorinChapterViewTransitionDirection;
using TmwTest::LogCapture;

namespace {

// A text of `paragraphs` paragraphs: 1 fits one spread, 60 needs many.
QString chapterText(int chapter, int paragraphs)
{
    QStringList lines;
    for (int p = 0; p < paragraphs; ++p)
        lines << QStringLiteral("Chapter %1 paragraph %2: the ferry crossed the grey river while "
                                "the lanterns swung and the ropes creaked in the wind.")
                     .arg(chapter)
                     .arg(p);
    return lines.join(QLatin1Char('\n'));
}

// Chapter models whose texts are loaded already (so a chapter shows at once).
QList<BookChapterPtr> loadedChapters(const QList<int> &paragraphs)
{
    QList<BookChapterPtr> models;
    for (int i = 0; i < paragraphs.size(); ++i)
        models.append(chapterModel(QStringLiteral("Chapter %1").arg(i),
                                   QStringLiteral("u/%1").arg(i), chapterText(i, paragraphs[i]),
                                   true));
    return models;
}

const void *senderOf(const BookSourceReaderPtr &reader)
{
    return static_cast<const BookSourceReader *>(reader.get());
}

// Records what the screen asks the browser to open.
class BrowserRecorder final : public QObject
{
    Q_OBJECT

public:
    BrowserRecorder()
    {
        for (const char *scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~BrowserRecorder() override
    {
        for (const char *scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class PagorinViewControllerTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        windowController = std::make_unique<PagorinWindowController>();
        windowController->loadWindow();
        controller = windowController->pagorinViewController();
        ASSERT_TRUE(TmwTest::showOffscreen(windowController->window(), {1000, 780}));
    }

    void TearDown() override
    {
        windowController.reset();
        ServiceTest::TearDown();
    }

    // Opens a new book whose zarazo reader starts at `start`, with loaded chapters of
    // these paragraph counts; waits until the start chapter is on the screen.
    BookPtr openBook(const QList<int> &paragraphs, qint64 start = 0)
    {
        const BookPtr opened = requestBook(start);
        answerList(paragraphs);
        EXPECT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == start; }));
        settle();
        return opened;
    }

    // A new book whose stored position is the main service at that chapter.
    BookPtr storedBook(qint64 start = 0)
    {
        const BookPtr stored = book(uniqueBookId(), QStringLiteral("The Lantern Ferry"));
        BookReadRecord record;
        record.setId(stored->id());
        record.setSource(QStringLiteral("zarazo"));
        record.setChapterIndex(start);
        storeRecord(record);
        return stored;
    }

    // Opens a new book up to its restored reader; the list request stays pending.
    BookPtr requestBook(qint64 start = 0)
    {
        const BookPtr opened = storedBook(start);
        windowController->readBook(opened);
        const int sources = service->last(Kind::BookSources);
        EXPECT_GE(sources, 0);
        service->answerSources(sources, {});
        EXPECT_TRUE(TmwTest::waitUntil(
            [&] { return controller->chapterManager()->bookSourceReader() != nullptr; }));
        return opened;
    }

    // Without its place a book starts at another source: the reader picks the main
    // service's chapter in the chooser (five short chapters), and it shows.
    void pickMainSourceChapter(qint64 index)
    {
        const PagorinChapterManagerPtr manager = controller->chapterManager();
        BookSourceReaderPtr zarazo;
        for (const BookSourceReaderPtr &listed : manager->bookSourceReaders()) {
            if (listed->sourceType() == PagorinSourceType::ZARAZO)
                zarazo = listed;
        }
        ASSERT_TRUE(zarazo);
        zarazo->loadReaderChapterList(true);
        answerList({1, 1, 1, 1, 1});
        manager->setBookSourceReader(zarazo);
        zarazo->requestChapter(index);
        ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == index; }));
    }

    void answerList(const QList<int> &paragraphs)
    {
        const QList<int> pending = service->pending(Kind::ZarazoBookChapterList);
        ASSERT_FALSE(pending.isEmpty());
        service->answerChapterList(pending.last(), loadedChapters(paragraphs));
    }

    std::shared_ptr<PagorinChapterPageViewManager> shown() const
    {
        return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(controller->viewManager());
    }
    qint64 shownIndex() const { return shown() ? shown()->readerChapter()->index() : -1; }
    BookSourceReaderPtr reader() const { return controller->chapterManager()->bookSourceReader(); }

    void press(Qt::Key key) { TmwTest::pressKey(controller->view(), key); }
    void waitForSlide()
    {
        ASSERT_TRUE(
            TmwTest::waitUntil([&] { return !controller->viewTransition()->isTransitioning(); }));
        settle();
    }

    // Lets the shown chapter's pagination finish (it adds pages on later turns).
    void settle()
    {
        qint64 count = -1;
        while (shown() && shown()->pageCount() != count) {
            count = shown()->pageCount();
            TmwTest::spinFor(50);
        }
    }

    // The view sliding in: the content area's newest child.
    QWidget *incomingView() const
    {
        const auto children = controller->contentController()->view()->findChildren<QWidget *>(
            Qt::FindDirectChildrenOnly);
        return children.isEmpty() ? nullptr : children.last();
    }

    QString footerText(bool second = false) const
    {
        auto *footer = static_cast<PagorinFooterView *>(controller->footerController()->view());
        const QLabel *field = second ? footer->secondPageField() : footer->firstPageField();
        return field->isVisibleTo(footer) ? field->text() : QString();
    }

    bool spinnerShown() const
    {
        return controller->readerView()->progressIndicator()->isAnimating();
    }

    std::unique_ptr<PagorinWindowController> windowController;
    std::shared_ptr<PagorinViewController> controller;
};

} // namespace

TEST_F(PagorinViewControllerTest, FirstChapterIsPlacedWithoutSlideAndTheFooterShowsPageOne)
{
    openBook({60, 1});
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
    EXPECT_EQ(controller->contentController()
                  ->view()
                  ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                  .size(),
              1);
    EXPECT_GT(shown()->pageCount(), 2);
    EXPECT_EQ(shown()->pageIndex(), 0);
    EXPECT_EQ(footerText(), QStringLiteral("第1页"));
    EXPECT_EQ(footerText(true), QStringLiteral("第2页"));
}

TEST_F(PagorinViewControllerTest, SameBookAgainChangesNothingAnotherBookDropsThePagesAtOnce)
{
    const BookPtr first = openBook({60, 1});
    press(Qt::Key_2);
    const auto manager = controller->chapterManager();
    const auto pages = controller->viewManager();
    const int requests = service->count();

    windowController->readBook(book(first->id(), QStringLiteral("Another title")));
    EXPECT_EQ(controller->chapterManager(), manager);
    EXPECT_EQ(controller->viewManager(), pages);
    EXPECT_EQ(shown()->pageIndex(), 1);
    EXPECT_EQ(service->count(), requests);

    requestBook();
    EXPECT_NE(controller->chapterManager(), manager);
    EXPECT_FALSE(controller->viewManager());
    EXPECT_TRUE(controller->contentController()
                    ->view()
                    ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                    .isEmpty());
    answerList({3, 3});
    // No pages were on the screen: the new book's first chapter is placed at once.
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
}

// Regression: a book whose stored place could not be read at the opening (the file held
// by another program) opened again on the same manager, never looking the place up again;
// then, with the file free, the open book never stored a place again (each save was let go
// for the stored one, which it never showed) until it was opened again.
TEST_F(PagorinViewControllerTest, AStoredPlaceThatCouldNotBeReadShowsOnceTheFileIsFree)
{
    struct Case
    {
        const char *name;
        bool closedWhileFreed;
    };
    const Case cases[] = {
        {"freed while reading: the book goes there by itself", false},
        {"freed behind the closed reader: opening the book again goes there", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BookPtr stored = storedBook(2);
        // Another program holds the file exclusively: the position lookup cannot read it.
        // (Exclusive locking needs every other connection gone, ours too.)
        const std::shared_ptr<SqlConnection> db = DBService::instance().db();
        db->close();
        std::shared_ptr<SqlConnection> holder = SqlConnection::open(db->path());
        ASSERT_TRUE(holder->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        ASSERT_TRUE(holder->execute(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(holder->execute(QStringLiteral("COMMIT")));
        {
            // The failing open need not wait long for the held file.
            const int busyTimeout = SqlConnection::busyTimeoutMs();
            SqlConnection::setBusyTimeoutMs(200);
            const auto restore
                = qScopeGuard([busyTimeout] { SqlConnection::setBusyTimeoutMs(busyTimeout); });
            ASSERT_NE(db->reopen(), SqlConnection::OpenResult::Opened) << "as a start finds it";
        }
        windowController->readBook(stored);
        service->answerSources(service->last(Kind::BookSources), {});
        ASSERT_TRUE(TmwTest::waitUntil([&] { return reader() != nullptr; }));
        const PagorinChapterManagerPtr first = controller->chapterManager();
        pickMainSourceChapter(0);
        press(Qt::Key_Down); // read on without the stored place: this place never replaces it
        waitForSlide();
        ASSERT_EQ(shownIndex(), 1);
        if (&c == &cases[0]) {
            // Told once a run: why the book opened at its start, in words, with no path.
            QString told;
            ASSERT_TRUE(TmwTest::waitUntil([&] {
                for (QWidget *widget : QApplication::allWidgets()) {
                    if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                        told = box->text();
                }
                return !told.isEmpty();
            }));
            EXPECT_EQ(told, qtTrId("ReaderPlaceHeld"));
            EXPECT_FALSE(told.contains(db->path())) << told.toStdString();
        }

        if (c.closedWhileFreed)
            windowController->windowWillClose();
        holder.reset();
        db->reopen();
        if (c.closedWhileFreed) {
            TmwTest::spinFor(300);
            EXPECT_EQ(controller->chapterManager(), first)
                << "nothing opens behind the closed reader";
            windowController->readBook(book(stored->id(), stored->title()));
        }
        ASSERT_TRUE(TmwTest::waitUntil([&] { return controller->chapterManager() != first; }))
            << "the book opens afresh";
        const QList<int> sources = service->pending(Kind::BookSources);
        ASSERT_EQ(sources.size(), 1) << "the sources are asked for again";
        service->answerSources(sources.last(), {});
        ASSERT_TRUE(TmwTest::waitUntil(
            [&] { return !service->pending(Kind::ZarazoBookChapterList).isEmpty() && reader(); }));
        answerList({1, 1, 1, 1, 1});
        ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == 2; }))
            << "shown: " << shownIndex();
        EXPECT_EQ(storedRecord(stored->id())->chapterIndex(), 2);

        press(Qt::Key_Down);
        waitForSlide();
        EXPECT_TRUE(TmwTest::waitUntil([&] {
            return storedRecord(stored->id())->chapterIndex() == 3;
        })) << "the file holds the last place shown: "
            << storedRecord(stored->id())->chapterIndex();
    }
}

// Regression: a stored place unread for another cause than another program's lock (here its
// table gone for a while) was let go at every save once it read again, for the rest of the
// opening, while the screen never showed it.
TEST_F(PagorinViewControllerTest, AStoredPlaceUnreadForAnotherCauseShowsOnceASaveFindsIt)
{
    const BookPtr stored = storedBook(2);
    const std::shared_ptr<SqlConnection> other
        = SqlConnection::open(DBService::instance().db()->path());
    const auto rename = [&](const char *from, const char *to) {
        ASSERT_TRUE(other->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                       .arg(QLatin1String(from), QLatin1String(to))));
    };
    rename("book_read_records", "book_read_records_aside");
    windowController->readBook(stored);
    service->answerSources(service->last(Kind::BookSources), {});
    ASSERT_TRUE(TmwTest::waitUntil([&] { return reader() != nullptr; }));
    const PagorinChapterManagerPtr first = controller->chapterManager();
    EXPECT_EQ(first->storedPositionRead(), BookReadRecordTable::StoredRead::Failed);
    pickMainSourceChapter(0);

    // Opening it again: not the held file's case, so the same opening goes on.
    windowController->windowWillClose();
    windowController->readBook(book(stored->id(), stored->title()));
    EXPECT_EQ(controller->chapterManager(), first);

    rename("book_read_records_aside", "book_read_records");
    press(Qt::Key_Down); // its save finds the stored place
    ASSERT_TRUE(TmwTest::waitUntil([&] { return controller->chapterManager() != first; }))
        << "the book opens afresh";
    service->answerSources(service->pending(Kind::BookSources).last(), {});
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return !service->pending(Kind::ZarazoBookChapterList).isEmpty() && reader(); }));
    answerList({1, 1, 1, 1, 1});
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == 2; }));
    press(Qt::Key_Down);
    waitForSlide();
    EXPECT_TRUE(
        TmwTest::waitUntil([&] { return storedRecord(stored->id())->chapterIndex() == 3; }));
}

TEST_F(PagorinViewControllerTest, AnotherBookDuringASlideEndsTheSlideBeforeItsViewsGo)
{
    // Regression: the sliding page view was deleted under its running animation ("Changing
    // state of an animation without target").
    openBook({1, 1, 1});
    press(Qt::Key_Down);
    ASSERT_TRUE(controller->viewTransition()->isTransitioning());
    QPointer<QWidget> sliding = incomingView();
    LogCapture log;
    requestBook();
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
    EXPECT_FALSE(controller->viewManager());
    EXPECT_TRUE(controller->contentController()
                    ->view()
                    ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                    .isEmpty());
    TmwTest::spinFor(PagorinChapterViewAnimationTransition::kDurationMs + 200);
    EXPECT_FALSE(sliding);
    for (const TmwTest::CapturedLine &line : log.lines())
        EXPECT_FALSE(line.message.contains(QStringLiteral("animation")))
            << qPrintable(line.message);
    answerList({3, 3});
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
}

TEST_F(PagorinViewControllerTest, PageKeysAtTheEdgesMoveBetweenChaptersWithTheirSlide)
{
    struct Case
    {
        const char *name;
        qint64 startChapter;
        Qt::Key toEdge; // puts the start chapter on the edge spread first
        Qt::Key key;
        qint64 expectedChapter;
        int slideSign; // where the incoming view starts: +1 right, -1 left
    };
    const Case cases[] = {
        {.name = "right on the last spread",
         .startChapter = 1,
         .toEdge = Qt::Key_BracketRight,
         .key = Qt::Key_Right,
         .expectedChapter = 2,
         .slideSign = +1},
        {.name = "space on the last spread",
         .startChapter = 1,
         .toEdge = Qt::Key_BracketRight,
         .key = Qt::Key_Space,
         .expectedChapter = 2,
         .slideSign = +1},
        {.name = "left on the first spread",
         .startChapter = 1,
         .toEdge = Qt::Key_BracketLeft,
         .key = Qt::Key_Left,
         .expectedChapter = 0,
         .slideSign = -1},
        {.name = "right on a one-spread chapter",
         .startChapter = 2,
         .toEdge = Qt::Key_BracketRight,
         .key = Qt::Key_Right,
         .expectedChapter = 3,
         .slideSign = +1},
        {.name = "left on a one-spread chapter",
         .startChapter = 2,
         .toEdge = Qt::Key_BracketLeft,
         .key = Qt::Key_Left,
         .expectedChapter = 1,
         .slideSign = -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openBook({60, 60, 1, 60}, c.startChapter);
        press(c.toEdge);
        waitForSlide();
        press(c.key);
        ASSERT_TRUE(controller->viewTransition()->isTransitioning());
        EXPECT_EQ(reader()->chapterIndex(), c.expectedChapter);
        const QRectF start = Geometry::frame(incomingView());
        EXPECT_EQ(start.x(),
                  c.slideSign * Geometry::frame(controller->contentController()->view()).width());
        EXPECT_EQ(start.y(), 0);
        waitForSlide();
        EXPECT_EQ(shownIndex(), c.expectedChapter);
        EXPECT_EQ(shown()->pageIndex(), 0);
    }
}

TEST_F(PagorinViewControllerTest, PageKeysInsideAChapterTurnItsSpreads)
{
    openBook({60, 1});
    const qint64 last = shown()->pageCount() - 1;
    ASSERT_GE(last, 2);
    press(Qt::Key_Right);
    EXPECT_EQ(shown()->pageIndex(), 1);
    press(Qt::Key_Space);
    EXPECT_EQ(shown()->pageIndex(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(shown()->pageIndex(), 1);
    press(Qt::Key_BracketRight);
    EXPECT_EQ(shown()->pageIndex(), last);
    press(Qt::Key_BracketRight);
    EXPECT_EQ(shown()->pageIndex(), last);
    press(Qt::Key_BracketLeft);
    EXPECT_EQ(shown()->pageIndex(), 0);
    press(Qt::Key_BracketLeft);
    EXPECT_EQ(shown()->pageIndex(), 0);
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
}

TEST_F(PagorinViewControllerTest, DigitsGoToTheirSpreadClampedToTheLast)
{
    openBook({60, 1});
    const qint64 last = shown()->pageCount() - 1;
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                              Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    for (int digit = 9; digit >= 1; --digit) {
        SCOPED_TRACE(digit);
        press(digits[digit - 1]);
        EXPECT_EQ(shown()->pageIndex(), std::min<qint64>(digit - 1, last));
    }
    // "0" is no reading key: the screen leaves it to the window.
    QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    EXPECT_FALSE(controller->keyDown(&zero));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(controller->keyDown(&letter));
}

TEST_F(PagorinViewControllerTest, ChapterKeysStopAtTheFirstAndLastChapter)
{
    openBook({1, 1}, 1);
    press(Qt::Key_Down);
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
    EXPECT_EQ(reader()->chapterIndex(), 1);
    press(Qt::Key_Up);
    EXPECT_TRUE(controller->viewTransition()->isTransitioning());
    EXPECT_EQ(reader()->chapterIndex(), 0);
    waitForSlide();
    press(Qt::Key_Up);
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_EQ(reader()->chapterIndex(), 0);
}

TEST_F(PagorinViewControllerTest, KeysBeforeTheFirstChapterDoNothing)
{
    EXPECT_FALSE(controller->chapterManager());
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up,
                              Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Space, Qt::Key_5})
        press(key);
    requestBook(2);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up,
                              Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Space, Qt::Key_5})
        press(key);
    EXPECT_FALSE(controller->viewManager());
    EXPECT_FALSE(controller->viewTransition()->isTransitioning());
    controller->refreshChapter();
    answerList({1, 1, 1, 1});
    EXPECT_EQ(shownIndex(), 2);
}

TEST_F(PagorinViewControllerTest, AFailedListIsLoadedAgainAndShowsTheStoredChapter)
{
    // A list that failed at opening was never loaded again, and its stored chapter was lost.
    enum class Action { Reload, NextChapterKey, PreviousChapterKey, OpenAgain };
    struct Case
    {
        const char *what;
        Action action;
    };
    const QList<Case> cases = {{"title bar reload", Action::Reload},
                               {"next chapter key", Action::NextChapterKey},
                               {"previous chapter key", Action::PreviousChapterKey},
                               {"opening the book again", Action::OpenAgain}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BookPtr opened = requestBook(2);
        const auto act = [&] {
            switch (c.action) {
            case Action::Reload:
                controller->refreshChapter();
                break;
            case Action::NextChapterKey:
                press(Qt::Key_Down);
                break;
            case Action::PreviousChapterKey:
                press(Qt::Key_Up);
                break;
            case Action::OpenAgain:
                windowController->readBook(book(opened->id(), opened->title()));
                break;
            }
        };
        answerList({});
        // An empty answer comes back as well: the list is still missing.
        act();
        ASSERT_EQ(service->pending(Kind::ZarazoBookChapterList).size(), 1);
        answerList({});
        act();
        ASSERT_EQ(service->pending(Kind::ZarazoBookChapterList).size(), 1);
        answerList({1, 1, 1, 1});
        ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == 2; }));
        const std::optional<BookReadRecord> stored = storedRecord(opened->id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->chapterIndex(), 2);

        // With the list there, the action keeps its usual meaning and loads no list.
        const int requests = service->count(Kind::ZarazoBookChapterList);
        act();
        waitForSlide();
        EXPECT_EQ(service->count(Kind::ZarazoBookChapterList), requests);
    }
}

TEST_F(PagorinViewControllerTest, PositionsThatCannotBeSavedAreToldOnceAndWrittenLater)
{
    // A full disk lost position saves with nothing but warnings in the log.
    const BookPtr opened = requestBook();
    QList<BookChapterPtr> models;
    for (int i = 0; i < 4; ++i) // ever longer titles need new pages at every save
        models.append(chapterModel(QString(20000 * (i + 1), QLatin1Char('t')),
                                   QStringLiteral("u/%1").arg(i), chapterText(i, 1), true));
    service->answerChapterList(service->pending(Kind::ZarazoBookChapterList).last(), models);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == 0; }));
    waitForSlide();
    const std::shared_ptr<SqlConnection> db = DBService::instance().db();
    // SQLite raises a limit below the file's size to that size: the file is full now.
    ASSERT_TRUE(db->execute(QStringLiteral("PRAGMA max_page_count = 1")));
    const std::shared_ptr<void> roomAgain(nullptr, [db](void *) {
        db->execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    });
    const auto boxes = [] {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<QMessageBox *>(widget) && widget->isVisible() ? 1 : 0;
        return count;
    };
    LogCapture capture(LogLevel::Error);
    for (int chapter = 1; chapter <= 2; ++chapter) {
        press(Qt::Key_Down);
        waitForSlide();
        ASSERT_EQ(shownIndex(), chapter);
    }
    // Logged when the place is first kept; the newer place replacing it adds no line.
    EXPECT_EQ(capture.count(LogLevel::Error, "cannot save the reading position of book"), 1);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return boxes() == 1; }));
    EXPECT_EQ(boxes(), 1) << "told once";
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            EXPECT_EQ(box->parentWidget(), controller->view()->window());
            EXPECT_TRUE(box->text().contains(QStringLiteral("database or disk is full")))
                << box->text().toStdString();
            box->close();
        }
    }
    const std::optional<BookReadRecord> before = storedRecord(opened->id());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->chapterIndex(), 0);

    db->execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    press(Qt::Key_Up);
    waitForSlide();
    const std::optional<BookReadRecord> after = storedRecord(opened->id());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->chapterIndex(), 1);
}

TEST_F(PagorinViewControllerTest, ChapterKeysDuringASlideLeaveTheReaderWhereTheScreenIs)
{
    // Regression: the reader moved on while the slide dropped the display, so screen and
    // reader diverged and repeated keys skipped chapters nobody saw.
    openBook({1, 1, 1, 1, 1});
    press(Qt::Key_Down);
    ASSERT_TRUE(controller->viewTransition()->isTransitioning());
    LogCapture log;
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(reader()->chapterIndex(), 1);
    EXPECT_EQ(log.count(LogLevel::Verbose, QStringLiteral("viewTransition isTransitioning")), 3);
    waitForSlide();
    EXPECT_EQ(shownIndex(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(reader()->chapterIndex(), 2);
}

TEST_F(PagorinViewControllerTest, ChapterRequestDuringASlideIsShownWhenItEnds)
{
    openBook({1, 1, 1, 1, 1, 1});
    press(Qt::Key_Down);
    ASSERT_TRUE(controller->viewTransition()->isTransitioning());
    reader()->requestChapter(3);
    reader()->requestChapter(4);
    // The slide to chapter 1 ends, then the latest request (4) comes in.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shownIndex() == 4; }));
    waitForSlide();
    EXPECT_EQ(shownIndex(), 4);
    EXPECT_EQ(reader()->chapterIndex(), 4);
    EXPECT_EQ(footerText(), QStringLiteral("第1页"));
}

TEST_F(PagorinViewControllerTest, AReloadDuringASlideReloadsTheChapterTheScreenEndsOn)
{
    // Regression: the reload went to the pages sliding out, which put the reader, the
    // title and the stored place back on their chapter while the screen showed the next.
    // Regression: closing the reader in the slide left the held reload (and chapter), which
    // asked for a text behind the closed window once the slide ended.
    struct Case
    {
        const char *name;
        std::optional<qint64> picked; // a chapter asked for (as the chooser does) in the slide
        qint64 expected;
        bool closes = false; // the reader closes before the slide ends, then opens again
    };
    const Case cases[] = {
        {.name = "down, then reload", .picked = std::nullopt, .expected = 1},
        {.name = "down, a chapter picked, then reload", .picked = 3, .expected = 3},
        {.name = "down, reload, then close", .picked = std::nullopt, .expected = 1, .closes = true},
        {.name = "down, a chapter picked, reload, then close",
         .picked = 3,
         .expected = 3,
         .closes = true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BookPtr opened = openBook({1, 1, 1, 1, 1, 1});
        const int texts = service->count(Kind::ZarazoBookChapter);
        press(Qt::Key_Down);
        ASSERT_TRUE(controller->viewTransition()->isTransitioning());
        if (c.picked)
            reader()->requestChapter(*c.picked);
        controller->refreshChapter();
        EXPECT_EQ(reader()->chapterIndex(), c.expected);
        if (c.closes) {
            windowController->close();
            waitForSlide();
            TmwTest::spinFor(100);
            EXPECT_EQ(service->count(Kind::ZarazoBookChapter), texts)
                << "no text asked for behind the closed window";
            // Opened again: the reader's place shows.
            ASSERT_TRUE(TmwTest::showOffscreen(windowController->window(), {1000, 780}));
            windowController->readBook(opened);
        }
        ASSERT_TRUE(TmwTest::waitUntil([&] {
            return shownIndex() == c.expected && !controller->viewTransition()->isTransitioning();
        }));
        settle();

        if (c.closes) {
            EXPECT_EQ(service->count(Kind::ZarazoBookChapter), texts) << "its text was there";
        } else {
            // One text asked for again, the shown chapter's, and its answer keeps the place.
            ASSERT_EQ(service->count(Kind::ZarazoBookChapter), texts + 1);
            const int reload = service->last(Kind::ZarazoBookChapter);
            EXPECT_EQ(service->request(reload).chapter->url(),
                      QStringLiteral("u/%1").arg(c.expected));
            service->answerChapter(reload, chapterText(int(c.expected), 1));
        }
        EXPECT_EQ(shownIndex(), c.expected);
        EXPECT_EQ(reader()->chapterIndex(), c.expected);
        // The title strip shows the chapter again once the pointer leaves it.
        controller->titleController()->mouseExitedView();
        EXPECT_EQ(controller->titleController()->titleView()->titleField()->text(),
                  QStringLiteral("Chapter %1").arg(c.expected));
        const std::optional<BookReadRecord> stored = storedRecord(opened->id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->chapterIndex(), c.expected);

        press(Qt::Key_BracketRight);
        press(Qt::Key_Right);
        waitForSlide();
        EXPECT_EQ(shownIndex(), c.expected + 1);
        EXPECT_EQ(reader()->chapterIndex(), c.expected + 1);
    }
}

TEST_F(PagorinViewControllerTest, ChapterRequestOfThePreviousBooksReaderIsIgnored)
{
    // Regression: a late list answer of the previous book showed its chapter in the new
    // book and saved it as the new book's reading position.
    requestBook();
    const BookSourceReaderPtr oldReader = reader();
    const int oldList = service->last(Kind::ZarazoBookChapterList);
    const BookPtr second = requestBook(1);
    ASSERT_NE(reader(), oldReader);

    service->answerChapterList(oldList, loadedChapters({1, 1, 1}));
    EXPECT_FALSE(controller->viewManager());
    EXPECT_EQ(storedRecord(second->id())->chapterIndex(), 1);

    answerList({1, 1});
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_EQ(shown()->readerChapter(), reader()->chapters().at(1));
}

TEST_F(PagorinViewControllerTest, SmartModeChaptersComeFromTheSelectedSiteReader)
{
    requestBook();
    // The smart mode's container becomes current with one selected site reader.
    BookSourceReaderPtr container;
    for (const BookSourceReaderPtr &candidate : controller->chapterManager()->bookSourceReaders())
        if (candidate->hasSecondarySources())
            container = candidate;
    ASSERT_TRUE(container);
    controller->chapterManager()->setBookSourceReader(container);
    ASSERT_EQ(reader(), container);
    const BookSourceReaderPtr site
        = std::dynamic_pointer_cast<BookSecondarySourceReader>(container)->bookSourceReader();

    const auto chapter = ReaderChapter::create(0, chapterModel("S", "s/0", "text", true));
    NotificationUserInfo info;
    info.insert(PagorinManagerChapterKey, chapter);
    NotificationCenter::defaultCenter().post(ChapterRequestLoadingNotification, senderOf(site),
                                             info);
    EXPECT_TRUE(controller->viewManager());
}

TEST_F(PagorinViewControllerTest, SpinnerFollowsChapterNoticesAndTheCurrentReadersListNotices)
{
    requestBook();
    const BookSourceReaderPtr previous = reader(); // a reader of the book opened before
    requestBook();
    const auto other = ReaderChapter::create(0, chapterModel("X", "x/0"));
    const BookSourceReaderPtr current = reader();
    BookSourceReaderPtr stranger;
    for (const BookSourceReaderPtr &candidate : controller->chapterManager()->bookSourceReaders())
        if (candidate != current && !candidate->hasSecondarySources())
            stranger = candidate;
    ASSERT_TRUE(stranger);

    struct Step
    {
        QString name;
        const void *sender;
        bool shownAfter;
    };
    const Step steps[] = {
        {.name = ChapterListWillLoadingNotification,
         .sender = senderOf(stranger),
         .shownAfter = false},
        {.name = ChapterListWillLoadingNotification,
         .sender = senderOf(current),
         .shownAfter = true},
        {.name = ChapterListDidLoadedNotification,
         .sender = senderOf(stranger),
         .shownAfter = true},
        {.name = ChapterDidLoadedNotification, .sender = senderOf(previous), .shownAfter = true},
        // An empty list: the notice ends the opening.
        {.name = ChapterListDidLoadedNotification,
         .sender = senderOf(current),
         .shownAfter = false},
        {.name = ChapterWillLoadingNotification, .sender = senderOf(stranger), .shownAfter = true},
        {.name = ChapterDidLoadedNotification, .sender = nullptr, .shownAfter = false},
        {.name = ChapterDidLoadedNotification, .sender = nullptr, .shownAfter = false},
        // The previous book's readers neither start nor stop it.
        {.name = ChapterWillLoadingNotification, .sender = senderOf(previous), .shownAfter = false},
        {.name = ChapterWillLoadingNotification, .sender = senderOf(stranger), .shownAfter = true},
        {.name = ChapterDidLoadedNotification, .sender = senderOf(previous), .shownAfter = true},
        {.name = ChapterDidLoadedNotification, .sender = senderOf(stranger), .shownAfter = false},
    };
    controller->readerView()->stopLoading();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name.toStdString());
        NotificationUserInfo info;
        info.insert(PagorinManagerChapterKey, other);
        NotificationCenter::defaultCenter().post(step.name, step.sender, info);
        EXPECT_EQ(spinnerShown(), step.shownAfter);
    }
}

TEST_F(PagorinViewControllerTest, SpinnerTurnsFromTheOpeningUntilTheFirstTextOrAFailure)
{
    // Regression: nothing turned while the sources loaded, and the list's arrival or a late
    // chapter of the book read before stopped it with the page still white.
    enum class Ending { Text, TextFails, EmptyList, TextThereAlready };
    struct Case
    {
        const char *name;
        bool chapterOfThePreviousBookPending;
        Ending ending;
    };
    const Case cases[] = {
        {"the first chapter's text", false, Ending::Text},
        {"the text, a chapter of the book before arriving meanwhile", true, Ending::Text},
        {"the text fails", true, Ending::TextFails},
        {"an empty list", true, Ending::EmptyList},
        {"a text that is there already", false, Ending::TextThereAlready},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int previousText = -1;
        if (c.chapterOfThePreviousBookPending) {
            requestBook();
            service->answerChapterList(service->pending(Kind::ZarazoBookChapterList).last(),
                                       chapterModels(3));
            previousText = service->pending(Kind::ZarazoBookChapter).value(0, -1);
            ASSERT_GE(previousText, 0);
        }
        windowController->readBook(storedBook());
        EXPECT_TRUE(spinnerShown()) << "from the opening, the sources still on their way";
        service->answerSources(service->last(Kind::BookSources), {});
        ASSERT_TRUE(TmwTest::waitUntil(
            [&] { return controller->chapterManager()->bookSourceReader() != nullptr; }));
        EXPECT_TRUE(spinnerShown());
        if (previousText >= 0) {
            service->answerChapter(previousText, chapterText(0, 1));
            EXPECT_TRUE(spinnerShown()) << "the book read before";
        }
        const int list = service->pending(Kind::ZarazoBookChapterList).last();
        switch (c.ending) {
        case Ending::EmptyList:
            service->answerChapterList(list, QList<BookChapterPtr>());
            EXPECT_EQ(controller->loadFailure(), PagorinViewController::LoadFailure::NoChapters);
            break;
        case Ending::TextThereAlready:
            service->answerChapterList(list, loadedChapters({3, 3}));
            EXPECT_EQ(shownIndex(), 0);
            break;
        case Ending::Text:
        case Ending::TextFails: {
            service->answerChapterList(list, chapterModels(3));
            EXPECT_EQ(shownIndex(), 0);
            EXPECT_TRUE(spinnerShown()) << "the pages are up, their text is not";
            int text = -1; // the newest request of the shown chapter's text
            for (const int pending : service->pending(Kind::ZarazoBookChapter)) {
                if (service->request(pending).chapter->url()
                    == shown()->readerChapter()->chapter()->url())
                    text = pending;
            }
            ASSERT_GE(text, 0);
            if (c.ending == Ending::Text) {
                service->answerChapter(text, chapterText(0, 3));
                EXPECT_EQ(controller->loadFailure(), PagorinViewController::LoadFailure::None);
            } else {
                service->answerChapter(text, std::nullopt);
                EXPECT_EQ(controller->loadFailure(),
                          PagorinViewController::LoadFailure::ChapterText);
            }
            break;
        }
        }
        EXPECT_FALSE(spinnerShown());
        waitForSlide();
    }
}

TEST_F(PagorinViewControllerTest, ListNoticesAfterAParentDeletedTheViewLeaveItAlone)
{
    // Regression: the two chapter-list handlers used the view without asking whether it was
    // still there (a null pointer once a parent widget had deleted it).
    const auto alone = std::make_shared<PagorinViewController>();
    auto host = std::make_unique<QWidget>();
    alone->view()->setParent(host.get());
    alone->readBook(storedBook());
    service->answerSources(service->last(Kind::BookSources), {});
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return alone->chapterManager()->bookSourceReader() != nullptr; }));
    const BookSourceReaderPtr current = alone->chapterManager()->bookSourceReader();

    host.reset();
    ASSERT_EQ(alone->readerView(), nullptr);
    for (const QString &name :
         {ChapterListWillLoadingNotification, ChapterListDidLoadedNotification})
        NotificationCenter::defaultCenter().post(name, senderOf(current), {});
    // The empty list is still told (its notice has no view to go to).
    EXPECT_EQ(alone->loadFailure(), PagorinViewController::LoadFailure::NoChapters);
}

TEST_F(PagorinViewControllerTest, FooterShowsPageOneOfTheNewChapterAfterASlide)
{
    openBook({60, 60});
    // The footer follows a page turn once the strip has arrived at the spread.
    press(Qt::Key_3);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return footerText() == QStringLiteral("第5页"); }));
    EXPECT_EQ(footerText(true), QStringLiteral("第6页"));
    press(Qt::Key_Down);
    waitForSlide();
    EXPECT_EQ(footerText(), QStringLiteral("第1页"));
    EXPECT_EQ(footerText(true), QStringLiteral("第2页"));

    // Narrow: one page per spread, and the footer follows the page turns.
    windowController->window()->resize(600, 780);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shown()->isSinglePage(); }));
    settle();
    press(Qt::Key_Up);
    waitForSlide();
    EXPECT_TRUE(shown()->isSinglePage());
    EXPECT_EQ(footerText(), QStringLiteral("第1页"));
    EXPECT_EQ(footerText(true), QString());
    press(Qt::Key_Right);
    EXPECT_TRUE(TmwTest::waitUntil([&] { return footerText() == QStringLiteral("第2页"); }));
}

TEST_F(PagorinViewControllerTest, RefreshReloadsTheShownChapterFromItsFirstSpread)
{
    controller->refreshChapter(); // nothing on the screen: nothing to do
    requestBook();
    service->answerChapterList(service->pending(Kind::ZarazoBookChapterList).last(),
                               chapterModels(3));
    const int textRequests = service->count(Kind::ZarazoBookChapter);
    ASSERT_GT(textRequests, 0);
    EXPECT_TRUE(spinnerShown());
    service->answerChapter(service->indexes(Kind::ZarazoBookChapter).first(), chapterText(0, 60));
    EXPECT_FALSE(spinnerShown());
    settle();
    press(Qt::Key_2);
    ASSERT_EQ(shown()->pageIndex(), 1);

    controller->refreshChapter();
    EXPECT_EQ(service->count(Kind::ZarazoBookChapter), textRequests + 1);
    EXPECT_EQ(shown()->pageIndex(), 0);
}

TEST_F(PagorinViewControllerTest, OnlyHttpAndHttpsAddressesWithAHostOpenInTheBrowser)
{
    BrowserRecorder browser;
    struct Case
    {
        QString url;
        bool opens;
    };
    const Case cases[] = {
        {.url = "https://tieba.example.test/f?kw=%E4%B9%A6", .opens = true},
        {.url = "http://www.example.test/s?wd=lantern", .opens = true},
        {.url = "file:///etc/passwd", .opens = false},
        {.url = "javascript:alert(1)", .opens = false},
        {.url = "ftp://example.test/book", .opens = false},
        {.url = "https://", .opens = false},
        {.url = "http:///path-only", .opens = false},
        {.url = "", .opens = false},
        {.url = "https://exa mple.test/", .opens = false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        LogCapture log(LogLevel::Warning);
        browser.opened.clear();
        controller->openHtmlPagorinSource(c.url);
        EXPECT_EQ(browser.opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(browser.opened.first(), QUrl(c.url, QUrl::StrictMode));
        }
        EXPECT_EQ(log.messages(LogLevel::Warning).size(), c.opens ? 0 : 1);
    }
}

TEST_F(PagorinViewControllerTest, DestructionLogsTheCounter)
{
    LogCapture log;
    const qint64 index = PagorinViewController::deinitIndex();
    windowController.reset();
    controller.reset();
    EXPECT_TRUE(log.contains(LogLevel::Verbose,
                             QStringLiteral("PagorinViewController.deinit:%1").arg(index)));
    EXPECT_EQ(PagorinViewController::deinitIndex(), index + 1);
}

TEST(PagorinWindowControllerTest, LoadsOnceOpensOnlyAfterLoadingAndTellsOfClosingOnce)
{
    struct Delegate final : PagorinWindowDelegate
    {
        int closed = 0;
        void readerWindowClosed() override { ++closed; }
    };
    PagorinWindowController windowController;
    {
        LogCapture log(LogLevel::Warning);
        windowController.readBook(book(uniqueBookId()));
        EXPECT_EQ(log.messages(LogLevel::Warning).size(), 1);
    }
    EXPECT_FALSE(windowController.isWindowLoaded());

    windowController.loadWindow();
    PagorinWindow *window = windowController.pagorinWindow();
    const auto screen = windowController.pagorinViewController();
    ASSERT_TRUE(window);
    ASSERT_TRUE(screen);
    windowController.loadWindow();
    EXPECT_EQ(windowController.pagorinWindow(), window);
    EXPECT_EQ(windowController.pagorinViewController(), screen);
    EXPECT_EQ(window->contentViewController(), screen);
    EXPECT_EQ(screen->view()->parentWidget(), window);

    auto delegate = std::make_shared<Delegate>();
    windowController.setDelegate(delegate);
    ASSERT_TRUE(TmwTest::showOffscreen(window, {1000, 780}));
    windowController.close();
    EXPECT_EQ(delegate->closed, 1);
    EXPECT_FALSE(window->isVisible());

    delegate.reset();
    windowController.showWindow();
    windowController.close(); // the application is gone: nobody to tell
}

#include "PagorinViewControllerTest.moc"
