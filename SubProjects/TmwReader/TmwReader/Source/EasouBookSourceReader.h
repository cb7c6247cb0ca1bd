#pragma once

#include <TmwApi/Requests/APIEasouBookRequest.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <memory>

// Reads a book from the Easou site. The source's id is "gid:nid[:...]"; the reader
// asks the site by those two parts, and cleans each chapter's paragraph markup.
class EasouBookSourceReader final : public AbstractBookSourceReader
{
public:
    EasouBookSourceReader(ConstructionKey key, const BookSourcePtr &source, const BookPtr &book);

    static std::shared_ptr<EasouBookSourceReader> create(const BookSourcePtr &source,
                                                         const BookPtr &book);

    // gid and nid from the first two ":"-separated parts; a missing part reads ""
    // (with a warning: the id comes from the server).
    static APIEasouBookRequest bookRequest(const QString &sourceId);

    ReaderChapterPtr createReaderChapter(qint64 index, const BookChapterPtr &chapter) override;
    APIEasouBookRequest apiEasouBookRequest() const { return m_apiEasouBookRequest; }
    void setApiEasouBookRequest(const APIEasouBookRequest &request)
    {
        m_apiEasouBookRequest = request;
    }
    // Without both a gid and a nid nothing is requested: a warning, and the callback
    // runs at once with nothing, failed.
    void apiLoadChapterList(ChapterListCompletion callback) override;
    // Only with both a gid and a nid.
    bool canAskForChapterList() const override;
    // A chapter that is not an Easou chapter, or a book without both ids, is not
    // requested: a warning, and the callback runs once.
    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override;
    QString description() const override;

private:
    // Whether the request names both ids; else logs why `what` is not requested.
    bool hasBookIds(const char *what) const;

    APIEasouBookRequest m_apiEasouBookRequest;
};
