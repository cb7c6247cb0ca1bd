#pragma once

#include <TmwReader/Manager/CuttableRequests.h>
#include <TmwReader/Source/BookSourceReader.h>
#include <TmwReader/Source/CustomReaderBookSource.h>

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The smart mode: one entry of a book's reader list that stands for the book's
// secondary sources (other sites carrying the same book). It holds one per-site
// reader per secondary source and forwards every reading call to the selected one;
// until a per-site reader is selected, a placeholder reader (no chapters) answers.
// Its own source record names it in reading positions; a position's sourceInfo
// names the per-site reader to select when the position is restored.
//
// It posts the three secondary-source notices with itself as the sender (as a
// `const BookSourceReader *`), never a chapter notice: those come from the selected
// per-site reader. The readers are filled by apiLoadSecondaryBookSources(), which
// subclasses replace. GUI thread only.
class BookSecondarySourceReader :
    public BookSourceReader,
    public std::enable_shared_from_this<BookSecondarySourceReader>
{
protected:
    // Containers are made only through create() factories (they must be shared).
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    // failed: the source list could not be loaded.
    using Completion = std::function<void(bool failed)>;

    BookSecondarySourceReader(ConstructionKey, BookPtr book,
                              const char *className = "BookSecondarySourceReader");
    ~BookSecondarySourceReader() override = default;
    BookSecondarySourceReader(const BookSecondarySourceReader &) = delete;
    BookSecondarySourceReader &operator=(const BookSecondarySourceReader &) = delete;

    // A container that fetches nothing (its readers are set by hand).
    static std::shared_ptr<BookSecondarySourceReader> create(const BookPtr &book);

    bool isSecondary() const override;
    // Always true: how the chapter manager and the chooser recognise a container.
    bool hasSecondarySources() const override;
    bool isHtml() const override;

    bool noticeEnabled() const override;
    void setNoticeEnabled(bool noticeEnabled) override;
    virtual CustomReaderBookSourcePtr customSource() const;
    virtual void setCustomSource(const CustomReaderBookSourcePtr &customSource);
    // customSource() as a BookSource.
    BookSourcePtr source() const override;
    BookPtr book() const override;
    virtual void setBook(const BookPtr &book);
    QImage image() const override;
    virtual void setImage(const QImage &image);
    PagorinSourceType sourceType() const override;
    virtual void setSourceType(PagorinSourceType sourceType);
    // The translation of "BookSource_" + the kind's source text.
    QString name() const override;

    // The selected reader; never null (the placeholder until one is selected).
    virtual BookSourceReaderPtr bookSourceReader() const;
    const BookSourceReader *chapterReader() const override;
    // Itself while shared; null before (a container is only kept shared).
    std::shared_ptr<BookSecondarySourceReader> secondarySourceContainer() const override;
    // Selects a reader; posts SecondaryBookSourceDidChangedNotification when it does
    // not equal the previous selection. A null reader is refused (logged).
    virtual void setBookSourceReader(const BookSourceReaderPtr &reader);
    // The per-site readers, in the order their sources first arrived.
    virtual QList<BookSourceReaderPtr> bookSourceReaders() const;
    virtual void setBookSourceReaders(const QList<BookSourceReaderPtr> &readers);

    // The source-list request and the per-site readers' (and the selected one's)
    // transfers end; a cut source list's answer changes nothing.
    int cancelTransfers() override;
    // The source list again when its request was cut before any arrived, else the
    // selected reader's.
    void resumeTransfers() override;

    // Whether a listed reader equals the given one (a listed container is asked
    // whether it holds it). The selected reader counts only when it is listed.
    virtual bool hasSourceReader(const BookSourceReader *reader) const;
    // The same question about any list of readers (the chapter manager asks it too).
    static bool listHolds(const QList<BookSourceReaderPtr> &readers,
                          const BookSourceReader *reader);
    // Ends the transfers of the listed readers and of the current one, listed or not
    // (the chapter manager's cut too); answers how many ended.
    static int cancelTransfersOf(QList<BookSourceReaderPtr> readers,
                                 const BookSourceReaderPtr &current);

    // Fills or refreshes the readers (unforced: only while there are none and no request is
    // on its way), then applies a pending reading position.
    virtual void loadSecondaryBookSources(bool force = false);
    // Whether a source-list request is on its way (no cut ended it).
    bool isSourceListLoading() const { return m_sourcesRequests.underWay(); }
    // The reload and the chooser's refresh: ends a source-list request still on its way
    // (quietly, one debug line; it may trickle or stall until its deadline) and asks again.
    void reloadSecondaryBookSources();
    // Fetch hook: brings bookSourceReaders() up to date, then calls the completion
    // exactly once on the GUI thread. This version calls it at once (not failed),
    // changing nothing.
    virtual void apiLoadSecondaryBookSources(Completion completion);
    // Selects the recorded site's reader (or the first) and has it load its list,
    // which then requests the recorded chapter.
    virtual void requestChapterListFromRecord();
    // Requests the pending chapter from the selected reader (0 when out of its list).
    virtual void requestChapterFromRecord();
    // The record's source is the container's own source text.
    bool isSourceRecord(const BookReadRecord &record) const override;

    // The site (a source text) and the chapter of a pending reading position;
    // a negative index means none is pending.
    virtual QString requestChapterSource() const;
    virtual void setRequestChapterSource(const QString &requestChapterSource);
    virtual qint64 requestChapterIndex() const;
    virtual void setRequestChapterIndex(qint64 requestChapterIndex);

    void fromRecord(const BookReadRecord &record) override;
    // Pending in the container (its sources are loading) or in the selected reader.
    bool isRecordPending() const override;
    // The container's source and the selected reader's site (sourceInfo) and chapter.
    BookReadRecord toRecord() const override;

    // Forwarded to the selected reader.
    bool hasPreviousChapter() const override;
    bool hasNextChapter() const override;
    ReaderChapterPtr previousChapter() override;
    ReaderChapterPtr currentChapter() const override;
    ReaderChapterPtr nextChapter() override;
    QList<ReaderChapterPtr> chapters() const override;
    qint64 chapterIndex() const override;
    void loadReaderChapter(const ReaderChapterPtr &chapter, bool force) override;
    // Forwarded once there are site readers; until then a forced load and a reload ask
    // for the source list again (one still on its way ends first), and an unforced load
    // has the placeholder report its empty list.
    void loadReaderChapterList(bool force) override;
    void reloadChapterList() override;
    // Without site readers, whether the last source list that answered failed.
    bool chapterListFailed() const override;
    // Without site readers, whether the last source list that answered named no site.
    bool chapterListEmpty() const override;
    // Without site readers, whether the source list is on its way.
    bool isChapterListUnderWay() const override;
    void requestChapter(qint64 index) override;
    // Another container (of any class) of a book with the same id.
    bool equals(const BookSourceReader *other) const override;

    // Each posts its notice with the container as the sender; noticeEnabled() is not
    // consulted.
    virtual void noticeSecondaryBookSourcesWillLoading();
    virtual void noticeSecondaryBookSourcesDidLoaded();
    virtual void noticeSecondaryBookSourcesDidChanged();

    // For log lines: "<Class: 0x...>".
    virtual QString description() const;
    QString className() const { return QString::fromLatin1(m_className); }

    // How log lines name any reader (a site reader's own description, else its address).
    static QString describe(const BookSourceReader *reader);

private:
    void post(const QString &name);

    bool m_noticeEnabled = false;
    CustomReaderBookSourcePtr m_customSource;
    BookPtr m_book;
    QImage m_image;
    PagorinSourceType m_sourceType = PagorinSourceType::NONE;
    BookSourceReaderPtr m_bookSourceReader;
    QList<BookSourceReaderPtr> m_bookSourceReaders;
    QString m_requestChapterSource;
    qint64 m_requestChapterIndex = -1;
    // The source-list requests, which end with the book's transfers.
    CuttableRequests m_sourcesRequests;
    // The last source list that answered could not be loaded.
    bool m_sourceListFailed = false;
    // A source list has answered (failed or not).
    bool m_sourceListAnswered = false;
    const char *m_className;
};

using BookSecondarySourceReaderPtr = std::shared_ptr<BookSecondarySourceReader>;
