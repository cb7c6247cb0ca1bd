/*
 * Tests for how PagorinChapterViewController lays out a chapter spread. Helpers build text
 * containers and a controller with a given frame size. Each test calls layoutPageView in
 * single-page or two-page form with a container list. It then checks which containers the first
 * and second TextView show, where their frames sit, and whether the second page is detached. It
 * also checks what releaseChapter and destruction leave behind.
 */
#include <TmwReader/Reader/AttributedTextPagination.h>
#include <TmwReader/Reader/PagorinChapterPageView.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewController.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/TextView.h>

#include "support/LogCapture.h"
#include "support/SampleChapter.h"

#include <gtest/gtest.h>

namespace {

// Builds count containers of one size. The default 475×700 is the page size the geometry test
// expects, so a 1000-wide spread leaves a 50-point gap between two pages.
QList<TextContainerPtr> pages(int count, const QSizeF &size = {475, 700})
{
    QList<TextContainerPtr> containers;
    for (int i = 0; i < count; ++i)
        containers.append(TextContainer::create(size));
    return containers;
}

// Controller `index` with its view at the spread size.
std::shared_ptr<PagorinChapterViewController> spread(qint64 index, const QSizeF &size = {1000, 700})
{
    // The index picks which containers of the list the spread shows, and the frame size set below
    // is the area relayout places the pages in.
    auto controller = std::make_shared<PagorinChapterViewController>();
    controller->setIndex(index);
    controller->chapterPageView()->setFrameSize(size);
    return controller;
}

int textViewChildren(const QWidget *view)
{
    // Only direct TextView children count, so a second page detached from the view is not counted;
    // 1 means single-page form and 2 means two-page form.
    return int(view->findChildren<TextView *>(Qt::FindDirectChildrenOnly).size());
}

} // namespace

// One row of the parameterised layout test. first and second are indexes into the list that
// pages() builds.
struct LayoutCase
{
    const char *name;
    bool single;
    qint64 index;
    int pages;
    int first; // container shown by the first page
    int second; // by the second, -1: single-page form
};

// Test listings show the case name, not the bytes of the case.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChapterSpreadLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ChapterSpreadLayoutTest, PicksTheSpreadsPages)
{
    const LayoutCase &c = GetParam();
    const auto controller = spread(c.index);
    const QList<TextContainerPtr> containers = pages(c.pages);
    controller->layoutPageView(c.single, containers);
    PagorinChapterPageView *view = controller->chapterPageView();
    // QList::value yields a null container for an index past the end, so such an index expects an
    // empty page.
    EXPECT_EQ(view->firstPageView()->textContainer(), containers.value(c.first));
    EXPECT_EQ(view->singlePage(), c.second < 0);
    EXPECT_EQ(textViewChildren(view), c.second < 0 ? 1 : 2);
    if (c.second >= 0) {
        EXPECT_EQ(view->secondPageView()->textContainer(), containers.value(c.second));
    }
}

// The cases encode the index-to-container rule. Single form shows container index (3 of 6 → 3).
// Two-page form shows 2×index and 2×index+1 (2 of 6 → 4 and 5). It falls back to single form when
// the second index is past the end (2 of 5 → only 4; 0 of 1 → only 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterSpreadLayoutTest,
    ::testing::Values(
        LayoutCase {
            .name = "Single3Of6", .single = true, .index = 3, .pages = 6, .first = 3, .second = -1},
        LayoutCase {
            .name = "Two2Of6", .single = false, .index = 2, .pages = 6, .first = 4, .second = 5},
        LayoutCase {
            .name = "Two2Of5", .single = false, .index = 2, .pages = 5, .first = 4, .second = -1},
        LayoutCase {
            .name = "Two0Of1", .single = false, .index = 0, .pages = 1, .first = 0, .second = -1}),
    [](const auto &info) { return std::string(info.param.name); });

// spread(1) over 4 containers shows 2 and 3. The later layouts with 2 or 1 containers put the
// index past the list, and both forms keep 2 and 3. A fresh spread(3) over 6 wants 6 and 7, so its
// first page stays null and its form stays two-page.
TEST(ChapterSpreadTest, ASpreadPastThePagesKeepsWhatItShows)
{
    const auto controller = spread(1);
    const QList<TextContainerPtr> before = pages(4);
    controller->layoutPageView(false, before);
    for (const bool single : {false, true}) {
        controller->layoutPageView(single, pages(single ? 1 : 2));
        EXPECT_EQ(controller->chapterPageView()->firstPageView()->textContainer(), before.at(2));
        EXPECT_EQ(controller->chapterPageView()->secondPageView()->textContainer(), before.at(3));
    }
    const auto fresh = spread(3);
    fresh->layoutPageView(false, pages(6));
    EXPECT_EQ(fresh->chapterPageView()->firstPageView()->textContainer(), nullptr);
    EXPECT_FALSE(fresh->chapterPageView()->singlePage()) << "a new spread starts with two pages";
}

TEST(ChapterSpreadTest, PagesSitOnTheBottomEdgeTheSecondOnTheRight)
{
    struct Case
    {
        QSizeF spread;
        QRectF first;
        QRectF second;
    };
    // Pages keep the container's 475×700 and are aligned to the bottom and outer edges. A 760-high
    // spread puts both at y = 760 − 700 = 60, and a 1100-wide spread puts the second at x = 1100 −
    // 475 = 625 instead of 525.
    const Case cases[] = {
        {.spread = {1000, 700}, .first = {0, 0, 475, 700}, .second = {525, 0, 475, 700}},
        {.spread = {1000, 760}, .first = {0, 60, 475, 700}, .second = {525, 60, 475, 700}},
        {.spread = {1100, 700}, .first = {0, 0, 475, 700}, .second = {625, 0, 475, 700}},
    };
    for (const Case &c : cases) {
        const auto controller = spread(0, c.spread);
        controller->layoutPageView(false, pages(2));
        PagorinChapterPageView *view = controller->chapterPageView();
        EXPECT_EQ(Geometry::frame(view->firstPageView()), c.first) << c.spread.height();
        EXPECT_EQ(Geometry::frame(view->secondPageView()), c.second) << c.spread.height();
    }
}

TEST(ChapterSpreadTest, AZeroSpreadLaysNothingOut)
{
    // A 0×0 spread gives the first page a zero frame even though its container is 475×700.
    const auto controller = spread(0, {0, 0});
    controller->layoutPageView(true, pages(1));
    PagorinChapterPageView *view = controller->chapterPageView();
    EXPECT_EQ(Geometry::frame(view->firstPageView()), QRectF(0, 0, 0, 0));

    // A first page without a container keeps its frame.
    const auto other = spread(0);
    Geometry::setFrame(other->chapterPageView()->firstPageView(), QRectF(3, 4, 5, 6));
    other->chapterPageView()->relayoutSubviews();
    EXPECT_EQ(Geometry::frame(other->chapterPageView()->firstPageView()), QRectF(3, 4, 5, 6));
}

TEST(ChapterSpreadTest, OneAndTwoPagesReuseTheSameSecondPage)
{
    const auto controller = spread(0);
    PagorinChapterPageView *view = controller->chapterPageView();
    // Held before any layout so pointers can be compared: the same TextView object must survive
    // switching to single form and back.
    TextView *second = view->secondPageView();
    controller->layoutPageView(true, pages(4));
    EXPECT_TRUE(view->singlePage());
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_EQ(view->secondPageView(), second) << "still held while out of the spread";

    const QList<TextContainerPtr> two = pages(4);
    controller->layoutPageView(false, two);
    EXPECT_FALSE(view->singlePage());
    EXPECT_EQ(view->secondPageView(), second);
    EXPECT_EQ(second->parentWidget(), view);
    // Re-attaching appends the page to the child list, so it is found last; index 0 in two-page
    // form shows containers 0 and 1.
    EXPECT_EQ(view->findChildren<TextView *>().last(), second) << "added back as the last child";
    EXPECT_EQ(second->textContainer(), two.at(1));

    view->addSecondPageView();
    EXPECT_EQ(textViewChildren(view), 2) << "adding it twice adds it once";
}

TEST(ChapterSpreadTest, ReleasingTheChapterBlanksThePages)
{
    const auto pagination = AttributedTextPagination::create();
    pagination->attributeString(
        PagorinChapterPageViewManager::chapterAttributedString(TmwTest::latinChapter(3000)));
    pagination->setContainerSize({475, 700});
    // ensureLayout runs the layout now, so textContainers() already holds pages when the
    // controller lays them out; at(0) relies on there being at least one.
    pagination->textLayoutManager()->ensureLayout();
    const auto controller = spread(0);
    controller->layoutPageView(false, pagination->textContainers());
    PagorinChapterPageView *view = controller->chapterPageView();
    EXPECT_EQ(view->firstPageView()->textContainer(), pagination->textContainers().at(0));

    controller->releaseChapter();
    EXPECT_EQ(view->firstPageView()->textContainer(), nullptr);
    EXPECT_EQ(view->secondPageView()->textContainer(), nullptr);
    // Release also clears the container's link back to its text view, checked here on the
    // pagination's first container.
    EXPECT_EQ(pagination->textContainers().at(0)->textView(), nullptr);
}

TEST(ChapterSpreadTest, DestructionLinesNumberThePageViews)
{
    TmwTest::LogCapture capture;
    // Read first so the test expects the next two numbers whatever earlier tests used; each
    // destroyed page view logs its number.
    const qint64 first = PagorinChapterPageView::deinitIndex();
    spread(0).reset();
    // The temporary controller dies at the end of this statement, after its layout has detached
    // the second page, so that detached view's destruction is counted as well.
    spread(1)->layoutPageView(true, pages(2)); // the second page is out of the spread
    const QStringList lines = capture.messages(LogLevel::Verbose);
    EXPECT_EQ(lines.filter(QStringLiteral("PagorinChapterPageView")),
              QStringList({QStringLiteral("PagorinChapterPageView.deinit:%1").arg(first),
                           QStringLiteral("PagorinChapterPageView.deinit:%1").arg(first + 1)}));
    // Four = two TextViews per spread × two spreads.
    EXPECT_EQ(lines.count(QStringLiteral("NoReplyTextView.deinit")), 4)
        << "both pages of both spreads, the detached one included";
}
