#pragma once

#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include "ReaderTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ReaderTest {

// A base reader that fetches through the service (the main service's requests), to
// drive the base's loading logic with answers the test releases.
class FetchingReader final : public AbstractBookSourceReader
{
public:
    FetchingReader(ConstructionKey key, BookSourcePtr source, BookPtr book, PagorinSourceType type)
        : AbstractBookSourceReader(key, std::move(source), std::move(book), "FetchingReader")
    {
        setSourceType(type);
    }

    static std::shared_ptr<FetchingReader> create(const BookSourcePtr &source, const BookPtr &book,
                                                  PagorinSourceType type
                                                  = PagorinSourceType::ZARAZO)
    {
        return std::make_shared<FetchingReader>(ConstructionKey(), source, book, type);
    }

    void apiLoadChapterList(ChapterListCompletion callback) override
    {
        API::instance().chapterService().requestZarazoBookChapterList(
            book(), readerChaptersFrom(std::move(callback)));
    }

    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override
    {
        API::instance().chapterService().requestZarazoBookChapter(chapter->chapter(),
                                                                  std::move(callback));
    }
};

enum class StubReaderKind { Plain, Site, WebPage };

// How a StubReader behaves; the defaults are a plain reader that the base answers.
struct StubReaderOptions
{
    StubReaderKind kind = StubReaderKind::Plain;
    // name() is this followed by the id; the kind's name when empty.
    QString namePrefix;
    QString lastChapter;
    QString updated;
    bool holdsListRequests = false;
    bool holdsChapterLoads = false;
};

// A site reader ("easou", its id as site-side book id and a link under
// https://pages.example/) that records the list and chapter loads it is asked for. As
// configured, its list requests wait for the test's answer() and its chapter loads go
// no further than the record; otherwise the base answers at once with nothing.
class StubReader final : public AbstractBookSourceReader
{
public:
    using Kind = StubReaderKind;
    using Options = StubReaderOptions;

    StubReader(ConstructionKey key, BookSourcePtr source, BookPtr book, Options options)
        : AbstractBookSourceReader(key, std::move(source), std::move(book), "StubReader")
        , m_options(std::move(options))
    {
        setSourceType(PagorinSourceType::EASOU);
    }

    static std::shared_ptr<StubReader> create(const QString &id, const BookPtr &book,
                                              Options options = Options())
    {
        auto source = APIBookSource::create();
        source->setId(id);
        source->setSource(QStringLiteral("easou"));
        source->setSourceId(id);
        source->setLink(QStringLiteral("https://pages.example/") + id);
        source->setLastChapter(options.lastChapter);
        source->setUpdated(options.updated);
        return std::make_shared<StubReader>(ConstructionKey(), source, book, std::move(options));
    }

    QString name() const override
    {
        return m_options.namePrefix.isEmpty() ? AbstractBookSourceReader::name()
                                              : m_options.namePrefix + source()->sourceId();
    }
    bool isSecondary() const override { return m_options.kind == Kind::Site; }
    bool isHtml() const override { return m_options.kind == Kind::WebPage; }

    void loadReaderChapterList(bool force) override
    {
        listLoads.push_back(force);
        AbstractBookSourceReader::loadReaderChapterList(force);
    }
    void apiLoadChapterList(ChapterListCompletion callback) override
    {
        ++requests;
        if (!m_options.holdsListRequests) {
            AbstractBookSourceReader::apiLoadChapterList(std::move(callback));
            return;
        }
        m_pending = std::move(callback);
    }
    void loadReaderChapter(const ReaderChapterPtr &chapter, bool force) override
    {
        chapterLoads.emplace_back(chapter, force);
        if (!m_options.holdsChapterLoads)
            AbstractBookSourceReader::loadReaderChapter(chapter, force);
    }

    // Answers the outstanding list request with `count` chapters, or as a list that could
    // not be loaded.
    void answer(int count, bool failed = false)
    {
        auto pending = std::exchange(m_pending, {});
        ASSERT_TRUE(pending);
        QList<BookChapterPtr> models;
        for (int i = 0; i < count; ++i) {
            models.append(chapterModel(QStringLiteral("第%1章 山雨欲来风满楼").arg(i + 1),
                                       source()->sourceId() + QString::number(i)));
        }
        pending(parseReaderChapters(models), failed);
    }
    // An unanswered request holds a completion that holds this reader: drop it so the
    // reader can go.
    void dropPending() { m_pending = {}; }

    int requests = 0;
    std::vector<bool> listLoads;
    std::vector<std::pair<ReaderChapterPtr, bool>> chapterLoads;

private:
    const Options m_options;
    ChapterListCompletion m_pending;
};

} // namespace ReaderTest
