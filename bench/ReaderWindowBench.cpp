// Reading in the reader window, offscreen at 1000 x 780, against the local book service
// on loopback: a page turn (the right-arrow key until the next spread is painted) and a
// chapter change (the down-arrow key until the next chapter's first spread is painted)
// when the next chapter's text is preloaded already, as the readers do.
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include "bench/support/BenchBookService.h"
#include "bench/support/RunBenchmarks.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window with the book open at its first chapter, made in main().
struct Reading
{
    Reading()
    {
        if (!service.running())
            return;
        service.use();
        windowController.loadWindow();
        if (!TmwTest::showOffscreen(windowController.pagorinWindow(), {1000, 780}))
            return;
        windowController.readBook(BenchBookService::sampleBook());
        ready = settled() && TmwTest::waitUntil([this] { return pages() != nullptr; }, 30000);
    }

    PagorinViewController &screen() { return *windowController.pagorinViewController(); }
    std::shared_ptr<PagorinChapterPageViewManager> pages()
    {
        return std::dynamic_pointer_cast<PagorinChapterPageViewManager>(screen().viewManager());
    }

    void press(Qt::Key key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(screen().view(), &event);
    }

    // Whether the chapter view sliding in (the content area's newest child) shows text.
    bool incomingPageHasText()
    {
        const auto children = screen().contentController()->view()->findChildren<QWidget *>(
            Qt::FindDirectChildrenOnly);
        if (children.size() < 2)
            return false;
        for (const TextView *page : children.last()->findChildren<TextView *>()) {
            const TextContainerPtr container = page->textContainer();
            const auto layout = container ? container->layoutManager() : nullptr;
            if (layout && layout->characterRange(*container).length > 0)
                return true;
        }
        return false;
    }

    // Paints the whole window now, as the next frame would.
    void paint() { windowController.pagorinWindow()->repaint(); }

    // Waits until no chapter slide runs, the shown chapter is laid out and the chapters
    // after it are preloaded.
    bool settled()
    {
        return TmwTest::waitUntil(
            [this] {
                if (screen().viewTransition()->isTransitioning())
                    return false;
                const auto shown = pages();
                if (!shown || shown->pageCount() == 0 || !shown->readerChapter()->isLoaded())
                    return false;
                const auto reader = screen().chapterManager()->bookSourceReader();
                const qint64 next = shown->readerChapter()->index() + 1;
                return next >= reader->chapters().size() || reader->chapters().at(next)->isLoaded();
            },
            30000);
    }

    BenchBookService service;
    PagorinWindowController windowController;
    bool ready = false;
};

Reading *g_reading = nullptr;

void BM_PageTurnKeyToNextSpreadPainted(benchmark::State &state)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    qint64 spreads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pages = reading.pages();
        if (pages->isEndPage()) {
            reading.press(Qt::Key_1, QStringLiteral("1"));
            TmwTest::waitUntil([&] { return pages->isStartPage(); }, 5000);
            TmwTest::spinFor(1);
        }
        spreads = pages->pageCount();
        const qint64 from = pages->pageIndex();
        state.ResumeTiming();

        reading.press(Qt::Key_Right);
        TmwTest::waitUntil([&] { return pages->pageIndex() != from; }, 5000);
        reading.paint();
    }
    state.counters["spreads"] = double(spreads);
}
BENCHMARK(BM_PageTurnKeyToNextSpreadPainted)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ChapterChangeWithNextChapterPreloaded(benchmark::State &state)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!reading.settled()) {
            state.SkipWithError("the next chapter was not preloaded");
            return;
        }
        state.ResumeTiming();

        reading.press(Qt::Key_Down);
        // The incoming chapter's pages exist and are cut once its text (already here) is
        // laid out; then the window paints its first frame of the slide.
        TmwTest::waitUntil([&] { return reading.incomingPageHasText(); }, 5000);
        reading.paint();
    }
}
BENCHMARK(BM_ChapterChangeWithNextChapterPreloaded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    TmwTest::TestApplication app(argc, argv);
    // Positions go to a database in a temporary data home, never the user's.
    TmwTest::TempHomes homes;
    logger().setup(LogLevel::Error);
    Reading reading;
    g_reading = &reading;
    const int result = runBenchmarks(argc, argv);
    g_reading = nullptr;
    return result;
}
