// The reader screen's root view, footer, content area and title bar, offscreen with real
// events (Qt top-left coordinates).
#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxTrafficButton.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinFooterView.h>
#include <TmwReader/Reader/PagorinFooterViewController.h>
#include <TmwReader/Reader/PagorinTitleTextField.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Web/PagorinWebController.h>

#include "support/LogCapture.h"
#include "support/StubBook.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The reader screen's delegate: counts refreshes.
class RecordingDelegate : public QObject, public PagorinTitleViewControllerDelegate
{
public:
    // Counted by the refresh test and the long-title test, each of which expects exactly one call
    // after one click on the refresh button.
    int refreshes = 0;
    void openHtmlPagorinSource(const QString &) override { }
    void refreshChapter() override { ++refreshes; }
};

// Stands in for the chooser (tested on its own), so the title bar's timing can be checked.
class FakeChooser final : public PagorinChapterChooser
{
public:
    // Counts real openings only: a call while already open returns at the guard below, so two
    // clicks before the chooser shows still leave this at 1.
    int shows = 0;
    // Tests set this directly to put the chooser in the open state without a show, so that close()
    // below passes its guard and runs the closing handler.
    bool opened = false;
    std::shared_ptr<PagorinChapterManager> manager;
    std::function<void()> didClose;

    bool isOpened() const override { return opened; }
    void showChapterList(QWidget *) override
    {
        if (opened)
            return;
        opened = true;
        ++shows;
    }
    // Only an open chooser closes and reports it. Closing one that is already closed calls no
    // handler, so a handler installed by the title controller runs once per opening.
    void close() override
    {
        if (!opened)
            return;
        opened = false;
        if (didClose)
            didClose();
    }
    // Records the manager so a test can check that the title controller passes its own manager on
    // to the chooser.
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &m) override
    {
        manager = m;
    }
    void setDelegate(const WeakDelegate<PagorinTitleViewControllerDelegate> &) override { }
    // The title controller installs this handler. The hover test relies on it to fade the strip
    // once the chooser closes.
    void setDidClose(std::function<void()> handler) override { didClose = std::move(handler); }
};

// The reader screen as the reader view controller assembles it, in a window.
struct Screen
{
    std::shared_ptr<PagorinTitleViewController> title
        = std::make_shared<PagorinTitleViewController>();
    std::shared_ptr<PagorinContentViewController> content
        = std::make_shared<PagorinContentViewController>();
    std::shared_ptr<PagorinFooterViewController> footer
        = std::make_shared<PagorinFooterViewController>();
    // A top-level widget; the constructor below puts the three controllers' views into it.
    std::unique_ptr<PagorinView> root = QxInitView::createTopLevel<PagorinView>();
    // Stays null until the title controller first calls the factory. After that it points at the
    // chooser the controller owns through the returned unique_ptr.
    FakeChooser *chooser = nullptr;
    RecordingDelegate delegate;

    Screen()
    {
        title->setDelegate(&delegate);
        // The factory captures this, so the Screen must stay at its address while the title
        // controller may still make a chooser. The raw pointer lets tests inspect the fake that
        // the controller keeps.
        title->setChooserFactory([this] {
            auto made = std::make_unique<FakeChooser>();
            chooser = made.get();
            return made;
        });
        root->setTitleView(title->view());
        root->setContentView(content->view());
        root->setFooterView(footer->view());
    }

    PagorinTitleView *titleView() { return title->titleView(); }
};

} // namespace

TEST(PagorinView, LaysTheAreasOutFromItsSize)
{
    struct Case
    {
        QSizeF size;
        QRectF title, footer, content, spinner;
    };
    // Worked numbers at 1000x780: the title takes the top 40 px at full width. Footer and content
    // are inset 50 px on each side (1000-100=900). The footer sits on the bottom edge
    // (780-30=750), and content runs from 60 to 730, 20 px above it. The 40 px spinner is centred
    // at ((1000-40)/2, (780-40)/2) = (480, 370). At 80x100 the widths 80-100 and the content
    // height 100-60-50=-10 become 0, while the footer stays at 100-30=70.
    const Case cases[] = {
        {.size = {1000, 780},
         .title = {0, 0, 1000, 40},
         .footer = {50, 750, 900, 30},
         .content = {50, 60, 900, 670},
         .spinner = {480, 370, 40, 40}},
        // Too small for the insets: extents stop at 0.
        {.size = {80, 100},
         .title = {0, 0, 80, 40},
         .footer = {50, 70, 0, 30},
         .content = {50, 60, 0, 0},
         .spinner = {20, 30, 40, 40}},
    };
    // Each case builds a fresh view, so no size from an earlier case carries over.
    for (const Case &c : cases) {
        auto view = QxInitView::createTopLevel<PagorinView>();
        // The test never deletes these widgets: once set, they are children of the view and are
        // destroyed with it.
        auto *title = new QWidget;
        auto *content = new QWidget;
        auto *footer = new QWidget;
        view->setTitleView(title);
        view->setContentView(content);
        view->setFooterView(footer);
        // setFrameSize alone lays the areas out; the view is never shown in this test.
        view->setFrameSize(c.size);
        // The width is streamed into each failure message to tell the two cases apart.
        EXPECT_EQ(Geometry::frame(title), c.title) << c.size.width();
        EXPECT_EQ(Geometry::frame(footer), c.footer) << c.size.width();
        EXPECT_EQ(Geometry::frame(content), c.content) << c.size.width();
        EXPECT_EQ(Geometry::frame(view->progressIndicator()), c.spinner) << c.size.width();
    }
}

TEST(PagorinView, LoadingShowsOneSpinnerOnTopAndStopsIdempotently)
{
    auto view = QxInitView::createTopLevel<PagorinView>();
    auto *content = new QWidget;
    view->setContentView(content);
    ASSERT_TRUE(TmwTest::showOffscreen(view.get(), {400, 300}));
    view->stopLoading(); // nothing shown: nothing happens
    EXPECT_FALSE(view->progressIndicator()->isVisible());
    // Starting twice must still leave a single spinner. The next check finds it as the last direct
    // child, that is, stacked above the content area.
    view->startLoading();
    view->startLoading();
    EXPECT_TRUE(view->progressIndicator()->isAnimating());
    EXPECT_EQ(view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).last(),
              view->progressIndicator());
    // (600-40)/2=280 and (500-40)/2=230: the shown spinner follows the new size without another
    // start.
    view->setFrameSize({600, 500}); // re-centred while shown
    EXPECT_EQ(Geometry::frame(view->progressIndicator()), QRectF(280, 230, 40, 40));
    view->stopLoading();
    EXPECT_FALSE(view->progressIndicator()->isVisible());

    auto *other = new QWidget;
    // After replacement the old widget has no parent and is not a top-level window, so the test
    // deletes it itself at the end.
    view->setContentView(other); // the old area leaves at once
    EXPECT_TRUE(content->parentWidget() != view.get() && !content->isWindow());
    delete content;
}

TEST(PagorinFooter, ShowsPageNumbersInOneOrTwoPageMode)
{
    PagorinFooterViewController controller;
    PagorinFooterView *footer = controller.footerView();
    // Each label gets (900-50)/2 = 425 px with a 50 px gap between them, so the second starts at
    // 425+50 = 475.
    footer->setFrameSize({900, 30});
    // Before any call: two empty labels in two-page positions.
    EXPECT_TRUE(footer->firstPageField()->text().isEmpty());
    EXPECT_EQ(Geometry::frame(footer->firstPageField()), QRectF(0, 0, 425, 30));
    EXPECT_EQ(Geometry::frame(footer->secondPageField()), QRectF(475, 0, 425, 30));

    // Index 3 in two-page mode shows pages 7 and 8, that is 2*3+1 and 2*3+2. In one-page mode,
    // index 0 gives 1 on the first label and 2 on the hidden second.
    controller.showFooterPage(false, 3);
    EXPECT_EQ(footer->firstPageField()->text(), QStringLiteral("第7页"));
    EXPECT_EQ(footer->secondPageField()->text(), QStringLiteral("第8页"));
    EXPECT_FALSE(footer->singlePage());

    controller.showFooterPage(true, 0);
    EXPECT_EQ(footer->firstPageField()->text(), QStringLiteral("第1页"));
    EXPECT_EQ(footer->secondPageField()->text(), QStringLiteral("第2页")); // hidden
    EXPECT_TRUE(footer->singlePage());
    // The second label is hidden rather than cleared. The first reaches 900 px only when its
    // animation ends, so the test polls for it.
    EXPECT_TRUE(footer->secondPageField()->isHidden());
    // The first label grows to the full width, animated.
    ASSERT_TRUE(TmwTest::waitUntil(
        [&] { return Geometry::frame(footer->firstPageField()) == QRectF(0, 0, 900, 30); }));

    // Returning to two pages sets the frames at once, so no wait comes before the check.
    // Plain-text format keeps page labels from being read as markup.
    controller.showFooterPage(false, 2); // back to two pages: placed at once
    EXPECT_EQ(Geometry::frame(footer->firstPageField()), QRectF(0, 0, 425, 30));
    EXPECT_EQ(footer->firstPageField()->textFormat(), Qt::PlainText);
}

TEST(PagorinFooter, AMessageStandsWholeDownToTheNarrowestWindowAndIsCutOnlyBelowIt)
{
    // Regression: at 500 px the kept place's words were cut to "…Reload to r…", losing
    // the way on they tell.
    PagorinFooterViewController controller;
    PagorinFooterView *footer = controller.footerView();
    const QString text = QStringLiteral("Sources not loaded: your place is kept. Reload to retry.");
    // A default-built view supplies the edge insets a reader screen uses, without needing a
    // window.
    const QMarginsF insets = PagorinView().edgeInsets();
    // The footer width inside the smallest window the reader allows: the minimum width less both
    // side insets. With the layout test's 50 px insets, that is the minimum width minus 100.
    const qreal narrowest
        = PagorinWindow::minimumWindowSize().width() - insets.left() - insets.right();
    struct Case
    {
        qreal width;
        bool whole;
    };
    // Wide, narrow, the narrowest window's, then narrower than any window, and back.
    for (const Case c : {Case {900, true}, Case {400, true}, Case {narrowest, true},
                         Case {120, false}, Case {900, true}}) {
        // Labels any failure in the loop with the width being tried.
        SCOPED_TRACE(c.width);
        footer->setFrameSize({c.width, 30});
        controller.showFooterMessage(text); // the same message again, or laid out anew
        const QLabel *field = footer->messageField();
        EXPECT_EQ(footer->message(), text);
        // Newlines are turned back into spaces before comparing, so a message wrapped onto two
        // lines still counts as whole; only a cut text differs.
        EXPECT_EQ(QString(field->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) == text,
                  c.whole);
        // The full message goes into the tooltip only when the label cannot show it whole;
        // otherwise the tooltip is empty.
        EXPECT_EQ(field->toolTip(), c.whole ? QString() : text);
        // However narrow the footer, the font never drops below the minimum. The size may change
        // while fitting, as the check after the loop shows it coming back.
        EXPECT_GE(field->font().pixelSize(), PagorinFooterView::kMessageMinPixelSize);
        // Inside the strip as the label itself lays it out, each line whole.
        EXPECT_LE(field->heightForWidth(field->width()), field->height());
        // Each line is also measured with the label's own font, so none runs past the right edge.
        for (const QString &line : field->text().split(QLatin1Char('\n')))
            EXPECT_LE(field->fontMetrics().horizontalAdvance(line), field->width());
    }
    EXPECT_EQ(footer->messageField()->font().pixelSize(), PagorinFooterView::kMessagePixelSize)
        << "wide again, the message gets its own size back";
    // Two lines break after the first sentence, keeping the instruction whole.
    footer->setFrameSize({narrowest, 30});
    // Resizing alone, with no new showFooterMessage call, lays the message out again. At this
    // width it breaks into two lines after the first sentence.
    EXPECT_EQ(footer->messageField()->text(),
              QStringLiteral("Sources not loaded: your place is kept.\nReload to retry."));
    // An empty message clears both the text and the tooltip.
    controller.showFooterMessage(QString());
    EXPECT_TRUE(footer->messageField()->text().isEmpty());
    EXPECT_TRUE(footer->messageField()->toolTip().isEmpty());
}

TEST(PagorinFooter, LabelsEndAtTheLastModesFramesAlsoWhenChangedDuringTheAnimation)
{
    // Regression: two pages right after one left the first label across the middle of
    // the footer: the one-page animation still running went on to the full width.
    enum class Step { OnePage, TwoPages, Narrow, Wide };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one page, then two", {Step::OnePage, Step::TwoPages}},
        {"one page, two, narrower", {Step::OnePage, Step::TwoPages, Step::Narrow}},
        {"one page, narrower, two", {Step::OnePage, Step::Narrow, Step::TwoPages}},
        {"one page, narrower", {Step::OnePage, Step::Narrow}},
        {"one page, two, one", {Step::OnePage, Step::TwoPages, Step::OnePage}},
        {"narrower, one page, wider, two",
         {Step::Narrow, Step::OnePage, Step::Wide, Step::TwoPages}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller per case keeps an earlier case's running animations out of this one.
        PagorinFooterViewController controller;
        PagorinFooterView *footer = controller.footerView();
        footer->setFrameSize({900, 30});
        // Every case starts from the same 900 px two-page layout.
        controller.showFooterPage(false, 0);
        bool single = false;
        bool ended = false;
        // Every animation the steps start belongs to this group: its end is theirs.
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &) {
                // All steps run in one go inside the group's body. single tracks the mode chosen
                // by the last page step, the one the footer must end in.
                for (const Step step : c.steps) {
                    switch (step) {
                    case Step::OnePage:
                        controller.showFooterPage(true, 0);
                        single = true;
                        break;
                    case Step::TwoPages:
                        controller.showFooterPage(false, 0);
                        single = false;
                        break;
                    case Step::Narrow:
                        footer->setFrameSize({400, 30});
                        break;
                    case Step::Wide:
                        footer->setFrameSize({900, 30});
                        break;
                    }
                }
            },
            [&] { ended = true; });
        // The completion callback runs once the animations begun in the body have ended, so after
        // ended is set nothing still moves the labels.
        ASSERT_TRUE(TmwTest::waitUntil([&] { return ended; }));
        // Expected frames come from the footer's static helpers at its final size, e.g. 400 px
        // wide after a final Narrow. Each case thus checks the last size as well as the last mode.
        const QSizeF size = footer->frameSize();
        EXPECT_EQ(footer->singlePage(), single);
        if (single) {
            EXPECT_EQ(Geometry::frame(footer->firstPageField()),
                      PagorinFooterView::singleFrame(size));
        } else {
            const auto [first, second]
                = PagorinFooterView::pairFrames(size, footer->viewSplitSpace());
            EXPECT_EQ(Geometry::frame(footer->firstPageField()), first);
            EXPECT_EQ(Geometry::frame(footer->secondPageField()), second);
            EXPECT_FALSE(footer->secondPageField()->isHidden());
        }
    }
}

TEST(PagorinTitleViewController, FitsNewTitlesAndLeavesTheFrameForEmptyOrSameText)
{
    Screen screen;
    // Sizing the root lays the title bar out 1000 px wide, so the fitted label can be centred in
    // it.
    screen.root->setFrameSize({1000, 780});
    QLabel *field = screen.titleView()->titleField();
    screen.title->setBookTitle(QStringLiteral("Lantern Ferry"));
    // Measures the text as the label's font lays it out in a practically unbounded rect; the
    // fitted frame is 13 px wider than this.
    const qreal width
        = QFontMetricsF(field->font())
              .boundingRect(QRectF(0, 0, 1e6, 1e6), 0, QStringLiteral("Lantern Ferry"))
              .width();
    const QRectF fitted = Geometry::frame(field);
    EXPECT_NEAR(fitted.width(), width + 13, 0.01);
    // Centred in the bar: x at 1000/2 = 500, y at half the 40 px bar height.
    EXPECT_NEAR(fitted.center().x(), 500, 0.01);
    EXPECT_NEAR(fitted.center().y(), 20, 0.01);

    // Moves the frame 7 px by hand, so the following calls can show that they leave it alone.
    Geometry::setFrame(field, fitted.translated(7, 0));
    screen.title->setBookTitle(QStringLiteral("Lantern Ferry")); // same: nothing
    EXPECT_EQ(Geometry::frame(field), fitted.translated(7, 0));
    screen.title->setBookTitle(QString()); // empty: blank, frame kept
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(Geometry::frame(field), fitted.translated(7, 0));

    screen.title->setBookTitle(QStringLiteral("<b>x</b>")); // network text stays text
    EXPECT_EQ(field->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(field->textFormat(), Qt::PlainText);
}

TEST(PagorinTitleViewController, BookTextWithAndWithoutAManager)
{
    Screen screen;
    screen.root->setFrameSize({1000, 780});
    // With no manager, the book text is the two bracket pairs around an empty title.
    screen.title->displayBookTitle();
    EXPECT_EQ(screen.titleView()->titleField()->text(), QStringLiteral("<<>>"));

    const auto manager = PagorinChapterManager::create(TmwTest::StubBook::create("b1", "T"));
    screen.title->setChapterManager(manager);
    // Setting the manager has already made the chooser through the factory, so chooser is not null
    // here.
    EXPECT_EQ(screen.chooser->manager, manager); // handed to the chooser
    screen.title->displayBookTitle();
    EXPECT_EQ(screen.titleView()->titleField()->text(), QStringLiteral("<<T>>"));
    // With no chapter being read, displayChapterTitle leaves the label blank.
    screen.title->displayChapterTitle(); // no current reader yet: blank
    EXPECT_TRUE(screen.titleView()->titleField()->text().isEmpty());
}

TEST(PagorinTitleViewController, HoverShowsTheBookTextAndFadesTheStrip)
{
    Screen screen;
    screen.title->setChapterManager(
        PagorinChapterManager::create(TmwTest::StubBook::create("b1", "T")));
    // Shown after the manager is set, so the book text has a title to show.
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    PagorinTitleView *bar = screen.titleView();

    // Entering the label itself shows the book text, the title in brackets. Leaving the bar brings
    // back the chapter text, which is blank here.
    TmwTest::sendEnter(bar->titleField());
    EXPECT_EQ(bar->titleField()->text(), QStringLiteral("<<T>>"));
    TmwTest::sendLeave(bar);
    EXPECT_TRUE(bar->titleField()->text().isEmpty()); // the chapter text
    // Leaving fades the strip out and dims the title to HiddenTitleOpacity. Both are animations,
    // so the test polls for them.
    ASSERT_TRUE(TmwTest::waitUntil([&] {
        return AnimationContext::opacity(bar->controlView()) == 0.0
            && AnimationContext::opacity(bar->titleField()) == PagorinTitleView::HiddenTitleOpacity;
    }));
    // Entering the bar, not only the label, brings both back to full opacity.
    TmwTest::sendEnter(bar);
    ASSERT_TRUE(TmwTest::waitUntil([&] {
        return AnimationContext::opacity(bar->controlView()) == 1.0
            && AnimationContext::opacity(bar->titleField()) == 1.0;
    }));

    // While the chooser is open the strip stays; its closing fades it out.
    screen.chooser->opened = true;
    // With the chooser marked open, leaving must not fade the strip; after 50 ms of event loop it
    // is still at 1.
    TmwTest::sendLeave(bar);
    TmwTest::spinFor(50);
    EXPECT_EQ(AnimationContext::opacity(bar->controlView()), 1.0);
    // Closes the fake. Because it was open, its closing handler runs, and only then does the strip
    // fade.
    screen.title->closeChapterList();
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return AnimationContext::opacity(bar->controlView()) == 0.0; }));
}

TEST(PagorinTitleViewController, HoverIsResetWhenTheWindowHidesAndShows)
{
    // Regression: closed with its close button and opened again, the window kept the close
    // button's hover glyph and the strip until the pointer crossed the bar again.
    Screen screen;
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    // The pointer rests on the page, below the bar, when the window comes back.
    QCursor::setPos(screen.root->mapToGlobal(QPoint(500, 400)));
    PagorinTitleView *bar = screen.titleView();
    QxTrafficButton *close = bar->controlView()->trafficButtonsView()->closeButton();
    ASSERT_NE(close, nullptr);
    // The bar is entered before the button, as a real pointer would cross them.
    TmwTest::sendEnter(bar);
    TmwTest::sendEnter(close);
    ASSERT_TRUE(close->isHovered());
    ASSERT_TRUE(
        TmwTest::waitUntil([&] { return AnimationContext::opacity(bar->controlView()) == 1.0; }));

    // Clicking close hides the root window without destroying it, so the test can show it again
    // straight away.
    close->click();
    ASSERT_FALSE(screen.root->isVisible());
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    // Showing the window again clears the button's hover and fades the strip, although no leave
    // event was sent.
    EXPECT_FALSE(close->isHovered());
    EXPECT_TRUE(
        TmwTest::waitUntil([&] { return AnimationContext::opacity(bar->controlView()) == 0.0; }));
}

TEST(PagorinTitleViewController, TheListButtonOpensTheChooserOnTheNextTurnOnce)
{
    Screen screen;
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    QToolButton *list = screen.titleView()->controlView()->chapterListButton();
    // Two clicks in one turn of the event loop. The chooser exists at once because the factory
    // ran, but it shows only when the loop turns, and then exactly once.
    list->click();
    list->click();
    ASSERT_NE(screen.chooser, nullptr);
    EXPECT_EQ(screen.chooser->shows, 0); // not yet
    ASSERT_TRUE(TmwTest::waitUntil([&] { return screen.chooser->shows == 1; }));
    // Spinning again confirms that no second show was queued.
    TmwTest::spinFor(30);
    EXPECT_EQ(screen.chooser->shows, 1);
    list->click(); // open: nothing
    TmwTest::spinFor(30);
    EXPECT_EQ(screen.chooser->shows, 1);
}

TEST(PagorinTitleControlView, PlacesItsButtonsAfterTheWindowButtons)
{
    Screen screen;
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    PagorinTitleControlView *strip = screen.titleView()->controlView();
    ASSERT_NE(strip->trafficButtonsView(), nullptr);
    // Worked layout: the traffic buttons sit 5 px from the left, centred in the 40 px strip
    // ((40-19)/2 = 10.5). The list button starts 20 px after them (5+61+20 = 86) at (40-32)/2 = 4.
    // The refresh button comes 20 px later (86+32+20 = 138) at (40-20)/2 = 10.
    EXPECT_EQ(Geometry::frame(strip), QRectF(0, 0, 1000, 40));
    EXPECT_EQ(Geometry::frame(strip->trafficButtonsView()), QRectF(5, 10.5, 61, 19));
    EXPECT_EQ(Geometry::frame(strip->chapterListButton()), QRectF(86, 4, 32, 32));
    EXPECT_EQ(Geometry::frame(strip->refreshChapterButton()), QRectF(138, 10, 20, 20));
    // NoFocus keeps a click on the list button from taking keyboard focus.
    EXPECT_EQ(strip->chapterListButton()->focusPolicy(), Qt::NoFocus);
    // Lighter at the top than at the bottom.
    const QImage strip_image = strip->grab().toImage();
    EXPECT_GT(strip_image.pixelColor(500, 1).lightness(),
              strip_image.pixelColor(500, 38).lightness());
}

TEST(PagorinRefreshButton, SwapsButtonAndSpinnerAndPassesClicks)
{
    Screen screen;
    PagorinRefreshButton *refresh = screen.titleView()->controlView()->refreshChapterButton();
    EXPECT_EQ(Geometry::frame(refresh).size(), QSizeF(20, 20));
    EXPECT_FALSE(refresh->refreshButton()->icon().isNull());
    // action() returns the button itself. Here it binds the click to the title controller's
    // refreshChapter, which reaches the recording delegate, as the last check shows.
    EXPECT_EQ(refresh->action(screen.title.get(), &PagorinTitleViewController::refreshChapter),
              refresh);
    // Start and stop are each called twice to show that repeats change nothing: the spinner
    // replaces the button, and the button comes back.
    refresh->startLoading();
    refresh->startLoading();
    EXPECT_TRUE(refresh->refreshButton()->isHidden());
    EXPECT_TRUE(refresh->progressIndicator()->isAnimating());
    refresh->stopLoading();
    refresh->stopLoading();
    EXPECT_FALSE(refresh->refreshButton()->isHidden());
    EXPECT_FALSE(refresh->progressIndicator()->isAnimating());

    refresh->refreshButton()->click();
    EXPECT_EQ(screen.delegate.refreshes, 1);
}

TEST(PagorinTitleView, DragsTheWindowBeyondOnePointOnlyAndNotInFullScreen)
{
    Screen screen;
    ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {1000, 780}));
    QWidget *window = screen.root.get();
    window->move(100, 100);
    // Polls until the move has taken effect, so the drag starts from a known window position.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window->pos() == QPoint(100, 100); }));
    PagorinTitleView *bar = screen.titleView();
    const QPointF grab(600, 20);
    // The last argument is each event's timestamp, increasing through the sequence.
    TmwTest::sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, 1000);
    // One point on each axis, about 1.41 diagonally, leaves the window in place, yet 1.01 along x
    // alone moves it by one pixel. The threshold is therefore checked per axis, not on the
    // distance.
    TmwTest::sendMouse(bar, QEvent::MouseMove, grab + QPointF(1.0, 1.0), Qt::LeftButton, 1010);
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    TmwTest::sendMouse(bar, QEvent::MouseMove, grab + QPointF(1.01, 0), Qt::LeftButton, 1020);
    EXPECT_EQ(window->pos(), QPoint(101, 100));
    TmwTest::sendMouse(bar, QEvent::MouseButtonRelease, grab, Qt::LeftButton, 1030);

    // In full screen, the same press followed by a 30 px drag must not move the window.
    window->showFullScreen();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window->isFullScreen(); }));
    const QPoint before = window->pos();
    TmwTest::sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, 2000);
    TmwTest::sendMouse(bar, QEvent::MouseMove, grab + QPointF(30, 30), Qt::LeftButton, 2010);
    EXPECT_EQ(window->pos(), before);
}

TEST(PagorinTitleView, ButtonsUnderALongTitleTakeTheirClicksAndTheRestOfTheTitleItsHover)
{
    // Regression: where the title text lay over the strip's buttons, clicks went to the text
    // (at 420 px the list button opened nothing); hovering showed the longer book title,
    // which covered every button.
    const QString bookTitle
        = QStringLiteral("The Lantern Ferry and the Long Night on the Northern River");
    // The book text as the title bar shows it: the book title between the bracket pairs.
    const QString bookText = QStringLiteral("<<") + bookTitle + QStringLiteral(">>");
    struct Case
    {
        const char *name;
        std::function<QWidget *(PagorinTitleControlView *)> button;
        std::function<bool(Screen &)> acted;
    };
    // Builds the button getter for one traffic-light kind. The final nullptr is reached only by a
    // kind outside the switch, and the ASSERT_NE in the loop stops on it.
    const auto trafficButton = [](QxTrafficButton::Kind kind) {
        return [kind](PagorinTitleControlView *strip) -> QWidget * {
            QxTrafficButtonsView *lights = strip->trafficButtonsView();
            switch (kind) {
            case QxTrafficButton::Kind::Close:
                return lights->closeButton();
            case QxTrafficButton::Kind::Minimize:
                return lights->miniaturizeButton();
            case QxTrafficButton::Kind::Zoom:
                return lights->zoomButton();
            }
            return nullptr;
        };
    };
    // Each case pairs a button with the check that its click took effect. The chapter-list check
    // polls because the chooser shows on a later turn of the loop.
    const Case cases[] = {
        {"chapter list", [](PagorinTitleControlView *strip) { return strip->chapterListButton(); },
         [](Screen &screen) {
             return TmwTest::waitUntil(
                 [&] { return screen.chooser && screen.chooser->shows == 1; });
         }},
        {"refresh", [](PagorinTitleControlView *strip) { return strip->refreshChapterButton(); },
         [](Screen &screen) { return screen.delegate.refreshes == 1; }},
        {"close", trafficButton(QxTrafficButton::Kind::Close),
         [](Screen &screen) { return !screen.root->isVisible(); }},
        {"minimise", trafficButton(QxTrafficButton::Kind::Minimize),
         [](Screen &screen) { return screen.root->isMinimized(); }},
        {"zoom", trafficButton(QxTrafficButton::Kind::Zoom),
         [](Screen &screen) { return screen.root->isMaximized(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen per case, since close, minimise and zoom each leave the window in a state
        // the next case must not start from.
        Screen screen;
        screen.title->setChapterManager(
            PagorinChapterManager::create(TmwTest::StubBook::create("b1", bookTitle)));
        // At 420 px, the long chapter title's label lies over the strip's buttons, which the
        // checks below confirm.
        ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), {420, 560}));
        screen.title->setBookTitle(QStringLiteral("Chapter 12: The Ferry Leaves Before Dawn"));
        PagorinTitleView *bar = screen.titleView();
        QLabel *title = bar->titleField();
        QWidget *button = c.button(bar->controlView());
        ASSERT_NE(button, nullptr);
        QWindow *window = screen.root->windowHandle();
        // Both points are in root coordinates; onText lies 60 px right of centre, half way down
        // the bar.
        const QPoint onButton = button->mapTo(screen.root.get(), button->rect().center());
        const QPoint onText(screen.root->width() / 2 + 60, bar->height() / 2);

        // Real pointer events through the window: hit testing picks the receivers. The
        // pointer comes from the page, with no button held: QTest::mouseDClick() on a
        // widget sends no release, so after an earlier test's double click the left button
        // still counts as held, and a move with a button held that no widget took reaches
        // none. The release lands away from the point the pointer comes from: a move to
        // where the pointer already is moves nothing.
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(screen.root->width() / 2, 400));
        // Starts the pointer on the page below the bar, so the next move enters the title.
        QTest::mouseMove(window, QPoint(screen.root->width() / 2, 300));
        QTest::mouseMove(window, onText);
        // An ASSERT, so the case stops if the setup itself did not hold.
        ASSERT_EQ(title->text(), bookText) << "the title's own part still shows the book";
        ASSERT_TRUE(title->geometry().contains(onButton)) << "the text lies over the button";
        QTest::mouseMove(window, onButton);
        // Over a button, the title gives up its hover: the book text goes away even though the
        // label's geometry still covers the point.
        EXPECT_NE(title->text(), bookText) << "the button is not the title";
        EXPECT_TRUE(title->geometry().contains(onButton)) << "the text still lies over it";
        QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
        EXPECT_TRUE(c.acted(screen));
        // A closed or minimised window is not moved over again, so the return check runs only for
        // the other cases.
        if (screen.root->isVisible() && !screen.root->isMinimized()) {
            QTest::mouseMove(window, onText);
            EXPECT_EQ(title->text(), bookText);
        }
    }
}

TEST(PagorinTitleTextField, ReportsEnterAndExitOnlyToALiveDelegate)
{
    // Derives from QObject as well as the delegate interface. Once the object is destroyed, the
    // field reports a null delegate.
    struct Counting : QObject, PagorinTitleTextFieldDelegate
    {
        int enters = 0;
        int exits = 0;
        void mouseEnterTitle() override { ++enters; }
        void mouseExitedTitle() override { ++exits; }
    };
    PagorinTitleTextField field;
    TmwTest::sendEnter(&field); // no delegate: nothing
    auto delegate = std::make_unique<Counting>();
    field.setTitleDelegate(delegate.get());
    TmwTest::sendEnter(&field);
    TmwTest::sendLeave(&field);
    EXPECT_EQ(delegate->enters, 1);
    EXPECT_EQ(delegate->exits, 1);
    // After reset, the enter event calls nothing on the destroyed object, and titleDelegate()
    // reads back null.
    delegate.reset(); // held weakly: a gone delegate is not called
    TmwTest::sendEnter(&field);
    EXPECT_EQ(field.titleDelegate(), nullptr);
}

TEST(PagorinContentViewController, MakesTheContainerAndAWebControllerThatChecksAddresses)
{
    PagorinContentViewController controller;
    EXPECT_NE(qobject_cast<PagorinContentView *>(controller.view()), nullptr);
    ASSERT_NE(controller.webController(), nullptr);
    // Set up before the load, so the warning the load writes can be checked afterwards.
    TmwTest::LogCapture log;
    // An address that does not parse is logged as a warning and not loaded, so url() stays empty.
    controller.webController()->loadURL(QStringLiteral("not a url"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, QStringLiteral("url error. not a url")));
    EXPECT_TRUE(controller.webController()->url().isEmpty());
    controller.webController()->loadURL(QStringLiteral("https://example.org/book/1"));
    EXPECT_EQ(controller.webController()->url(),
              QUrl(QStringLiteral("https://example.org/book/1")));
    // Static: for this https address it allows the navigation.
    EXPECT_TRUE(
        PagorinWebController::decidePolicyForNavigation(QUrl(QStringLiteral("https://a.b"))));
}

TEST(ReaderScreen, RendersAtTheWindowSizeAndNarrow)
{
    // The full window size and a narrow 420 px width, each on a fresh screen.
    for (const QSize size : {QSize(1000, 780), QSize(420, 600)}) {
        Screen screen;
        ASSERT_TRUE(TmwTest::showOffscreen(screen.root.get(), size));
        screen.title->setChapterManager(
            PagorinChapterManager::create(TmwTest::StubBook::create("b1", "The Lantern Ferry")));
        screen.title->displayBookTitle();
        screen.footer->showFooterPage(false, 3);
        // Loading is started so the image includes the spinner over the content.
        screen.root->startLoading();
        // Saves an image of the whole screen named after the width; an empty path counts as a
        // failure.
        const QString path = TmwTest::grabToPng(
            screen.root.get(), QStringLiteral("reader-screen-%1").arg(size.width()));
        EXPECT_FALSE(path.isEmpty());
    }
}
