// Cost of turning a long table of contents into chapter models (what the reply
// handler does on the GUI thread), through a Qt JSON tree and by the direct reader
// the service uses, against Qt's bare JSON parse of the same bytes.
#include <TmwApi/Models/APIChapterReplyReader.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Models/JSON.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>

namespace {

// A main-service mixed table of contents with `count` entries.
QByteArray tableOfContents(int count)
{
    QJsonArray chapters;
    for (int i = 0; i < count; ++i) {
        chapters.append(QJsonObject {
            {"title",
             QStringLiteral("第%1章 The lantern keeper's road, part %2").arg(i + 1).arg(i % 7)},
            {"link", QStringLiteral("http://book.example/lantern-harbour/%1.html").arg(i + 1)},
            {"unreadble", false},
        });
    }
    const QJsonObject reply {{"ok", true},
                             {"mixToc", QJsonObject {{"_id", "toc-1"}, {"chapters", chapters}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

const QByteArray &sample(int count)
{
    static std::map<int, QByteArray> samples;
    QByteArray &bytes = samples[count];
    if (bytes.isEmpty())
        bytes = tableOfContents(count);
    return bytes;
}

// Heap bytes the list made by `make` holds once made (the book's chapters in memory).
template<class Make> double heldMegabytes(Make &&make)
{
    const size_t before = mallinfo2().uordblks;
    const auto list = make();
    const size_t after = mallinfo2().uordblks;
    benchmark::DoNotOptimize(list->chapters().size());
    return double(after - before) / (1024.0 * 1024.0);
}

std::shared_ptr<APIZarazoBookChapterList> readDirectly(const QByteArray &bytes)
{
    // The service hands the reader its own body; a copy stands for it.
    QByteArray body = bytes;
    body.detach();
    const auto list = APIZarazoBookChapterList::create();
    APIChapterReplyReader::readList(*list, body, nullptr);
    return list;
}

} // namespace

static void parseTableOfContentsIntoModels(benchmark::State &state)
{
    const QByteArray &bytes = sample(int(state.range(0)));
    for (auto _ : state) {
        const auto list = APIZarazoBookChapterList::create(JSON::parse(bytes));
        benchmark::DoNotOptimize(list->chapters().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["held_MB"]
        = heldMegabytes([&] { return APIZarazoBookChapterList::create(JSON::parse(bytes)); });
}
BENCHMARK(parseTableOfContentsIntoModels)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

static void readTableOfContentsIntoModels(benchmark::State &state)
{
    const QByteArray &bytes = sample(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readDirectly(bytes)->chapters().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["held_MB"] = heldMegabytes([&] { return readDirectly(bytes); });
}
BENCHMARK(readTableOfContentsIntoModels)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

static void bareQJsonParse(benchmark::State &state)
{
    const QByteArray &bytes = sample(int(state.range(0)));
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.isObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(bareQJsonParse)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
