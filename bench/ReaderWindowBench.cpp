// Reading in the reader window, offscreen at 1000 x 780, against the local book service
// on loopback: a page turn (the right-arrow key until the incoming spread is first
// painted, and until its slide ends, next to a bare draw of the same spread) and a
// chapter change (the down-arrow key until the next chapter's first spread is painted)
// when the next chapter's text is preloaded already, as the readers do.
#include <TmwCore/Platform/PageStrip.h>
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
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Every paint of the application, timed from start(): the page turn counts the
// paints of the incoming spread, as a test would, rather than trusting a repaint.
class PaintWatch final : public QObject
{
public:
    PaintWatch() { QApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }

    void start()
    {
        m_paints.clear();
        m_clock.start();
    }
    qint64 elapsed() const { return m_clock.nsecsElapsed(); }
    // Nanoseconds from start() to the first paint of the widget or of a widget inside
    // it; -1 while there was none.
    qint64 firstPaintOf(const QWidget *widget) const
    {
        for (const Paint &paint : m_paints) {
            if (paint.widget && (paint.widget == widget || widget->isAncestorOf(paint.widget)))
                return paint.at;
        }
        return -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_paints.push_back(
                {QPointer<QWidget>(static_cast<QWidget *>(watched)), m_clock.nsecsElapsed()});
        return false;
    }

private:
    struct Paint
    {
        QPointer<QWidget> widget;
        qint64 at = 0;
    };
    QElapsedTimer m_clock;
    std::vector<Paint> m_paints;
};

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

// Back to the first spread when the chapter's last one is shown, then waits until
// no slide runs; answers the page strip.
std::shared_ptr<PageStrip> readyToTurn(Reading &reading)
{
    const auto pages = reading.pages();
    if (pages->isEndPage()) {
        reading.press(Qt::Key_1, QStringLiteral("1"));
        TmwTest::waitUntil([&] { return pages->isStartPage(); }, 5000);
    }
    const std::shared_ptr<PageStrip> strip = pages->pageController();
    TmwTest::waitUntil([&] { return !strip->isTransitioning(); }, 5000);
    TmwTest::spinFor(1);
    return strip;
}

enum class TurnEnd { IncomingPainted, SlideEnded };

// The right-arrow key until the incoming spread's first paint, or until its slide has
// ended; "incoming painted" counts the turns whose incoming spread was painted at all.
void pageTurn(benchmark::State &state, TurnEnd end)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    PaintWatch watch;
    qint64 turns = 0;
    qint64 painted = 0;
    for (auto _ : state) {
        const std::shared_ptr<PageStrip> strip = readyToTurn(reading);
        watch.start();
        reading.press(Qt::Key_Right);
        QWidget *incoming = strip->selectedView();
        qint64 at = -1;
        if (end == TurnEnd::IncomingPainted) {
            TmwTest::waitUntil([&] { return watch.firstPaintOf(incoming) >= 0; }, 5000);
            at = watch.firstPaintOf(incoming);
        } else {
            TmwTest::waitUntil([&] { return !strip->isTransitioning(); }, 5000);
            at = watch.elapsed();
        }
        ++turns;
        painted += watch.firstPaintOf(incoming) >= 0 ? 1 : 0;
        state.SetIterationTime(double(std::max<qint64>(at, 0)) / 1e9);
    }
    state.counters["incoming painted"] = turns ? double(painted) / double(turns) : 0.0;
}

void BM_PageTurnKeyToIncomingSpreadPainted(benchmark::State &state)
{
    pageTurn(state, TurnEnd::IncomingPainted);
}
BENCHMARK(BM_PageTurnKeyToIncomingSpreadPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

void BM_PageTurnKeyToSlideEnd(benchmark::State &state)
{
    pageTurn(state, TurnEnd::SlideEnded);
}
BENCHMARK(BM_PageTurnKeyToSlideEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The floor: drawing the shown spread alone, into an image of its size.
void BM_BareDrawOfTheSpread(benchmark::State &state)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    QWidget *spread = readyToTurn(reading)->selectedView();
    QImage image(spread->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        spread->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareDrawOfTheSpread)->Unit(benchmark::kMillisecond);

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
