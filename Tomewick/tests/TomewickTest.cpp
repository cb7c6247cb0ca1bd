/*
 * Tests the program's start-up and window switching by driving AppDelegate and Tomewick the way
 * the application would. launch builds a delegate with a fixed network answer and runs its
 * finish-launching step. The tests then call readBook, reopen, About and quit, and check which of
 * the shelf and reader windows is visible and which controller is current. Expected frames come
 * from Tomewick::startFrame and the window's own screen. A tripwire converter checks the order of
 * start-up, and SwitchLog records show and hide events and the reader's book notification in the
 * order they arrive.
 */
#include "ProgramEnvironment.h"

#include <Tomewick/AboutWindow.h>
#include <Tomewick/AppDelegate.h>
#include <Tomewick/ScrollingTextView.h>
#include <Tomewick/Tomewick.h>

#include <TmwApi/Models/APIBookFactory.h>
#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Services/PagorinPreferences.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>
#include <TmwShelf/ShelfWindowController.h>

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs ProgramEnvironment::install during this file's static initialisation, before any test body
// runs; the comma expression lets a call with no result sit in a constant's initialiser.
[[maybe_unused]] const bool kEnvironment = (ProgramEnvironment::install(), true);

// Counts every use; answers nothing. Installed before start-up, it must never be asked.
class TripwireConverter final : public SerializableConverter
{
public:
    QByteArray serializeBook(const BookPtr &) override
    {
        ++calls;
        return {};
    }
    BookPtr deserializeBook(const QByteArray &) override
    {
        ++calls;
        return nullptr;
    }
    // Atomic, so increments made from any thread are all counted.
    std::atomic<int> calls {0};
};

// The id given here is the key the tests later look up in the shelf model and the chapter manager;
// the author is the same for every sample.
BookPtr sampleBook(const QString &id, const QString &title)
{
    return APIBookFactory::JSONBook(
        JSON(QJsonObject {{QStringLiteral("_id"), id},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("author"), QStringLiteral("Mira Okonjo")}}));
}

// Launches a program (controller, both windows) the way the application object would.
std::unique_ptr<AppDelegate> launch(bool networkUp = true)
{
    auto delegate = std::make_unique<AppDelegate>();
    // The flag is captured by value, so the network check answers the same way for the whole life
    // of the delegate.
    delegate->setNetworkCheck([networkUp] { return networkUp; });
    // The returned unique_ptr owns the delegate, and with it the program, for the rest of the
    // calling test.
    delegate->applicationDidFinishLaunching();
    return delegate;
}

QWidget *shelfWindow(Tomewick &tomewick)
{
    return tomewick.shelfContoller()->window();
}

QWidget *readerWindow(Tomewick &tomewick)
{
    return tomewick.readerController()->window();
}

QRect expectedFrame(QWidget *window, const QSizeF &size)
{
    // Uses the available geometry of the screen the window is actually on, so the expectation
    // follows whatever screen the test machine has.
    return Tomewick::startFrame(size, window->screen()->availableGeometry());
}

// Records the windows' show and hide events and the reader's first step with a book.
class SwitchLog final : public QObject
{
public:
    SwitchLog(QWidget *shelf, QWidget *reader)
        : m_shelf(shelf)
        , m_reader(reader)
    {
        shelf->installEventFilter(this);
        reader->installEventFilter(this);
        // The observer is registered under this object, so the destructor can remove it with one
        // call.
        NotificationCenter::defaultCenter().addObserver(
            BookSourcesWillLoadingNotification, this,
            [this](const Notification &) { events << QStringLiteral("book"); });
    }
    // Unregisters before destruction, so a later book notification cannot call into a destroyed
    // log.
    ~SwitchLog() override { NotificationCenter::defaultCenter().removeObserver(this); }

    QStringList events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the two windows are filtered, so anything that is not the shelf is the reader.
        const QString who = watched == m_shelf ? QStringLiteral("shelf") : QStringLiteral("reader");
        if (event->type() == QEvent::Show)
            events << who + QStringLiteral(" shown");
        if (event->type() == QEvent::Hide)
            events << who + QStringLiteral(" hidden");
        // Returns false so every event still reaches the window; the log only watches.
        return false;
    }

private:
    QWidget *m_shelf;
    QWidget *m_reader;
};

} // namespace

TEST(TomewickTest, StartFrameCentresTheDefaultSizeOrTheScreen)
{
    struct Case
    {
        const char *what;
        QRect available;
        QRect expected;
    };
    // Each frame centres 1000×780 in the available area or clamps to it. Large screen:
    // x=(1920−1000)/2=460, y=(1080−780)/2=150. Panel: y=32+(868−780)/2=76. Second screen:
    // x=1920+(1280−1000)/2=2060. Narrow: width clamps to 900 and y=(1200−780)/2=210. The small
    // screen clamps in both directions to 800×600 at its origin.
    const Case cases[] = {
        {.what = "large screen",
         .available = QRect(0, 0, 1920, 1080),
         .expected = QRect(460, 150, 1000, 780)},
        {.what = "screen with a panel",
         .available = QRect(0, 32, 1440, 868),
         .expected = QRect(220, 76, 1000, 780)},
        {.what = "second screen",
         .available = QRect(1920, 0, 1280, 1024),
         .expected = QRect(2060, 122, 1000, 780)},
        {.what = "small screen",
         .available = QRect(0, 0, 800, 600),
         .expected = QRect(0, 0, 800, 600)},
        {.what = "narrow screen",
         .available = QRect(0, 0, 900, 1200),
         .expected = QRect(0, 210, 900, 780)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Tomewick::startFrame(QSizeF(1000, 780), c.available), c.expected) << c.what;
}

TEST(TomewickTest, StartUpInstallsTheConverterFirstAndShowsTheShelfCentred)
{
    // A book already on the shelf: loading the shelf window reads it back, which only
    // the API library's converter can do.
    ModelSerializable::setConverter(std::make_shared<APISerializableConverter>());
    const BookPtr stored
        = sampleBook(QStringLiteral("tw-startup-book"), QStringLiteral("Stored Before Start"));
    // Saving needs the API converter installed just above; the tripwire replaces it only after the
    // book is stored.
    DBService::instance().bookTable().save(stored);
    const auto tripwire = std::make_shared<TripwireConverter>();
    // From here on, any serialisation that happens before the delegate installs its own converter
    // lands on the tripwire and is counted.
    ModelSerializable::setConverter(tripwire);

    const auto delegate = launch();
    Tomewick *tomewick = delegate->pagorin();
    ASSERT_NE(tomewick, nullptr);
    // Zero calls, together with the shelf row below, shows the API converter was installed before
    // the shelf read the stored book back.
    EXPECT_EQ(tripwire->calls, 0) << "a window loaded before the converter was installed";
    EXPECT_NE(std::dynamic_pointer_cast<APISerializableConverter>(ModelSerializable::converter()),
              nullptr);
    const ShelfBookListModel *shelf
        = tomewick->shelfContoller()->shelfViewController()->shelfModel();
    EXPECT_GE(shelf->rowOf(QStringLiteral("tw-startup-book")), 0);

    EXPECT_EQ(tomewick->defaultWindowSize(), QSizeF(1000, 780));
    // The hidden reader window is placed too, not only the shelf that is shown.
    for (QWidget *window : {shelfWindow(*tomewick), readerWindow(*tomewick)})
        EXPECT_EQ(window->geometry(), expectedFrame(window, tomewick->defaultWindowSize()));
    EXPECT_TRUE(shelfWindow(*tomewick)->isVisible());
    EXPECT_FALSE(readerWindow(*tomewick)->isVisible());
    EXPECT_EQ(tomewick->currentDisplayWindow(), tomewick->shelfContoller().get());
    // No About window exists until one is first asked for.
    EXPECT_EQ(tomewick->aboutWindow(), nullptr);

    // The application menu holds About, behind the shelf's menu button.
    ASSERT_NE(delegate->applicationMenu(), nullptr);
    EXPECT_TRUE(delegate->applicationMenu()->actions().contains(delegate->aboutAction()));
    // Read from the program's compiled translations (a missing one shows the bare id).
    EXPECT_EQ(delegate->aboutAction()->text(),
              QStringLiteral("About ") + QCoreApplication::applicationName());
    EXPECT_EQ(delegate->applicationMenu()->actions().last()->text(),
              QStringLiteral("Quit ") + QCoreApplication::applicationName());
    // The shelf's menu button carries the very same menu object as the delegate.
    EXPECT_EQ(tomewick->shelfContoller()->shelfViewController()->shelfView()->menuButton()->menu(),
              delegate->applicationMenu());
    // Removes the stored book so later tests and runs see a shelf without it.
    DBService::instance().bookTable().remove(stored);
}

TEST(TomewickTest, NetworkDownLogsOneErrorAndStartsTheSame)
{
    // Each pass has its own capture and its own delegate, so the run with the network up shows
    // that the error from the first pass does not carry over.
    for (const bool networkUp : {false, true}) {
        TmwTest::LogCapture capture(LogLevel::Info);
        const auto delegate = launch(networkUp);
        EXPECT_EQ(capture.count(LogLevel::Error, QStringLiteral("Network check failed")),
                  networkUp ? 0 : 1);
        EXPECT_EQ(capture.messages(LogLevel::Error).size(), networkUp ? 0 : 1);
        // Launching leaves the logger level at Info.
        EXPECT_EQ(logger().level(), LogLevel::Info);
        Tomewick *tomewick = delegate->pagorin();
        EXPECT_TRUE(shelfWindow(*tomewick)->isVisible());
        EXPECT_EQ(tomewick->currentDisplayWindow(), tomewick->shelfContoller().get());
    }
}

TEST(TomewickTest, ReadBookClosesTheShelfShowsTheReaderThenPassesTheBook)
{
    const auto delegate = launch();
    Tomewick *tomewick = delegate->pagorin();
    // Built after launch, so the shelf's start-up Show is not recorded and the log starts with the
    // switch itself.
    SwitchLog log(shelfWindow(*tomewick), readerWindow(*tomewick));
    const BookPtr book
        = sampleBook(QStringLiteral("tw-lantern-ferry"), QStringLiteral("The Lantern Ferry"));

    tomewick->readBook(book);
    // Order matters: the shelf hides before the reader shows, and the book notification comes only
    // after both.
    EXPECT_EQ(log.events,
              (QStringList {QStringLiteral("shelf hidden"), QStringLiteral("reader shown"),
                            QStringLiteral("book")}));
    EXPECT_EQ(tomewick->currentDisplayWindow(), tomewick->readerController().get());
    const auto manager = tomewick->readerController()->pagorinViewController()->chapterManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->book()->id(), book->id());

    // Again while the reader is current: the shelf stays closed, the reader comes to the
    // front and receives the book (the same book loads nothing again).
    log.events.clear();
    tomewick->readBook(book);
    EXPECT_FALSE(log.events.contains(QStringLiteral("shelf shown")));
    EXPECT_TRUE(readerWindow(*tomewick)->isVisible());
    // The same manager pointer shows that asking again for the book already open built no new
    // manager.
    EXPECT_EQ(tomewick->readerController()->pagorinViewController()->chapterManager(), manager);
}

TEST(TomewickTest, ClosingTheReaderShowsTheShelfAndTheSameReaderServesTheNextBook)
{
    const auto delegate = launch();
    Tomewick *tomewick = delegate->pagorin();
    QWidget *reader = readerWindow(*tomewick);
    tomewick->readBook(
        sampleBook(QStringLiteral("tw-lantern-ferry"), QStringLiteral("The Lantern Ferry")));
    ASSERT_TRUE(reader->isVisible());

    // close rather than hide: closing the reader is what brings the shelf back and makes it
    // current again.
    reader->close();
    EXPECT_FALSE(reader->isVisible());
    EXPECT_TRUE(shelfWindow(*tomewick)->isVisible());
    EXPECT_EQ(tomewick->currentDisplayWindow(), tomewick->shelfContoller().get());

    tomewick->readBook(sampleBook(QStringLiteral("tw-salt-cartographer"),
                                  QStringLiteral("The Salt Cartographer")));
    // Compared with the pointer taken before the first book, so the reader window is reused, not
    // rebuilt.
    EXPECT_EQ(readerWindow(*tomewick), reader) << "one reader window for the life of the program";
    EXPECT_TRUE(reader->isVisible());
    EXPECT_FALSE(shelfWindow(*tomewick)->isVisible());
    EXPECT_EQ(tomewick->readerController()->pagorinViewController()->chapterManager()->book()->id(),
              QStringLiteral("tw-salt-cartographer"));
}

TEST(TomewickTest, ReopenShowsTheCurrentWindowOnlyWhenNoneIsVisible)
{
    const auto delegate = launch();
    Tomewick *tomewick = delegate->pagorin();
    QWidget *shelf = shelfWindow(*tomewick);
    QWidget *reader = readerWindow(*tomewick);

    // With a window already visible, reopen returns false and changes nothing.
    EXPECT_FALSE(delegate->applicationShouldHandleReopen(true));
    EXPECT_TRUE(shelf->isVisible());

    shelf->close(); // the user closes the shelf
    // With no window visible, reopen shows the current window, here the shelf, and returns true.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(shelf->isVisible());

    tomewick->readBook(
        sampleBook(QStringLiteral("tw-lantern-ferry"), QStringLiteral("The Lantern Ferry")));
    reader->hide(); // hidden without closing, as when the application is hidden
    // The reader is now current, so reopen shows it and leaves the shelf hidden.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(reader->isVisible());
    EXPECT_FALSE(shelf->isVisible());
}

TEST(TomewickTest, OneAboutWindowShownInFrontAndCentred)
{
    const auto delegate = launch();
    Tomewick *tomewick = delegate->pagorin();
    delegate->aboutAction()->trigger();
    AboutWindow *about = tomewick->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->scrollTextView()->isTextScrolling());
    // Centred by the same start-frame rule, using the About window's fixed size.
    EXPECT_EQ(about->geometry(),
              expectedFrame(about, QSizeF(AboutWindow::kWidth, AboutWindow::kHeight)));

    // Moves the window off centre so the second request below has to centre it again.
    about->move(3, 4);
    tomewick->displayAboutWindow();
    EXPECT_EQ(tomewick->aboutWindow(), about);
    EXPECT_EQ(about->geometry(),
              expectedFrame(about, QSizeF(AboutWindow::kWidth, AboutWindow::kHeight)));
    // Showing About does not make it the current display window.
    EXPECT_EQ(tomewick->currentDisplayWindow(), tomewick->shelfContoller().get());

    about->close();
    // After a close, the delegate's About path shows the same window again, so closing does not
    // destroy it.
    delegate->showApplicationAboutWindow();
    EXPECT_EQ(tomewick->aboutWindow(), about);
    EXPECT_TRUE(about->isVisible());
    // Closed here so it does not stay visible into later tests.
    about->close();
}

TEST(TomewickTest, QuitWritesTheClosingLineThenFlushesThePreferences)
{
    const auto delegate = launch();
    // Created after launch, so only lines written during quit are counted.
    TmwTest::LogCapture capture(LogLevel::Verbose);
    PagorinPreferences &preferences = PagorinPreferences::instance();
    // Adding 7 to the stored value gives a width whose setting line cannot already be on disk.
    const qint64 width = preferences.pageSpaceWidth() + 7;
    preferences.setPageSpaceWidth(width);
    // Read from the disk itself: another QSettings in this process would share the cache.
    const auto onDisk = [file = preferences.userDefault().fileName()] {
        QFile settings(file);
        // An unreadable file yields empty bytes, so the check on the line simply fails.
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    };
    const QByteArray line = "pageSpaceWidth=" + QByteArray::number(width);
    EXPECT_FALSE(onDisk().contains(line)) << "not on disk before the flush";

    // Expected to write the closing line exactly once and to flush the preferences to their file.
    delegate->applicationWillTerminate();
    EXPECT_EQ(
        capture.messages(LogLevel::Verbose).filter(QStringLiteral("Tomewick is closing.")).size(),
        1);
    EXPECT_TRUE(onDisk().contains(line));
}

TEST(TomewickTest, BeforeLaunchReopenAboutAndQuitDoNothing)
{
    TmwTest::LogCapture capture(LogLevel::Verbose);
    // Never launched, so the delegate holds no program; every entry point below has to cope with
    // that.
    AppDelegate delegate;
    EXPECT_FALSE(delegate.applicationShouldHandleReopen(false));
    EXPECT_FALSE(delegate.applicationShouldHandleReopen(true));
    delegate.showApplicationAboutWindow();
    delegate.applicationWillTerminate();
    EXPECT_EQ(delegate.pagorin(), nullptr);
    // Not even a verbose line is written when nothing was launched.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(TomewickTest, AControllerWithoutAWindowIsLoggedAndSkipped)
{
    const auto delegate = launch();
    TmwTest::LogCapture capture(LogLevel::Verbose);
    WindowController empty;
    // A controller with no window produces exactly one error and is skipped; no window is created
    // for it.
    delegate->pagorin()->placeWindow(empty);
    EXPECT_EQ(capture.messages(LogLevel::Error).size(), 1);
    EXPECT_EQ(empty.window(), nullptr);
}
