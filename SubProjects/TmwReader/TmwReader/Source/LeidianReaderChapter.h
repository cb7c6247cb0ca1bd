#pragma once

#include <TmwReader/Manager/ReaderChapter.h>

#include <memory>

// A chapter of the Leidian site: paragraph breaks and empty paragraphs become one
// line break each, other paragraph markup goes.
class LeidianReaderChapter final : public ReaderChapter
{
public:
    LeidianReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter);

    static std::shared_ptr<LeidianReaderChapter> create(qint64 index,
                                                        const BookChapterPtr &chapter);

    // The stored text, cleaned on every read (the stored text is never changed).
    QString content() const override;
};
