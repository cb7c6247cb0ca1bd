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
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kChaptersToRead = 5;

QString g_program;

// Runs this binary as a child in `mode`; answers the number it prints last, or -1.
double runChild(const char *mode, const QString &serviceBase, qint64 *elapsedMs = nullptr)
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
    child.start(g_program, {QString::fromLatin1(mode)});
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
    bool ok = false;
    const double value = QString::fromUtf8(out).trimmed().toDouble(&ok);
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

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The program's own start-up, as main() does it, then the measured steps.
int runProgramChild(int argc, char **argv, bool read)
{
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
        for (int chapter = 1; chapter < kChaptersToRead; ++chapter) {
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
