// Speed of the text helpers on the reader's hot paths: nearest chapter title,
// request escaping and relative ages.
#include <TmwCore/Utils/DateUtils.h>
#include <TmwCore/Utils/LevenshteinDistance.h>
#include <TmwCore/Utils/Strings.h>

#include <benchmark/benchmark.h>

static void levenshteinChapterTitles(benchmark::State &state)
{
    // Two titles of equal length that differ only in a few words and digits.
    const QString wanted = QStringLiteral("Chapter 1204: The Long Road Home, part two");
    const QString title = QStringLiteral("Chapter 1205: The Long Road Back, part one");
    for (auto _ : state)
        benchmark::DoNotOptimize(LevenshteinDistance::compute(wanted, title));
}
BENCHMARK(levenshteinChapterTitles);

static void levenshteinLongTexts(benchmark::State &state)
{
    // Both strings hold state.range(0) characters, all 'a' except the last of b, which is 'b': for
    // Arg 2048 each is 2048 long.
    const QString a(state.range(0), u'a');
    const QString b = QString(state.range(0) - 1, u'a') + u'b';
    for (auto _ : state)
        benchmark::DoNotOptimize(LevenshteinDistance::compute(a, b));
}
// Registers one run per argument, at 256 and at 2048 characters.
BENCHMARK(levenshteinLongTexts)->Arg(256)->Arg(2048);

static void escapeSearchWords(benchmark::State &state)
{
    // UTF-8 text beyond ASCII followed by a space, '+', '&' and '=', characters that query
    // escaping has to handle.
    const QString words
        = QString::fromUtf8("\xe6\x96\x97\xe7\xa0\xb4\xe8\x8b\x8d\xe7\xa9\xb9 C++ & A=B");
    // Both escapers run in each iteration, so the reported time is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(Strings::encoding(words));
        benchmark::DoNotOptimize(Strings::encodeQueryComponent(words));
    }
}
BENCHMARK(escapeSearchWords);

static void timeAgoOfAStamp(benchmark::State &state)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    // The stamp lies two hours, fifty-nine minutes and 59.5 seconds before now, both in UTC.
    const QString stamp = QStringLiteral("2024-06-15T09:00:00.500Z");
    for (auto _ : state)
        benchmark::DoNotOptimize(DateUtils::formatVisualTime(stamp, now));
}
BENCHMARK(timeAgoOfAStamp);

BENCHMARK_MAIN();
