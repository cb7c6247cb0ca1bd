// The grid view with 10,000 items: the first layout (rows from the delegate, every item
// handed to its row and placed) and a full relayout when the width changes the column
// count (items handed out again, surplus rows dropped or new ones made).
#include <TmwCore/QxDisplayView/QxDisplayItemController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowInfoController.h>
#include <TmwCore/QxDisplayView/QxDisplayView.h>
#include <TmwCore/QxDisplayView/QxDisplayViewDelegate.h>
#include <TmwCore/Utils/Logger.h>

#include "bench/support/RunBenchmarks.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 ItemCount = 10000;

class Screen : public QxDisplayViewDelegate
{
public:
    qint64 numberOfItemsInDisplayView(QxDisplayView *) override { return ItemCount; }
    std::shared_ptr<QxDisplayRowController> displayViewRowControllerForRow(QxDisplayView *,
                                                                           qint64) override
    {
        return std::make_shared<QxDisplayRowController>();
    }
    std::shared_ptr<QxDisplayRowInfoController>
    rowInfoControllerForDisplayView(QxDisplayView *) override
    {
        return std::make_shared<QxDisplayRowInfoController>();
    }
    std::shared_ptr<QxDisplayItemController> displayViewItemControllerAtIndex(QxDisplayView *,
                                                                              qint64) override
    {
        return std::make_shared<QxDisplayItemController>();
    }
    void displayViewDoubleClickedAtIndex(QxDisplayView *, qint64) override { }
};

std::unique_ptr<QxDisplayView> makeView(const std::shared_ptr<Screen> &screen)
{
    auto view = QxInitView::createTopLevel<QxDisplayView>();
    view->setFrame({0, 0, 1000, 780});
    view->setItemViewSize({130, 180});
    view->setDelegate(screen);
    return view;
}

// Loading 10,000 items into a 1000-wide view: 6 columns, 1,667 rows.
void BM_DisplayViewFirstLayout(benchmark::State &state)
{
    const auto screen = std::make_shared<Screen>();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = makeView(screen);
        state.ResumeTiming();
        view->reloadDisplayView();
        benchmark::DoNotOptimize(view->rowControllers().size());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_DisplayViewFirstLayout)->Unit(benchmark::kMillisecond);

// Alternating 1000 and 700 wide: 6 and 4 columns, so every pass re-arranges all items.
void BM_DisplayViewRelayoutOnWidthChange(benchmark::State &state)
{
    const auto screen = std::make_shared<Screen>();
    auto view = makeView(screen);
    view->reloadDisplayView();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        view->setFrameSize({narrow ? 700.0 : 1000.0, view->frameSize().height()});
        benchmark::DoNotOptimize(view->numberOfLayoutColumn());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_DisplayViewRelayoutOnWidthChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TmwTest::TestApplication app(argc, argv);
    logger().setup(LogLevel::Error);
    return runBenchmarks(argc, argv);
}
