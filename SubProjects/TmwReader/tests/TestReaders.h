#pragma once

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <memory>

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
        auto self = std::static_pointer_cast<FetchingReader>(shared_from_this());
        API::instance().chapterService().requestZarazoBookChapterList(
            book(), [self, callback](const BookChapterListPtr &list) {
                callback(
                    self->parseReaderChapters(list ? list->chapters() : QList<BookChapterPtr>()));
            });
    }

    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override
    {
        API::instance().chapterService().requestZarazoBookChapter(chapter->chapter(),
                                                                  std::move(callback));
    }
};

} // namespace ReaderTest
