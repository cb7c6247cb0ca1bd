#pragma once

#include <TmwReader/Manager/ReaderChapter.h>

#include <memory>

// A chapter of the Easou site: its paragraph markup becomes line breaks.
class EasouReaderChapter final : public ReaderChapter
{
public:
    EasouReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter);

    static std::shared_ptr<EasouReaderChapter> create(qint64 index, const BookChapterPtr &chapter);

    // The stored text, cleaned on every read (the stored text is never changed).
    QString content() const override;
};
