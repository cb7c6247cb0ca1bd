// The per-chapter cost of reading: one reading position saved after every loaded
// chapter, and the lookup made when a book opens.
#include <TmwDatabase/DBService.h>

#include <TmwCore/Utils/Logger.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

BookReadRecord position(const QString &id, qint64 chapter)
{
    BookReadRecord record;
    record.setId(id);
    record.setChapter(QStringLiteral("第%1章 The long road home").arg(chapter));
    record.setUrl(QStringLiteral("https://chapters.example.test/book/%1/%2").arg(id).arg(chapter));
    record.setChapterIndex(chapter);
    record.setSource(QStringLiteral("zarazo"));
    record.setSourceId(QStringLiteral("src-%1").arg(id));
    record.setReadTime(QStringLiteral("2024-03-01 12:00:05"));
    return record;
}

struct Database
{
    // The comma expression sets the logger to Warning before `service` is built, and members
    // initialise in declaration order (quiet, dir, service), so `dir` exists when its path is
    // handed to `service`; keep that order.
    Database()
        : quiet((logger().setup(LogLevel::Warning), true))
        , service(dir.filePath(QStringLiteral("Pagorin.db")), QStringLiteral("1.0"))
    {
        // A shelf's worth of other books around the one being read.
        for (int i = 0; i < 200; ++i)
            service.bookRecordTable().save(position(QStringLiteral("book-%1").arg(i), i));
    }
    bool quiet;
    QTemporaryDir dir;
    DBService service;
};

void BM_SaveReadingPosition(benchmark::State &state)
{
    Database db;
    // "book-42" is one of the 200 seeded ids, and the pre-increment gives it chapter 1, 2, 3… on
    // successive saves, so each save is a later position for a book already on record.
    qint64 chapter = 0;
    for (auto _ : state)
        db.service.bookRecordTable().save(position(QStringLiteral("book-42"), ++chapter));
}
BENCHMARK(BM_SaveReadingPosition)->Unit(benchmark::kMicrosecond);

void BM_SaveFirstReadingPosition(benchmark::State &state)
{
    Database db;
    // Ids run "new-1", "new-2"…, none of them seeded, so every save is the first position for its
    // book.
    qint64 n = 0;
    for (auto _ : state)
        db.service.bookRecordTable().save(position(QStringLiteral("new-%1").arg(++n), 0));
}
BENCHMARK(BM_SaveFirstReadingPosition)->Unit(benchmark::kMicrosecond);

void BM_QueryReadingPosition(benchmark::State &state)
{
    Database db;
    // Looks up the seeded "book-42", which holds chapter 42 from the constructor.
    for (auto _ : state)
        benchmark::DoNotOptimize(db.service.bookRecordTable().query(QStringLiteral("book-42")));
}
BENCHMARK(BM_QueryReadingPosition)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
