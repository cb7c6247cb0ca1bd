// The chooser's chapter list with 3,000 chapters: the list's did-load notice resets the
// model, selects the reader's current chapter (near the end) and scrolls to it; then the
// visible rows are painted.
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APIZarazoBookChapter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/ChapterList/PagorinChapterListModel.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include "bench/support/RunBenchmarks.h"
#include "support/TestSupport.h"

#include <QListView>

#include <benchmark/benchmark.h>

namespace {

constexpr int ChapterCount = 3000;

std::shared_ptr<AbstractBookSourceReader> filledReader()
{
    auto source = APIBookSource::create();
    source->setSourceId(QStringLiteral("bench"));
    auto book = APIBook::create();
    book->setId(QStringLiteral("bench-book"));
    auto reader = AbstractBookSourceReader::create(source, book);
    QList<BookChapterPtr> models;
    for (int i = 0; i < ChapterCount; ++i) {
        auto chapter = APIZarazoBookChapter::create();
        chapter->setTitle(QStringLiteral("第%1章 风起云涌").arg(i + 1));
        chapter->setUrl(QStringLiteral("u/%1").arg(i));
        models.append(chapter);
    }
    reader->setChapters(reader->parseReaderChapters(models));
    reader->setChapterIndex(ChapterCount - 20);
    return reader;
}

void BM_ChapterListFillAndScrollToCurrent(benchmark::State &state)
{
    const auto reader = filledReader();
    PagorinChapterListViewController panel;
    panel.view()->resize(300, 600);
    panel.view()->show();
    panel.setBookSourceReader(reader);
    for (auto _ : state) {
        panel.tableView()->clearSelection();
        // With chapters present this posts the did-load notice at once.
        reader->loadReaderChapterList(false);
        panel.view()->repaint();
    }
    if (panel.model()->rowCount() != ChapterCount)
        state.SkipWithError("rows missing");
}
BENCHMARK(BM_ChapterListFillAndScrollToCurrent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TmwTest::TestApplication app(argc, argv);
    logger().setup(LogLevel::Error);
    return runBenchmarks(argc, argv);
}
