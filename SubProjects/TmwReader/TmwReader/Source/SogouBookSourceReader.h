#pragma once

#include <TmwApi/Requests/APISogouBookRequest.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <memory>

// Reads a book from the Sogou site: by the book's Sogou id once one is known, else by
// title and author. Every list answer that names an id sets the id later requests use
// (and, for the program-made record, the record's sourceId); an answer without one
// (a failed list) keeps the id learned before.
class SogouBookSourceReader final : public AbstractBookSourceReader
{
public:
    SogouBookSourceReader(ConstructionKey key, const BookSourcePtr &source, const BookPtr &book);

    static std::shared_ptr<SogouBookSourceReader> create(const BookSourcePtr &source,
                                                         const BookPtr &book);

    ReaderChapterPtr createReaderChapter(qint64 index, const BookChapterPtr &chapter) override;
    APISogouBookRequest apiSogouBookRequest() const { return m_apiSogouBookRequest; }
    void setApiSogouBookRequest(const APISogouBookRequest &request)
    {
        m_apiSogouBookRequest = request;
    }
    void apiLoadChapterList(ChapterListCompletion callback) override;
    // A chapter that is not a Sogou chapter, or any chapter before a book id is known,
    // is not requested: a warning, and the callback runs once.
    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override;
    QString description() const override;

private:
    void learnSourceBookId(const BookChapterListPtr &answer);

    APISogouBookRequest m_apiSogouBookRequest;
};
