// Reading in the reader window, offscreen at 1000 x 780, against the local book service
// on loopback: a page turn (the right-arrow key until the incoming spread is first
// painted, and until its slide ends, next to a bare draw of the same spread) and a
// chapter change (the down-arrow key until the incoming chapter is first painted) when
// the next chapter's text is preloaded already, as the readers do. Paints are the
// program's own: nothing here asks for one. Each case starts from a settled reader,
// whichever case ran before it.
#include <TmwCore/Platform/PageStrip.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinChapterPageLayoutView.h>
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

#include <memory>
#include <string>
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

    // The chapter view that came into the content area last and is not the shown one: the
    // one a chapter slide brings in.
    QWidget *incomingChapterView(const QWidget *shown)
    {
        const auto children = screen().contentController()->view()->findChildren<QWidget *>(
            Qt::FindDirectChildrenOnly);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it != shown && qobject_cast<PagorinChapterPageLayoutView *>(*it))
                return *it;
        }
        return nullptr;
    }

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

    // The state every case starts from, whatever ran before it: settled, no page slide,
    // a spread on screen. Answers the shown chapter's pages (held by the case, so they
    // stay while it measures), or null when the reader did not get there.
    std::shared_ptr<PagorinChapterPageViewManager> prepare()
    {
        if (!settled())
            return nullptr;
        const auto shown = pages();
        const std::shared_ptr<PageStrip> strip = shown->pageController();
        if (!TmwTest::waitUntil([&] { return !strip->isTransitioning() && strip->selectedView(); },
                                5000))
            return nullptr;
        // The work the last case queued (layout passes, paints) is done before the next.
        TmwTest::spinFor(1);
        return shown;
    }

    BenchBookService service;
    PagorinWindowController windowController;
    bool ready = false;
};

Reading *g_reading = nullptr;

// Ends the case as failed when some of its runs never painted what they measure: such a
// run has no time to report.
void failUnpainted(benchmark::State &state, qint64 unpainted, qint64 runs, const char *what)
{
    if (unpainted == 0)
        return;
    const std::string message
        = std::to_string(unpainted) + " of " + std::to_string(runs) + " " + what + " never painted";
    state.SkipWithError(message.c_str());
}

// On the chapter's first spread unless a later one is shown and not the last, then waits
// until no slide runs; answers the page strip, or null when the chapter has one spread.
std::shared_ptr<PageStrip> readyToTurn(Reading &reading, PagorinChapterPageViewManager &pages)
{
    if (pages.pageCount() < 2)
        return nullptr;
    if (pages.isEndPage()) {
        reading.press(Qt::Key_1, QStringLiteral("1"));
        TmwTest::waitUntil([&] { return pages.isStartPage(); }, 5000);
    }
    const std::shared_ptr<PageStrip> strip = pages.pageController();
    TmwTest::waitUntil([&] { return !strip->isTransitioning(); }, 5000);
    TmwTest::spinFor(1);
    return strip;
}

enum class TurnEnd { IncomingPainted, SlideEnded };

// The right-arrow key until the incoming spread's first paint, or until its slide has
// ended. Only the program's own paints count; a turn whose incoming spread was never
// painted fails the case.
void pageTurn(benchmark::State &state, TurnEnd end)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    PaintWatch watch;
    qint64 turns = 0;
    qint64 unpainted = 0;
    for (auto _ : state) {
        const auto pages = reading.prepare();
        const std::shared_ptr<PageStrip> strip = pages ? readyToTurn(reading, *pages) : nullptr;
        if (!strip) {
            state.SkipWithError("no chapter of two spreads or more settled on screen");
            break;
        }
        const QPointer<QWidget> shown = strip->selectedView();
        watch.start();
        reading.press(Qt::Key_Right);
        const QPointer<QWidget> incoming = strip->selectedView();
        if (!incoming || incoming == shown) {
            state.SkipWithError("the right-arrow key turned no page");
            break;
        }
        if (end == TurnEnd::IncomingPainted)
            TmwTest::waitUntil([&] { return !incoming || watch.firstPaintOf(incoming) >= 0; },
                               5000);
        else
            TmwTest::waitUntil([&] { return !strip->isTransitioning(); }, 5000);
        const qint64 painted = incoming ? watch.firstPaintOf(incoming) : -1;
        ++turns;
        unpainted += painted < 0 ? 1 : 0;
        const qint64 at
            = end == TurnEnd::IncomingPainted && painted >= 0 ? painted : watch.elapsed();
        state.SetIterationTime(double(at) / 1e9);
    }
    failUnpainted(state, unpainted, turns, "turns' incoming spreads were");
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
    const auto pages = reading.prepare();
    const QPointer<QWidget> spread = pages ? pages->pageController()->selectedView() : nullptr;
    if (!spread) {
        state.SkipWithError("no spread settled on screen");
        return;
    }
    QImage image(spread->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        spread->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareDrawOfTheSpread)->Unit(benchmark::kMillisecond);

// The down-arrow key until the first paint of the next chapter sliding in, its text
// preloaded already, as the readers do. Only the program's own paints count.
void BM_ChapterChangeKeyToIncomingChapterPainted(benchmark::State &state)
{
    Reading &reading = *g_reading;
    if (!reading.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    PaintWatch watch;
    qint64 changes = 0;
    qint64 unpainted = 0;
    for (auto _ : state) {
        const auto pages = reading.prepare();
        if (!pages) {
            state.SkipWithError("the reader did not settle with the next chapter preloaded");
            break;
        }
        const QWidget *shown = pages->viewController()->view();
        watch.start();
        reading.press(Qt::Key_Down);
        const QPointer<QWidget> incoming = reading.incomingChapterView(shown);
        if (!incoming) {
            state.SkipWithError("the down-arrow key brought no chapter in");
            break;
        }
        TmwTest::waitUntil([&] { return !incoming || watch.firstPaintOf(incoming) >= 0; }, 5000);
        const qint64 painted = incoming ? watch.firstPaintOf(incoming) : -1;
        ++changes;
        unpainted += painted < 0 ? 1 : 0;
        state.SetIterationTime(double(painted >= 0 ? painted : watch.elapsed()) / 1e9);
    }
    failUnpainted(state, unpainted, changes, "incoming chapters were");
}
BENCHMARK(BM_ChapterChangeKeyToIncomingChapterPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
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
