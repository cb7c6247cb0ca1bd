#pragma once

#include <TmwReader/Manager/ReaderChapter.h>

#include <memory>

// A chapter of the Sogou site: the two line breaks its texts open with are dropped.
class SogouReaderChapter final : public ReaderChapter
{
public:
    SogouReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter);

    static std::shared_ptr<SogouReaderChapter> create(qint64 index, const BookChapterPtr &chapter);

    // The stored text, cleaned on every read (the stored text is never changed).
    QString content() const override;
};
