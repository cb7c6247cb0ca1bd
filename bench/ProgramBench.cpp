// The program as a user starts it: cold start (process start to the shelf window shown)
// and the memory after opening the 3,000-chapter sample book and reading a few chapters
// (the process's peak resident set). Each measurement runs this binary again as a child
// ("--child-start" / "--child-read") with fresh data and settings homes, offscreen,
// against a local book service started here.
#include <Tomewick/AppDelegate.h>
#include <Tomewick/AppInfo.h>

#include <TmwCore/Utils/Translations.h>
#include <TmwReader/Reader/PagorinViewController.h>

#include "book-service/BookService.h"
#include "support/ProgramSteps.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kChaptersToRead = 5;

QString g_program;
QString g_lastLine; // the last child's line

// Runs this binary as a child in `mode`; answers the number it prints last, or -1.
double runChild(const char *mode, const QString &serviceBase, qint64 *elapsedMs = nullptr,
                const QStringList &extra = {})
{
    QTemporaryDir homes;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), homes.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homes.filePath(QStringLiteral("config")));
    for (const char *role : {"API", "CHAPTER", "STATIC", "EASOU", "LEIDIAN", "SOGOU"})
        env.insert(QStringLiteral("TOMEWICK_%1_HOST").arg(QLatin1String(role)), serviceBase);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(g_program, QStringList {QString::fromLatin1(mode)} + extra);
    QByteArray out;
    // The child's line is the measurement: read it as soon as it is there.
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        child.waitForReadyRead(100);
        out += child.readAll();
        if (out.contains('\n'))
            break;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    child.waitForFinished(30000);
    g_lastLine = QString::fromUtf8(out).trimmed();
    bool ok = false;
    const double value
        = QString::fromUtf8(out).trimmed().section(QLatin1Char(' '), -1).toDouble(&ok);
    return ok ? value : -1;
}

struct LocalService
{
    LocalService()
        : service(BookService::Options {})
    {
        running = service.load() && service.start(0) > 0;
    }
    BookService service;
    bool running = false;
};

void BM_ColdStartToShelf(benchmark::State &state)
{
    LocalService local;
    for (auto _ : state) {
        qint64 elapsed = 0;
        if (runChild("--child-start", local.service.baseUrl(), &elapsed) < 0) {
            state.SkipWithError("the program did not show its shelf");
            return;
        }
        state.SetIterationTime(static_cast<double>(elapsed) / 1000.0);
    }
}
BENCHMARK(BM_ColdStartToShelf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PeakMemoryReadingTheLongSample(benchmark::State &state)
{
    LocalService local;
    double peakKb = -1;
    for (auto _ : state)
        peakKb = runChild("--child-read", local.service.baseUrl());
    if (peakKb < 0) {
        state.SkipWithError("the program did not read the sample book");
        return;
    }
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_PeakMemoryReadingTheLongSample)->Unit(benchmark::kMillisecond)->Iterations(1);

// The resident set after reading state.range(0) chapters of the long sample one after
// the other, and its growth since the first page: what a long read keeps.
void BM_MemoryAfterReadingChapters(benchmark::State &state)
{
    LocalService local;
    double afterKb = -1;
    for (auto _ : state)
        afterKb = runChild("--child-read", local.service.baseUrl(), nullptr,
                           {QString::number(state.range(0)), QStringLiteral("current")});
    if (afterKb < 0) {
        state.SkipWithError("the program did not read the sample book");
        return;
    }
    state.counters["rss_after_MB"] = afterKb / 1024.0;
    state.counters["rss_first_page_MB"]
        = g_lastLine.section(QLatin1Char(' '), 0, 0).toDouble() / 1024.0;
}
BENCHMARK(BM_MemoryAfterReadingChapters)
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

long currentRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The program's own start-up, as main() does it, then the measured steps.
int runProgramChild(int argc, char **argv, bool read)
{
    // "--child-read [chapters [current]]": how many chapters, and the current resident
    // set (after the first page and at the end) instead of the peak.
    const int chapters = argc > 2 ? std::atoi(argv[2]) : kChaptersToRead;
    const bool current = argc > 3 && std::strcmp(argv[3], "current") == 0;
    QApplication app(argc, argv);
    AppInfo::applyToApplication();
    Translations::installAll();
    AppDelegate delegate;
    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        Tomewick &tomewick = *delegate.pagorin();
        if (!read) {
            // Shown: the shelf window is up and has been painted once.
            QWidget *shelf = tomewick.shelfContoller()->window();
            if (!TmwTest::waitUntil([&] { return shelf->isVisible(); }, 10000))
                QCoreApplication::exit(1);
            shelf->repaint();
            std::printf("1\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
        const bool opened = ProgramSteps::searchShelf(tomewick, QStringLiteral("salt"))
            && ProgramSteps::openResult(tomewick, QStringLiteral("The Salt Cartographer"))
            && ProgramSteps::waitForFirstPage(tomewick, 60000);
        if (!opened) {
            QCoreApplication::exit(1);
            return;
        }
        const auto reader = tomewick.readerController()->pagorinViewController();
        TmwTest::spinFor(500);
        const long firstPageKb = currentRssKb();
        for (int chapter = 1; chapter < chapters; ++chapter) {
            QWidget *before = ProgramSteps::shownPage(tomewick);
            reader->nextChapter();
            TmwTest::waitUntil(
                [&] {
                    QWidget *now = ProgramSteps::shownPage(tomewick);
                    return now && now != before;
                },
                20000);
        }
        TmwTest::spinFor(500);
        if (current)
            std::printf("%ld %ld\n", firstPageKb, currentRssKb());
        else
            std::printf("%ld\n", peakRssKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-start") == 0)
        return runProgramChild(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--child-read") == 0)
        return runProgramChild(argc, argv, true);
    QCoreApplication app(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
