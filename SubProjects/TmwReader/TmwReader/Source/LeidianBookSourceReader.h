#pragma once

#include <TmwApi/Requests/APILeidianBookRequest.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <memory>

// Reads a book from the Leidian site by the source's id, and cleans each chapter's
// paragraph markup.
class LeidianBookSourceReader final : public AbstractBookSourceReader
{
public:
    LeidianBookSourceReader(ConstructionKey key, const BookSourcePtr &source, const BookPtr &book);

    static std::shared_ptr<LeidianBookSourceReader> create(const BookSourcePtr &source,
                                                           const BookPtr &book);

    ReaderChapterPtr createReaderChapter(qint64 index, const BookChapterPtr &chapter) override;
    APILeidianBookRequest apiLeidianBookRequest() const { return m_apiLeidianBookRequest; }
    void setApiLeidianBookRequest(const APILeidianBookRequest &request)
    {
        m_apiLeidianBookRequest = request;
    }
    void apiLoadChapterList(ChapterListCompletion callback) override;
    // A chapter that is not a Leidian chapter is not requested: a warning, and the
    // callback runs once.
    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override;
    QString description() const override;

private:
    APILeidianBookRequest m_apiLeidianBookRequest;
};
