/*
 * Tests the pagination object that splits an attributed chapter into fixed-size text containers
 * and reports to a delegate when layout finishes, and tests the key-forwarding text view. The
 * Paginated helper wires a recording delegate to a fresh pagination. Each test sets text and a
 * page size, forces layout or waits for it, then checks the container list, the page count, the
 * delegate's reports, and that joining each container's character range gives back the text.
 * Layout is deferred: the setters change sizes and containers, but containerCount only moves after
 * ensureLayout runs or the event loop runs the pass.
 */
#include <TmwReader/Reader/AttributedTextPagination.h>
#include <TmwReader/Reader/NoReplyTextView.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>

#include "support/LogCapture.h"
#include "support/SampleChapter.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps every paginationFinished call in order, so a test can check how many reports arrived and
// what count and containers each one carried.
class RecordingDelegate final : public AttributedTextPaginationDelegate
{
public:
    struct Report
    {
        qint64 count;
        QList<TextContainerPtr> containers;
    };

    void paginationFinished(qint64 count, const QList<TextContainerPtr> &containers) override
    {
        reports.push_back({count, containers});
    }

    std::vector<Report> reports;
};

struct Paginated
{
    // The delegate is set before any text or size, so the first finished layout is already
    // recorded.
    Paginated() { pagination->setDelegate(delegate); }

    // Lays out what is pending, as drawing the pages would.
    void layOut() { pagination->textLayoutManager()->ensureLayout(); }

    // Rebuilds the text from the pages by cutting each container's character range out of the
    // storage string, in container order. A gap or overlap between ranges shows up as a lost or
    // doubled character.
    QString joinedPages() const
    {
        const auto manager = pagination->textLayoutManager();
        QString joined;
        for (const TextContainerPtr &container : pagination->textContainers()) {
            const TextRange range = manager->characterRange(*container);
            joined += pagination->textStorage()->string().mid(range.start, range.length);
        }
        return joined;
    }

    // Each fixture gets its own pagination and delegate, so nothing carries over between tests or
    // loop rounds.
    AttributedTextPaginationPtr pagination = AttributedTextPagination::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

const QSizeF kPage(475, 700);

} // namespace

// With no text, setting a size creates one container at once. The count and the delegate's report
// wait for layout, which then counts that single empty page.
TEST(AttributedTextPaginationTest, AnEmptyTextGivenASizeIsExactlyOnePage)
{
    Paginated p;
    EXPECT_TRUE(p.pagination->textContainers().isEmpty());
    p.pagination->setContainerSize(kPage);
    ASSERT_EQ(p.pagination->textContainers().size(), 1);
    EXPECT_EQ(p.pagination->containerCount(), 0) << "counted by layout, not by the setter";
    EXPECT_TRUE(p.delegate->reports.empty());

    p.layOut();
    EXPECT_EQ(p.pagination->containerCount(), 1);
    ASSERT_EQ(p.delegate->reports.size(), 1u);
    EXPECT_EQ(p.delegate->reports.front().count, 1);
    EXPECT_EQ(p.pagination->textContainers().size(), 1);
    EXPECT_EQ(p.pagination->containerSize(), kPage);
}

// One pagination case: a label for test names, the chapter text and the page size.
struct ChapterCase
{
    const char *name;
    QString text;
    QSizeF page;
};

// Test listings show the case name, not the bytes of the case.
void PrintTo(const ChapterCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaginationChapterTest : public ::testing::TestWithParam<ChapterCase>
{
};

// Each case must split into several pages whose joined ranges equal the text exactly. No page's
// used rect may be taller than the page, and exactly one report may arrive.
TEST_P(PaginationChapterTest, JoinedPagesAreTheChapterText)
{
    const ChapterCase &c = GetParam();
    Paginated p;
    p.pagination->attributeString(PagorinChapterPageViewManager::chapterAttributedString(c.text));
    p.pagination->setContainerSize(c.page);
    // There is no layOut() call here, so a positive count can only come from the pass that the
    // setters scheduled.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return p.pagination->containerCount() > 0; }))
        << "the deferred pass runs from the event loop";

    const qint64 count = p.pagination->containerCount();
    EXPECT_GT(count, 1);
    EXPECT_EQ(count, p.pagination->textContainers().size()) << "grown to exactly the pages needed";
    EXPECT_TRUE(p.joinedPages() == c.text) << "a character lost or doubled at a page break";
    ASSERT_EQ(p.delegate->reports.size(), 1u);
    EXPECT_EQ(p.delegate->reports.back().count, count);
    for (const TextContainerPtr &container : p.pagination->textContainers()) {
        EXPECT_EQ(container->size(), c.page);
        // A used rect whose bottom is at or above the page height means no line was laid out past
        // the foot of a page.
        EXPECT_LE(p.pagination->textLayoutManager()->usedRect(*container).bottom(),
                  c.page.height());
    }
}

// The lambda names each instance by its case label. The last two cases pass a second argument to
// the chapter helpers and use other page sizes: one page 799 wide, and small pages of 160 by 120.
INSTANTIATE_TEST_SUITE_P(
    Chapters, PaginationChapterTest,
    ::testing::Values(ChapterCase {"Latin", TmwTest::latinChapter(30000), kPage},
                      ChapterCase {"Cjk", TmwTest::cjkChapter(30000), kPage},
                      ChapterCase {"Mixed", TmwTest::mixedChapter(10000), kPage},
                      ChapterCase {"SinglePage799", TmwTest::cjkChapter(10000, 3), {799, 700}},
                      ChapterCase {"SmallPages", TmwTest::mixedChapter(3000, 4), {160, 120}}),
    [](const auto &info) { return std::string(info.param.name); });

// Containers added by hand keep the list exactly as given, and containerSize then reads from the
// last one. Setting a size resizes every container in place rather than replacing any or adding
// new ones.
TEST(AttributedTextPaginationTest, ResizingTouchesOnlyPagesOfAnotherSizeAndAddsNone)
{
    Paginated p;
    const QList<TextContainerPtr> pages {TextContainer::create(kPage), TextContainer::create(kPage),
                                         TextContainer::create({200, 300})};
    p.pagination->addTextContainers(pages);
    EXPECT_EQ(p.pagination->containerSize(), QSizeF(200, 300)) << "the last one's size";
    EXPECT_EQ(p.pagination->containerCount(), 0);
    EXPECT_TRUE(p.delegate->reports.empty());

    p.pagination->setContainerSize(kPage);
    EXPECT_EQ(p.pagination->textContainers(), pages) << "the same containers, none added";
    for (const TextContainerPtr &page : pages)
        EXPECT_EQ(page->size(), kPage);
    // Negative widths and heights are clamped to zero, both in the stored size and in each
    // container.
    p.pagination->setContainerSize({-20, -1});
    EXPECT_EQ(p.pagination->containerSize(), QSizeF(0, 0)) << "clamped at 0";
    EXPECT_EQ(pages.first()->size(), QSizeF(0, 0));
}

// 1500 Latin characters are spread over six pages 700 high. The test requires the text to end
// within the first five pages, yet the single report still carries all six containers, including
// the empty trailing ones.
TEST(AttributedTextPaginationTest, EndOfTextInPageKCountsKPlusOneAndHandsOverEveryPage)
{
    Paginated p;
    p.pagination->attributeString(PagorinChapterPageViewManager::chapterAttributedString(
        TmwTest::latinChapter(1500).left(1500)));
    QList<TextContainerPtr> pages;
    for (int i = 0; i < 6; ++i)
        pages.append(TextContainer::create(kPage));
    p.pagination->addTextContainers(pages);
    p.layOut();
    const qint64 count = p.pagination->containerCount();
    ASSERT_GE(count, 2);
    ASSERT_LT(count, 6);
    ASSERT_EQ(p.delegate->reports.size(), 1u);
    EXPECT_EQ(p.delegate->reports.front().count, count);
    EXPECT_EQ(p.delegate->reports.front().containers, pages) << "the empty pages after the end too";

    // Without a delegate the count is kept all the same.
    p.pagination->setDelegate({});
    p.pagination->setContainerSize({475, 300});
    p.layOut();
    EXPECT_GT(p.pagination->containerCount(), count);
    EXPECT_EQ(p.delegate->reports.size(), 1u);

    // Taller pages again: the count falls, the surplus pages stay.
    const qsizetype grown = p.pagination->textContainers().size();
    p.pagination->setContainerSize(kPage);
    p.layOut();
    EXPECT_EQ(p.pagination->containerCount(), count);
    EXPECT_EQ(p.pagination->textContainers().size(), grown);
}

// Each size below is expected to fit no line. Layout then ends with nothing pending, one
// container, a zero count and no report, so no further pages are ever added.
TEST(AttributedTextPaginationTest, APageTooSmallForALineStopsTheChain)
{
    const QSizeF sizes[] = {{0, 0}, {475, 10}, {-40, -40}, {475, 0}};
    for (const QSizeF &size : sizes) {
        Paginated p;
        p.pagination->attributeString(
            PagorinChapterPageViewManager::chapterAttributedString(TmwTest::latinChapter(2000)));
        p.pagination->setContainerSize(size);
        p.layOut();
        EXPECT_FALSE(p.pagination->textLayoutManager()->hasPendingLayout());
        EXPECT_EQ(p.pagination->textContainers().size(), 1) << size.width() << "x" << size.height();
        EXPECT_EQ(p.pagination->containerCount(), 0);
        EXPECT_TRUE(p.delegate->reports.empty());

        // A usable size later paginates as usual.
        p.pagination->setContainerSize(kPage);
        p.layOut();
        EXPECT_GT(p.pagination->containerCount(), 1);
    }
}

// Drives the pagination's layout-manager callback by hand. A null container, a container the
// pagination does not hold, and its first container each add nothing. Its last container adds a
// page that copies that container's size, 475 by 250. containerSize stays at kPage, the size taken
// from the last container added.
TEST(AttributedTextPaginationTest, LayoutCallbackGrowsOnlyFromTheLastFilledPage)
{
    Paginated p;
    p.pagination->attributeString(
        PagorinChapterPageViewManager::chapterAttributedString(TmwTest::latinChapter(3000)));
    p.pagination->addTextContainers(
        {TextContainer::create({475, 300}), TextContainer::create(kPage)});
    // Both delegates are cleared: no reports arrive, and only the hand calls below can reach the
    // pagination's callback.
    p.pagination->setDelegate({});
    const auto manager = p.pagination->textLayoutManager();
    // Stop the layout from reacting, to call the callback by hand.
    manager->setDelegate({});
    manager->ensureLayout();
    const QList<TextContainerPtr> before = p.pagination->textContainers();

    p.pagination->layoutManager(*manager, nullptr, false);
    const auto foreign = TextContainer::create(kPage);
    p.pagination->layoutManager(*manager, foreign.get(), true);
    p.pagination->layoutManager(*manager, before.first().get(), false);
    EXPECT_EQ(p.pagination->textContainers(), before) << "absent, foreign or not the last: nothing";
    EXPECT_EQ(p.pagination->containerCount(), 0);

    // A full last page of another size than containerSize: the new one takes the full one's.
    before.last()->setSize({475, 250});
    // Layout is redone after the last page shrinks, so the callback sees it laid out at the new
    // height.
    manager->ensureLayout();
    p.pagination->layoutManager(*manager, before.last().get(), false);
    ASSERT_EQ(p.pagination->textContainers().size(), 3);
    EXPECT_EQ(p.pagination->textContainers().last()->size(), QSizeF(475, 250));
    EXPECT_EQ(p.pagination->containerSize(), kPage);
}

// Each new string replaces the storage outright; an empty AttributedString leaves no text and no
// runs.
TEST(AttributedTextPaginationTest, NewTextReplacesTheOldCompletely)
{
    Paginated p;
    p.pagination->attributeString(
        PagorinChapterPageViewManager::chapterAttributedString(QStringLiteral("old text")));
    p.pagination->attributeString(
        PagorinChapterPageViewManager::chapterAttributedString(QStringLiteral("new")));
    EXPECT_EQ(p.pagination->textStorage()->string(), QStringLiteral("new"));
    p.pagination->attributeString(AttributedString());
    EXPECT_TRUE(p.pagination->textStorage()->string().isEmpty());
    EXPECT_TRUE(p.pagination->textStorage()->attributedString().runs().isEmpty());
}

// Each destroyed pagination logs a verbose line with a running index, read from deinitIndex()
// beforehand, so two in a row log first and first + 1. Its pages are also cut loose from their
// text view and layout manager.
TEST(AttributedTextPaginationTest, DestructionNumbersItselfAndDetachesThePages)
{
    TmwTest::LogCapture capture;
    const qint64 first = AttributedTextPagination::deinitIndex();
    NoReplyTextView view;
    TextContainerPtr page;
    {
        Paginated p;
        p.pagination->setContainerSize(kPage);
        page = p.pagination->textContainers().first();
        // The page outlives the pagination and is bound to a view, so the test can see both links
        // cut when the pagination goes.
        page->setTextView(&view);
    }
    {
        Paginated p;
    }
    EXPECT_EQ(
        capture.messages(LogLevel::Verbose).filter(QStringLiteral("AttributedTextPagination")),
        QStringList({QStringLiteral("AttributedTextPagination.deinit:%1").arg(first),
                     QStringLiteral("AttributedTextPagination.deinit:%1").arg(first + 1)}));
    EXPECT_EQ(view.textContainer(), nullptr) << "the page view no longer shows the chapter";
    EXPECT_EQ(page->layoutManager(), nullptr);
}

namespace {

// Records the keys that reach it.
class KeyParent final : public QWidget
{
public:
    QList<int> keys;

protected:
    // Keys are appended in arrival order, so the final list comparison checks their order as well
    // as which keys arrived.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

} // namespace

// NoReplyTextView must pass every key, Tab and Return included, to its parent while keeping focus.
// A view with no parent drops the key, and deleting a view logs one verbose line.
TEST(NoReplyTextViewTest, EveryKeyReachesTheParent)
{
    KeyParent parent;
    auto *view = new NoReplyTextView(&parent);
    parent.resize(300, 300);
    view->resize(200, 200);
    parent.show();
    parent.activateWindow();
    // Key clicks only reach the focused view once the window is active, so the test stops if that
    // never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    const QList<int> keys {Qt::Key_Right,   Qt::Key_Left,     Qt::Key_Space, Qt::Key_Tab,
                           Qt::Key_Backtab, Qt::Key_PageDown, Qt::Key_A,     Qt::Key_Return};
    for (const int key : keys)
        QTest::keyClick(view, Qt::Key(key));
    EXPECT_EQ(parent.keys, keys);
    EXPECT_TRUE(view->hasFocus()) << "Tab does not move the focus away";

    NoReplyTextView orphan;
    QTest::keyClick(&orphan, Qt::Key_Right); // dropped, nothing to check but no crash

    TmwTest::LogCapture capture;
    // The view is the parent's child; deleting it here leaves the parent with nothing to destroy
    // when it goes out of scope.
    delete view;
    EXPECT_EQ(capture.messages(LogLevel::Verbose),
              QStringList {QStringLiteral("NoReplyTextView.deinit")});
}
