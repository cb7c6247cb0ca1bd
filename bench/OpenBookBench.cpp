// Opening a book until its first chapter's text is there, against the local book
// service on loopback: the sources, a table of contents of 300, 3,000 or 30,000 chapters, the first
// chapter and the position save, through the chapter manager and its readers; next to
// the bare HTTP round trips of the same three requests. The difference is what the
// reading logic adds (parsing, reader chapters, notices, the position lookup and save).
#include <TmwApi/Services/API.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/Strings.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/EasouBookSourceReader.h>

#include "bench/support/BenchBookService.h"
#include "bench/support/RunBenchmarks.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The local book service with a catalogue whose sample book has `chapters` chapters
// (and its secondary sources ten fewer), written to a temporary data folder.
struct LocalService
{
    explicit LocalService(int chapters)
        : service(options(chapters))
    { }

    BookService::Options options(int chapters)
    {
        BookService::Options result;
        QFile source(result.dataDir + QStringLiteral("/books.json"));
        if (!data.isValid() || !source.open(QIODevice::ReadOnly))
            return result;
        QJsonObject catalogue = QJsonDocument::fromJson(source.readAll()).object();
        QJsonArray books = catalogue.value("books").toArray();
        for (qsizetype i = 0; i < books.size(); ++i) {
            QJsonObject book = books.at(i).toObject();
            if (book.value("_id").toString() != BenchBookService::BookId)
                continue;
            book.insert("chapters", chapters);
            books.replace(i, book);
        }
        catalogue.insert("books", books);
        QFile target(data.filePath(QStringLiteral("books.json")));
        // The rest of the sample data is read from the same folder.
        const QString rest = QStringLiteral("/catalogue.json");
        if (!target.open(QIODevice::WriteOnly)
            || !QFile::copy(result.dataDir + rest, data.path() + rest))
            return result;
        target.write(QJsonDocument(catalogue).toJson());
        result.dataDir = data.path();
        return result;
    }

    QTemporaryDir data;
    BenchBookService service;
};

// One service per table-of-contents size, made on first use inside the application's
// lifetime and kept until main() ends.
std::map<int, std::unique_ptr<LocalService>> *g_services = nullptr;

BenchBookService &localService(int chapters)
{
    std::unique_ptr<LocalService> &slot = (*g_services)[chapters];
    if (!slot)
        slot = std::make_unique<LocalService>(chapters);
    slot->service.use();
    return slot->service;
}

// Spins the event loop until the predicate holds (or 30 s pass).
bool spinUntil(const std::function<bool()> &done)
{
    return TmwTest::waitUntil(done, 30000);
}

// Opens the book with a new manager, shows the chapter the reader asks for and returns
// once its text has arrived and the position is saved. Answers the current reader.
BookSourceReaderPtr openToFirstChapter(PagorinChapterManagerPtr &manager, ReaderChapterPtr &shown)
{
    manager = PagorinChapterManager::create(BenchBookService::sampleBook());
    bool loaded = false;
    NotificationObserver observer;
    observer.observe(ChapterRequestLoadingNotification, [&](const Notification &notice) {
        const auto chapter = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
        if (manager->bookSourceReader() && chapter)
            manager->bookSourceReader()->loadReaderChapter(chapter, false);
    });
    // Registered after the manager's own observer, so its save has run when this does.
    observer.observe(ChapterDidLoadedNotification, [&](const Notification &notice) {
        shown = notice.value<ReaderChapterPtr>(PagorinManagerChapterKey);
        loaded = true;
    });
    manager->loadBookSources(false);
    spinUntil([&] { return loaded; });
    return manager->bookSourceReader();
}

// Lets the silent preloading of the following chapters finish, so one open does not
// overlap the next.
void drainPreloads(const BookSourceReaderPtr &reader)
{
    if (!reader)
        return;
    const QList<ReaderChapterPtr> chapters = reader->chapters();
    spinUntil([&] {
        for (qsizetype i = 0; i < qMin<qsizetype>(chapters.size(), 10); ++i) {
            if (chapters.at(i)->isLoading())
                return false;
        }
        return true;
    });
}

void BM_OpenBookToFirstChapterText(benchmark::State &state)
{
    if (!localService(int(state.range(0))).running()) {
        state.SkipWithError("book service not running");
        return;
    }
    qint64 chapters = 0;
    for (auto _ : state) {
        PagorinChapterManagerPtr manager;
        ReaderChapterPtr shown;
        const BookSourceReaderPtr reader = openToFirstChapter(manager, shown);
        if (!shown || !shown->isLoaded()) {
            state.SkipWithError("first chapter did not load");
            return;
        }
        state.PauseTiming();
        chapters = reader->chapters().size();
        drainPreloads(reader);
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["chapters"] = double(chapters);
}
BENCHMARK(BM_OpenBookToFirstChapterText)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The URLs the manager's open requests, taken from one open.
QList<QUrl> openUrls()
{
    PagorinChapterManagerPtr manager;
    ReaderChapterPtr shown;
    const BookSourceReaderPtr reader = openToFirstChapter(manager, shown);
    drainPreloads(reader);
    if (!reader || !shown)
        return {};
    const APIEasouBookRequest ids
        = EasouBookSourceReader::bookRequest(reader->source()->sourceId());
    const QString gid = ids.gid();
    const QString nid = ids.nid();
    const auto escaped = &Strings::encodeQueryComponent;
    return {
        QUrl(API::apiHost(QStringLiteral("/aggregation-source/by-book?book=")
                          + escaped(BenchBookService::BookId) + QStringLiteral("&v=2"))),
        QUrl(API::easouHost(QStringLiteral("/api/bookapp/chapter_list.m?gid=") + escaped(gid)
                            + QStringLiteral("&nid=") + escaped(nid)
                            + QStringLiteral("&size=100000&cid=eef_"))),
        QUrl(API::easouHost(QStringLiteral("/api/bookapp/chapter.m?gid=") + escaped(gid)
                            + QStringLiteral("&nid=") + escaped(nid) + QStringLiteral("&sort=1")
                            + QStringLiteral("&chapter_name=") + escaped(shown->title())
                            + QStringLiteral("&cid=eef_"))),
    };
}

void BM_BareHttpRoundTrips(benchmark::State &state)
{
    if (!localService(int(state.range(0))).running()) {
        state.SkipWithError("book service not running");
        return;
    }
    const QList<QUrl> urls = openUrls();
    if (urls.isEmpty()) {
        state.SkipWithError("open failed");
        return;
    }
    QNetworkAccessManager network;
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        // One after another, as the open has to: each request needs the one before.
        for (const QUrl &url : urls) {
            QNetworkReply *reply = network.get(QNetworkRequest(url));
            spinUntil([reply] { return reply->isFinished(); });
            bytes += reply->readAll().size();
            reply->deleteLater();
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BareHttpRoundTrips)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    TmwTest::TestApplication app(argc, argv);
    // Positions go to a database in a temporary data home, never the user's.
    TmwTest::TempHomes homes;
    logger().setup(LogLevel::Error);
    std::map<int, std::unique_ptr<LocalService>> services;
    g_services = &services;
    const int result = runBenchmarks(argc, argv);
    services.clear();
    g_services = nullptr;
    return result;
}
