// The chooser's source row, the source list and the secondary-source list, with real
// readers, chapter managers, smart-mode containers and the notification centre; the
// sources are answered by the test's chapter service.
#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/Utils/DateUtils.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListModel.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/ChapterList/PagorinSourceTitleView.h>
#include <TmwReader/ChapterList/PagorinSourceView.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/ZarazoSecondaryBookSourceReader.h>

#include "ReaderTestSupport.h"
#include "TestReaders.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ReaderTest;
using Kind = FakeChapterService::Kind;

namespace {

// A site reader with a CJK name whose source the test fills.
std::shared_ptr<StubReader> siteReader(const QString &id, const BookPtr &book,
                                       const QString &lastChapter = QString(),
                                       const QString &updated = QString())
{
    // The name prefix is CJK so row titles are non-ASCII. lastChapter and updated feed the row's
    // second line.
    StubReader::Options options;
    options.namePrefix = QStringLiteral("书源站点 ");
    options.lastChapter = lastChapter;
    options.updated = updated;
    return StubReader::create(id, book, options);
}

std::shared_ptr<APISecondaryBookSource> secondary(const QString &id, const QString &name,
                                                  const QString &lastChapter)
{
    // The site text is derived from the id. The fixed update time lets row text be compared with a
    // formatted relative time.
    auto made = APISecondaryBookSource::create();
    made->setId(id);
    made->setSource(QStringLiteral("site-") + id);
    made->setSourceId(id);
    made->setName(name);
    made->setLastChapter(lastChapter);
    made->setUpdated(QStringLiteral("2026-12-14T09:00:00.000Z"));
    return made;
}

// Records what the two source lists hand to the chooser.
class ChooserDelegate final :
    public QObject,
    public PagorinSourceListViewControllerDelegate,
    public PagorinSecondarySourceListViewControllerDelegate
{
public:
    // Each callback only records its argument or counts the call. Tests inspect these afterwards.
    void sourceSelected(const BookSourceReaderPtr &reader) override { sources.push_back(reader); }
    void changeBookSourceFromSecondarySources() override { ++changes; }
    void secondarySourceSelected(const BookSourceReaderPtr &reader) override
    {
        secondaries.push_back(reader);
    }

    // Readers handed over by the source list and by the secondary-source list, and how often the
    // chooser was asked to change source.
    std::vector<BookSourceReaderPtr> sources;
    std::vector<BookSourceReaderPtr> secondaries;
    int changes = 0;
};

PagorinSourceTableView *table(QListView *view)
{
    // The panels' table views are assumed to be PagorinSourceTableView, so a plain static_cast
    // reaches their row views.
    return static_cast<PagorinSourceTableView *>(view);
}

// The rows whose marker is up.
std::vector<int> markedRows(QListView *view)
{
    // A row counts as marked when its marker text equals the selected text. Rows without a row
    // view are skipped.
    std::vector<int> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const PagorinSourceView *rowView = table(view)->rowView(row);
        if (rowView && rowView->selectStateField()->text() == PagorinSourceView::selectedText())
            rows.push_back(row);
    }
    return rows;
}

// Scans every pixel and stops at the first strongly red one: red above 180 with green and blue
// below 150. For example, (200, 40, 40) counts, and (200, 160, 40) does not.
bool isReddish(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 150 && c.blue() < 150)
                return true;
        }
    }
    return false;
}

bool isSpinning(PagorinChapterListTitleView *title)
{
    // The title's spinner counts as turning while its refresh button shows the progress indicator.
    return title->refreshButton()->progressIndicator()->isVisible();
}

// A real double click where the row is shown (the row lets the list take it).
void doubleClickRow(QListView *view, int row)
{
    // The row view must exist before its geometry can be awaited.
    QWidget *rowView = table(view)->rowView(row);
    ASSERT_TRUE(rowView);
    // The list lays its rows out on a later turn; then each row view covers its row.
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(TmwTest::waitUntil([&] { return rowView->geometry() == view->visualRect(index); }));
    // The click lands at the row's centre, and no child widget sits there, so the viewport gets
    // the events and maps them to the row's index.
    const QPoint centre = rowView->geometry().center();
    ASSERT_EQ(view->indexAt(centre), index);
    ASSERT_EQ(view->viewport()->childAt(centre), nullptr) << "the row takes no clicks";
    // A single click comes first, as in a real double click, so the row is selected before the
    // double click arrives.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    // As a real double click ends: mouseDClick() leaves the button held for later tests.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// calcFrames is a pure function of size and flags. The arrow takes the right 20 (300 − 20 = 280),
// and the marker sits 65 to its left (280 − 65 = 215). With an image the title starts at 5 + 50 +
// 5 = 60 with width 300 − 60 = 240, while the second line stops at the arrow: 280 − 60 = 220.
TEST(SourceRow, LaysOutInTopLeftCoordinates)
{
    struct Case
    {
        QSizeF size;
        bool image;
        bool info;
        QRectF expectImage;
        QRectF title;
        QRectF lastChapter;
        QRectF selectState;
        QRectF arrow;
    };
    const Case cases[] = {
        {.size = {300, 90},
         .image = true,
         .info = true,
         .expectImage = {5, 20, 50, 50},
         .title = {60, 20, 240, 25},
         .lastChapter = {60, 53, 220, 37},
         .selectState = {215, 35, 65, 25},
         .arrow = {280, 0, 20, 90}},
        {.size = {300, 90},
         .image = false,
         .info = true,
         .expectImage = {},
         .title = {5, 20, 295, 25},
         .lastChapter = {5, 53, 275, 37},
         .selectState = {215, 35, 65, 25},
         .arrow = {280, 0, 20, 90}},
        // Without a latest chapter the name sits about the middle, no second line.
        {.size = {300, 90},
         .image = true,
         .info = false,
         .expectImage = {5, 20, 50, 50},
         .title = {60, 33, 240, 25},
         .lastChapter = {},
         .selectState = {215, 35, 65, 25},
         .arrow = {280, 0, 20, 90}},
        {.size = {220, 120},
         .image = false,
         .info = false,
         .expectImage = {},
         .title = {5, 63, 215, 25},
         .lastChapter = {},
         .selectState = {135, 65, 65, 25},
         .arrow = {200, 0, 20, 120}},
    };
    for (const Case &c : cases) {
        // Each frame is compared exactly, in top-left coordinates.
        const PagorinSourceView::Frames f = PagorinSourceView::calcFrames(c.size, c.image, c.info);
        EXPECT_EQ(f.image, c.expectImage);
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.lastChapter, c.lastChapter);
        EXPECT_EQ(f.selectState, c.selectState);
        EXPECT_EQ(f.arrow, c.arrow);
    }
}

TEST(SourceRow, ShowsNameUpdateTimeAndLatestChapterAndTheMarker)
{
    // A fixed clock makes the relative time text deterministic. The same text is then expected in
    // the rows.
    DateUtils::setClock([] { return QDateTime::fromString("2026-12-14T12:00:00Z", Qt::ISODate); });
    const QString hoursAgo
        = DateUtils::formatVisualTime(QStringLiteral("2026-12-14T09:00:00.000Z"));
    ASSERT_FALSE(hoursAgo.isEmpty());
    const BookPtr theBook = book(QStringLiteral("b1"));
    struct Case
    {
        QString updated;
        QString lastChapter;
        QString line;
        qreal titleY;
    };
    // The second line is the time text, a space, then the chapter. An empty or unparsable update
    // time leaves only the space. Without a chapter the title moves down to 33 and the second line
    // gets no geometry, though its text keeps the time.
    const Case cases[] = {
        {.updated = "2026-12-14T09:00:00.000Z",
         .lastChapter = "第十章 <b>风</b>",
         .line = hoursAgo + " 第十章 <b>风</b>",
         .titleY = 20},
        {.updated = "", .lastChapter = "第十章", .line = " 第十章", .titleY = 20},
        {.updated = "yesterday", .lastChapter = "第十章", .line = " 第十章", .titleY = 20},
        // The time text stays in the hidden second line.
        {.updated = "2026-12-14T09:00:00.000Z",
         .lastChapter = "",
         .line = hoursAgo + " ",
         .titleY = 33},
    };
    for (const Case &c : cases) {
        auto row = QxInitView::createTopLevel<PagorinSourceView>();
        EXPECT_FALSE(row->hasChapterInfo());
        EXPECT_TRUE(row->titleField()->text().isEmpty());
        EXPECT_TRUE(row->selectStateField()->text().isEmpty());
        const auto reader = siteReader("s", theBook, c.lastChapter, c.updated);
        // Only a row given an image view shows one; the last row, never given one, has none.
        row->addImageView()->setBookSourceReader(reader);
        row->setFrameSize(QSizeF(300, 90));
        EXPECT_EQ(row->titleField()->text(), reader->name());
        EXPECT_EQ(row->lastChapterField()->text(), c.line);
        // Markup in a chapter title is shown literally, because the field uses plain text.
        EXPECT_EQ(row->lastChapterField()->textFormat(), Qt::PlainText);
        EXPECT_EQ(row->titleField()->geometry().y(), c.titleY);
        EXPECT_EQ(row->lastChapterField()->geometry().isEmpty(), c.lastChapter.isEmpty());
        EXPECT_EQ(row->imageView()->image(), reader->image());
    }
    // Resetting the clock leaves later tests on real time.
    DateUtils::setClock({});

    // Narrow: the second line wraps anywhere, its last visible line cut with an ellipsis.
    const QString chapter = QStringLiteral("第一千零一章 ") + QString(40, QChar(0x6587));
    auto narrow = QxInitView::createTopLevel<PagorinSourceView>();
    narrow->setBookSourceReader(siteReader("n", theBook, chapter));
    narrow->setFrameSize(QSizeF(220, 90));
    EXPECT_EQ(narrow->lastChapterText(), QLatin1Char(' ') + chapter);
    const QStringList lines = narrow->lastChapterField()->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));

    auto row = QxInitView::createTopLevel<PagorinSourceView>();
    // The marker text appears only while the row is selected.
    row->setSelected(true);
    EXPECT_EQ(row->selectStateField()->text(), QStringLiteral("当前选择"));
    row->setSelected(false);
    EXPECT_TRUE(row->selectStateField()->text().isEmpty());
    EXPECT_EQ(row->imageView(), nullptr);
}

TEST(SourceTitle, CentresALabelAsWideAsItsText)
{
    // A zero-size view gives an empty frame. For 300 × 45 and a 100 × 30 label the frame is
    // centred: x = (300 − 100) / 2 = 100, y = (45 − 30) / 2 = 7.5.
    EXPECT_EQ(PagorinSourceTitleView::calcTitleFrame({0, 0}, {100, 30}), QRectF());
    EXPECT_EQ(PagorinSourceTitleView::calcTitleFrame({300, 45}, {100, 30}),
              QRectF(100, 7.5, 100, 30));

    auto title = QxInitView::createTopLevel<PagorinSourceTitleView>();
    title->setFrameSize(QSizeF(300, 45));
    title->setTitle(QStringLiteral("书名"));
    const QLabel *label = title->bookTitleField();
    // The label is 13 wider than its text's advance and centred on 150, half of 300, both within a
    // pixel.
    EXPECT_NEAR(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("书名")) + 13,
                1);
    EXPECT_NEAR(label->geometry().center().x(), 150, 1);
}

namespace {

struct SourceListFixture : ServiceTest
{
    void SetUp() override
    {
        ServiceTest::SetUp();
        theBook = book(QStringLiteral("b1"), QStringLiteral("诡秘之主"));
        manager = PagorinChapterManager::create(theBook);
        // The manager gets three site readers with the first selected. The panel is shown
        // offscreen before it receives the manager, so rows are built into a visible list.
        manager->setIsLoadReadRecord(true);
        manager->setSogouCustomReaderSupported(false);
        readers = {siteReader("a", theBook, "第一千章 尾声", "2026-12-13T09:00:00.000Z"),
                   siteReader("b", theBook, "第九百九十九章 序幕终章很长很长的标题"),
                   siteReader("c", theBook)};
        manager->setBookSourceReaders(readers);
        manager->setBookSourceReader(readers.at(0));
        panel = std::make_shared<PagorinSourceListViewController>();
        panel->setDelegate(&delegate);
        ASSERT_TRUE(TmwTest::showOffscreen(panel->view(), QSize(300, 600)));
        panel->setChapterManager(manager);
    }

    BookPtr theBook;
    std::shared_ptr<PagorinChapterManager> manager;
    QList<BookSourceReaderPtr> readers;
    ChooserDelegate delegate;
    std::shared_ptr<PagorinSourceListViewController> panel;
};

} // namespace

TEST_F(SourceListFixture, ListsTheManagersReadersAndMovesTheMarkerWithoutReload)
{
    EXPECT_EQ(panel->titleView()->title(), QStringLiteral("诡秘之主"));
    ASSERT_EQ(panel->tableView()->model()->rowCount(), 3);
    // Rows are laid out at the table's fixed row height.
    EXPECT_EQ(
        panel->tableView()->visualRect(table(panel->tableView())->sourceModel()->index(1)).height(),
        PagorinSourceTableView::RowHeight);
    EXPECT_EQ(markedRows(panel->tableView()), std::vector<int> {0});
    QPointer<PagorinSourceView> first = table(panel->tableView())->rowView(0);
    ASSERT_TRUE(first && first->imageView());
    EXPECT_EQ(first->bookSourceReader(), readers.at(0));

    // Changing the manager's selection moves the marker to row 2 and keeps the same row view for
    // row 0.
    manager->setBookSourceReader(readers.at(2));
    EXPECT_EQ(markedRows(panel->tableView()), std::vector<int> {2});
    EXPECT_EQ(table(panel->tableView())->rowView(0), first) << "the marker moved without reload";
    EXPECT_TRUE(
        isReddish(table(panel->tableView())->rowView(2)->selectStateField()->grab().toImage()))
        << "the marker stays red inside the list";
    // Grabbing the panel must give a non-empty image.
    EXPECT_FALSE(TmwTest::grabToPng(panel->view(), QStringLiteral("chooser-sources")).isEmpty());

    // Another book's manager: its title and only its readers, the old rows gone.
    auto other
        = PagorinChapterManager::create(book(QStringLiteral("b2"), QStringLiteral("另一本")));
    other->setBookSourceReaders({siteReader("z", other->book())});
    // A new manager replaces the title and rows. Deferred deletes are flushed so the old row's
    // QPointer shows it was destroyed rather than reused.
    panel->setChapterManager(other);
    EXPECT_EQ(panel->titleView()->title(), QStringLiteral("另一本"));
    EXPECT_EQ(panel->tableView()->model()->rowCount(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "rows are made anew, never reused";
}

TEST_F(SourceListFixture, SpinnerAndReloadFollowOnlyItsOwnManagersNotices)
{
    auto other = PagorinChapterManager::create(book(QStringLiteral("b2")));
    other->setIsLoadReadRecord(true);
    // This fetch belongs to another manager, so its will-load notice must leave this panel's
    // spinner still.
    other->loadBookSources(true);
    EXPECT_FALSE(isSpinning(panel->titleView())) << "another manager's notice is ignored";

    // The refresh button starts the spinner at once and keeps the three rows until the answer
    // arrives.
    panel->titleView()->refreshButton()->refreshButton()->click();
    EXPECT_TRUE(isSpinning(panel->titleView()));
    EXPECT_EQ(panel->tableView()->model()->rowCount(), 3) << "the rows stay while loading";

    auto source = APIBookSource::create();
    source->setId("d");
    source->setSource("leidian");
    source->setSourceId("d");
    // The answered source adds a fourth reader to the manager. The table follows it, the spinner
    // stops and the marker stays on row 0.
    service->answerSources(service->last(Kind::BookSources), {source});
    EXPECT_FALSE(isSpinning(panel->titleView()));
    EXPECT_EQ(panel->tableView()->model()->rowCount(), manager->bookSourceReaders().size());
    EXPECT_EQ(panel->tableView()->model()->rowCount(), 4);
    EXPECT_EQ(markedRows(panel->tableView()), std::vector<int> {0});
}

TEST_F(SourceListFixture, DoubleClickHandsTheSelectedRowsReaderToTheDelegate)
{
    // With nothing selected, a double-click handler call reports nothing.
    panel->tableView()->clearSelection();
    panel->sourceDoubleClicked();
    EXPECT_TRUE(delegate.sources.empty()) << "nothing selected: nothing";

    // A real double click on row 1 hands its reader to the delegate only; the manager's selection
    // is untouched.
    doubleClickRow(panel->tableView(), 1);
    ASSERT_EQ(delegate.sources.size(), 1u);
    EXPECT_EQ(delegate.sources.front(), readers.at(1));
    EXPECT_EQ(manager->bookSourceReader(), readers.at(0)) << "the panel changes no reader";
}

TEST(SourceListPanels, WithoutManagerOrContainerEverythingIsANoOp)
{
    ChooserDelegate delegate;
    PagorinSourceListViewController sources;
    sources.setDelegate(&delegate);
    // With no manager, the source list shows nothing. Refreshing, double-clicking and notices with
    // a null sender change nothing and start no spinner.
    sources.setChapterManager(nullptr);
    EXPECT_TRUE(sources.titleView()->title().isEmpty());
    EXPECT_EQ(sources.tableView()->model()->rowCount(), 0);
    sources.refreshBookSources();
    sources.sourceDoubleClicked();
    NotificationCenter::defaultCenter().post(BookSourcesWillLoadingNotification, nullptr);
    NotificationCenter::defaultCenter().post(BookSourceDidChangedNotification, nullptr);
    EXPECT_FALSE(sources.titleView()->refreshButton()->progressIndicator()->isVisibleTo(
        sources.titleView()));

    // The secondary list, never given a container, ignores the same calls and notices and reports
    // nothing.
    PagorinSecondarySourceListViewController secondaries;
    secondaries.setDelegate(&delegate);
    secondaries.view();
    EXPECT_TRUE(secondaries.titleView()->title().isEmpty());
    secondaries.refreshSecondaryBookSources();
    secondaries.secondarySourceDoubleClicked();
    NotificationCenter::defaultCenter().post(SecondaryBookSourcesDidLoadedNotification, nullptr);
    NotificationCenter::defaultCenter().post(SecondaryBookSourceDidChangedNotification, nullptr);
    EXPECT_EQ(secondaries.secondaryBookSourceReader(), nullptr);
    EXPECT_TRUE(delegate.sources.empty());
    EXPECT_TRUE(delegate.secondaries.empty());
}

namespace {

struct SecondaryListFixture : ServiceTest
{
    void SetUp() override
    {
        ServiceTest::SetUp();
        theBook = book(QStringLiteral("b1"), QStringLiteral("诡秘之主"));
        // The panel is shown with no container set, so it must adopt one from the notices it
        // receives.
        container = ZarazoSecondaryBookSourceReader::create(theBook);
        panel = std::make_shared<PagorinSecondarySourceListViewController>();
        panel->setDelegate(&delegate);
        ASSERT_TRUE(TmwTest::showOffscreen(panel->view(), QSize(300, 600)));
    }

    void TearDown() override
    {
        // The panel goes first, then the container, then the base teardown.
        panel.reset();
        container.reset();
        ServiceTest::TearDown();
    }

    void answerSources(const QList<SecondaryBookSourcePtr> &sources)
    {
        const int request = service->last(Kind::ZarazoBookSources);
        ASSERT_GE(request, 0);
        service->answerSecondarySources(request, sources);
    }

    BookPtr theBook;
    ZarazoSecondaryBookSourceReaderPtr container;
    ChooserDelegate delegate;
    std::shared_ptr<PagorinSecondarySourceListViewController> panel;
};

} // namespace

TEST_F(SecondaryListFixture, AdoptsTheFirstContainerAndThenIgnoresAnotherBooks)
{
    // The container's first will-load notice is enough for the panel to adopt it and show its
    // name.
    container->loadSecondaryBookSources(true);
    ASSERT_EQ(panel->secondaryBookSourceReader(), container);
    EXPECT_EQ(panel->titleView()->title(), container->name());
    // Nothing listed yet: the spinner turns in the table, the refresh button stays.
    EXPECT_FALSE(isSpinning(panel->titleView()));
    // Before any row exists the table's empty state shows the loading indicator instead of the
    // title spinner.
    EXPECT_TRUE(table(panel->tableView())->emptyState()->loadingIndicator()->isAnimating());

    answerSources({secondary("A", "笔趣阁", "第一章 开端"), secondary("B", "顶点小说", "第二章"),
                   secondary("C", "起点", "")});
    // Rows show the secondary sources' names without image views. None is marked, because the
    // placeholder is still selected.
    EXPECT_FALSE(isSpinning(panel->titleView()));
    EXPECT_FALSE(table(panel->tableView())->emptyState()->loadingIndicator()->isAnimating());
    ASSERT_EQ(panel->tableView()->model()->rowCount(), 3);
    EXPECT_EQ(table(panel->tableView())->rowView(0)->titleField()->text(), "笔趣阁");
    EXPECT_EQ(table(panel->tableView())->rowView(0)->imageView(), nullptr);
    EXPECT_TRUE(markedRows(panel->tableView()).empty());

    QPointer<PagorinSourceView> first = table(panel->tableView())->rowView(0);
    // Selecting B moves the marker to row 1 without rebuilding row 0.
    container->setBookSourceReader(container->bookSourceReaders().at(1));
    EXPECT_EQ(markedRows(panel->tableView()), std::vector<int> {1});
    EXPECT_EQ(table(panel->tableView())->rowView(0), first) << "markers move without reload";
    TmwTest::spinFor(50); // the list lays its rows out on a later turn, as before a paint
    EXPECT_FALSE(
        TmwTest::grabToPng(panel->view(), QStringLiteral("chooser-secondary-sources")).isEmpty());

    // Another book's container: neither adopted nor listened to.
    auto other = ZarazoSecondaryBookSourceReader::create(book(QStringLiteral("b2")));
    // A container for book b2 is neither adopted nor followed: no spinner, and its answer leaves
    // the three rows.
    other->loadSecondaryBookSources(true);
    EXPECT_FALSE(isSpinning(panel->titleView()));
    answerSources({secondary("Z", "别处", "")});
    EXPECT_EQ(panel->secondaryBookSourceReader(), container);
    EXPECT_EQ(panel->tableView()->model()->rowCount(), 3);

    // The chooser sets another container: its rows at once, no row of the old one left.
    panel->setSecondaryBookSourceReader(other);
    EXPECT_EQ(panel->titleView()->title(), other->name());
    EXPECT_EQ(panel->tableView()->model()->rowCount(), 1);
    EXPECT_EQ(table(panel->tableView())->rowView(0)->bookSourceReader(),
              other->bookSourceReaders().at(0));
}

TEST_F(SecondaryListFixture, SelectionNoticeAdoptsTheContainerAndDoubleClickReports)
{
    container->loadSecondaryBookSources(true);
    answerSources({secondary("A", "笔趣阁", "第一章"), secondary("B", "顶点小说", "第二章")});
    // A second panel created after the load adopts the container from its did-change notice and
    // shows both rows with row 0 marked.
    auto fresh = std::make_shared<PagorinSecondarySourceListViewController>();
    fresh->setDelegate(&delegate);
    ASSERT_TRUE(TmwTest::showOffscreen(fresh->view(), QSize(220, 400)));
    container->setBookSourceReader(container->bookSourceReaders().at(0));
    ASSERT_EQ(fresh->secondaryBookSourceReader(), container);
    EXPECT_EQ(fresh->tableView()->model()->rowCount(), 2);
    EXPECT_EQ(markedRows(fresh->tableView()), std::vector<int> {0});

    // Without a selection the double-click handler reports nothing. A real double click reports
    // row 1's reader but leaves the container's selection on row 0.
    fresh->tableView()->clearSelection();
    fresh->secondarySourceDoubleClicked();
    EXPECT_TRUE(delegate.secondaries.empty()) << "nothing selected: nothing";
    doubleClickRow(fresh->tableView(), 1);
    ASSERT_EQ(delegate.secondaries.size(), 1u);
    EXPECT_EQ(delegate.secondaries.front(), container->bookSourceReaders().at(1));
    EXPECT_EQ(container->bookSourceReader(), container->bookSourceReaders().at(0));

    // The source button only asks the delegate to change source.
    fresh->titleView()->sourceButton()->click();
    EXPECT_EQ(delegate.changes, 1);
    const int before = service->count(Kind::ZarazoBookSources);
    // Refresh sends one more source request. Rows already exist, so the title spinner turns this
    // time.
    fresh->titleView()->refreshButton()->refreshButton()->click();
    EXPECT_EQ(service->count(Kind::ZarazoBookSources), before + 1);
    EXPECT_TRUE(isSpinning(fresh->titleView()));
    EXPECT_FALSE(
        TmwTest::grabToPng(fresh->view(), QStringLiteral("chooser-secondary-narrow")).isEmpty());
}
