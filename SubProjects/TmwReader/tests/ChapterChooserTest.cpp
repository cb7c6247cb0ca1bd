// The chooser's panel frame, title row and chapter list, with real readers, the chapter
// manager and the notification centre; the list load is answered by the test.
#include <TmwApi/Models/APIBookSource.h>
#include <TmwReader/ChapterList/PagorinChapterListModel.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Platform/Spinner.h>

#include "ReaderTestSupport.h"
#include "TestReaders.h"
#include "support/SubviewTesting.h"
#include "support/WidgetTesting.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ReaderTest;

namespace {

// A change-source delegate that counts requests.
class CountingDelegate final : public QObject, public PagorinChapterListViewControllerDelegate
{
public:
    // Counts each change-source request the panel forwards, so a test can check that the source
    // button reached the delegate.
    void changeBookSourceFromChapterList() override { ++changes; }
    int changes = 0;
};

struct ChapterListFixture : ::testing::Test
{
    // Registers two readers that hold their list requests with a manager for book b1. The panel is
    // shown offscreen at 300 by 600 before it gets the manager, and the ASSERT ends SetUp if it
    // cannot be shown.
    void SetUp() override
    {
        theBook = book(QStringLiteral("b1"), QStringLiteral("书"));
        manager = PagorinChapterManager::create(theBook);
        a = listReader(QStringLiteral("a"));
        b = listReader(QStringLiteral("b"));
        manager->setBookSourceReaders({a, b});
        panel = std::make_shared<PagorinChapterListViewController>();
        panel->setDelegate(&delegate);
        ASSERT_TRUE(TmwTest::showOffscreen(panel->view(), QSize(300, 600)));
        panel->setChapterManager(manager);
    }

    // Each reader's held requests are passed to dropPending before the fixture members are
    // destroyed.
    void TearDown() override
    {
        a->dropPending();
        b->dropPending();
    }

    // In the refresh button's place while chapters are listed, in the empty table else.
    bool isSpinning() const
    {
        return panel->titleView()->refreshButton()->progressIndicator()->isVisible()
            || panel->emptyState()->loadingIndicator()->isAnimating();
    }
    // Row of the first selected index, or -1 when nothing is selected.
    int selected() const
    {
        const auto rows = panel->tableView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    BookPtr theBook;
    std::shared_ptr<PagorinChapterManager> manager;
    // A reader whose chapter-list requests wait for the test's answer.
    std::shared_ptr<StubReader> listReader(const QString &id) const
    {
        // holdsListRequests keeps each list load open until answer() is called, so a test can look
        // at the panel between request and answer.
        StubReader::Options options;
        options.namePrefix = QStringLiteral("站点 ");
        options.holdsListRequests = true;
        return StubReader::create(id, theBook, options);
    }

    std::shared_ptr<StubReader> a;
    std::shared_ptr<StubReader> b;
    CountingDelegate delegate;
    std::shared_ptr<PagorinChapterListViewController> panel;
};

} // namespace

// calcFrames puts a title band 45 high at the top and the content below it, so 300 by 600 gives
// content at 0,45 sized 300 by 555. Without a title the content fills the frame, and a zero size
// gives an empty content rect. Setting the title to null takes the old view out without deleting
// it.
TEST(ChooserPanelFrame, LaysOutTitleBandAndContentInTopLeftCoordinates)
{
    using F = PagorinTitleSourceChapterView;
    EXPECT_EQ(F::calcFrames(QSizeF(0, 0), 45, true).content, QRectF());
    EXPECT_EQ(F::calcFrames(QSizeF(300, 600), 45, true).title, QRectF(0, 0, 300, 45));
    EXPECT_EQ(F::calcFrames(QSizeF(300, 600), 45, true).content, QRectF(0, 45, 300, 555));
    EXPECT_EQ(F::calcFrames(QSizeF(300, 600), 45, false).content, QRectF(0, 0, 300, 600));

    auto frame = QxInitView::createTopLevel<F>();
    auto *title = new QWidget;
    auto *content = new QWidget;
    frame->setTitleView(title);
    frame->setContentView(content);
    frame->setFrameSize(QSizeF(300, 600));
    EXPECT_EQ(title->geometry(), QRect(0, 0, 300, 45));
    // QPointer turns null if the title is deleted, so the ASSERT catches a removal that also
    // deletes.
    QPointer<QWidget> replaced = title;
    frame->setTitleView(nullptr);
    ASSERT_FALSE(replaced.isNull());
    EXPECT_TRUE(TmwTest::isTakenOut(frame.get(), replaced));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 600));
}

TEST(ChooserPanelFrame, ATitleOrContentSetBackAfterItWasReplacedIsAlive)
{
    // Replacing deleted the old view at once: title A, B, A left the panel a freed A.
    using F = PagorinTitleSourceChapterView;
    {
        SCOPED_TRACE("title");
        // The helper is given the setter and the getter, so the same swap check runs on both
        // slots.
        TmwTest::expectSwappingBackKeepsViews(&F::setTitleView, &F::titleView);
    }
    {
        SCOPED_TRACE("content");
        TmwTest::expectSwappingBackKeepsViews(&F::setContentView, &F::contentView);
    }
}

// Title row at 300 by 45 with a title 25 high (y 10). A 20 by 20 refresh button takes the right
// edge at (270, 12.5), and the title ends at its left edge. A source button ending at x 60 moves
// the title's left edge there, giving width 210. Buttons are centred vertically whatever y they
// are given.
TEST(ChooserTitleRow, CentresTheTitleBetweenTheButtons)
{
    using T = PagorinChapterListTitleView;
    struct Case
    {
        QRectF source;
        QSizeF refresh;
        QRectF title;
    };
    const Case cases[] = {
        {.source = {}, .refresh = {}, .title = QRectF(0, 10, 300, 25)},
        {.source = {}, .refresh = QSizeF(20, 20), .title = QRectF(0, 10, 270, 25)},
        {.source = QRectF(5, 23, 55, 20),
         .refresh = QSizeF(20, 20),
         .title = QRectF(60, 10, 210, 25)},
    };
    for (const Case &c : cases) {
        const T::Frames frames = T::calcFrames(QSizeF(300, 45), c.source, c.refresh, 25);
        EXPECT_EQ(frames.title, c.title);
        if (!c.refresh.isEmpty()) {
            EXPECT_EQ(frames.refresh, QRectF(270, 12.5, 20, 20));
        }
        if (!c.source.isEmpty()) {
            EXPECT_EQ(frames.source, QRectF(5, 12.5, 55, 20));
        }
    }

    // Without a refresh button loading does nothing; with one it swaps to the spinner.
    auto bare = QxInitView::createTopLevel<T>();
    bare->startLoading();
    bare->setFrameSize(QSizeF(300, 45));
    // Markup in the title is shown as plain text, and with no buttons the title spans the full 300
    // width.
    bare->setTitle(QStringLiteral("<b>很长很长的书名</b>"));
    EXPECT_EQ(bare->bookTitleField()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bare->bookTitleField()->geometry().width(), 300);
    auto full = QxInitView::createTopLevel<T>();
    // The buttons are added by a chained call; the source button is labelled "Change" and sits 5
    // from the left.
    full->addSourcesButton()->addRefreshButton();
    full->setFrameSize(QSizeF(300, 45));
    EXPECT_EQ(full->sourceButton()->text(), QStringLiteral("Change"));
    EXPECT_EQ(full->sourceButton()->x(), 5);
    ASSERT_TRUE(TmwTest::showOffscreen(full.get(), QSize(300, 45)));
    // With a refresh button, loading switches its progress indicator on and off.
    full->startLoading();
    EXPECT_TRUE(full->refreshButton()->progressIndicator()->isVisible());
    full->stopLoading();
    EXPECT_FALSE(full->refreshButton()->progressIndicator()->isVisible());
}

// The panel follows the manager's current reader and its title, and ignores another manager's
// change. Once a reader is browsed, it reacts only to that reader's list notices: b's answer of 3
// leaves the spinner running and no rows, while a's answer of 3000 fills the list and selects and
// scrolls to index 1500.
TEST_F(ChapterListFixture, ListsEachReaderMadeCurrentAndFollowsTheListedOnesListNotices)
{
    EXPECT_EQ(panel->titleView()->title(), qtTrId("BookSource_none"));
    manager->setBookSourceReader(a);
    ASSERT_EQ(panel->bookSourceReader(), a);
    EXPECT_EQ(panel->titleView()->title(), a->name());
    manager->setBookSourceReader(b);
    EXPECT_EQ(panel->bookSourceReader(), b) << "the reader now read is listed";
    EXPECT_EQ(panel->titleView()->title(), b->name());
    // Another manager's change moves nothing.
    const auto other = PagorinChapterManager::create(book(QStringLiteral("other")));
    const auto otherReader = listReader(QStringLiteral("o"));
    other->setBookSourceReaders({otherReader});
    other->setBookSourceReader(otherReader);
    EXPECT_EQ(panel->bookSourceReader(), b);
    // Browsed, as when a source is picked in the chooser: listed while b is read.
    panel->setBookSourceReader(a);

    // Set before the load, so the answer selects row 1500 of 3000.
    a->setChapterIndex(1500);
    a->loadReaderChapterList(false);
    EXPECT_TRUE(isSpinning());
    b->loadReaderChapterList(false);
    b->answer(3);
    EXPECT_TRUE(isSpinning()) << "another reader's notices are ignored";
    EXPECT_EQ(panel->model()->rowCount(), 0);
    a->answer(3000);
    EXPECT_FALSE(isSpinning());
    EXPECT_EQ(panel->model()->rowCount(), 3000);
    EXPECT_EQ(selected(), 1500);
    EXPECT_TRUE(panel->tableView()->viewport()->rect().intersects(
        panel->tableView()->visualRect(panel->model()->index(1500))))
        << "the current chapter is scrolled into view";
    EXPECT_FALSE(
        TmwTest::grabToPng(panel->view(), QStringLiteral("chooser-chapter-list")).isEmpty());

    // A loaded chapter out of range selects nothing new.
    NotificationCenter::defaultCenter().post(
        ChapterDidLoadedNotification, static_cast<const BookSourceReader *>(a.get()),
        {{PagorinManagerChapterKey, ReaderChapter::create(5000, chapterModel("x", "x"))}});
    EXPECT_EQ(selected(), 1500);

    // Another book's manager: "Source" and no rows left from the previous reader.
    panel->setChapterManager(PagorinChapterManager::create(book(QStringLiteral("b2"))));
    EXPECT_EQ(panel->titleView()->title(), qtTrId("BookSource_none"));
    EXPECT_EQ(panel->bookSourceReader(), nullptr);
    EXPECT_EQ(panel->model()->rowCount(), 0);
}

// Regression: browsing the program's Sogou reader as the book's sources answered with a
// Sogou source of their own, the panel went on listing a reader the book no longer had.
TEST_F(ChapterListFixture, AReaderTheSourcesNoLongerListGivesWayToTheOneRead)
{
    // A browsed reader survives a sources reload while the manager still lists it. Once the
    // manager's list lacks it, the panel keeps it through will-load and switches to b, the reader
    // being read, only at did-load.
    manager->setBookSourceReader(b);
    panel->setBookSourceReader(a); // browsed, as from the sources panel
    manager->noticeBookSourcesWillLoading();
    manager->noticeBookSourcesDidLoaded();
    EXPECT_EQ(panel->bookSourceReader(), a) << "a listed reader stays";

    manager->setBookSourceReaders({b});
    manager->noticeBookSourcesWillLoading();
    EXPECT_EQ(panel->bookSourceReader(), a) << "until the answer";
    manager->noticeBookSourcesDidLoaded();
    EXPECT_EQ(panel->bookSourceReader(), b);
    EXPECT_EQ(panel->titleView()->title(), b->name());
}

// A double-click with no selection only makes b current. A real click then a double-click on row 3
// posts one chapter request, for index 3.
TEST_F(ChapterListFixture, DoubleClickMakesTheListedReaderCurrentAndRequestsTheSelectedRow)
{
    std::vector<qint64> requested;
    NotificationObserver observer;
    // Collects the chapter index of each request notice, in order.
    observer.observe(ChapterRequestLoadingNotification, [&](const Notification &n) {
        requested.push_back(n.value<ReaderChapterPtr>(PagorinManagerChapterKey)->index());
    });
    manager->setBookSourceReader(a);
    a->loadReaderChapterList(false);
    a->answer(20);
    panel->setBookSourceReader(b);
    b->loadReaderChapterList(false);
    b->answer(5);
    ASSERT_EQ(panel->model()->rowCount(), 5) << "the rows are the listed reader's";

    // Nothing selected: b becomes current, its row -1 is ignored.
    panel->tableView()->clearSelection();
    panel->chapterDoubleClicked();
    EXPECT_EQ(manager->bookSourceReader(), b);
    EXPECT_TRUE(requested.empty());

    // Row 3's visual rect is used so the clicks land on that row inside the viewport.
    const QRect row3 = panel->tableView()->visualRect(panel->model()->index(3));
    QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {}, row3.center());
    QTest::mouseDClick(panel->tableView()->viewport(), Qt::LeftButton, {}, row3.center());
    // As a real double click ends: mouseDClick() leaves the button held for later tests.
    QTest::mouseRelease(panel->tableView()->viewport(), Qt::LeftButton, {}, row3.center());
    EXPECT_EQ(requested, std::vector<qint64> {3});

    // Change source goes to the delegate; refresh reloads the listed reader by force.
    panel->titleView()->sourceButton()->click();
    EXPECT_EQ(delegate.changes, 1);
    panel->refreshChapterList();
    // b was loaded once already, so the forced refresh makes its request count 2.
    EXPECT_EQ(b->requests, 2);
}

// With no manager and no reader, every action, and the source notices posted with a null sender,
// must change nothing.
TEST(ChapterListPanel, WithoutManagerOrReaderEverythingIsANoOp)
{
    PagorinChapterListViewController panel;
    // Builds the view first, so the calls below act on an existing view.
    panel.view();
    panel.chapterDoubleClicked();
    panel.refreshChapterList();
    panel.chapterSourceClicked();
    panel.scrollToSelectedChapter(nullptr);
    NotificationCenter::defaultCenter().post(BookSourceDidChangedNotification, nullptr);
    NotificationCenter::defaultCenter().post(SecondaryBookSourceDidChangedNotification, nullptr);
    EXPECT_EQ(panel.bookSourceReader(), nullptr);
}
