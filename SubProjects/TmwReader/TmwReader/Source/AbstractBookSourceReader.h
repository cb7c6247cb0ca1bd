#pragma once

#include <TmwCore/Models/BookChapterList.h>
#include <TmwCore/Utils/WebFetch.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Base of every single-site reader, and the placeholder reader itself: the chapter
// list of one source, the current chapter, the reading position, chapter-list
// loading (only the newest fetch's answer is taken; a filled list is extended by
// the chapters after its last one), chapter loading with a silent preload of the
// next chapters (the texts of the recently read chapters are kept, older ones
// released), and the reader notifications. Subclasses set their identity in
// their constructors and fetch through apiLoadChapterList() / apiLoadChapter();
// the base versions answer at once with nothing.
//
// Every fetch's completion holds the reader (and the chapter) until the service
// calls it, so a reader dropped by its owner lives until its fetches have answered;
// cancelTransfers() has the web transfers among them answer at once. A chapter text
// that has to be fetched for display ends the other chapter-text transfers first.
// GUI thread only.
class AbstractBookSourceReader :
    public BookSourceReader,
    public std::enable_shared_from_this<AbstractBookSourceReader>
{
protected:
    // Readers are made only through create() factories (they must be shared).
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    // failed: the list could not be loaded (the chapters are then empty).
    using ChapterListCompletion
        = std::function<void(const QList<ReaderChapterPtr> &chapters, bool failed)>;
    using ChapterCompletion = std::function<void()>;

    // The chapter texts kept for going back: those of the most recently read chapters,
    // at most this many and this many bytes; the least recently read go first. The
    // current chapter and the preloaded ones ahead keep theirs in any case.
    static constexpr qint64 kKeptTextChapters = 50;
    static constexpr qint64 kKeptTextBytes = 4 * 1024 * 1024;

    AbstractBookSourceReader(ConstructionKey, BookSourcePtr source, BookPtr book,
                             const char *className = "AbstractBookSourceReader");
    ~AbstractBookSourceReader() override;
    AbstractBookSourceReader(const AbstractBookSourceReader &) = delete;
    AbstractBookSourceReader &operator=(const AbstractBookSourceReader &) = delete;

    // A plain reader: lists nothing and fetches nothing (the manager's placeholder).
    static std::shared_ptr<AbstractBookSourceReader> create(const BookSourcePtr &source,
                                                            const BookPtr &book);

    // Destroyed readers of every class so far (the next destruction logs it).
    static qint64 deinitIndex();

    // Identity.
    bool isSecondary() const override;
    bool hasSecondarySources() const override;
    bool isHtml() const override;
    BookSourcePtr source() const override;
    virtual void setSource(const BookSourcePtr &source);
    BookPtr book() const override;
    virtual void setBook(const BookPtr &book);
    bool noticeEnabled() const override;
    void setNoticeEnabled(bool noticeEnabled) override;
    QImage image() const override;
    virtual void setImage(const QImage &image);
    PagorinSourceType sourceType() const override;
    virtual void setSourceType(PagorinSourceType sourceType);
    // The translation of "BookSource_" + the kind's source text.
    QString name() const override;
    virtual bool isChapterListLoading() const;
    virtual void setIsChapterListLoading(bool isChapterListLoading);
    QList<ReaderChapterPtr> chapters() const override;
    virtual void setChapters(const QList<ReaderChapterPtr> &chapters);
    qint64 chapterIndex() const override;
    virtual void setChapterIndex(qint64 chapterIndex);
    // A position restored from a reading position, not requested yet; negative: none.
    virtual qint64 requestChapterIndex() const;
    virtual void setRequestChapterIndex(qint64 requestChapterIndex);
    // Renumbers the chapter to the end of the list and appends it.
    virtual void appendChapter(const ReaderChapterPtr &chapter);
    // The chapter at index, or null outside the list.
    virtual ReaderChapterPtr readerChapter(qint64 index) const;
    // Preloading reaches up to this count plus one chapters past the current one.
    virtual qint64 preloadingChapterCount() const;
    virtual void setPreloadingChapterCount(qint64 preloadingChapterCount);
    // Another single-site reader of the same kind, site-side book id and book.
    bool equals(const BookSourceReader *other) const override;
    // One chapter per model, indexed from 0 in list order (createReaderChapter()).
    virtual QList<ReaderChapterPtr> parseReaderChapters(const QList<BookChapterPtr> &chapters);
    virtual ReaderChapterPtr createReaderChapter(qint64 index, const BookChapterPtr &chapter);

    // Reading position.
    virtual void requestChapterFromRecord();
    bool isSourceRecord(const BookReadRecord &record) const override;
    void fromRecord(const BookReadRecord &record) override;
    // requestChapterIndex() is not negative.
    bool isRecordPending() const override;
    BookReadRecord toRecord() const override;

    // Chapters.
    void requestChapter(qint64 index) override;
    void loadReaderChapter(const ReaderChapterPtr &chapter, bool force) override;
    // Fetch hook: loads the chapter's text into its model, then calls back exactly once.
    virtual void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback);
    // Ends the web transfers the two fetch hooks started and that still run; their
    // completions post no notices.
    int cancelTransfers() override;
    void resumeTransfers() override;

    // List and moving.
    bool hasPreviousChapter() const override;
    bool hasNextChapter() const override;
    ReaderChapterPtr nextChapter() override;
    ReaderChapterPtr previousChapter() override;
    ReaderChapterPtr currentChapter() const override;
    void loadReaderChapterList(bool force) override;
    void reloadChapterList() override;
    bool chapterListFailed() const override { return m_chapterListFailed; }
    bool chapterListEmpty() const override { return m_chapterListEmpty; }
    bool isChapterListUnderWay() const override { return m_listInFlight; }
    // Applies the newest list answer.
    virtual void chapterListCallback(const QList<ReaderChapterPtr> &answer);
    virtual bool appendNewChapters(const QList<ReaderChapterPtr> &answer);
    // Fetch hook: fetches the list and calls back exactly once (empty and failed on failure).
    virtual void apiLoadChapterList(ChapterListCompletion callback);

    // Merging into a non-empty list; true when chapters were appended.
    virtual bool appendNewChaptersByChapterUrl(const QList<ReaderChapterPtr> &answer);
    virtual bool appendNewChaptersByChapterIndex(const QList<ReaderChapterPtr> &answer);

    // Notices; each posts only while noticeEnabled(). A null chapter posts nothing.
    virtual void noticeChapterRequestLoading(const ReaderChapterPtr &chapter);
    virtual void noticeChapterListWillLoading();
    virtual void noticeChapterListDidLoaded();
    virtual void noticeChapterWillLoading(const ReaderChapterPtr &chapter);
    virtual void noticeChapterDidLoaded(const ReaderChapterPtr &chapter);

    // For log lines: "<Class: 0x...>" unless a site reader names its source.
    virtual QString description() const;
    QString className() const { return QString::fromLatin1(m_className); }

protected:
    using ChapterListAnswer = std::function<void(const BookChapterListPtr &)>;
    // Turns a service's list answer into this reader's chapters for the completion (a null
    // or unanswered list as failed); the answer holds the reader until the service calls it.
    ChapterListAnswer readerChaptersFrom(ChapterListCompletion completion);
    // "<prefix><source>|<sourceId>": how the site readers name themselves in log lines.
    QString sourceDescription(const QString &prefix) const;
    // A site reader's chapter fetch: `request` gets the chapter's model once the
    // site's checked cast (SiteChapter::chapter()) accepts it; another chapter is
    // not requested (a warning) and the completion runs at once.
    template<class SiteChapter, class Request>
    void loadSiteChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback,
                         Request request)
    {
        const BookChapterPtr model = chapter ? chapter->chapter() : nullptr;
        if (!SiteChapter::chapter(model)) {
            refuseChapter(chapter, callback);
            return;
        }
        request(model, std::move(callback));
    }

private:
    void refuseChapter(const ReaderChapterPtr &chapter, const ChapterCompletion &callback) const;
    bool isChapterBounds(qint64 index) const;
    // Appends answer[start...] (nulls skipped), renumbered to follow the list.
    void appendChapters(const QList<ReaderChapterPtr> &answer, qint64 start);
    void loadReaderChapterStep(const ReaderChapterPtr &chapter, bool force);
    void preloadingChapters();
    // Makes the chapter the most recently read of those that hold (or fetch) a text.
    void touchText(const ReaderChapterPtr &chapter);
    // Drops the texts beyond the kept budget, least recently read first.
    void releaseDistantTexts();
    void chapterListLoaded(const QList<ReaderChapterPtr> &answer, bool failed, bool force,
                           qint64 version);
    // Ends the group's running transfers, their completions without notices; answers
    // how many it ended.
    int endQuietly(WebFetch::TransferGroup &transfers, const QString &reason);
    void postChapterNotice(const QString &name, const ReaderChapterPtr &chapter);

    BookSourcePtr m_source;
    BookPtr m_book;
    bool m_noticeEnabled = true;
    QImage m_image;
    PagorinSourceType m_sourceType = PagorinSourceType::NONE;
    bool m_isChapterListLoading = false;
    qint64 m_chapterListLoadingVersion = 0;
    QList<ReaderChapterPtr> m_chapters;
    qint64 m_chapterIndex = 0;
    qint64 m_requestChapterIndex = -1;
    qint64 m_preloadingChapterCount = 4;
    // The chapters this reader fetched a text for and may still hold it, least recently
    // read first: the release walks these, not the whole list.
    std::vector<std::weak_ptr<ReaderChapter>> m_textRecency;
    // The web transfers of the fetch hooks: the list's apart, for a chapter asked for
    // ends only the texts'.
    WebFetch::TransferGroup m_listTransfers;
    WebFetch::TransferGroup m_textTransfers;
    // The newest list load has not answered yet.
    bool m_listInFlight = false;
    // The newest list load that answered could not load the list.
    bool m_chapterListFailed = false;
    // The newest list load that answered brought no chapters, and did not fail.
    bool m_chapterListEmpty = false;
    // What cancelTransfers() cut, for resumeTransfers(): the list load, the current
    // chapter's text, any text.
    bool m_listCut = false;
    bool m_currentTextCut = false;
    bool m_textsCut = false;
    const char *m_className;
};

using AbstractBookSourceReaderPtr = std::shared_ptr<AbstractBookSourceReader>;
