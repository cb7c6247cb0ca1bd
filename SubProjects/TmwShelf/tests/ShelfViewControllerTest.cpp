/*
 * Drives the shelf screen offscreen against a loopback catalogue and a shelf database in a
 * temporary folder, set up fresh for each test. Searches go through the real HTTP service, and the
 * handler answers from the query text, so each test picks an immediate, delayed or empty reply by
 * what it types. Books the screen hands on are collected in m_opened. The shelf is checked both in
 * its models and in the view's labels, buttons and selection. Tests that need another data file
 * build their own controller over it, sharing the same server.
 */
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>

#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Models/ModelSerializable.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwDatabase/DBService.h>
#include <TmwDatabase/SqlConnection.h>

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace {

// Heading and body the shelf shows while another connection locks its data file; the heading has
// no count, as none of the stored books could be read.
const QString kHeldHeading = QStringLiteral("On the shelf (waiting for the data file)");
const QString kHeldText = QStringLiteral("Your books cannot be read yet: another program is "
                                         "using the data file.\nThey show here once it is free.");

// Builds the search answer {"ok":true,"books":[...]} with one entry per title. The id comes from
// the title, so "Lantern Ferry" gives "shelf-test-lantern-ferry", and the same title searched
// twice yields the same book id, which is why a second open stores nothing new.
QByteArray searchReply(const QStringList &titles)
{
    QJsonArray books;
    for (const QString &title : titles) {
        const QString id = QStringLiteral("shelf-test-")
            + title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
        books.append(QJsonObject {{QStringLiteral("_id"), id},
                                  {QStringLiteral("title"), title},
                                  {QStringLiteral("author"), QStringLiteral("Ada Penrose")}});
    }
    return QJsonDocument(
               QJsonObject {{QStringLiteral("ok"), true}, {QStringLiteral("books"), books}})
        .toJson(QJsonDocument::Compact);
}

// A catalogue answering "/book/fuzzy-search?query=<text>": "slow …" after 400 ms,
// "none" with no book, anything else at once with one book titled after it.
class ShelfViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelSerializable::setConverter(std::make_shared<APISerializableConverter>());
        m_server.setHandler(
            [](const TmwTest::LoggedRequest &request) -> std::optional<TmwTest::Reply> {
                // The handler declines any other path by returning nullopt.
                if (request.path != QLatin1String("/book/fuzzy-search"))
                    return std::nullopt;
                const QString target = request.target;
                // The query is cut from the raw target after '?'; with no '?' indexOf gives -1 and
                // mid(0) parses the whole target. FullyDecoded turns wire escapes back into the
                // typed text, so "100%1 off" arrives unchanged.
                const QUrlQuery query(target.mid(target.indexOf(QLatin1Char('?')) + 1));
                const QString text
                    = query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
                // An empty book list, which the screen reports as nothing found rather than as a
                // failure.
                if (text == QLatin1String("none"))
                    return TmwTest::Reply::json(searchReply({}));
                TmwTest::Reply reply = TmwTest::Reply::json(searchReply({text}));
                // The 400 ms delay keeps the Searching state visible and lets a later search
                // overtake this one; tests spin 600 ms to get past it.
                if (text.startsWith(QLatin1String("slow")))
                    reply.delayMs = 400;
                return reply;
            });
        // The API test hooks point at this server for the whole test and are cleared in TearDown,
        // so later tests do not inherit them.
        API::setHostsForTesting(m_server.baseUrl());
        API::setInstanceForTesting(std::make_shared<APIHttpService>());
        // A new database file in the temporary folder, so every test starts with an empty shelf.
        m_db = std::make_unique<DBService>(m_dir.filePath(QStringLiteral("Pagorin.db")));
        m_controller = std::make_shared<ShelfViewController>();
        m_controller->setBookTable(&m_db->bookTable());
        // Records each handed-on book, in order, instead of opening a reader.
        m_controller->setOpenBookHandler([this](const BookPtr &book) { m_opened.append(book); });
        m_controller->reloadShelf();
        m_view = m_controller->shelfView();
        // The view must be shown for the isVisible checks on its labels to mean anything.
        ASSERT_TRUE(TmwTest::showOffscreen(m_view, QSize(1000, 720)));
    }

    void TearDown() override
    {
        // The controller is released before the API test instance and hosts are cleared, the
        // reverse of SetUp's order.
        m_controller.reset();
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
    }

    void typeSearch(const QString &text) { typeSearchIn(m_view, text); }

    // Static so tests can drive a second controller's view the same way: focus first, then the
    // text, then Return on the field.
    static void typeSearchIn(ShelfView *view, const QString &text)
    {
        view->searchField()->setFocus();
        view->searchField()->setText(text);
        TmwTest::pressKey(view->searchField(), Qt::Key_Return);
    }

    // A new data file in the test's folder storing a book for each title.
    QString fileHolding(const QString &name, const QStringList &titles)
    {
        // The file is filled through the main screen. Each title is searched on the loopback
        // server and its single result saved, so stored books carry the ids the server gives.
        const QString file = m_dir.filePath(name);
        // storage lives only for this call, so it is gone before a caller locks the file with
        // holdFile.
        DBService storage(file);
        for (const QString &title : titles) {
            typeSearch(title);
            EXPECT_TRUE(waitForResults(1));
            storage.bookTable().save(m_controller->resultModel()->book(0));
        }
        m_controller->clearSearch();
        return file;
    }

    // Holds the file as another program can: an exclusive lock, from before any open.
    static std::unique_ptr<SQLite::Database> holdFile(const QString &file)
    {
        auto holder
            = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE);
        // With locking_mode EXCLUSIVE, SQLite keeps the lock taken by the exclusive transaction
        // after COMMIT until the connection closes. Resetting the returned pointer is what lets
        // the file go.
        holder->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
        return holder;
    }

    bool waitForResults(int rows)
    {
        // Both conditions are needed: the row count alone could already match from the previous
        // search, while a stopped spinner marks the new answer as applied.
        return TmwTest::waitUntil([&] {
            return !m_view->spinner()->isAnimating()
                && m_controller->resultModel()->rowCount() == rows;
        });
    }

    QStringList titles(const ShelfBookListModel *model) const
    {
        QStringList out;
        for (const BookPtr &book : model->books())
            out << book->title();
        return out;
    }

    TmwTest::LoopbackServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<DBService> m_db;
    std::shared_ptr<ShelfViewController> m_controller;
    ShelfView *m_view = nullptr;
    QList<BookPtr> m_opened;
};

} // namespace

TEST_F(ShelfViewControllerTest, OpeningAResultPutsItOnTheShelfOnceAndHandsItOn)
{
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Shelf);
    EXPECT_TRUE(m_view->emptyLabel()->isVisible());

    typeSearch(QStringLiteral("Lantern Ferry"));
    // The screen switches to results and starts the spinner at once, before the server answers.
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Results);
    EXPECT_TRUE(m_view->spinner()->isAnimating());
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(titles(m_controller->resultModel()), QStringList {QStringLiteral("Lantern Ferry")});
    EXPECT_TRUE(m_view->headingLabel()->text().contains(QStringLiteral("Lantern Ferry")));
    EXPECT_EQ(m_view->currentRow(), 0) << "the first result is selected";

    // With the first result selected, the primary button opens it: it is stored on the shelf and
    // handed to the handler.
    m_view->primaryButton()->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.at(0)->title(), QStringLiteral("Lantern Ferry"));
    EXPECT_TRUE(m_opened.at(0)->inShelf());
    const QList<BookPtr> stored = m_db->bookTable().queryAll();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0)->id(), m_opened.at(0)->id());

    // Opened again: handed on again, stored once.
    m_view->primaryButton()->click();
    EXPECT_EQ(m_opened.size(), 2);
    // The second open carries the same id, so the table and the shelf model still hold one book.
    EXPECT_EQ(m_db->bookTable().queryAll().size(), 1);
    EXPECT_EQ(m_controller->shelfModel()->rowCount(), 1);

    // Escape goes back to the shelf, which now lists the book.
    TmwTest::pressKey(m_view->searchField(), Qt::Key_Escape);
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Shelf);
    EXPECT_TRUE(m_view->searchField()->text().isEmpty());
    EXPECT_EQ(titles(m_controller->shelfModel()), QStringList {QStringLiteral("Lantern Ferry")});
    EXPECT_FALSE(m_view->emptyLabel()->isVisible());
}

TEST_F(ShelfViewControllerTest, AShelfBookOpensAndOnlyDeleteTakesItOff)
{
    typeSearch(QStringLiteral("Salt Cartographer"));
    ASSERT_TRUE(waitForResults(1));
    m_controller->openResult(0);
    m_controller->clearSearch();
    // The opens so far are forgotten; only the second screen's opens matter below.
    m_opened.clear();

    // A new screen over the same table reads the book back.
    auto again = std::make_shared<ShelfViewController>();
    again->setBookTable(&m_db->bookTable());
    QList<BookPtr> opened;
    again->setOpenBookHandler([&](const BookPtr &book) { opened.append(book); });
    again->reloadShelf();
    ShelfView *view = again->shelfView();
    ASSERT_TRUE(TmwTest::showOffscreen(view, QSize(480, 640)));
    ASSERT_EQ(titles(again->shelfModel()), QStringList {QStringLiteral("Salt Cartographer")});
    EXPECT_FALSE(view->primaryButton()->isEnabled()) << "nothing selected yet";

    view->listView()->setFocus();
    // Row 0 is made current through the list itself, so Return on the list opens it.
    view->listView()->setCurrentIndex(again->shelfModel()->index(0, 0));
    TmwTest::pressKey(view->listView(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0)->title(), QStringLiteral("Salt Cartographer"));

    // Back from the reader the list has the focus: a Backspace meant for the search
    // field leaves the book where it is.
    TmwTest::pressKey(view->listView(), Qt::Key_Backspace);
    EXPECT_EQ(again->shelfModel()->rowCount(), 1);
    EXPECT_EQ(m_db->bookTable().queryAll().size(), 1);
    EXPECT_TRUE(opened.at(0)->inShelf());

    // Delete removes the book from the model and the table and clears inShelf on the same book
    // object that was handed on.
    TmwTest::pressKey(view->listView(), Qt::Key_Delete);
    EXPECT_EQ(again->shelfModel()->rowCount(), 0);
    EXPECT_TRUE(m_db->bookTable().queryAll().isEmpty());
    EXPECT_FALSE(opened.at(0)->inShelf());
    EXPECT_TRUE(view->emptyLabel()->isVisible());
}

TEST_F(ShelfViewControllerTest, AShelfHeldByAnotherProgramAtStartShowsOnceItIsLetGo)
{
    // A file another program held from before the start read as an empty shelf, and the
    // shelf stayed so for the whole run though the file held every book.
    const int defaultWait = SqlConnection::busyTimeoutMs();
    // Restores the busy timeout however the test leaves, including an ASSERT return: a shared_ptr
    // holding null still calls its deleter.
    const std::shared_ptr<void> waitRestored(
        nullptr, [defaultWait](void *) { SqlConnection::setBusyTimeoutMs(defaultWait); });
    // A short busy wait, so opening the locked file gives up quickly.
    SqlConnection::setBusyTimeoutMs(300);
    const QStringList stored {QStringLiteral("Salt Cartographer"), QStringLiteral("Quiet Orchard")};
    const QString added = QStringLiteral("Lantern Ferry");

    // What the window shows when the file opens.
    for (const bool resultsShown : {false, true}) {
        SCOPED_TRACE(resultsShown ? "a search's results shown" : "the shelf list shown");
        // A distinct file per pass (Held-0.db, Held-1.db), so the second pass does not meet the
        // first's data.
        const QString file
            = fileHolding(QStringLiteral("Held-%1.db").arg(int(resultsShown)), stored);
        // Locked before the held DBService opens it, as another program started earlier would.
        auto holder = holdFile(file);

        DBService held(file);
        // The held table's connection pointer is the sender of its open notices; it tells them
        // apart from other files' notices below.
        const void *const heldConnection = held.bookTable().db().get();
        int resets = 0;
        auto shelf = std::make_shared<ShelfViewController>();
        shelf->setBookTable(&held.bookTable());
        QList<BookPtr> opened;
        shelf->setOpenBookHandler([&](const BookPtr &book) { opened.append(book); });
        // Each refill of the shelf model shows up as a reset, and the count tells whether a notice
        // caused one.
        QObject::connect(shelf->shelfModel(), &QAbstractItemModel::modelReset, shelf->shelfModel(),
                         [&resets] { ++resets; });
        shelf->reloadShelf();
        ShelfView *view = shelf->shelfView();
        ASSERT_TRUE(TmwTest::showOffscreen(view, QSize(480, 640)));
        // The shelf said it was empty, and counted none of the books it could not read.
        EXPECT_EQ(view->headingLabel()->text(), kHeldHeading);
        EXPECT_EQ(view->emptyLabel()->text(), kHeldText);
        EXPECT_TRUE(view->emptyLabel()->isVisible());

        // A book put on the shelf meanwhile lists; the reader closes on it, leaving the list
        // the focus.
        shelf->search(added);
        ASSERT_TRUE(TmwTest::waitUntil([&] { return shelf->resultModel()->rowCount() == 1; }));
        shelf->openResult(0);
        shelf->returnToShelf();
        view->listView()->setFocus();
        // Only the added book lists; the two stored in the file were never read.
        ASSERT_EQ(titles(shelf->shelfModel()), QStringList {added});
        const QString addedId = opened.last()->id();
        EXPECT_EQ(view->currentRow(), 0);
        EXPECT_EQ(view->headingLabel()->text(), kHeldHeading);

        // Another file opening is not the shelf's.
        const int resetsBeforeOpen = resets;
        bool otherOpened = false;
        NotificationObserver otherNoticed;
        // Flags a notice from any sender other than the held connection, which the shelf must not
        // re-read for.
        otherNoticed.observe(DatabaseDidOpenNotification, [&](const Notification &notice) {
            otherOpened = notice.sender != heldConnection;
        });
        DBService other(m_dir.filePath(QStringLiteral("Other-%1.db").arg(int(resultsShown))));
        ASSERT_TRUE(TmwTest::waitUntil([&] { return otherOpened; }));
        EXPECT_EQ(resets, resetsBeforeOpen) << "re-read for another file's opening";

        // In the results pass the lock is released while a search's answer is shown and selected.
        if (resultsShown) {
            typeSearchIn(view, stored.at(1));
            ASSERT_TRUE(TmwTest::waitUntil([&] {
                return !view->spinner()->isAnimating() && shelf->resultModel()->rowCount() == 1;
            }));
        }
        std::optional<QStringList> listedAtOpen;
        NotificationObserver heldNoticed;
        heldNoticed.observe(
            DatabaseDidOpenNotification,
            [&](const Notification &) { listedAtOpen = titles(shelf->shelfModel()); },
            heldConnection);
        // Releasing the lock lets the held connection open and announce it.
        holder.reset();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return listedAtOpen.has_value(); }));
        // Observers are told in the order they asked: the shelf's came first.
        EXPECT_EQ(*listedAtOpen, stored + QStringList {added})
            << "not filled yet when storage told that the file opened";
        ASSERT_TRUE(TmwTest::waitUntil([&] { return shelf->shelfModel()->rowCount() == 3; }));
        // Stored books come first, then the one added during the run: 2 + 1 = 3 rows, from exactly
        // one reset.
        EXPECT_EQ(resets, resetsBeforeOpen + 1);

        if (resultsShown) {
            // The refill leaves the search's results, and their selection, as they were.
            EXPECT_EQ(view->mode(), ShelfView::Mode::Results);
            EXPECT_EQ(titles(shelf->resultModel()), QStringList {stored.at(1)});
            EXPECT_EQ(view->currentRow(), 0);
            view->secondaryButton()->click(); // "Back to Shelf"
            EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("On the shelf (3)"));
        } else {
            // The refill dropped the selection: Read and Remove were greyed out and Return
            // did nothing.
            EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("On the shelf (3)"));
            EXPECT_FALSE(view->emptyLabel()->isVisible());
            // The selection follows the added book by id through the refill.
            EXPECT_EQ(view->currentRow(), shelf->shelfModel()->rowOf(addedId));
            EXPECT_TRUE(view->primaryButton()->isEnabled());
            EXPECT_TRUE(view->secondaryButton()->isEnabled());
            TmwTest::pressKey(view->listView(), Qt::Key_Return);
            ASSERT_EQ(opened.size(), 2);
            EXPECT_EQ(opened.last()->id(), addedId);
        }

        // A second notice finds nothing left to read.
        NotificationCenter::defaultCenter().post(DatabaseDidOpenNotification, heldConnection);
        EXPECT_EQ(resets, resetsBeforeOpen + 1);
    }
}

TEST_F(ShelfViewControllerTest, AShelfThatCannotBeReadForAnotherCauseSaysSoAndListsTheRunsBooks)
{
    // A shelf whose file could not be opened read as an empty one.
    QFile notAFolder(m_dir.filePath(QStringLiteral("NotAFolder")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A plain file named NotAFolder stands where the database's folder should be, so the data file
    // cannot be opened there.
    DBService unopened(m_dir.filePath(QStringLiteral("NotAFolder/Pagorin.db")));
    auto shelf = std::make_shared<ShelfViewController>();
    shelf->setBookTable(&unopened.bookTable());
    shelf->reloadShelf();
    ShelfView *view = shelf->shelfView();
    ASSERT_TRUE(TmwTest::showOffscreen(view, QSize(480, 640)));
    EXPECT_EQ(view->headingLabel()->text(),
              QStringLiteral("On the shelf (the data file could not be read)"));
    EXPECT_EQ(view->emptyLabel()->text(),
              QStringLiteral("Your shelf could not be read from the data file."));
    EXPECT_TRUE(view->emptyLabel()->isVisible());

    typeSearchIn(view, QStringLiteral("Lantern Ferry"));
    ASSERT_TRUE(TmwTest::waitUntil([&] { return shelf->resultModel()->rowCount() == 1; }));
    shelf->openResult(0);
    shelf->returnToShelf();
    // The book opened this run still lists although the file was never readable, and the heading
    // keeps its unreadable form.
    EXPECT_EQ(titles(shelf->shelfModel()), QStringList {QStringLiteral("Lantern Ferry")});
    EXPECT_EQ(view->headingLabel()->text(),
              QStringLiteral("On the shelf (the data file could not be read)"));
}

TEST_F(ShelfViewControllerTest, OnlyTheLatestSearchIsShown)
{
    // A slower earlier answer must not replace a later one, nor reappear after the
    // search was dropped.
    typeSearch(QStringLiteral("slow first"));
    // Sent while the slow reply is pending; it answers at once and must stay shown after the slow
    // one arrives.
    typeSearch(QStringLiteral("second"));
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(titles(m_controller->resultModel()), QStringList {QStringLiteral("second")});
    // 600 ms outlasts the 400 ms delay, so the older answer has arrived by the check below.
    TmwTest::spinFor(600);
    EXPECT_EQ(titles(m_controller->resultModel()), QStringList {QStringLiteral("second")});

    typeSearch(QStringLiteral("slow again"));
    // Leaving results before the slow reply drops that search: no results, no spinner, and the
    // mode stays Shelf.
    m_view->secondaryButton()->click(); // "Back to Shelf"
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Shelf);
    TmwTest::spinFor(600);
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Shelf);
    EXPECT_EQ(m_controller->resultModel()->rowCount(), 0);
    EXPECT_FALSE(m_view->spinner()->isAnimating());
}

// The texts are read from the library's compiled translations: a missing one would show
// its bare id.
TEST_F(ShelfViewControllerTest, EveryTextReadsInEnglish)
{
    // Checks the four texts that change with the screen's state: heading, empty text, secondary
    // and primary button.
    const auto expectTexts = [this](const QString &heading, const QString &empty,
                                    const QString &secondary, const QString &primary) {
        EXPECT_EQ(m_view->headingLabel()->text(), heading);
        EXPECT_EQ(m_view->emptyLabel()->text(), empty);
        EXPECT_EQ(m_view->secondaryButton()->text(), secondary);
        EXPECT_EQ(m_view->primaryButton()->text(), primary);
    };
    EXPECT_EQ(m_view->searchField()->placeholderText(),
              QStringLiteral("Search the catalogue by title or author"));
    EXPECT_EQ(m_view->menuButton()->toolTip(), QStringLiteral("Menu"));
    expectTexts(QStringLiteral("On the shelf"),
                QStringLiteral("Your shelf is empty.\nSearch the catalogue above and open a book "
                               "to put it on the shelf."),
                QStringLiteral("Remove from Shelf"), QStringLiteral("Read"));

    // A slow search, so the Searching texts can be read during its 400 ms before the answer.
    typeSearch(QStringLiteral("slow one"));
    expectTexts(QStringLiteral("Searching for \u201Cslow one\u201D"),
                QStringLiteral("Searching\u2026"), QStringLiteral("Back to Shelf"),
                QStringLiteral("Add to Shelf and Read"));
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(m_view->headingLabel()->text(),
              QStringLiteral("Results for \u201Cslow one\u201D (1)"));
    // Puts one book on the shelf, so the final heading shows a count.
    m_controller->openResult(0);

    typeSearch(QStringLiteral("none"));
    ASSERT_TRUE(waitForResults(0));
    EXPECT_EQ(m_view->emptyLabel()->text(), QStringLiteral("No books found for \u201Cnone\u201D."));

    m_view->secondaryButton()->click();
    EXPECT_EQ(m_view->headingLabel()->text(), QStringLiteral("On the shelf (1)"));
}

TEST_F(ShelfViewControllerTest, ASearchTextWithPercentSignsIsShownAsTyped)
{
    // The typed text went into the heading's first placeholder and the count into the
    // next placeholder left, which could be one the text itself brought along.
    for (const QString &text : {QStringLiteral("100%1 off"), QStringLiteral("%2 days")}) {
        SCOPED_TRACE(text.toStdString());
        // The server echoes the decoded text as the title, so each search gets one result. The
        // expected heading uses arg on a template holding only %1, so the text's own %1 or %2
        // stays as typed.
        typeSearch(text);
        ASSERT_TRUE(waitForResults(1));
        EXPECT_EQ(m_view->headingLabel()->text(),
                  QStringLiteral("Results for \u201C%1\u201D (1)").arg(text));
    }
}

TEST_F(ShelfViewControllerTest, ABlankSearchAsksForNothing)
{
    const int before = m_server.requestCount();
    // Only spaces: nothing is sent, and 50 ms of event processing gives any request time to reach
    // the server's counter.
    typeSearch(QStringLiteral("   "));
    TmwTest::spinFor(50);
    EXPECT_EQ(m_server.requestCount(), before);
}

TEST_F(ShelfViewControllerTest, BackFromTheReaderTheShelfShowsTheBookJustRead)
{
    typeSearch(QStringLiteral("Salt Cartographer"));
    ASSERT_TRUE(waitForResults(1));
    m_controller->openResult(0);
    typeSearch(QStringLiteral("Lantern Ferry"));
    ASSERT_TRUE(waitForResults(1));
    m_controller->openResult(0);
    // A third search that is not opened leaves the screen in results when returnToShelf is called.
    typeSearch(QStringLiteral("something else"));
    ASSERT_TRUE(waitForResults(1));

    m_controller->returnToShelf();
    EXPECT_EQ(m_view->mode(), ShelfView::Mode::Shelf);
    EXPECT_TRUE(m_view->searchField()->text().isEmpty());
    EXPECT_FALSE(m_view->searchField()->isClearButtonEnabled());
    ASSERT_EQ(m_controller->shelfModel()->rowCount(), 2);
    // The selection lands on the book opened last, found by id, not on the first row.
    EXPECT_EQ(m_view->currentRow(), m_controller->shelfModel()->rowOf(m_opened.last()->id()));
    EXPECT_EQ(m_opened.last()->title(), QStringLiteral("Lantern Ferry"));
}
