// Cost of turning a long table of contents into chapter models (what the reply
// handler does on the GUI thread) against Qt's bare JSON parse of the same bytes.
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Models/JSON.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <map>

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

} // namespace

static void parseTableOfContentsIntoModels(benchmark::State &state)
{
    const QByteArray &bytes = sample(int(state.range(0)));
    for (auto _ : state) {
        const auto list = APIZarazoBookChapterList::create(JSON::parse(bytes));
        benchmark::DoNotOptimize(list->chapters().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(parseTableOfContentsIntoModels)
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
